/*
 * Drives ProcessCMD with link targets and checks what it leaves in the shared state and the
 * recording hosts: the current date, the colour scheme, the region boxes passed to the pages host,
 * any message, and how often the map canvas is invalidated. The fixture fills the region table
 * with one valid or malformed box string per parsing rule, so each case picks the entry it needs.
 * The second test checks that an open narrative window is sent to the page and anchor of the
 * command's year.
 */
#include "pages/linkcommand.h"

#include "data/atlastables.h"
#include "data/atlasvalues.h"
#include "data/viewstate.h"
#include "engine/enginestate.h"

#include "support/packedatlas.h"
#include "support/recordingmaphost.h"
#include "support/recordingmessagebox.h"
#include "support/recordingpageshost.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using Box = std::array<double, 4>;

class LinkCommandTest : public testing::Test {
protected:
    // Every test writes to the same globals, so both states are reset first; the date range 1000
    // to 2003 gives the clamping cases their bounds.
    void SetUp() override {
        ResetDataState();
        ResetEngineState();
        view.minDate = 1000.0;
        view.maxDate = 2003.0;
        atlas.regionBoxes[0] = "0 0 4000 3000";  // the whole map, as shipped
        atlas.regionBoxes[1] = "500 500 1500 2500";
        atlas.regionBoxes[2] = "1400 500 2600 2500";
        // Entries 3 to 9 each break one rule of a box: three numbers, words, nan, inf, zero width
        // (500 to 500), an empty field between two spaces, and a trailing unit; entry 10 shows
        // that signs, exponents, decimals and a fifth field are accepted.
        atlas.regionBoxes[3] = "1 2 3";
        atlas.regionBoxes[4] = "west north east south";
        atlas.regionBoxes[5] = "nan nan nan nan";
        atlas.regionBoxes[6] = "0 0 inf 100";
        atlas.regionBoxes[7] = "500 500 500 2500";
        atlas.regionBoxes[8] = "500  500 1500 2500";
        atlas.regionBoxes[9] = "500 500 1500 2500x";
        atlas.regionBoxes[10] = "-1.5e3 +500 1500 2500.25 more";
        atlasValues.colorScheme = 2;
    }

    RecordingMapHost map;
    RecordingPagesHost pages;
    RecordingMessageBox messages;
};

TEST_F(LinkCommandTest, FieldsSetTheDateTheRegionAndTheSchemeThenTheMapIsDrawnOnce) {
    const QString anomaly = QStringLiteral("Anomaly in ProcessCMD -- 'd' found.");
    const struct {
        const char* name;
        const char* target;
        double date;
        int scheme;
        std::vector<Box> boxes;
        QStringList messages;
    } cases[] = {
        {"date alone", "?qz:15190", 1519.0, 2, {}, {}},
        {"region and scheme", "saec?qz:15800&vr=2&cs=5", 1580.0, 5, {{1400, 500, 2600, 2500}}, {}},
        {"scheme before region, keys in capitals",
         "?qz:15800&CS=3&Vr=1",
         1580.0,
         3,
         {{500, 500, 1500, 2500}},
         {}},
        {"two regions: the second shows",
         "?qz:15800&vr=1&vr=2.9",
         1580.0,
         2,
         {{500, 500, 1500, 2500}, {1400, 500, 2600, 2500}},
         {}},
        {"a d field overrides the date", "?qz:15000&d=15500", 1550.0, 2, {}, {anomaly}},
        {"a fraction of a tenth", "?qz:15191.6", 1519.2, 2, {}, {}},
        {"no date", "?qz:", 1000.0, 2, {}, {}},
        {"beyond the range", "?qz:99999", 2003.0, 2, {}, {}},
        {"a colon before the marker", "?x:qz:15190", 1000.0, 2, {}, {}},
        {"a colon before the prefix", "saec:x?qz:15190", 1519.0, 2, {}, {}},
        {"fields without = and other keys", "?qz:15190&vr&zz=4&=5", 1519.0, 2, {}, {}},
        {"regions outside the table", "?qz:15190&vr=0&vr=-1&vr=51&vr=1e30&vr=3", 1519.0, 2, {}, {}},
        {"schemes outside 0 to 5", "?qz:15190&cs=6&cs=-1&cs=1e30", 1519.0, 2, {}, {}},
        {"entries that are no boxes: words, nan, inf, no width, an empty field, a unit",
         "?qz:15190&vr=4&vr=5&vr=6&vr=7&vr=8&vr=9",
         1519.0,
         2,
         {},
         {}},
        {"four decimals and more", "?qz:15190&vr=10", 1519.0, 2, {{-1500, 500, 1500, 2500.25}}, {}},
    };
    // Per case, only the scheme, the recorders and the invalidation count are reset, not the date;
    // so "no date" expecting 1000 shows that a missing date falls back to minDate rather than
    // keeping the 1519.2 of the case before.
    for (const auto& c : cases) {
        atlasValues.colorScheme = 2;
        pages.locations.clear();
        messages.messages.clear();
        map.canvasInvalidations = 0;
        // The qz value counts tenths of a year: 15190 gives 1519.0, 15191.6 gives 1519.2, and
        // 99999 is held at maxDate 2003.
        ProcessCMD(c.target);
        EXPECT_DOUBLE_EQ(view.curDate, c.date) << c.name;
        EXPECT_EQ(atlasValues.colorScheme, c.scheme) << c.name;
        EXPECT_EQ(pages.locations, c.boxes) << c.name;
        EXPECT_EQ(messages.messages, c.messages) << c.name;
        EXPECT_EQ(map.canvasInvalidations, 1) << c.name;
    }
    // redraws gathers entries over all fifteen cases, so no command may ask the pages host for a
    // redraw.
    EXPECT_EQ(pages.redraws, std::vector<bool>(pages.redraws.size(), false))
        << "the command draws the map itself";
}

TEST_F(LinkCommandTest, AFollowingNarrativeMovesToThePageOfTheCommandsYear) {
    // With the window following, the date 1519.4 is expected at the anchor 15190, the whole year
    // times ten.
    atlas.yearPage[1519] = "t157.htm";
    display.narrWinOpen = true;
    ProcessCMD("?qz:15194&cs=0");
    EXPECT_EQ(map.narrativePages, QByteArrayList{"t157.htm#15190"});
}

}  // namespace
