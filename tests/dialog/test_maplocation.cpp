/*
 * Tests the conversion between map units and overview pixels, the clamped truncation to a 32-bit
 * integer, and how FitViewToBox picks a zoom entry and centre. Each test starts from cleared
 * globals, the zoom steps 7 to 22, and the view centre at (420, 320).
 */
#include "dialog/maplocation.h"

#include "data/atlastables.h"
#include "data/viewstate.h"
#include "dialog/zoomtablefixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

class MapLocationTest : public testing::Test {
protected:
    void SetUp() override {
        ResetAtlasTables();
        ResetViewState();
        FillZoomTable();
        view.viewScreenX = 420;
        view.viewScreenY = 320;
    }
};

TEST_F(MapLocationTest, OverviewPixelsAndMapUnits) {
    EXPECT_EQ(vux(-1900), 0);
    EXPECT_EQ(vuy(-2175), 0);
    // -1900 gives pixel 0 and -1768 gives pixel 1, so a horizontal pixel spans 132 map units;
    // vertically, -2175 to -2058 gives 117.
    EXPECT_EQ(vux(-1768), 1);
    EXPECT_EQ(vux(-1768.1), 0);
    EXPECT_EQ(vuy(-2058), 1);
    // -1901 lies 1/132 of a pixel left of zero, and truncation gives 0 rather than -1.
    EXPECT_EQ(vux(-1901), 0) << "cut toward zero, not down";
    EXPECT_EQ(vux(-2100), -1);
    EXPECT_EQ(unvux(0), -1900);
    EXPECT_EQ(unvuy(0), -2175);
    // (1664 + 1900) / 132 is exactly 27, so the round trip returns the same value.
    EXPECT_EQ(unvux(vux(1664)), 1664);
    // The atlas region fills the 250 x 250 pixels.
    EXPECT_EQ(vux(-1800), 0);
    EXPECT_EQ(vuy(-2100), 0);
    // (31000 + 1900) / 132 is about 249.2, which truncates to the last pixel, 249.
    EXPECT_EQ(vux(31000), 249);
    EXPECT_EQ(vuy(27000), 249);
}

TEST_F(MapLocationTest, TruncationNeverLeavesTheIntegerRange) {
    EXPECT_EQ(TruncToInt(-1.8), -1);
    EXPECT_EQ(TruncToInt(12.9), 12);
    // NaN gives 0, and values beyond the range are clamped to the qint32 limits instead of
    // overflowing.
    EXPECT_EQ(TruncToInt(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(TruncToInt(std::numeric_limits<double>::infinity()),
              std::numeric_limits<qint32>::max());
    EXPECT_EQ(TruncToInt(-1e300), std::numeric_limits<qint32>::min());
    EXPECT_EQ(vux(1e300), std::numeric_limits<qint32>::max());
}

struct FitCase {
    const char* name;
    double x1, y1, x2, y2;
    qint64 zoomIndex;
};

// Not finite: a corner, the centre or the size; the view, and so the settings file, keep theirs.
TEST_F(MapLocationTest, ABoxThatIsNotFiniteLeavesTheView) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    const FitCase cases[] = {
        {"a corner not a number", nan, 0, 100, 100, 0},
        {"an infinite corner", 0, 0, inf, 100, 0},
        {"a centre beyond the reals", 1e308, 0, 1e308, 100, 0},
        {"a size beyond the reals", 0, -1e308, 100, 1e308, 0},
    };
    for (const FitCase& c : cases) {
        // The view is reset before each case, so a change made by one case cannot be hidden by the
        // next.
        view.viewMapX = 1000, view.viewMapY = 2000, view.scale = 0.5, view.zoomIndex = 9;
        FitViewToBox(c.x1, c.y1, c.x2, c.y2, 800, 600);
        EXPECT_EQ(view.viewMapX, 1000) << c.name;
        EXPECT_EQ(view.viewMapY, 2000) << c.name;
        EXPECT_EQ(view.scale, 0.5) << c.name;
        EXPECT_EQ(view.zoomIndex, 9) << c.name;
    }
}

// On an 800 x 600 canvas, the view centre at (420, 320) of the picture.
TEST_F(MapLocationTest, ChoosesTheFinestEntryThatFits) {
    // On the 800-pixel width, 20000 units fit at 0.04 (entry 15, 800 pixels) but not at 0.05
    // (entry 14, 1000 pixels). For the 600-pixel height, 8200 units fit at 0.064 (525 pixels) but
    // not at 0.08 (656 pixels).
    const FitCase cases[] = {
        {"a zero box: the finest entry", 1000, 2000, 1000, 2000, 7},
        {"swapped corners pass at every entry", 5000, 9000, -5000, -9000, 7},
        {"a box 20000 wide first fits at 0.04", -10000, 0, 10000, 0, 15},
        {"a box 8200 high first fits at 0.064", 0, -4100, 0, 4100, 13},
        {"a huge box: the coarsest entry", -1e7, -1e7, 1e7, 1e7, 22},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.name);
        FitViewToBox(c.x1, c.y1, c.x2, c.y2, 800, 600);
        EXPECT_EQ(view.zoomIndex, c.zoomIndex);
        EXPECT_EQ(view.scale, atlas.zoomTable[c.zoomIndex]);
        EXPECT_EQ(view.viewMapX, (c.x1 + c.x2) / 2);
        EXPECT_EQ(view.viewMapY, (c.y1 + c.y2) / 2);
        EXPECT_EQ(view.viewScreenX, 420);
    }
}

TEST_F(MapLocationTest, ZoomLimitsOutsideTheTableStayInside) {
    // Limits outside the table are kept within its entries 1 to 30: a zero box gets entry 1 and a
    // huge box gets entry 30.
    view.zoomIndexMin = -3;
    view.zoomIndexMax = 99;
    FitViewToBox(0, 0, 0, 0, 800, 600);
    EXPECT_EQ(view.zoomIndex, 1);
    FitViewToBox(-1e9, 0, 1e9, 0, 800, 600);
    EXPECT_EQ(view.zoomIndex, 30);
}

}  // namespace
