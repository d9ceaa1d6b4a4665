/*
 * Checks the map renderer by drawing small pictures from hand-set global tables and reading back
 * pixel colours. MapRendererTest resets all global state, installs a fixed set of map colours,
 * three palette entries, a view at scale 1 and a RecordingHost, then each test writes features,
 * water seeds, borders and areas into the atlas tables before calling Render. Render fills a new
 * picture with the marker colour and passes it to RenderMap, so any pixel left as marker was never
 * drawn. SeamRepairTest reuses that fixture to call RepairSeams on framed pictures.
 * TestAtlasRenderTest loads a packed atlas and must run ComputeMapState after setting the date and
 * before each render.
 */
#include "engine/maprenderer.h"

#include "data/atlastables.h"
#include "data/atlasvalues.h"
#include "data/viewstate.h"
#include "engine/enginestate.h"
#include "engine/maphost.h"
#include "engine/mapstate.h"
#include "engine/parsedgeometry.h"
#include "engine/viewtransform.h"
#include "platform/picture.h"
#include "support/enginefixture.h"
#include "support/recordingmessagebox.h"
#include "support/rgbtext.h"
#include "support/scriptedrandom.h"

#include <QImage>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// The first six colours go to UseMapColours in this order; red is the colour the tests expect for
// lines of an unknown type and for seam blockers.
constexpr Color land = 0xEEDDCC;
constexpr Color sea = 0x0000FF;
constexpr Color coast = 0x000080;
constexpr Color river = 0x00FFFF;
constexpr Color lake = 0x8080FF;
constexpr Color black = 0x000000;
constexpr Color red = 0xFF0000;
// Palette indices follow the trailing comments; UsePalette writes them, and ClearMap writes them
// again after ResetAtlasTables.
constexpr Color green = 0x30A030;  // palette 3
constexpr Color plum = 0xA03090;   // palette 4
// Fills every fresh picture and palette entry 256, so a marker pixel is either never drawn or
// drawn from that entry.
constexpr Color marker = 0x123456;

// One named pixel to check; x and y are picture pixels, not map units.
struct Probe {
    const char* name;
    int x, y;
    Color expected;
};

// Compares through Rgb so a failure prints readable colours; `where` is put before each probe's
// name to tell the cases of a table apart.
void ExpectProbes(const Picture& p, const std::vector<Probe>& probes,
                  const std::string& where = "") {
    for (const Probe& probe : probes)
        EXPECT_EQ(Rgb(p.GetPixel(probe.x, probe.y)), Rgb(probe.expected)) << where << probe.name;
}

// Records what a render asks of the windows; onPublish may render once more.
class RecordingHost : public MapHost {
public:
    // Both sizes feed the published visible rectangle; they stay 0 except in the test that checks
    // that rectangle.
    int CanvasWidth() override { return canvasWidth; }
    int CanvasHeight() override { return canvasHeight; }
    // Counted so a test can check that each render hides the id label once.
    void HideIdLabel() override { ++hides; }
    // Each render's rectangle is kept in order; onPublish runs after the push, so a re-entrant
    // render records its own rectangle second.
    void PublishVisibleRect(qint64 vmx1, qint64 vmy1, qint64 vmx2, qint64 vmy2) override {
        published.push_back({vmx1, vmy1, vmx2, vmy2});
        if (onPublish) onPublish();
    }

    int canvasWidth = 0;
    int canvasHeight = 0;
    int hides = 0;
    std::vector<std::array<qint64, 4>> published;
    std::function<void()> onPublish;
};

// Shared set-up for the table-driven render tests; all state lives in globals (atlas, engine,
// view, display), so every case resets what it uses.
class MapRendererTest : public testing::Test {
protected:
    // The reset comes first so that the colours, palette and view written after it are not cleared
    // again.
    void SetUp() override {
        ResetAllState();
        UseMapColours({land, sea, coast, river, lake, black});
        UsePalette();
        UseView(1.0);
        InstallMapHost(&host);
    }
    // The host is a member of this fixture, so it is uninstalled before the fixture goes; the
    // reset keeps one test's tables out of the next.
    void TearDown() override {
        InstallMapHost(nullptr);
        ResetAllState();
    }

    // Index 256 is the highest palette index an area may use;
    // AReferenceToNoPolityOrGeometryIsSkipped expects 257 to be skipped.
    static void UsePalette() {
        atlas.palette[3] = green;
        atlas.palette[4] = plum;
        atlas.palette[256] = marker;
    }

    // No lines, areas or parsed geometry: a fresh map for the next case of a table.
    static void ClearMap() {
        ResetAtlasTables();
        ResetParsedGeometry();
        engine.activeBorderCount = 0;
        engine.activePointCount = 0;
        UsePalette();
    }

    // Map units are pixels divided by scale, from the picture's top left corner.
    static void UseView(double scale) {
        // With both origins at zero, pixel = map coordinate × scale; at scale 1 a map point and
        // its pixel coincide.
        view.viewMapX = 0;
        view.viewMapY = 0;
        view.viewScreenX = 0;
        view.viewScreenY = 0;
        view.scale = scale;
    }

