// The fast render must draw exactly what the plain reference render draws: every pixel of the
// map, of its cache without text and of the base layer, over a table of views, dates and colour
// schemes. Built once with the test atlas and once with the shipped atlas.

#include "data/atlastables.h"
#include "data/atlasvalues.h"
#include "data/colourloader.h"
#include "data/viewstate.h"
#include "engine/enginestate.h"
#include "engine/maprenderer.h"
#include "engine/mapstate.h"
#include "engine/referencerenderer.h"
#include "platform/picture.h"
#include "support/enginefixture.h"
#include "support/recordingmaphost.h"
#include "support/recordingmessagebox.h"
#include "support/rgbtext.h"
#include "support/scriptedrandom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

struct ViewCase {
    const char* name;
    double zoom;            // times the scale that shows the whole atlas
    double shiftX, shiftY;  // the centre moved by this share of the atlas's extent
    double rotation;        // radians
    int width, height;
};

const ViewCase viewCases[] = {
    {"whole atlas", 1.0, 0.0, 0.0, 0.0, 480, 300},
    {"close-up off centre", 6.0, 0.18, -0.12, 0.0, 400, 300},
    {"close-up at the edge of the atlas", 4.0, -0.45, 0.4, 0.0, 360, 240},
    {"far out, the atlas small", 0.3, 0.0, 0.0, 0.0, 320, 200},
    {"rotated", 1.5, 0.05, 0.05, 0.3, 400, 300},
};

struct Stats {
    int differing = 0;
    std::string first;
};

Stats Compare(const Picture& fast, const Picture& plain) {
    Stats s;
    for (int y = 0; y < plain.Height(); ++y) {
        for (int x = 0; x < plain.Width(); ++x) {
            if (fast.GetPixel(x, y) == plain.GetPixel(x, y)) continue;
            if (s.differing++ == 0)
                s.first = "first at " + std::to_string(x) + "," + std::to_string(y) + ": " +
                          Rgb(fast.GetPixel(x, y)) + " instead of " + Rgb(plain.GetPixel(x, y));
        }
    }
    return s;
}

class RenderIdentityTest : public testing::Test {
protected:
    void SetUp() override {
        ResetAllState();
        LoadPackedAtlas("en", rng);
        display.showCountryNames = display.showCities = display.showCityNames = true;
        display.closeBorderGaps = true;
        bounds = AtlasBounds();
        ASSERT_FALSE(bounds.Empty());
    }

    void UseView(const ViewCase& v) {
        FitViewTo(bounds, v.width, v.height, 0.95);
        view.scale *= v.zoom;
        view.viewMapX += v.shiftX * (bounds.x2 - bounds.x1);
        view.viewMapY += v.shiftY * (bounds.y2 - bounds.y1);
        view.rotationCos = std::cos(v.rotation);
        view.rotationSin = std::sin(v.rotation);
        engine.mapWidth = v.width;
        engine.mapHeight = v.height;
    }

    struct Pictures {
        std::shared_ptr<Picture> shown, cache, base;
    };

    template <typename Render>
    Pictures RenderWith(int width, int height, Render render) {
        MakeMapPictures(width, height);
        render(engine.mapPicture);
        return {engine.mapPicture, engine.mapCache, engine.baseCache};
    }

    void ExpectSame(const std::string& where) {
        const int w = engine.mapWidth, h = engine.mapHeight;
        const Pictures plain = RenderWith(
            w, h, [](const std::shared_ptr<Picture>& p) { reference::RenderMap(p, true); });
        const Pictures fast =
            RenderWith(w, h, [](const std::shared_ptr<Picture>& p) { RenderMap(p, true); });
        const std::pair<const char*, Stats> layers[] = {
            {"base layer", Compare(*fast.base, *plain.base)},
            {"map without text", Compare(*fast.cache, *plain.cache)},
            {"map", Compare(*fast.shown, *plain.shown)},
        };
        for (const auto& [layer, stats] : layers)
            EXPECT_EQ(stats.differing, 0) << where << ", " << layer << ": " << stats.first;
    }

    SeededRandom rng;
    RecordingMapHost host;
    RecordingMessageBox messages;
    MapBounds bounds{};
};

