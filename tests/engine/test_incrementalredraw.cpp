/*
 * Tests the incremental repaint of the map: AddDirtyZone grows a border box into a clipped
 * rectangle in atlas.repaintBoxes, and RedrawDirtyRects works through that queue and the
 * borderDirty and pointDirty marks, repainting mapCache and reporting through needFullRedraw and
 * an optional PixelBoxes. The fixture builds an 80 by 80 map at scale 1. AddBorder and AddArea
 * append active slots as the engine numbers them. Several tests render the map afresh with
 * RenderMap and demand the same pixels as the incremental result. All state is global, so loops
 * that need a clean map call SetUp again.
 */
#include "data/atlastables.h"
#include "data/atlasvalues.h"
#include "data/viewstate.h"
#include "engine/enginestate.h"
#include "engine/incrementalredraw.h"
#include "engine/maprenderer.h"
#include "engine/mapstate.h"
#include "engine/parsedgeometry.h"
#include "engine/pixelboxes.h"
#include "platform/picture.h"

#include "support/enginefixture.h"
#include "support/recordingmaphost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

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
        // An area value picks a palette entry: value 1 fills orange, value 2 green.
        atlas.palette[1] = orange;
        atlas.palette[2] = green;
        engine.mapWidth = engine.mapHeight = 80;
        MakeMapPictures(80, 80);
    }

    // Queues and marks go by slot, not id: the second border added is slot 2, whatever its id.
    static void AddBorder(qint64 id, const char* path, const char* box) {
        atlas.borderPath[id] = path;
        atlas.borderBoxText[id] = box;
        // The count is raised first, so slots start at 1.
        const qint64 slot = ++engine.activeBorderCount;
        atlas.activeBorders[slot] = id;
        SetBorderBox(slot, id);
    }

    // Seeds are given as text; the value chooses the palette entry.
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

// Each box grows by 5 before clipping: 10..20 becomes 5..25; 11..19 becomes 6..24, strictly inside
// and dropped; an identical box shares edges, so it is queued. 2,3 grows to -3,-2 and is clipped
// to 0,0. -20..-6 grows to end at -1 and is dropped. 85 grows to 80 and is kept with zero width;
// 86 grows to 81 and is dropped. A larger box never removes smaller ones already queued.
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
    // AddDirtyZone(1) reads slot 1 of borderBoxes, so each step rewrites that one box.
    atlas.borderBoxes[1] = std::make_shared<zonetype>();
    for (const auto& s : steps) {
        atlas.borderBoxes[1]->set(s.box);
        AddDirtyZone(1);
        EXPECT_EQ(engine.repaintCount, s.count) << s.what;
        EXPECT_EQ(Queued(engine.repaintCount), s.last) << s.what;
    }
    EXPECT_EQ(Queued(1), (zonetype{5, 5, 25, 25})) << "a smaller one stays queued";
}