    // The head carries a name and a type letter after a comma; the path is a space-separated list
    // of x,y vertices in map units.
    static void AddFeature(qint64 i, const char* head, const char* path) {
        atlas.geoHead[i] = head;
        atlas.geoPath[i] = path;
    }
    // Slots are one-based because of the pre-increment. A negative id marks a double border but
    // stores its path under the positive id. The default box is wide enough to meet any picture in
    // these tests.
    static void AddBorder(qint64 id, const char* path, zonetype box = {-1e6, -1e6, 1e6, 1e6}) {
        const qint64 slot = ++engine.activeBorderCount;
        atlas.borderPath[id < 0 ? -id : id] = path;
        atlas.activeBorders[slot] = id;
        atlas.borderBoxes[slot] = std::make_shared<zonetype>(box);
    }
    // Seeds text is "id:x,y,size" followed by more x,y,size triples, separated by spaces;
    // paletteIndex picks the fill colour.
    static void AddArea(qint64 id, qint64 paletteIndex, const char* seeds) {
        const qint64 slot = ++engine.activePointCount;
        atlas.pointSeeds[id] = seeds;
        atlas.activePoints[slot] = id;
        atlas.activePointValue[slot] = paletteIndex;
    }

    // withCaches decides whether the render also writes engine.baseCache and engine.mapCache.
    std::shared_ptr<Picture> Render(int w, int h, bool withCaches = false) {
        auto pic = std::make_shared<Picture>(w, h, marker);
        RenderMap(pic, withCaches);
        return pic;
    }

    RecordingHost host;
};

// Water seeds are "id:x,y,size": a positive size fills with sea, a negative one with lake, and the
// fill stops at coast, lake and river lines.
TEST_F(MapRendererTest, WaterFillsWithinItsCoasts) {
    AddFeature(1, "Shore,C", "2,2 10,2 10,10 2,10 2,2");
    AddFeature(2, "Pond,L,more", "14,2 20,2 20,8 14,8 14,2");
    AddFeature(3, "Stream,R", "12,12 22,12");
    atlas.waterSeeds[1] = "1:5,5,10";
    atlas.waterSeeds[2] = "2:17,5,-4";
    // The trailing comments give each seed's expected effect; seeds 1 and 2 are the ones that
    // decide the probes.
    atlas.waterSeeds[3] = "3:2,2,10";   // on the coast: fills nothing
    atlas.waterSeeds[4] = "4:0,15,0";   // size 0: never used
    atlas.waterSeeds[5] = "5:15,14,1";  // the ground beyond the stream turns to sea
    atlas.waterSeeds[6] = "6:16,5,-4";  // in its own lake already
    const auto pic = Render(24, 16);
    ExpectProbes(*pic, {
                           {"inside the shore", 5, 5, sea},
                           {"the shore itself", 2, 2, coast},
                           {"outside the shore", 11, 1, sea},
                           {"inside the pond", 17, 5, lake},
                           {"the pond's bank", 14, 5, coast},
                           {"on the stream", 15, 12, river},
                       });
}

// Without a water seed the ground stays land, even at the picture's corner.
TEST_F(MapRendererTest, GroundIsLandWhereNoWaterIsSeeded) {
    AddFeature(1, "Shore,C", "2,2 10,2 10,10 2,10 2,2");
    atlas.waterSeeds[1] = "1:5,5,10";
    const auto pic = Render(16, 12);
    ExpectProbes(*pic, {{"inside", 5, 5, sea}, {"outside", 13, 11, land}, {"corner", 0, 0, land}});
}

// The type letter after the comma picks a line's colour. E lines are sea in scheme 0 and coast in
// schemes 2 and 5, unknown or missing letters draw red, and a head without a comma is read from
// its first letter.
TEST_F(MapRendererTest, FeatureColourFollowsItsTypeLetter) {
    struct Case {
        const char* head;
        int scheme;
        Color expected;
    };
    const std::vector<Case> cases = {
        {"Coast,C", 0, coast}, {"Island,I", 0, coast}, {"Lake,L", 0, coast},
        {"River,R", 0, river}, {"Edge,E", 0, sea},     {"Edge,E", 2, coast},
        {"Edge,E", 5, coast},  {"Mist,Q", 0, red},     {"R no comma", 0, river},
        {"Trailing,", 0, red}, {"", 0, red},
    };
    for (const Case& c : cases) {
        // Clears the geometry parsed for the last case so the new head is read, and the line sits
        // in a fresh map.
        ResetParsedGeometry();
        atlasValues.colorScheme = c.scheme;
        AddFeature(0, c.head, "1,3 8,3");
        const auto pic = Render(10, 6);
        ExpectProbes(*pic, {{"on the line", 4, 3, c.expected}, {"off it", 4, 1, land}},
                     std::string(c.head) + " scheme " + std::to_string(c.scheme) + ": ");
    }
}

// A type X feature is not drawn, and its path text is cleared during the render. A one-character
// path is too short to draw.
TEST_F(MapRendererTest, AFeatureOfTypeXIsNeverDrawnAndEmptied) {
    AddFeature(7, "Hidden,X", "0,5 9,5");
    AddFeature(8, "Short,C", "5");  // one character: skipped
    auto pic = Render(10, 10);
    ExpectProbes(*pic, {{"on the hidden line", 4, 5, land}});
    EXPECT_TRUE(atlas.geoPath[7].isEmpty());
    // Only the head changes here; the emptied path keeps the feature undrawn at the second render.
    atlas.geoHead[7] = "Now a coast,C";  // stays empty, so it stays undrawn
    pic = Render(10, 10);
    ExpectProbes(*pic, {{"on the hidden line", 4, 5, land}});
}

