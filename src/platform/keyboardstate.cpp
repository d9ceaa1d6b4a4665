/*
 * Reports which modifier keys are held: an injected state when one is set, otherwise Qt's
 * modifiers queried at the moment of the call.
 */
#include "platform/keyboardstate.h"

#include <QGuiApplication>

namespace {

// Not owned: the caller keeps it alive for as long as it stays injected.
const KeyState* injected = nullptr;

}  // namespace

KeyState KeyState::FromQt(Qt::KeyboardModifiers modifiers) {
    return {modifiers.testFlag(Qt::AltModifier), modifiers.testFlag(Qt::ControlModifier),
            modifiers.testFlag(Qt::ShiftModifier)};
}

KeyState KeyStateNow() {
    if (injected) return *injected;
    return KeyState::FromQt(QGuiApplication::queryKeyboardModifiers());
}

void InjectKeyState(const KeyState* state) {
    injected = state;
}
