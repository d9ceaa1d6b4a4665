/*
 * Tests ShowDate, which rounds view.curDate to the nearest tenth, writes the rounded value back
 * and sends the host a text with one decimal, and CurrentDateCode, which gives the date as a whole
 * number of tenths. RecordingMapHost keeps every text sent, so the last entry is the one the
 * latest call showed.
 */
#include "data/viewstate.h"
#include "engine/datedisplay.h"

#include "support/recordingmaphost.h"

#include <gtest/gtest.h>

namespace {

class ShowDateTest : public testing::Test {
protected:
    void SetUp() override { ResetViewState(); }
    RecordingMapHost host;
};

// Rounding carries into the year: 1830.96 becomes 1831.0 and shows "1831.0".
TEST_F(ShowDateTest, RoundsToTheTenthStoresItBackAndShowsOneDecimal) {
    const struct {
        const char* what;
        double date;
        double stored;
        const char* text;
    } cases[] = {
        {"a few hundredths above", 1830.93, 1830.9, "1830.9"},
        {"a little below its tenth", 1830.8999999999, 1830.9, "1830.9"},
        {"whole year", 1831.0, 1831.0, "1831.0"},
        {"just below a whole year", 1830.96, 1831.0, "1831.0"},
        {"earliest date", 1000.0, 1000.0, "1000.0"},
        {"latest date", 2003.0, 2003.0, "2003.0"},
        {"tenths digit 1", 1500.1, 1500.1, "1500.1"},
    };
    for (const auto& c : cases) {
        view.curDate = c.date;
        ShowDate();
        EXPECT_EQ(view.curDate, c.stored) << c.what;
        ASSERT_FALSE(host.dateTexts.isEmpty());
        EXPECT_EQ(host.dateTexts.last(), QString::fromLatin1(c.text)) << c.what;
    }
}

TEST_F(ShowDateTest, TheStoredDateGivesBackItsCodeExactly) {
    // The date tests of the full evaluation rely on it at every tenth.
    for (qint64 code = 10000; code <= 20030; ++code) {
        // The 0.03 puts each date off its tenth, so the stored value must snap to a double whose
        // product with ten is exactly the code; code 18309 goes in as 1830.93.
        view.curDate = double(code) / 10.0 + 0.03;
        ShowDate();
        ASSERT_EQ(view.curDate * 10.0, double(code)) << code;
        ASSERT_EQ(CurrentDateCode(), code);
    }
}

// Rounding an already rounded date must not move it, and each call sends one text.
TEST_F(ShowDateTest, ASecondCallChangesNothing) {
    view.curDate = 1830.94;
    ShowDate();
    const double once = view.curDate;
    ShowDate();
    EXPECT_EQ(view.curDate, once);
    ASSERT_EQ(host.dateTexts.size(), 2);
    EXPECT_EQ(host.dateTexts[0], host.dateTexts[1]);
}

// Nine additions of 0.1 pile up binary rounding error below 1830.9, so truncating ten times the
// date would give 18308.
TEST(CurrentDateCode, ADateHeldBelowItsTenthNamesThatTenth) {
    ResetViewState();
    view.curDate = 1830.0;
    for (int i = 0; i < 9; ++i)
        view.curDate += 0.1;  // lands a little off 1830.9
    EXPECT_EQ(CurrentDateCode(), 18309);
}

}  // namespace