// A seed fills only if its size at the scale is large enough and its pixel lies on the picture.
TEST_F(MapRendererTest, WaterSeedThresholds) {
    struct Case {
        const char* name;
        double scale;
        double screenX;  // viewScreenX
        const char* seed;
        bool filled;
    };
    // Seed point (100, 100) of the map lies at pixel (100 * scale + screenX, 100 * scale).
    const std::vector<Case> cases = {
        {"lake of size 3 at scale 0.04", 0.04, 0, "1:100,100,-3", true},
        {"lake of size 3 at scale 0.03", 0.03, 0, "1:100,100,-3", false},
        {"sea of size 0", 0.04, 0, "1:100,100,0", false},
        {"seed on the last column", 0.04, 5, "1:100,100,9", true},       // x = 9 = W - 1
        {"seed half a pixel further", 0.04, 5.5, "1:100,100,9", false},  // x = 9.5
        {"seed left of the picture", 0.04, -4.5, "1:100,100,9", false},  // x = -0.5
    };
    for (const Case& c : cases) {
        ResetParsedGeometry();
        UseView(c.scale);
        view.viewScreenX = c.screenX;
        atlas.waterSeeds[1] = c.seed;
        const auto pic = Render(10, 8);
        // The expected fill colour comes from the sign of the size, as in the seed text.
        const bool lakeSeed = QByteArray(c.seed).contains(",-");
        const Color expected = c.filled ? (lakeSeed ? lake : sea) : land;
        EXPECT_EQ(Rgb(pic->GetPixel(0, 0)), Rgb(expected)) << c.name;
    }
}

// Seeds are read from entry 1 upwards and the scan stops at the first empty entry. With entry 5
// empty, entry 6 is never reached.
TEST_F(MapRendererTest, WaterSeedsEndAtTheFirstEmptyEntry) {
    for (int m = 1; m <= 4; ++m)
        atlas.waterSeeds[m] = "9:-500,-500,5";  // off the picture
    atlas.waterSeeds[6] = "6:2,2,5";
    const auto pic = Render(6, 6);
    ExpectProbes(*pic, {{"seed 6 not used", 2, 2, land}});
    // Any non-empty text closes the gap, even one without numbers; the bad entry fills nothing and
    // entry 6 fills at (2, 2).
    atlas.waterSeeds[5] = "bad entry 5: no numbers";  // a malformed seed is passed over
    ExpectProbes(*Render(6, 6), {{"seed 6 used", 2, 2, sea}});
}

// The sea seed floods the whole picture first; the later lake seed starts on that sea and turns
// all of it into lake.
TEST_F(MapRendererTest, ALakeSeedOnTheSeaFillsIt) {
    atlas.waterSeeds[1] = "1:1,1,5";
    atlas.waterSeeds[2] = "2:3,3,-5";
    ExpectProbes(*Render(6, 6), {{"the whole picture", 5, 5, lake}});
}

// A border is drawn only if its box overlaps the picture. An edge exactly on the picture's side
// does not count, but 0.01 pixels inside does, on each of the four sides.
TEST_F(MapRendererTest, BorderBoxMustMeetThePicture) {
    struct Case {
        const char* name;
        zonetype box;
        bool drawn;
    };
    const std::vector<Case> cases = {
        {"right edge at x 0", {-5, 0, 0, 9}, false},
        {"right edge just inside", {-5, 0, 0.01, 9}, true},
        {"bottom edge at y 0", {0, -5, 9, 0}, false},
        {"bottom edge just inside", {0, -5, 9, 0.01}, true},
        {"left edge at the width", {10, 0, 15, 9}, false},
        {"left edge just inside", {9.99, 0, 15, 9}, true},
        {"top edge at the height", {0, 10, 9, 15}, false},
        {"top edge just inside", {0, 9.99, 9, 15}, true},
    };
    for (const Case& c : cases) {
        ClearMap();
        AddBorder(1, "2,5 7,5", c.box);
        const auto pic = Render(10, 10);
        EXPECT_EQ(Rgb(pic->GetPixel(4, 5)), Rgb(c.drawn ? black : land)) << c.name;
        // BorderBoxMeets is checked directly against the same answer, so the helper and the render
        // must agree.
        EXPECT_EQ(BorderBoxMeets(c.box, 10, 10), c.drawn) << c.name;
    }
}

// With gap closing on, the first and last vertex of a border move 5 map units outward along their
// segments, which is 5 × scale pixels; middle vertices stay put.
TEST_F(MapRendererTest, GapClosingLengthensFreeEnds) {
    struct Case {
        const char* name;
        double scale;
        bool closeGaps;
        const char* path;
        std::vector<Probe> probes;
    };
    const std::vector<Case> cases = {
        // At 0.5 the ends move 2.5 pixels: (5, 10)-(15, 10) becomes (2.5, 10)-(17.5, 10).
        {"scale 0.5",
         0.5,
         true,
         "10,20 30,20",
         {{"start moved", 2, 10, black},
          {"beyond it", 1, 10, land},
          {"end moved", 17, 10, black},
          {"beyond the end", 18, 10, land}}},
        {"scale 0.5, gaps left open",
         0.5,
         false,
         "10,20 30,20",
         {{"before the start", 4, 10, land},
          {"start", 5, 10, black},
          {"end", 15, 10, black},
          {"after the end", 16, 10, land}}},
        // (4, 8)-(12, 8) at 0.1 moves by half a pixel, to 3.5 and 12.5.
        {"scale 0.1",
         0.1,
         true,
         "40,80 120,80",
         {{"start moved", 3, 8, black}, {"beyond it", 2, 8, land}}},
        // (4, 8)-(12, 8) at 0.08 does not move.
        {"scale 0.08",
         0.08,
         true,
         "50,100 150,100",
         {{"before the start", 3, 8, land}, {"start", 4, 8, black}}},
        // Two segments: only the first start and the last end move, by 5 pixels.
        {"two segments",
         1.0,
         true,
         "8,3 8,10 14,10",
         {{"start moved up", 8, 0, black},
          {"corner kept", 8, 10, black},
          {"end moved right", 19, 10, black},
          {"beyond the end", 20, 10, land}}},
    };
    for (const Case& c : cases) {
        ClearMap();
        UseView(c.scale);
        // ClearMap does not touch display, so closeBorderGaps is set afresh for every case.
        display.closeBorderGaps = c.closeGaps;
        AddBorder(1, c.path);
        ExpectProbes(*Render(24, 16), c.probes, std::string(c.name) + ": ");
    }
}

