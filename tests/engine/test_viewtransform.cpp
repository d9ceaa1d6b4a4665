/*
 * Checks the global view's map-to-screen transforms and their inverses against a few views, from
 * start-up to export. The fixture's Use resets the shared view state and then sets the centre and
 * scale of one case; TearDown resets it again so later tests start clean. The checks cover
 * exactness at the view centre, round trips, the rotated forms and unrounded results.
 */
#include "engine/viewtransform.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct ViewCase {
    const char* name;
    double mapX, mapY, screenX, screenY, scale;
};

const std::vector<ViewCase> views = {
    {"start-up view", 10500, 12000, 640, 400, 0.13},
    {"finest zoom", 333.5, -120.25, 0.5, 17, 1.0},
    {"coarsest zoom", 37000, 37000, 960, 540, 0.0013},
    {"export at four times", 10500, 12000, 2560, 1600, 0.5},
};

class ViewTransformTest : public testing::Test {
protected:
    void TearDown() override { ResetViewState(); }
    void Use(const ViewCase& c) {
        // Resetting first keeps anything a previous case left in the view from carrying over.
        ResetViewState();
        view.viewMapX = c.mapX;
        view.viewMapY = c.mapY;
        view.viewScreenX = c.screenX;
        view.viewScreenY = c.screenY;
        view.scale = c.scale;
    }
};

TEST_F(ViewTransformTest, TheCentreMapsToTheScreenCentreAndBack) {
    for (const ViewCase& c : views) {
        Use(c);
        // Exact equality holds because the centre's offset from itself is zero.
        EXPECT_EQ(MapToScreenX(c.mapX), c.screenX) << c.name;
        EXPECT_EQ(MapToScreenY(c.mapY), c.screenY) << c.name;
        EXPECT_EQ(ScreenToMapX(c.screenX), c.mapX) << c.name;
        EXPECT_EQ(ScreenToMapY(c.screenY), c.mapY) << c.name;
    }
}

TEST_F(ViewTransformTest, TheInversePairUndoesThePlainPair) {
    for (const ViewCase& c : views) {
        Use(c);
        for (double x : {-5000.0, 0.0, 7.3, 12345.678, 40000.0}) {
            // The tolerance is absolute near zero and relative beyond: for 40000 it allows about
            // 4e-5.
            EXPECT_NEAR(ScreenToMapX(MapToScreenX(x)), x, 1e-9 * (1 + std::abs(x))) << c.name;
            EXPECT_NEAR(ScreenToMapY(MapToScreenY(x)), x, 1e-9 * (1 + std::abs(x))) << c.name;
        }
    }
}

TEST_F(ViewTransformTest, TheRotatedPairEqualsThePlainPairToTheLastBit) {
    for (const ViewCase& c : views) {
        Use(c);
        for (double x : {-5000.0, 0.1, 7.3, 12345.678})
            for (double y : {-1.0, 0.3, 9999.9, 36000.0}) {
                // Whatever the other coordinate, the rotated form must match the plain one bit for
                // bit.
                EXPECT_EQ(MapToScreenRotX(x, y), MapToScreenX(x)) << c.name;
                EXPECT_EQ(MapToScreenRotY(x, y), MapToScreenY(y)) << c.name;
            }
    }
}

TEST_F(ViewTransformTest, ResultsAreNotRounded) {
    Use({"scale one", 0, 0, 0, 0, 1.0});
    EXPECT_EQ(MapToScreenX(10.5), 10.5);
    EXPECT_EQ(MapToScreenRotY(3, -2.25), -2.25);
    Use({"half", 0, 0, 100, 100, 0.5});
    // The centre sits at map 0 and screen 100, so 3 map units at scale 0.5 give 100 + 1.5.
    EXPECT_EQ(MapToScreenX(3), 101.5);
    EXPECT_EQ(ScreenToMapY(100.25), 0.5);
}

}  // namespace