// A burst queues hundreds of rectangles; the queue drops a new one exactly when it lies strictly
// inside any of them, however they were queued.
TEST_F(IncrementalRedrawTest, ABurstDropsExactlyTheRectanglesInsideAQueuedOne) {
    atlas.borderBoxes[1] = std::make_shared<zonetype>();
    std::vector<zonetype> kept;
    for (int i = 0; i < 600; ++i) {
        // Spreads positions over -10..89 and sizes over 0..39 by 0..29, so boxes land inside,
        // across and beyond the map.
        const double x = (i * 37) % 100 - 10, y = (i * 53) % 100 - 10;
        const double w = (i * 11) % 40, h = (i * 17) % 30;
        const zonetype box{x, y, x + w, y + h};
        atlas.borderBoxes[1]->set(box);
        const qint64 before = engine.repaintCount;
        AddDirtyZone(1);
        if (engine.repaintCount > before) kept.push_back(Queued(engine.repaintCount));
        // The rectangle the queue should hold: grown by 5 and clipped to 0..80.
        const zonetype zone{std::max(x - 5, 0.0), std::max(y - 5, 0.0), std::min(x + w + 5, 80.0),
                            std::min(y + h + 5, 80.0)};
        // Edges touching 0 or 80 still count as on the map, matching the zero-width case above.
        const bool onMap = x + w + 5 >= 0 && y + h + 5 >= 0 && x - 5 <= 80 && y - 5 <= 80;
        const bool inside = std::any_of(
            kept.begin(), kept.end() - (engine.repaintCount > before), [&](const zonetype& q) {
                return zone.x1 > q.x1 && zone.x2 < q.x2 && zone.y1 > q.y1 && zone.y2 < q.y2;
            });
        ASSERT_EQ(engine.repaintCount > before, onMap && !inside) << "rectangle " << i;
    }

    // A queue filled by other means holds the same count with other rectangles.
    RedrawDirtyRects();
    // After the queue empties, slot 1 is overwritten with the whole map, so the next box is tested
    // against what the queue holds now, not against what was queued.
    atlas.borderBoxes[1]->set({20, 20, 30, 30});
    AddDirtyZone(1);
    atlas.repaintBoxes[1]->set({0, 0, 80, 80});
    atlas.borderBoxes[1]->set({40, 40, 50, 50});
    AddDirtyZone(1);
    EXPECT_EQ(engine.repaintCount, 1) << "inside the rectangle now queued";
}

// After 10000 entries the next call replaces the queue with one whole-map rectangle, and every
// later box lies strictly inside it.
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

// Borders 3 and 4 take slots 1 and 2; area 11 fills orange, area 12 green.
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

    // Rendered without caches, as the measure of the incremental result.
    auto fresh = std::make_shared<Picture>(80, 80);
    RenderMap(fresh, false);
    EXPECT_TRUE(SamePixels(*engine.mapCache, *fresh));
    EXPECT_EQ(engine.mapCache->GetPixel(10, 30), orange);
}

TEST_F(IncrementalRedrawTest, AnAppendedBorderIsDrawnOverThePictureWithoutARestore) {
    AddArea(11, 1, "11:10,10,1");
    RenderMap(engine.mapPicture, true);
    AddBorder(4, "0,30 79,30", "0 30 79 30");
    // Marks slot 1, the one border just added.
    atlas.borderDirty[1] = true;
    engine.bordersChanged = true;
    RedrawDirtyRects();
    EXPECT_TRUE(engine.needFullRedraw);
    EXPECT_EQ(engine.mapCache->GetPixel(50, 30), 0u);
    // The border is drawn over the old pixels, so the orange below it is kept rather than restored
    // and refilled.
    EXPECT_EQ(engine.mapCache->GetPixel(50, 60), orange) << "nothing restored below it";
    EXPECT_FALSE(atlas.borderDirty[1]);
}

// The queued 10..20 grows to 5..25, far from border 3's box at 70..79, so the restore touches
// nothing that needs marking.
TEST_F(IncrementalRedrawTest, ARestoreAloneDoesNotAskForARecomposition) {
    AddBorder(3, "70,70 79,79", "70 70 79 79");
    RenderMap(engine.mapPicture, true);
    // Slot 5 holds a box with no active border, used only to queue a rectangle.
    atlas.borderBoxes[5] = std::make_shared<zonetype>(zonetype{10, 10, 20, 20});
    AddDirtyZone(5);
    RedrawDirtyRects();
    EXPECT_FALSE(engine.needFullRedraw);
    EXPECT_FALSE(atlas.borderDirty[1]) << "border 3 is too far to be marked";
}

// Resetting the count lets AddArea reuse slot 1 with each value.
TEST_F(IncrementalRedrawTest, AnAreaValueOutsideThePaletteIsNotFilled) {
    RenderMap(engine.mapPicture, true);
    for (qint64 value : {0, 300}) {  // 0: an area value "00", which the full render skips too
        engine.activePointCount = 0;
        AddArea(11, value, "11:10,10,1");
        atlas.pointDirty[1] = true;
        engine.pointsChanged = true;
        RedrawDirtyRects();
        EXPECT_EQ(engine.mapCache->GetPixel(10, 10), land) << value;
        EXPECT_FALSE(atlas.pointDirty[1]);
    }
}