// A free end that lies on a drawn line is not lengthened, so the border does not cross the coast;
// its other end moves from 15 to 20.
TEST_F(MapRendererTest, AnEndAtALineIsNotLengthened) {
    display.closeBorderGaps = true;
    AddFeature(1, "Shore,C", "5,0 5,19");
    AddBorder(1, "5,10 15,10");  // starts on the coast, ends on land
    ExpectProbes(*Render(24, 20), {{"not across the coast", 4, 10, land},
                                   {"end moved by 5", 20, 10, black},
                                   {"beyond the end", 21, 10, land}});
}

// The segment from −20 to −2 is off the picture until gap closing moves its end to 3. Pixel 2 is
// then drawn, and pixel 4 is land.
TEST_F(MapRendererTest, ASegmentPushedOntoThePictureByGapClosingIsDrawn) {
    display.closeBorderGaps = true;
    AddBorder(1, "-20,3 -2,3");  // wholly left of the picture until its end moves 5 to the right
    ExpectProbes(*Render(10, 6), {{"the lengthened end", 2, 3, black}, {"beyond it", 4, 3, land}});
}

// A negative border id draws a double border; above scale 0.03 it gains a row above and a column
// to its left, and single borders never thicken.
TEST_F(MapRendererTest, DoubleBordersThickenAboveScale003) {
    struct Case {
        const char* name;
        double scale;
        std::vector<Probe> probes;
    };
    // "200,300 600,300" lies on row 9 from column 6 to 18 at both scales.
    const std::vector<Case> cases = {
        {"at 0.031",
         0.031,
         {{"line", 12, 9, black},
          {"one up", 12, 8, black},
          {"one left", 5, 9, black},
          {"below", 12, 10, land}}},
        {"at 0.03",
         0.03,
         {{"line", 12, 9, black}, {"one up", 12, 8, land}, {"one left", 5, 9, land}}},
    };
    for (const Case& c : cases) {
        ClearMap();
        UseView(c.scale);
        AddBorder(-4, "200,300 600,300");
        AddBorder(5, "200,400 600,400");  // single: never thickened
        std::vector<Probe> probes = c.probes;
        probes.push_back({"single, one up", 12, 11, land});
        ExpectProbes(*Render(24, 16), probes, std::string(c.name) + ": ");
    }
}

// The area's seed at (2, 12) fills its side of the diagonal up to the border; pixels across the
// line stay land and the line stays black.
TEST_F(MapRendererTest, AreasFillUpToTheirDiagonalBorders) {
    AddBorder(1, "0,0 15,15");
    AddArea(10, 3, "10: 2,12,5");
    ExpectProbes(*Render(16, 16), {{"below the diagonal", 2, 12, green},
                                   {"next to it", 5, 6, green},
                                   {"above it", 6, 5, land},
                                   {"far above", 12, 2, land},
                                   {"on it", 7, 7, black}});
}

// Area seeds do not start on a border or a coast line, a negative seed size is skipped, and an
// area may fill over lake.
TEST_F(MapRendererTest, AreaSeedsStopAtLinesAndTakeOverLakes) {
    AddFeature(1, "Pond,L", "8,0 8,9");
    atlas.waterSeeds[1] = "1:10,4,-5";  // right of the bank: lake
    AddBorder(1, "0,5 7,5");
    AddArea(1, 3, "1:3,5,1");         // on the border: nothing
    AddArea(2, 3, "2:8,2,1");         // on the bank: nothing
    AddArea(3, 4, "3:3,2,-1 3,2,1");  // negative size never used, the next seed fills
    AddArea(4, 3, "4:11,2,1");        // fills the lake
    // The first seed already paints (3, 7), so the second finds the area's own colour there.
    AddArea(5, 3, "5:3,8,1 3,7,1");   // the second seed finds the area's colour already
    ExpectProbes(*Render(14, 10), {{"border kept", 3, 5, black},
                                   {"bank kept", 8, 2, coast},
                                   {"above the border", 3, 2, plum},
                                   {"below the border", 3, 8, green},
                                   {"the lake", 11, 2, green}});
}

// An area seed fills only when size × scale reaches the threshold and its pixel is on the picture;
// at 0.05, size 1 gives 0.05 and does not fill, while size 2 gives 0.1 and does.
TEST_F(MapRendererTest, AreaSeedThresholds) {
    struct Case {
        const char* name;
        double scale;
        double screenX;
        const char* seeds;
        bool filled;
    };
    // Seed (100, 100) lies at pixel (100 * scale + screenX, 100 * scale).
    const std::vector<Case> cases = {
        {"size times scale 0.05", 0.05, 0, "1:100,100,1", false},
        {"size times scale 0.1", 0.05, 0, "1:100,100,2", true},
        {"seed on the last column", 0.05, 4, "1:100,100,2", true},  // x = 9
        {"half a pixel further", 0.05, 4.5, "1:100,100,2", false},
    };
    for (const Case& c : cases) {
        ClearMap();
        UseView(c.scale);
        view.viewScreenX = c.screenX;
        AddArea(1, 3, c.seeds);
        EXPECT_EQ(Rgb(Render(10, 8)->GetPixel(0, 0)), Rgb(c.filled ? green : land)) << c.name;
    }
}

