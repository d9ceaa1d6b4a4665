/*
 * Tests three number readers from data/parseint.h. ParseInt trims blanks, then reads the run of
 * digits ending at the last byte, giving 0 when that byte is no digit. It negates the result only
 * when the trimmed text starts with a minus, and saturates at the qint64 limits. ParseDecimal
 * reads a decimal number at the start. DecimalDateCode rounds that number up to a whole code.
 */
#include "data/parseint.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

struct ParseCase {
    const char* name;
    const char* text;
    qint64 expected;
};

// From "--3" to -3, "- 5" to -5, but "a-5" to 5: only a minus in first place counts.
// "-9223372036854775807" gives minus the maximum, while any larger magnitude saturates to the
// minimum.
constexpr ParseCase parseCases[] = {
    {"the empty text", "", 0},
    {"plain", "42", 42},
    {"blanks around", "  42  ", 42},
    {"tabs and line ends around", "\t42\r\n", 42},
    {"negative", "-42", -42},
    {"leading zeros", "007", 7},
    {"walk stops at a letter", "12a34", 34},
    {"no digit", "x", 0},
    {"last byte no digit", "42x", 0},
    {"sign alone", "-", 0},
    {"minus zero", "-0", 0},
    {"minus not first", "a-5", 5},
    {"double minus", "--3", -3},
    {"minus blank five", "- 5", -5},
    {"plus is no sign", "+8", 8},
    {"point ends the number", "3.7", 7},
    {"blank ends the number", "1 2", 2},
    {"trailing minus", "12-", 0},
    {"blank before the sign", " -17", -17},
    {"18 digits exactly", "123456789012345678", 123456789012345678},
    {"largest value", "9223372036854775807", std::numeric_limits<qint64>::max()},
    {"largest magnitude negative", "-9223372036854775807", -std::numeric_limits<qint64>::max()},
    {"19 digits beyond the range saturate", "9999999999999999999",
     std::numeric_limits<qint64>::max()},
    {"25 digits saturate", "1234567890123456789012345", std::numeric_limits<qint64>::max()},
    {"negative beyond the range saturates", "-99999999999999999999",
     std::numeric_limits<qint64>::min()},
    {"leading zeros beyond 19 places add nothing", "0000000000000000000000042", 42},
    {"prefix letters", "i14500", 14500},
};

class ParseIntTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseIntTest, ReadsTheTrailingRunOfDigits) {
    EXPECT_EQ(ParseInt(GetParam().text), GetParam().expected) << GetParam().text;
}

// gtest accepts only letters, digits and underscores in parameter names, so every other byte of a
// case name becomes '_'.
INSTANTIATE_TEST_SUITE_P(Cases, ParseIntTest, testing::ValuesIn(parseCases), [](const auto& info) {
    std::string name = info.param.name;
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
});

}  // namespace

namespace {

struct DecimalCase {
    const char* text;
    double expected;
};

TEST(ParseDecimalTest, ReadsTheNumberAtTheStart) {
    // Reading stops at the first byte that cannot continue a number, so "14500,p12" gives 14500.
    // "inf" and "nan" give 0.
    const DecimalCase cases[] = {
        {"14500", 14500.0},     {" 12.7 ", 12.7}, {"+8", 8.0},  {"-3.5", -3.5},
        {"14500,p12", 14500.0}, {"", 0.0},        {"x12", 0.0}, {"1e3", 1000.0},
        {"inf", 0.0},           {"nan", 0.0},
    };
    for (const DecimalCase& c : cases)
        EXPECT_EQ(ParseDecimal(c.text), c.expected) << c.text;
}

TEST(DecimalDateCodeTest, IsTheFirstCodeThatTheLeadingNumberDoesNotExceed) {
    // The result is the smallest whole number not below the value: 15300.2 gives 15301 and -2.5
    // gives -2. "1e300" does not fit, so it gives 0.
    const std::pair<const char*, qint64> cases[] = {
        {"15200", 15200}, {"15200x", 15200}, {"15300.0", 15300}, {"15300.2", 15301},
        {"-2.5", -2},     {"", 0},           {"1e300", 0},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(DecimalDateCode(text), expected) << text;
}

}  // namespace
