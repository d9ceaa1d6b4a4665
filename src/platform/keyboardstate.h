#pragma once

#include <Qt>

// Which modifier keys are held.
struct KeyState {
    bool alt = false;
    bool control = false;
    bool shift = false;

    static KeyState FromQt(Qt::KeyboardModifiers modifiers);
    bool operator==(const KeyState&) const = default;
};

// The modifier keys held at this moment. Headless Qt reports none, so tests inject a state.
KeyState KeyStateNow();

// Makes KeyStateNow give state (not owned) from now on; nullptr asks the platform again.
void InjectKeyState(const KeyState* state);