// Areas whose palette index is 0 or 257, whose seeds are empty, or whose id is beyond the seeds
// table are skipped, as is a border whose id is beyond the path table.
TEST_F(MapRendererTest, AReferenceToNoPolityOrGeometryIsSkipped) {
    AddArea(1, 0, "1:1,1,5");
    AddArea(2, 257, "2:1,1,5");
    AddArea(3, 3, "");
    // This overwrites the id of slot 3 just added, so that slot points beyond the seeds table.
    atlas.activePoints[3] = 150001;  // beyond the seeds table: no seeds
    AddBorder(1, "1,1 5,1");
    atlas.activeBorders[1] = 50001;  // beyond the paths
    AddBorder(2, "0,3 7,3");
    AddArea(4, 256, "4:4,4,5");
    // The ground is land, so a marker pixel at (4, 4) can only come from the area filled with
    // palette 256.
    ExpectProbes(
        *Render(8, 8),
        {{"no palette entry", 1, 1, land}, {"no path", 3, 1, land}, {"palette 256", 4, 4, marker}});
}

// The base cache holds water and lines without borders or areas; the map cache adds borders and
// areas. Caches are written only when the render is asked to use them.
TEST_F(MapRendererTest, CachesHoldTheBaseLayerAndTheMapWithoutText) {
    engine.baseCache = std::make_shared<Picture>(12, 12, marker);
    engine.mapCache = std::make_shared<Picture>(12, 12, marker);
    atlas.waterSeeds[1] = "1:11,11,5";
    AddFeature(1, "Shore,C", "0,6 11,6");
    AddBorder(1, "6,0 6,5");
    AddArea(1, 3, "1:2,2,1");

    Render(12, 12, false);
    ExpectProbes(*engine.baseCache, {{"untouched base", 2, 2, marker}});
    ExpectProbes(*engine.mapCache, {{"untouched map", 2, 2, marker}});
    EXPECT_EQ(host.hides, 1);
    EXPECT_EQ(host.published.size(), 1u);

    // A render clears idLabelTicks and hides the id label once, whether or not caches are used.
    display.idLabelTicks = 7;
    const auto pic = Render(12, 12, true);
    EXPECT_EQ(display.idLabelTicks, 0);
    EXPECT_EQ(host.hides, 2);
    ExpectProbes(*engine.baseCache, {{"water", 11, 11, sea},
                                     {"coast", 3, 6, coast},
                                     {"no border", 6, 2, land},
                                     {"no area", 2, 2, land}});
    ExpectProbes(*engine.mapCache, {{"water", 11, 11, sea},
                                    {"border", 6, 2, black},
                                    {"area", 2, 2, green},
                                    {"beyond the border", 9, 2, land}});
    ExpectProbes(*pic, {{"area", 2, 2, green}});
}

// The visible rectangle is published in map units and truncated toward zero: the second view gives
// −10.5 and −10.25, which become −10, and 39.5 and 19.75, which become 39 and 19.
TEST_F(MapRendererTest, PublishesTheVisibleRectangleTruncated) {
    host.canvasWidth = 100;
    host.canvasHeight = 60;
    view.viewMapX = 1000;
    view.viewMapY = 2000;
    view.viewScreenX = 50;
    view.viewScreenY = 30;
    view.scale = 0.5;
    // At scale 0.5 the 100 × 60 canvas spans 200 × 120 map units, hence 940 to 1140 and 1980 to
    // 2100.
    Render(4, 4);
    view.viewMapX = 0;
    view.viewMapY = 0;
    view.viewScreenX = 41;
    view.viewScreenY = 40.5;
    view.scale = 2;
    Render(4, 4);
    ASSERT_EQ(host.published.size(), 2u);
    EXPECT_EQ(host.published[0], (std::array<qint64, 4>{940, 1980, 1140, 2100}));
    EXPECT_EQ(host.published[1], (std::array<qint64, 4>{-10, -10, 39, 19}));  // -10.5, -10.25
}

TEST_F(MapRendererTest, ARenderFromInsideARenderCompletesBoth) {
    // The first use of the options window renders the main map before the export's render ends.
    AddFeature(1, "Shore,C", "0,8 11,8");
    AddBorder(1, "0,3 11,3");
    AddArea(1, 4, "1:2,6,1");
    MakeMapPictures(12, 10, marker);
    std::shared_ptr<Picture> firstMain = engine.mapPicture;
    int inner = 0;
    // Runs one render of a new main picture from inside the outer render's publish; `inner` stops
    // the nested render from starting another.
    host.onPublish = [&] {
        if (inner++ > 0) return;
        engine.mapPicture = std::make_shared<Picture>(12, 10, marker);  // the old one is let go
        RenderMap(engine.mapPicture, true);
    };
    // Once the inner render replaces engine.mapPicture, the outer picture has no owner left but
    // the render itself; it must be freed once both renders end.
    std::weak_ptr<Picture> outer = firstMain;
    firstMain.reset();
    RenderMap(engine.mapPicture, true);

    EXPECT_EQ(host.published.size(), 2u);
    EXPECT_TRUE(outer.expired());
    const std::vector<Probe> map = {{"coast", 5, 8, coast},
                                    {"border", 5, 3, black},
                                    {"area", 2, 6, plum},
                                    {"above the border", 2, 1, land}};
    ExpectProbes(*engine.mapPicture, map, "inner: ");
    ExpectProbes(*engine.mapCache, map, "cache: ");

    // The export is twice the size. The border and coast span only x 0 to 11, so the area spreads
    // round their ends and reaches above the border.
    auto exported = std::make_shared<Picture>(24, 20, marker);
    // Resetting the guard lets the export's publish start one more main-map render, which must
    // leave the main picture correct.
    inner = 0;
    RenderMap(exported, false);
    ExpectProbes(*exported,
                 {{"coast", 5, 8, coast}, {"border", 5, 3, black}, {"area", 2, 6, plum}});
    ExpectProbes(*engine.mapPicture, {{"below the coast", 2, 9, land}});
    ExpectProbes(*exported, {{"the area round the border's end", 20, 15, plum},
                             {"and above the border", 2, 1, plum}});
}

