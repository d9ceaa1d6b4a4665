// Stepping tenth by tenth through the test atlas must give, at every tenth, the map that a jump
// to that date gives: the same active lists, place names, memberships and click names, and the
// same colours inside every region of the cached map.

#include "data/atlastables.h"
#include "data/atlasvalues.h"
#include "data/viewstate.h"
#include "engine/enginestate.h"
#include "engine/maprenderer.h"
#include "engine/mapstate.h"
#include "engine/parsedgeometry.h"
#include "engine/timelinestepping.h"
#include "engine/viewtransform.h"
#include "platform/picture.h"
#include "support/enginefixture.h"
#include "support/mapagreement.h"
#include "support/recordingmaphost.h"
#include "support/recordingmessagebox.h"
#include "support/rgbtext.h"
#include "support/scriptedrandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int pictureWidth = 480;
constexpr int pictureHeight = 360;

class TimelineAgreementTest : public testing::Test {
protected:
    void SetUp() override {
        ResetAllState();
        LoadPackedAtlas("en", rng);

        display.showCountryNames = display.showCities = display.showCityNames = true;
        display.showHeadlines = display.closeBorderGaps = true;
        display.speedLevel = 4;
        engine.mapWidth = pictureWidth;
        engine.mapHeight = pictureHeight;
        MakeMapPictures(pictureWidth, pictureHeight);
        FitView();
        CollectSamples();
    }

    // The whole atlas on the picture, so that every region is filled.
    static void FitView() {
        const MapBounds bounds = AtlasBounds();
        ASSERT_FALSE(bounds.Empty()) << "the test atlas has geometry";
        FitViewTo(bounds, pictureWidth, pictureHeight, 0.9);
    }

    // Every seed of every area and every water seed: points inside the regions of the map.
    void CollectSamples() {
        for (qint64 id = 0; id <= atlas.pointSeeds.upperBound; ++id)
            for (const SeedPoint& s : AreaSeeds(id))
                AddSample(s.x, s.y);
        for (qint64 m = 1; WaterSeedAt(m).kind != WaterSeed::End; ++m)
            AddSample(WaterSeedAt(m).seed.x, WaterSeedAt(m).seed.y);
        ASSERT_FALSE(samples.empty());
    }
    void AddSample(double x, double y) {
        const int px = int(MapToScreenRotX(x, y));
        const int py = int(MapToScreenRotY(x, y));
        if (px >= 0 && py >= 0 && px < pictureWidth && py < pictureHeight)
            samples.push_back({px, py});
    }

    // Jumps to the date, renders into pictures of its own and puts the stepping's state back.
    void ExpectAgreement(const char* direction) {
        const SteppingLists stepped = SteppingLists::Save();
        const double date = view.curDate;
        ComputeMapState();
        const MapState jumped = Capture();
        const std::shared_ptr<Picture> fresh = FreshRender(jumped);
        stepped.Restore();
        view.curDate = date;
        const std::string where = std::string(direction) + " at " + std::to_string(date);
        EXPECT_EQ(stepped.flags.borders, jumped.borders) << where;
        EXPECT_EQ(stepped.flags.areas, jumped.areas) << where;
        EXPECT_EQ(stepped.flags.placeActive, jumped.placeActive) << where;
        EXPECT_EQ(stepped.flags.memberStatus, jumped.memberStatus) << where;
        EXPECT_EQ(stepped.flags.clickNames, jumped.clickNames) << where;
        EXPECT_EQ(stepped.flags.palette, jumped.palette) << where;
        for (const auto& [x, y] : samples) {
            if (fresh->GetPixel(x, y) == atlasValues.borderColor) continue;  // a seed on a line
            EXPECT_EQ(Rgb(engine.mapCache->GetPixel(x, y)), Rgb(fresh->GetPixel(x, y)))
                << where << " at pixel " << x << "," << y;
        }
    }

    // The cached map of a full render of the jumped state, in pictures of its own. Most tenths
    // change nothing, so a render is reused while the state stays the same.
    std::shared_ptr<Picture> FreshRender(const MapState& jumped) {
        if (lastRendered && jumped == *lastRendered) return lastFresh;
        auto shown = engine.mapPicture, cache = engine.mapCache, base = engine.baseCache;
        MakeMapPictures(pictureWidth, pictureHeight);
        RenderMap(engine.mapPicture, true);
        lastFresh = engine.mapCache;
        lastRendered = jumped;
        engine.mapPicture = shown, engine.mapCache = cache, engine.baseCache = base;
        return lastFresh;
    }

    void Walk(bool forward, int steps) {
        for (int i = 0; i < steps; ++i) {
            view.stepForward = forward;
            view.curDate += forward ? 0.1 : -0.1;
            StepTimeline();
            ExpectAgreement(forward ? "forwards" : "backwards");
            ASSERT_FALSE(HasFailure());  // one divergence is enough to read
        }
    }

    SeededRandom rng;
    RecordingMapHost host;
    RecordingMessageBox messages;
    std::vector<std::pair<int, int>> samples;
    std::optional<MapState> lastRendered;
    std::shared_ptr<Picture> lastFresh;
};

TEST_F(TimelineAgreementTest, SteppingAgreesWithJumpingAtEveryTenthBothWays) {
    view.curDate = 1499.0;
    ComputeMapState();
    RenderMap(engine.mapPicture, true);
    ExpectAgreement("start");
    Walk(true, 1020);
    ASSERT_EQ(view.curDate, 1601.0);
    Walk(false, 1020);
    ASSERT_EQ(view.curDate, 1499.0);
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(TimelineAgreementTest, InColourSchemeFiveToo) {
    atlasValues.colorScheme = 5;
    view.curDate = 1499.0;
    ComputeMapState();
    RenderMap(engine.mapPicture, true);
    Walk(true, 1020);
    Walk(false, 1020);
}

}  // namespace
