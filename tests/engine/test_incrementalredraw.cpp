#include "data/atlastables.h"
#include "data/atlasvalues.h"
#include "data/viewstate.h"
#include "engine/enginestate.h"
#include "engine/incrementalredraw.h"
#include "engine/maprenderer.h"
#include "engine/mapstate.h"
#include "engine/parsedgeometry.h"
#include "platform/picture.h"

#include "support/enginefixture.h"
#include "support/recordingmaphost.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr Color land = 0xEEEEEE;
constexpr Color orange = 0xFF8800;
constexpr Color green = 0x00AA00;

// A map of 80 by 80 pixels at scale 1, map units equal to pixels.
class IncrementalRedrawTest : public testing::Test {
protected:
    void SetUp() override {
        ResetAllState();
        view.scale = 1.0;
        UseMapColours({.land = land,
                       .sea = 0x0000FF,
                       .coast = 0x000080,
                       .river = 0x0000C0,
                       .lake = 0x00FFFF,
                       .border = 0x000000});
        atlas.palette[1] = orange;
        atlas.palette[2] = green;
        engine.mapWidth = engine.mapHeight = 80;
        MakeMapPictures(80, 80);
    }

    static void AddBorder(qint64 id, const char* path, const char* box) {
        atlas.borderPath[id] = path;
        atlas.borderBoxText[id] = box;
        const qint64 slot = ++engine.activeBorderCount;
        atlas.activeBorders[slot] = id;
        SetBorderBox(slot, id);
    }

    static void AddArea(qint64 id, qint64 value, const char* seeds) {
        atlas.pointSeeds[id] = seeds;
        const qint64 slot = ++engine.activePointCount;
        atlas.activePoints[slot] = id;
        atlas.activePointValue[slot] = value;
    }

    static zonetype Queued(qint64 i) { return *atlas.repaintBoxes[i]; }

    static bool SamePixels(const Picture& a, const Picture& b) {
        for (int y = 0; y < a.Height(); ++y)
            for (int x = 0; x < a.Width(); ++x)
                if (a.GetPixel(x, y) != b.GetPixel(x, y)) {
                    ADD_FAILURE() << "first difference at " << x << "," << y;
                    return false;
                }
        return true;
    }

    RecordingMapHost host;
};

TEST_F(IncrementalRedrawTest, TheQueueGrowsClipsAndDropsWhatLiesStrictlyInside) {
    const struct {
        const char* what;
        zonetype box;
        qint64 count;
        zonetype last;
    } steps[] = {
        {"grown by five", {10, 10, 20, 20}, 1, {5, 5, 25, 25}},
        {"strictly inside is dropped", {11, 11, 19, 19}, 1, {5, 5, 25, 25}},
        {"identical is queued again", {10, 10, 20, 20}, 2, {5, 5, 25, 25}},
        {"sharing an edge is queued", {10, 12, 18, 18}, 3, {5, 7, 23, 23}},
        {"clipped at the top left", {2, 3, 10, 10}, 4, {0, 0, 15, 15}},
        {"ends left of column 0", {-20, 10, -6, 20}, 4, {0, 0, 15, 15}},
        {"ends above row 0", {10, -30, 20, -6}, 4, {0, 0, 15, 15}},
        {"left edge exactly at the width", {85, 10, 90, 20}, 5, {80, 5, 80, 25}},
        {"beyond the width", {86, 10, 90, 20}, 5, {80, 5, 80, 25}},
        {"larger after smaller", {0, 0, 60, 60}, 6, {0, 0, 65, 65}},
    };
    atlas.borderBoxes[1] = std::make_shared<zonetype>();
    for (const auto& s : steps) {
        atlas.borderBoxes[1]->set(s.box);
        AddDirtyZone(1);
        EXPECT_EQ(engine.repaintCount, s.count) << s.what;
        EXPECT_EQ(Queued(engine.repaintCount), s.last) << s.what;
    }
    EXPECT_EQ(Queued(1), (zonetype{5, 5, 25, 25})) << "a smaller one stays queued";
}