// Coordinates far beyond 64 bits are clipped rather than walked; the area still fills from its one
// seed at (1, 1), and the water seed with huge values fills nothing.
TEST_F(MapRendererTest, DamagedGeometryDrawsWhatLiesOnThePicture) {
    // Numbers too long for 64 bits saturate; the lines they end are clipped, not walked.
    AddFeature(1, "Shore,C", "-99999999999999999999,3 99999999999999999999,3");
    AddBorder(1, "5,-99999999999999999999 5,99999999999999999999");
    AddArea(1, 3, "1:99999999999999999999,1,5 -99999999999999999999,1,5 1,1,99999999999999999999");
    atlas.waterSeeds[1] = "1:99999999999999999999,7,-99999999999999999999";
    ExpectProbes(*Render(10, 8), {{"the coast across", 8, 3, coast},
                                  {"the border down", 5, 6, black},
                                  {"the area from its one seed on the picture", 1, 1, green},
                                  {"beyond the lines", 8, 6, land}});
    // A zero-sized picture must render without error.
    ExpectProbes(*Render(0, 0), {});  // an empty picture is no fault
}

// Geometry parsed in one render is parsed again when its path text changes, so the old line goes
// away.
TEST_F(MapRendererTest, ChangedGeometryIsParsedAgain) {
    AddBorder(1, "0,2 9,2");
    ExpectProbes(*Render(10, 6), {{"first path", 4, 2, black}, {"second path", 4, 4, land}});
    atlas.borderPath[1] = "0,4 9,4";
    ExpectProbes(*Render(10, 6), {{"first path", 4, 2, land}, {"second path", 4, 4, black}});
}

// The seed pixels of a render are kept for the next one at the same view; a changed seed text,
// view or picture size, or the bounds of a single fill, work them out again.
TEST_F(MapRendererTest, KeptSeedPixelsServeOnlyTheirTextViewAndPicture) {
    // Each case makes one render, applies its change, then renders again and checks that the kept
    // seed pixels were not reused.
    const struct {
        const char* name;
        void (*change)();
        int height;
        std::vector<Probe> probes;
    } cases[] = {
        {"nothing changed", [] {}, 10, {{"below", 2, 8, green}, {"above", 2, 2, land}}},
        {"the text replaced",
         [] { atlas.pointSeeds[1] = "1:2,2,1"; },
         10,
         {{"below", 2, 8, land}, {"above", 2, 2, green}}},
        {"the text edited in place",
         [] { atlas.pointSeeds[1][4] = '2'; },
         10,
         {{"below", 2, 8, land}, {"above", 2, 2, green}}},
        {"the view moved the seed off the picture",
         [] { view.viewScreenY = 4; },
         10,
         {{"below", 2, 9, black}, {"above", 2, 2, land}}},
        {"a picture too small for the seed",
         [] {},
         7,
         {{"below", 2, 6, land}, {"above", 2, 2, land}}},
    };
    for (const auto& c : cases) {
        ClearMap();
        UseView(1.0);
        AddBorder(1, "0,5 9,5");
        AddArea(1, 3, "1:2,7,1");
        Render(10, 10);
        c.change();
        ExpectProbes(*Render(10, c.height), c.probes, std::string(c.name) + ": ");
    }

    // A seed half a pixel beyond the last column fills only where the bounds take it in.
    ClearMap();
    // At scale 0.5 the seed (19, 4) lies at pixel (9.5, 2), half a pixel past the last column of a
    // ten-pixel picture.
    UseView(0.5);
    AddArea(1, 3, "1:19,4,4");
    for (int round = 0; round < 2; ++round) {
        auto pic = Render(10, 4);
        EXPECT_EQ(Rgb(pic->GetPixel(9, 2)), Rgb(land)) << "a render, round " << round;
        // The bounds of 10 passed here take x 9.5 in, so this fill paints where the render did
        // not; round 1 checks that the next render does not reuse the pixels of that fill.
        EXPECT_TRUE(FillAreaSeeds(*pic, 1, green, 10.0, 10.0)) << "a fill, round " << round;
        EXPECT_EQ(Rgb(pic->GetPixel(9, 2)), Rgb(green)) << "a fill, round " << round;
    }
}

// Same set-up as the render tests, so the map colours that RepairSeams tells apart are installed.
class SeamRepairTest : public MapRendererTest {};

// The picture filled with outsideColour, the rectangle (3, 3)-(6, 6) with insideColour.
std::unique_ptr<Picture> Framed(Color outsideColour, Color insideColour) {
    auto p = std::make_unique<Picture>(10, 10, outsideColour);
    p->SetForeColor(insideColour);
    // FillRect takes a width and height, so 4 × 4 from (3, 3) covers columns and rows 3 to 6.
    p->FillRect(3, 3, 4, 4);
    return p;
}

// Land inside the rectangle is repainted with the colour around it, and RepairSeams returns true
// for the change.
TEST_F(SeamRepairTest, RestoredLandTakesTheColourAround) {
    auto p = Framed(green, land);
    EXPECT_TRUE(RepairSeams(*p, {3, 3, 6, 6}));
    ExpectProbes(*p, {{"inside", 4, 4, green}, {"outside", 0, 0, green}});
}

