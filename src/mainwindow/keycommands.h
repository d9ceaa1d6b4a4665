#pragma once

#include <QByteArray>
#include <QPoint>
#include <QString>

// The main window's keyboard commands, in the order the keys are tested.
enum class KeyCommand {
    None,
    DateForward,
    DateBack,
    Stop,
    LanguageEn,
    LanguageDe,
    LanguageEl,
    ZoomIn,
    ZoomOut,
    Help,
    PanLeftKey,
    PanRightKey,
    PanUpKey,
    PanDownKey,
    Splash,
    FullScreen,
};

// The command of a key code (see KeyCode); letters count in either case.
KeyCommand KeyCommandFor(const QString& key);

// The language a command switches to, or empty for a command that switches none.
QByteArray LanguageOf(KeyCommand command);

// The pan offsets (dx, dy) in pixels of an arrow command: the left arrow gives (25, 0).
QPoint PanOffsetOf(KeyCommand command);
