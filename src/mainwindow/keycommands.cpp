/*
 * Maps the main window's one-character key codes to commands through a fixed table scanned in
 * order. It also turns language and pan commands into a language code or a pixel offset.
 */
#include "mainwindow/keycommands.h"

#include <QByteArray>
#include <QPoint>

#include <array>

namespace {

constexpr char16_t functionKeyBase = 199;  // Fn arrives as 199 + n
// Fn(2) is 201 and Fn(10) is 209.
constexpr char16_t Fn(int n) {
    return char16_t(functionKeyBase + n);
}
constexpr int panStep = 25;

struct KeyRow {
    char16_t key;
    KeyCommand command;
};

// First match wins.
constexpr std::array<KeyRow, 19> keyTable{{
    {u'+', KeyCommand::DateForward},
    {u'=', KeyCommand::DateForward},
    {u'-', KeyCommand::DateBack},
    {u'_', KeyCommand::DateBack},
    {u' ', KeyCommand::Stop},
    {13, KeyCommand::Stop},
    {3, KeyCommand::Stop},
    {u'e', KeyCommand::LanguageEn},
    {u'd', KeyCommand::LanguageDe},
    {u'l', KeyCommand::LanguageEl},
    {Fn(2), KeyCommand::ZoomIn},
    {Fn(3), KeyCommand::ZoomOut},
    {Fn(1), KeyCommand::Help},
    {28, KeyCommand::PanLeftKey},
    {29, KeyCommand::PanRightKey},
    {30, KeyCommand::PanUpKey},
    {31, KeyCommand::PanDownKey},
    {Fn(10), KeyCommand::Splash},
    {Fn(11), KeyCommand::FullScreen},
}};

}  // namespace

KeyCommand KeyCommandFor(const QString& key) {
    // Only one-character codes name a command; an empty or longer key gives None.
    if (key.size() != 1) return KeyCommand::None;
    char16_t c = key.at(0).unicode();
    // ASCII letters only: function-key codes such as 200 are letters in Latin-1.
    if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
    // A linear scan of the 19 rows; no key appears twice, so the order of the rows does not change
    // a result.
    for (const KeyRow& row : keyTable)
        if (row.key == c) return row.command;
    return KeyCommand::None;
}

QByteArray LanguageOf(KeyCommand command) {
    switch (command) {
        case KeyCommand::LanguageEn:
            return "en";
        case KeyCommand::LanguageDe:
            return "de";
        case KeyCommand::LanguageEl:
            return "el";
        default:
            return {};
    }
}

QPoint PanOffsetOf(KeyCommand command) {
    switch (command) {
        case KeyCommand::PanLeftKey:
            // The offsets point against the arrow: up gives (0, 25) and down (0, -25).
            return {panStep, 0};
        case KeyCommand::PanRightKey:
            return {-panStep, 0};
        case KeyCommand::PanUpKey:
            return {0, panStep};
        case KeyCommand::PanDownKey:
            return {0, -panStep};
        default:
            // Any other command gives (0, 0).
            return {};
    }
}