// A colour inside the rectangle spreads over the region outside that touches it, so plum is
// replaced even out at the picture's corners.
TEST_F(SeamRepairTest, AColourInsideSpreadsToTheRegionOutside) {
    auto p = Framed(plum, green);
    EXPECT_TRUE(RepairSeams(*p, {3, 3, 6, 6}));
    ExpectProbes(*p, {{"inside", 4, 4, green}, {"outside", 0, 9, green}});
    auto q = Framed(plum, lake);  // lakes are not spared
    EXPECT_TRUE(RepairSeams(*q, {3, 3, 6, 6}));
    ExpectProbes(*q, {{"outside", 9, 0, lake}});
}

// Line colours and red around the rectangle block any repair in both directions; nothing changes
// and the call returns false.
TEST_F(SeamRepairTest, LinesAndRedAreLeftAlone) {
    for (Color ring : {black, sea, coast, river, red}) {
        auto p = Framed(ring, land);
        p->SetForeColor(green);
        // This green band lies beyond the ring and must not leak through it.
        p->FillRect(0, 0, 10, 2);  // beyond the ring
        EXPECT_FALSE(RepairSeams(*p, {3, 3, 6, 6})) << Rgb(ring);
        ExpectProbes(*p, {{"inside", 4, 4, land}, {"ring", 3, 2, ring}}, Rgb(ring) + ": ");
        auto q = Framed(green, ring);
        EXPECT_FALSE(RepairSeams(*q, {3, 3, 6, 6})) << Rgb(ring);
    }
}

// With half green and half land, a rectangle covering the whole picture, or far more, finds no
// pair of sides to repair.
TEST_F(SeamRepairTest, PairsOffThePictureAreSkipped) {
    Picture p(10, 10, land);
    p.SetForeColor(green);
    p.FillRect(0, 0, 10, 5);
    // Clipping can admit the column and row just past the picture.
    EXPECT_FALSE(RepairSeams(p, {0, 0, 10, 10}));
    EXPECT_FALSE(RepairSeams(p, {-50, -50, 1e12, 1e12}));
    ExpectProbes(p, {{"top", 0, 0, green}, {"bottom", 9, 9, land}});
    // The rectangle's top side, row 5, meets the green rows above it, so the land below turns
    // green.
    EXPECT_TRUE(RepairSeams(p, {0, 5, 9, 9}));  // its top side meets the green half
    ExpectProbes(p, {{"bottom", 9, 9, green}});
}

// The hand-written test atlas of tests/fixtures/atlas (its FIXTURE.md names the probe points).
class TestAtlasRenderTest : public testing::Test {
protected:
    // Loads the "en" atlas with a seeded random source, turns names, cities and gap closing on,
    // and frames a 400 × 300 picture on map point (2000, 1500) at scale 0.1.
    void SetUp() override {
        ResetAllState();
        LoadPackedAtlas("en", rng);
        display.showCountryNames = display.showCities = display.showCityNames = true;
        display.closeBorderGaps = true;
        InstallMapHost(&host);
        UseView(0.1, 400, 300, 2000, 1500);
    }
    void TearDown() override {
        InstallMapHost(nullptr);
        ResetAllState();
    }

    // Puts map point (centreX, centreY) at the picture's centre; the width and height are kept for
    // RenderAt.
    void UseView(double scale, int w, int h, double centreX, double centreY) {
        width = w;
        height = h;
        view.viewMapX = centreX;
        view.viewMapY = centreY;
        view.viewScreenX = w / 2.0;
        view.viewScreenY = h / 2.0;
        view.scale = scale;
    }

    // ComputeMapState runs after the date is set and before RenderMap, so the colours and lines
    // drawn belong to that date.
    std::shared_ptr<Picture> RenderAt(double date) {
        view.curDate = date;
        ComputeMapState();
        auto pic = std::make_shared<Picture>(width, height, 0x123456);
        RenderMap(pic, false);
        return pic;
    }

    // The colour at the pixel of map point (x, y).
    static Color At(const Picture& pic, double x, double y) {
        // Screen coordinates are truncated to int, so the probe takes the pixel that contains the
        // point.
        return pic.GetPixel(int(MapToScreenX(x)), int(MapToScreenY(y)));
    }

    int width = 0;
    int height = 0;
    SeededRandom rng;
    MapHost host;
    // Collects any message the load or renders raise; RegionsTakeTheirColoursDateByDate expects
    // none.
    RecordingMessageBox messages;
};

// Each row gives the palette index each region is expected to show at that date.
TEST_F(TestAtlasRenderTest, RegionsTakeTheirColoursDateByDate) {
    struct Case {
        double date;
        int westria, midland, eastmark, northcape;
    };
    const std::vector<Case> cases = {
        {1505.0, 11, 12, 13, 13}, {1515.0, 11, 12, 15, 15}, {1530.0, 11, 12, 15, 14},
        {1565.0, 11, 12, 15, 15}, {1585.0, 11, 11, 15, 15}, {1595.0, 11, 12, 15, 15},
    };
    for (const Case& c : cases) {
        const auto pic = RenderAt(c.date);
        const std::string when = "at " + std::to_string(c.date) + ": ";
        EXPECT_EQ(Rgb(At(*pic, 700, 1700)), Rgb(atlas.palette[c.westria])) << when << "Westria";
        EXPECT_EQ(Rgb(At(*pic, 1700, 800)), Rgb(atlas.palette[c.midland])) << when << "Midland";
        // A point near border 1 on Westria's side, which must take Westria's colour and not its
        // neighbour's.
        EXPECT_EQ(Rgb(At(*pic, 1300, 1500)), Rgb(atlas.palette[c.westria]))
            << when << "Westria's side of border 1";
        EXPECT_EQ(Rgb(At(*pic, 2800, 1000)), Rgb(atlas.palette[c.eastmark])) << when << "Eastmark";
        EXPECT_EQ(Rgb(At(*pic, 2900, 2400)), Rgb(atlas.palette[c.eastmark])) << when << "Eastmark";
        EXPECT_EQ(Rgb(At(*pic, 3420, 1050)), Rgb(atlas.palette[c.northcape]))
            << when << "Northcape";
    }
    EXPECT_TRUE(messages.messages.isEmpty());
}