// Needs a box or seed strictly inside 15..45: a border at 15 or 45 or a seed at y 15 sits on the
// edge and is not marked. At scale 0.05, seed (600, 600) lands at (30, 30); weight 1 gives a
// scaled size of 0.05 and is skipped, weight 2 gives 0.1 and is marked.
TEST_F(IncrementalRedrawTest, BordersAndAreasNearAQueuedRectangleAreMarked) {
    // Queued: 20..40 both ways, so a box or seed is near it strictly inside 15..45. A marked
    // border is drawn; a marked area is filled from its far seed at (70, 70) on the blank map.
    const struct {
        const char* what;
        double scale;
        const char* border;  // a vertical line: its path and its box
        const char* box;
        const char* seeds;
        bool marked;
    } cases[] = {
        {"border box ending at the grown left edge", 1, "15,0 15,79", "15 0 15 79", nullptr, false},
        {"border box one pixel over it", 1, "16,0 16,79", "16 0 16 79", nullptr, true},
        {"border box starting at the grown right edge", 1, "45,0 45,79", "45 0 45 79", nullptr,
         false},
        {"seed on the grown top edge", 1, nullptr, nullptr, "11:30,15,1 70,70,9", false},
        {"seed one pixel inside it", 1, nullptr, nullptr, "11:30,16,1 70,70,9", true},
        {"seed with a negative weight", 1, nullptr, nullptr, "11:30,30,-1 70,70,9", false},
        {"seed whose scale times size is 0.05", 0.05, nullptr, nullptr, "11:600,600,1 1400,1400,9",
         false},
        {"seed whose scale times size is 0.1", 0.05, nullptr, nullptr, "11:600,600,2 1400,1400,9",
         true},
    };
    // A few queued rectangles are tested one by one, a burst through a grid: the second time the
    // rectangle comes after 20 small ones at x 60..79, y 0..50, far from every box and seed.
    for (const bool burst : {false, true}) {
        for (const auto& c : cases) {
            view.scale = c.scale;
            engine.activeBorderCount = engine.activePointCount = 0;
            engine.needFullRedraw = false;
            // Fresh pictures so one case's drawing cannot affect the next.
            MakeMapPictures(80, 80);
            engine.repaintCount = 0;
            // Twenty 3 by 3 rectangles at x 60 to 78, all beyond 45, so none of them can mark
            // anything.
            for (int k = 0; burst && k < 20; ++k) {
                const double x = 60 + k % 4 * 5, y = k / 4 * 10;
                atlas.repaintBoxes[++engine.repaintCount] =
                    std::make_shared<zonetype>(zonetype{x, y, x + 3, y + 3});
            }
            atlas.repaintBoxes[++engine.repaintCount] =
                std::make_shared<zonetype>(zonetype{20, 20, 40, 40});
            if (c.border) AddBorder(3, c.border, c.box);
            if (c.seeds) AddArea(11, 1, c.seeds);
            RedrawDirtyRects();
            // needFullRedraw is set exactly when a border or area near the rectangle was marked
            // and redrawn.
            EXPECT_EQ(engine.needFullRedraw, c.marked) << c.what << (burst ? " in a burst" : "");
        }
    }
}

// A 10-pixel segment gets 10 more pixels at each end, reaching 10 and 40 but not 9 or 41.
TEST_F(IncrementalRedrawTest, TheRedrawClosesGapsTwiceAsFarAndTakesSeedsUpToTheEdge) {
    display.closeBorderGaps = true;
    AddBorder(3, "20,40 30,40", "20 40 30 40");
    atlas.borderDirty[1] = true;
    engine.bordersChanged = true;
    RedrawDirtyRects();
    EXPECT_EQ(engine.mapCache->GetPixel(10, 40), 0u) << "both ends lengthened by 10 pixels";
    EXPECT_EQ(engine.mapCache->GetPixel(40, 40), 0u);
    EXPECT_NE(engine.mapCache->GetPixel(9, 40), 0u);
    EXPECT_NE(engine.mapCache->GetPixel(41, 40), 0u);

    // Half a pixel right of the last column: the full render would not take this seed.
    view.viewScreenX = 0.5;
    AddArea(11, 1, "11:79,10,1");
    atlas.pointDirty[1] = true;
    engine.pointsChanged = true;
    RedrawDirtyRects();
    EXPECT_EQ(engine.mapCache->GetPixel(79, 10), orange);
}

