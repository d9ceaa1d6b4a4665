/*
 * Checks KeyCode, which turns a key press (its Qt key, the text it typed and whether it came from
 * the keypad) into the one-character string the program reads as input. The cases sit in one
 * parameterised table: control and arrow keys expect fixed small codes, function keys expect codes
 * from 200 upward (F11 210, F12 211), typed characters expect themselves, and modifiers alone or
 * keys that type nothing expect an empty string.
 */
#include "platform/keycodes.h"

#include <gtest/gtest.h>

namespace {

struct KeyCase {
    const char* name;
    int qtKey;
    QString typed;
    bool keypad;
    QString code;
};

class KeyCodeTest : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyCodeTest, GivesTheOneCharacterCode) {
    const KeyCase& c = GetParam();
    EXPECT_EQ(KeyCode(c.qtKey, c.typed, c.keypad), c.code);
}

// Builds the expected string from one UTF-16 unit, so that codes no key types, such as 3 or 200,
// can be written as numbers.
QString Code(char16_t c) {
    return QString(QChar(c));
}

// Keypad Enter expects 3 whether Qt reports Key_Enter or Key_Return, so the keypad flag decides
// it; Return off the keypad expects 13. The last argument makes each case's name the test's
// suffix, so names must be unique and usable as identifiers.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyCodeTest,
    testing::Values(KeyCase{"Return", Qt::Key_Return, "\r", false, Code(13)},
                    KeyCase{"keypad_Enter", Qt::Key_Enter, "\r", true, Code(3)},
                    KeyCase{"keypad_Enter_reported_as_Return", Qt::Key_Return, "\r", true, Code(3)},
                    KeyCase{"End", Qt::Key_End, "", false, Code(4)},
                    KeyCase{"Backspace", Qt::Key_Backspace, "\b", false, Code(8)},
                    KeyCase{"Esc", Qt::Key_Escape, "\x1b", false, Code(27)},
                    KeyCase{"left", Qt::Key_Left, "", false, Code(28)},
                    KeyCase{"right", Qt::Key_Right, "", false, Code(29)},
                    KeyCase{"up", Qt::Key_Up, "", false, Code(30)},
                    KeyCase{"down", Qt::Key_Down, "", false, Code(31)},
                    KeyCase{"Delete", Qt::Key_Delete, "\x7f", false, Code(127)},
                    KeyCase{"F1", Qt::Key_F1, "", false, Code(200)},
                    KeyCase{"F11", Qt::Key_F11, "", false, Code(210)},
                    KeyCase{"F12", Qt::Key_F12, "", false, Code(211)},
                    KeyCase{"typed_plus", Qt::Key_Plus, "+", false, "+"},
                    KeyCase{"typed_capital", Qt::Key_E, "E", false, "E"},
                    KeyCase{"keypad_digit", Qt::Key_7, "7", true, "7"},
                    KeyCase{"Shift_alone", Qt::Key_Shift, "", false, ""},
                    KeyCase{"Control_alone", Qt::Key_Control, "", false, ""},
                    KeyCase{"Alt_alone", Qt::Key_Alt, "", false, ""},
                    KeyCase{"a_key_that_types_nothing", Qt::Key_Home, "", false, ""}),
    [](const testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

}  // namespace