TEST_F(RenderIdentityTest, FastRenderDrawsEveryPixelAsThePlainOne) {
    const double dates[] = {1000.0, 1520.0, 1580.3, 1958.0, 2003.0};
    for (const int scheme : {0, 1, 5}) {
        atlasValues.colorScheme = scheme;
        SelectRoleColors();
        SelectActivePalette();
        for (const ViewCase& v : viewCases) {
            UseView(v);
            for (const double date : dates) {
                view.curDate = date;
                ComputeMapState();
                ExpectSame(std::string(v.name) + ", scheme " + std::to_string(scheme) + ", " +
                           std::to_string(date));
                ASSERT_FALSE(HasFailure());  // one divergence is enough to read
            }
        }
    }
}

TEST_F(RenderIdentityTest, ARenderForANewDateFromTheBaseCacheDrawsEveryPixelAsThePlainOne) {
    const double dates[] = {1520.0, 1580.3, 1958.0, 1000.0, 2003.0};
    for (const ViewCase& v : viewCases) {
        UseView(v);
        MakeMapPictures(v.width, v.height);
        view.curDate = 1400.0;
        RefreshMapForDate();  // draws the base layer for this view
        for (const double date : dates) {
            view.curDate = date;
            RefreshMapForDate();
            const Pictures fast{engine.mapPicture, engine.mapCache, engine.baseCache};
            const Pictures plain =
                RenderWith(v.width, v.height, [](const auto& p) { reference::RenderMap(p, true); });
            EXPECT_EQ(Compare(*fast.cache, *plain.cache).differing, 0) << v.name << ", " << date;
            EXPECT_EQ(Compare(*fast.shown, *plain.shown).differing, 0) << v.name << ", " << date;
            engine.mapPicture = fast.shown, engine.mapCache = fast.cache;
            engine.baseCache = fast.base;
            ASSERT_FALSE(HasFailure());
        }
    }
}

// The colours of a map state that the renderer draws through a table of one byte per colour:
// more colours than a byte holds send it back to drawing on the picture itself, and area colours
// that repeat the ground's, the water's and the lines' must behave as those do.
TEST_F(RenderIdentityTest, AreaColoursBeyondAByteOrSharedWithTheGroundAndLinesDrawAsThePlainOnes) {
    const Color roles[] = {atlasValues.landColor,
                           atlasValues.seaColor,
                           atlasValues.lakeColor,
                           atlasValues.coastColor,
                           atlasValues.riverColor,
                           0x000000,
                           0xFF0000};
    struct PaletteCase {
        const char* name;
        Color (*colour)(qint64 index, const Color* roles);
    };
    const PaletteCase cases[] = {
        {"a colour for every palette index, more than a byte holds",
         [](qint64 index, const Color*) { return Color(0x40A000 + index * 0x000101); }},
        {"area colours equal to the ground, water and line colours",
         [](qint64 index, const Color* r) { return r[index % 7]; }},
    };
    UseView(viewCases[0]);
    for (const PaletteCase& c : cases) {
        view.curDate = 1958.0;
        ComputeMapState();
        // Every palette index in use, spread over the areas of the date again and again.
        const qint64 areas = engine.activePointCount;
        ASSERT_GT(areas, 0);
        for (qint64 i = 1; i <= paletteSize; ++i)
            atlas.palette[i] = c.colour(i, roles);
        for (qint64 l = 1; l <= 2 * paletteSize; ++l) {
            atlas.activePoints[l] = atlas.activePoints[1 + (l - 1) % areas];
            atlas.activePointValue[l] = 1 + (l - 1) % paletteSize;
        }
        engine.activePointCount = 2 * paletteSize;
        ExpectSame(c.name);

        // A render for a new date from the base cache of the render above.
        view.curDate = 1580.3;
        RefreshMapForDate();
        const Pictures fast{engine.mapPicture, engine.mapCache, engine.baseCache};
        const Pictures plain = RenderWith(engine.mapWidth, engine.mapHeight,
                                          [](const auto& p) { reference::RenderMap(p, true); });
        EXPECT_EQ(Compare(*fast.cache, *plain.cache).differing, 0) << c.name << ", new date";
        EXPECT_EQ(Compare(*fast.shown, *plain.shown).differing, 0) << c.name << ", new date";
        ASSERT_FALSE(HasFailure());
    }
}

}  // namespace
