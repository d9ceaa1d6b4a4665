/*
 * Tests KeyCommandFor, which turns a one-character key string into a KeyCommand, and the helpers
 * LanguageOf and PanOffsetOf, which turn a command into a language code or a pan offset.
 */
#include "mainwindow/keycommands.h"

#include <QPoint>

#include <gtest/gtest.h>

namespace {

// Builds the one-character string that a numeric key code arrives as.
QString Code(int c) {
    return QString(QChar(char16_t(c)));
}

TEST(KeyCommands, TheTable) {
    // Both cases of e and l are listed but only uppercase D is. Unlisted codes, an unlisted letter
    // and the empty string all give None.
    const std::pair<QString, KeyCommand> cases[] = {
        {"+", KeyCommand::DateForward},
        {"=", KeyCommand::DateForward},
        {"-", KeyCommand::DateBack},
        {"_", KeyCommand::DateBack},
        {" ", KeyCommand::Stop},
        {Code(13), KeyCommand::Stop},
        {Code(3), KeyCommand::Stop},
        {"e", KeyCommand::LanguageEn},
        {"E", KeyCommand::LanguageEn},
        {"D", KeyCommand::LanguageDe},
        {"l", KeyCommand::LanguageEl},
        {"L", KeyCommand::LanguageEl},
        {Code(201), KeyCommand::ZoomIn},
        {Code(202), KeyCommand::ZoomOut},
        {Code(200), KeyCommand::Help},
        {Code(28), KeyCommand::PanLeftKey},
        {Code(31), KeyCommand::PanDownKey},
        {Code(209), KeyCommand::Splash},
        {Code(210), KeyCommand::FullScreen},
        {Code(203), KeyCommand::None},
        {Code(208), KeyCommand::None},
        {Code(211), KeyCommand::None},
        {"x", KeyCommand::None},
        {"", KeyCommand::None},
    };
    for (const auto& [key, command] : cases) {
        // The trace shows the key's first code, or 0 for the empty string, since at(0) would need
        // a character.
        SCOPED_TRACE(key.isEmpty() ? 0 : key.at(0).unicode());
        EXPECT_EQ(KeyCommandFor(key), command);
    }
}

TEST(KeyCommands, LanguagesAndPanOffsets) {
    EXPECT_EQ(LanguageOf(KeyCommand::LanguageDe), "de");
    EXPECT_EQ(LanguageOf(KeyCommand::Help), "");
    // Pan keys give 25 units on one axis, signed as listed. Commands that are not languages give
    // an empty code, and commands that are not pans give a zero offset.
    EXPECT_EQ(PanOffsetOf(KeyCommand::PanLeftKey), QPoint(25, 0));
    EXPECT_EQ(PanOffsetOf(KeyCommand::PanRightKey), QPoint(-25, 0));
    EXPECT_EQ(PanOffsetOf(KeyCommand::PanUpKey), QPoint(0, 25));
    EXPECT_EQ(PanOffsetOf(KeyCommand::PanDownKey), QPoint(0, -25));
    EXPECT_EQ(PanOffsetOf(KeyCommand::Stop), QPoint(0, 0));
}

}  // namespace