TEST_F(IncrementalRedrawTest, AFullQueueFallsBackToTheWholeMap) {
    atlas.borderBoxes[1] = std::make_shared<zonetype>(zonetype{10, 10, 20, 20});
    for (int i = 0; i < 10000; ++i)
        AddDirtyZone(1);
    EXPECT_EQ(engine.repaintCount, 10000);
    AddDirtyZone(1);
    EXPECT_EQ(engine.repaintCount, 1);
    EXPECT_EQ(Queued(1), (zonetype{0, 0, 80, 80}));
    AddDirtyZone(1);
    EXPECT_EQ(engine.repaintCount, 1) << "everything lies inside the whole map";

    RedrawDirtyRects();
    EXPECT_EQ(engine.repaintCount, 0);
}

TEST_F(IncrementalRedrawTest, RemovingABorderRepaintsItsRectangleAsAFullRenderWould) {
    AddBorder(3, "40,0 40,79", "40 0 40 79");
    AddBorder(4, "0,30 39,30", "0 30 39 30");
    AddArea(11, 1, "11:10,10,1 10,60,1");
    AddArea(12, 2, "12:60,40,1");
    RenderMap(engine.mapPicture, true);
    ASSERT_EQ(engine.mapCache->GetPixel(10, 30), 0u) << "border 4 is drawn";

    // Border 4 leaves: the step queues its box and removes its slot.
    AddDirtyZone(2);
    engine.activeBorderCount = 1;
    RedrawDirtyRects();
    EXPECT_TRUE(engine.needFullRedraw);
    EXPECT_EQ(engine.repaintCount, 0);
    EXPECT_FALSE(engine.bordersChanged);
    EXPECT_FALSE(engine.pointsChanged);
    EXPECT_FALSE(atlas.borderDirty[1]);
    EXPECT_FALSE(atlas.pointDirty[1]);

    auto fresh = std::make_shared<Picture>(80, 80);
    RenderMap(fresh, false);
    EXPECT_TRUE(SamePixels(*engine.mapCache, *fresh));
    EXPECT_EQ(engine.mapCache->GetPixel(10, 30), orange);
}

TEST_F(IncrementalRedrawTest, AnAppendedBorderIsDrawnOverThePictureWithoutARestore) {
    AddArea(11, 1, "11:10,10,1");
    RenderMap(engine.mapPicture, true);
    AddBorder(4, "0,30 79,30", "0 30 79 30");
    atlas.borderDirty[1] = true;
    engine.bordersChanged = true;
    RedrawDirtyRects();
    EXPECT_TRUE(engine.needFullRedraw);
    EXPECT_EQ(engine.mapCache->GetPixel(50, 30), 0u);
    EXPECT_EQ(engine.mapCache->GetPixel(50, 60), orange) << "nothing restored below it";
    EXPECT_FALSE(atlas.borderDirty[1]);
}

TEST_F(IncrementalRedrawTest, ARestoreAloneDoesNotAskForARecomposition) {
    AddBorder(3, "70,70 79,79", "70 70 79 79");
    RenderMap(engine.mapPicture, true);
    atlas.borderBoxes[5] = std::make_shared<zonetype>(zonetype{10, 10, 20, 20});
    AddDirtyZone(5);
    RedrawDirtyRects();
    EXPECT_FALSE(engine.needFullRedraw);
    EXPECT_FALSE(atlas.borderDirty[1]) << "border 3 is too far to be marked";
}

TEST_F(IncrementalRedrawTest, AnAreaValueOutsideThePaletteIsNotFilled) {
    RenderMap(engine.mapPicture, true);
    AddArea(11, 300, "11:10,10,1");
    atlas.pointDirty[1] = true;
    engine.pointsChanged = true;
    RedrawDirtyRects();
    EXPECT_EQ(engine.mapCache->GetPixel(10, 10), land);
    EXPECT_FALSE(atlas.pointDirty[1]);
}

}  // namespace