// Water, lines and odd feature types in the loaded atlas: E lines follow the colour scheme, X
// features are never drawn, and unknown types draw red.
TEST_F(TestAtlasRenderTest, WaterLinesAndOddFeatures) {
    const auto pic = RenderAt(1530.0);
    const std::vector<std::tuple<const char*, double, double, Color>> probes = {
        {"sea", 200, 1500, atlasValues.seaColor},
        {"lake", 2000, 1870, atlasValues.lakeColor},
        {"inside the island", 3750, 2600, atlasValues.landColor},
        {"coast", 500, 1500, atlasValues.coastColor},
        {"river", 1100, 2200, atlasValues.riverColor},
        {"unknown feature", 3000, 2200, red},
        {"E line in scheme 0", 3300, 1850, atlasValues.seaColor},
        {"X line, never drawn", 900, 1300, atlas.palette[11]},
        {"border 1 vertex", 1400, 1500, black},
        {"border 2 vertex", 2600, 1500, black},
        {"above border 2's vertex while double", 2600, 1490, black},
    };
    for (const auto& [name, x, y, expected] : probes)
        EXPECT_EQ(Rgb(At(*pic, x, y)), Rgb(expected)) << name;
    // Drawing the X feature's entry clears its path, as with a hand-set X feature.
    EXPECT_TRUE(atlas.geoPath[5].isEmpty());

    // By 1575 border 2 is single, so the pixel just above its vertex takes the area colour.
    EXPECT_EQ(Rgb(At(*RenderAt(1575.0), 2600, 1490)), Rgb(atlas.palette[15])) << "single again";
    atlasValues.colorScheme = 2;
    EXPECT_EQ(Rgb(At(*RenderAt(1575.0), 3300, 1850)), Rgb(atlasValues.coastColor)) << "E line";
}

// A render with caches starts from the base layer kept from the last one only while all it was
// drawn for holds: after a change of any of it, the render draws what a render without a kept
// base layer draws.
TEST_F(TestAtlasRenderTest, TheKeptBaseLayerServesOnlyWhatItWasDrawnFor) {
    const struct {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        {"nothing", [] {}},
        {"the scale", [] { view.scale = 0.12; }},
        {"the map's centre", [] { view.viewMapX += 300; }},
        {"the picture's centre", [] { view.viewScreenY += 9; }},
        {"the colour scheme", [] { atlasValues.colorScheme = 2; }},
        {"the water seeds", [] { atlas.waterSeeds[1] = ""; }},
        {"a coast",
         [] {
             // std::as_const picks the const subscript for the read, so only geoPath is written
             // while the heads are scanned.
             for (qint64 k = 1; k <= atlas.geoHead.upperBound; ++k)
                 if (std::as_const(atlas.geoHead)[k].startsWith("Lake Mirren"))
                     atlas.geoPath[k] = "1900,1900 2100,1900 2100,2100 1900,2100 1900,1900";
         }},
    };
    for (const auto& c : cases) {
        // Resets and reloads for each case, since one case's change must not reach the next.
        SetUp();
        view.curDate = 1530.0;
        ComputeMapState();
        // The first render fills the kept base layer and the second reuses it after the change.
        // The reference render follows MakeMapPictures at the same size and must match pixel for
        // pixel.
        MakeMapPictures(width, height);
        RenderMap(engine.mapPicture, true);
        c.change();
        RenderMap(engine.mapPicture, true);
        const QImage kept = engine.mapPicture->Image().copy();
        MakeMapPictures(engine.mapPicture->Width(), engine.mapPicture->Height());
        RenderMap(engine.mapPicture, true);
        EXPECT_TRUE(engine.mapPicture->Image() == kept) << "changed: " << c.name;
    }
}

// At scale 0.04 the lake is large enough to be filled; at 0.033 its point shows land.
TEST_F(TestAtlasRenderTest, TheLakeNeedsItsSizeAtTheScale) {
    UseView(0.04, 160, 120, 2000, 1500);
    EXPECT_EQ(Rgb(At(*RenderAt(1530.0), 2000, 2000)), Rgb(atlasValues.lakeColor));
    UseView(0.033, 160, 120, 2000, 1500);
    EXPECT_EQ(Rgb(At(*RenderAt(1530.0), 2000, 2000)), Rgb(atlasValues.landColor));
}

// At scale 0.5, closing border 2's gap keeps Midland's fill on its side; with the gap left open,
// Midland's point takes Eastmark's colour too.
TEST_F(TestAtlasRenderTest, GapClosingKeepsMidlandOutOfEastmarkAtHalfScale) {
    UseView(0.5, 800, 700, 2500, 1150);  // border 2's gap and both areas' seeds in view
    auto pic = RenderAt(1505.0);
    EXPECT_EQ(Rgb(At(*pic, 2000, 800)), Rgb(atlas.palette[12]));
    EXPECT_EQ(Rgb(At(*pic, 2800, 1000)), Rgb(atlas.palette[13]));
    display.closeBorderGaps = false;  // a three-pixel gap: Midland runs into Eastmark
    pic = RenderAt(1505.0);
    EXPECT_EQ(Rgb(At(*pic, 2000, 800)), Rgb(atlas.palette[13]));
    EXPECT_EQ(Rgb(At(*pic, 2800, 1000)), Rgb(atlas.palette[13]));
}

}  // namespace