// What the redraw notes as written must hold every pixel of mapCache it changed, a flood that
// runs far beyond the rectangle it started in included: the shown map copies only that.
TEST_F(IncrementalRedrawTest, EveryPixelTheRedrawChangesLiesInTheBoxesItNotes) {
    // Appends straight to the queue, skipping AddDirtyZone's growth and clipping.
    auto queue = [](zonetype zone) {
        atlas.repaintBoxes[++engine.repaintCount] = std::make_shared<zonetype>(zone);
    };
    const struct {
        const char* what;
        std::function<void()> change;
        bool beyondZones;  // a changed pixel lies outside every queued rectangle
    } cases[] = {
        {"an area recoloured: its fill runs over its whole region",
         [] {
             // Recolouring without a rectangle: the refill covers the area's whole region, far
             // outside any queue.
             atlas.activePointValue[1] = 2;
             atlas.pointDirty[1] = true;
             engine.pointsChanged = true;
         },
         true},
        {"a rectangle restored inside a region: the seams are mended around it",
         [&] {
             // Only a 5..15 rectangle is queued, yet mending its seams repaints beyond it with the
             // new colour.
             atlas.activePointValue[1] = 2;
             queue({5, 5, 15, 15});
         },
         true},
        {"a border removed: its rectangle restored and its neighbours drawn again",
         [] {
             // Removing a border keeps every change inside its queued rectangle.
             AddDirtyZone(2);
             engine.activeBorderCount = 1;
         },
         false},
        {"a border added with its gaps closed",
         [] {
             display.closeBorderGaps = true;
             AddBorder(5, "50,60 70,60", "50 60 70 60");
             // Marks slot 3, the border added last; closing its gaps draws past its own box.
             atlas.borderDirty[3] = true;
             engine.bordersChanged = true;
         },
         true},
    };
    for (const auto& c : cases) {
        SetUp();
        AddBorder(3, "40,0 40,79", "40 0 40 79");
        AddBorder(4, "0,30 39,30", "0 30 39 30");
        AddArea(11, 1, "11:10,10,1 10,60,1");
        AddArea(12, 2, "12:60,40,1");
        RenderMap(engine.mapPicture, true);
        // A copy of the fully rendered map to compare each pixel against after the change.
        Picture before(80, 80);
        before.DrawPicture(*engine.mapCache, 0, 0);
        c.change();
        // Copied before the redraw, which empties the queue.
        std::vector<zonetype> zones;
        for (qint64 i = 1; i <= engine.repaintCount; ++i)
            zones.push_back(*atlas.repaintBoxes[i]);
        PixelBoxes changed;
        RedrawDirtyRects(&changed);
        // The redraw must note boxes of its own rather than claim the whole map.
        ASSERT_FALSE(changed.All()) << c.what;
        int count = 0;
        bool beyond = false;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 80; ++x) {
                if (engine.mapCache->GetPixel(x, y) == before.GetPixel(x, y)) continue;
                ++count;
                auto holds = [&](const auto& b) {
                    return b.x1 <= x && x <= b.x2 && b.y1 <= y && y <= b.y2;
                };
                EXPECT_TRUE(std::any_of(changed.Boxes().begin(), changed.Boxes().end(), holds))
                    << c.what << ": " << x << "," << y;
                // Records whether any changed pixel lies outside every queued rectangle, the case
                // where the noted boxes must reach further than the queue.
                beyond = beyond || std::none_of(zones.begin(), zones.end(), holds);
            }
        EXPECT_GT(count, 0) << c.what;
        EXPECT_EQ(beyond, c.beyondZones) << c.what;
    }
}

}  // namespace
