// The fast render must draw exactly what the plain reference render draws: every pixel of the
// map, of its cache without text and of the base layer, over a table of views, dates and colour
// schemes. Built once with the test atlas and once with the shipped atlas.

#include "data/atlastables.h"
#include "data/atlasvalues.h"
#include "data/colourloader.h"
#include "data/viewstate.h"
#include "engine/enginestate.h"
#include "engine/incrementalredraw.h"
#include "engine/maprenderer.h"
#include "engine/mapstate.h"
#include "engine/referencerenderer.h"
#include "engine/timelinestepping.h"
#include "engine/viewtransform.h"
#include "platform/picture.h"
#include "support/enginefixture.h"
#include "support/recordingmaphost.h"
#include "support/recordingmessagebox.h"
#include "support/rgbtext.h"
#include "support/scriptedrandom.h"

#include <gtest/gtest.h>

#include <algorithm>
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
        ExpectSameLayers(fast, plain, where);
    }

    static void ExpectSameLayers(const Pictures& fast, const Pictures& plain,
                                 const std::string& where) {
        const std::pair<const char*, Stats> layers[] = {
            {"base layer", Compare(*fast.base, *plain.base)},
            {"map without text", Compare(*fast.cache, *plain.cache)},
            {"map", Compare(*fast.shown, *plain.shown)},
        };
        for (const auto& [layer, stats] : layers)
            EXPECT_EQ(stats.differing, 0) << where << ", " << layer << ": " << stats.first;
    }

    static Pictures PlainRender(int width, int height) {
        MakeMapPictures(width, height);
        reference::RenderMap(engine.mapPicture, true);
        return {engine.mapPicture, engine.mapCache, engine.baseCache};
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

// What a render keeps for its view serves a view taken up again after another, also when the
// date changed in between.
TEST_F(RenderIdentityTest, ViewsTakenUpAgainDrawAsThePlainOne) {
    const struct {
        int view;
        double date;
    } steps[] = {{0, 1520.0}, {4, 1520.0}, {0, 1958.0}, {4, 1000.0}, {1, 1958.0}, {0, 1520.0}};
    for (const auto& step : steps) {
        const ViewCase& v = viewCases[step.view];
        UseView(v);
        view.curDate = step.date;
        ComputeMapState();
        ExpectSame(std::string(v.name) + ", " + std::to_string(step.date));
        ASSERT_FALSE(HasFailure());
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

// The text layer's own ways: many named cities close together, so that the score reads near
// names already placed, in several scripts and at each size that the scale gives names; in one
// case a name drawn as text (a tab in it) comes midway.
TEST_F(RenderIdentityTest, CloseCityNamesDrawEveryPixelAsThePlainOne) {
    const char* const names[] = {
        "\xCE\x98\xCE\xB5\xCF\x83\xCF\x83\xCE\xB1\xCE\xBB\xCE\xBF\xCE\xBD\xCE\xAF\xCE\xBA\xCE\xB7",
        "Z\xC3\xBCrich",
        "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0",
        "\xE1\xBC\x88\xCE\xB8\xE1\xBF\x86\xCE\xBD\xCE\xB1\xCE\xB9",
        "Ur",
        "Bucure\xC8\x99ti",
        "Santiago de Compostela",
        "\xCE\xA3\xCF\x80\xCE\xAC\xCF\x81\xCF\x84\xCE\xB7",
        "Gen\xC3\xA8ve",
        "\xD0\x9A\xD0\xB8\xD1\x97\xD0\xB2",
        "AVA",
        "\xC3\x85lborg"};
    constexpr int nameCount = int(sizeof names / sizeof names[0]);
    struct Case {
        const char* name;
        double scale;  // names of 6, 9 and 12 pixels
        bool tabName;
    };
    const Case cases[] = {
        {"names of 6 pixels", 0.1, false},  {"names of 9 pixels", 0.15, false},
        {"names of 12 pixels", 0.2, false}, {"names of 12 pixels, one drawn as text", 0.2, true},
        {"large crosses", 0.5, false},
    };
    UseView(viewCases[0]);
    view.curDate = 1520.0;
    ComputeMapState();
    for (const Case& c : cases) {
        view.scale = c.scale;
        int i = 0;
        for (int row = 0; row < 12; ++row) {
            for (int column = 0; column < 14; ++column, ++i) {
                auto city = std::make_shared<citiestype>();
                // Rows of close crosses, every other row shifted; some off the picture's edges.
                const double sx = -10 + column * 37.3 + (row % 2) * 17.1;
                const double sy = -6 + row * 27.7;
                city->x = ScreenToMapX(sx);
                city->y = ScreenToMapY(sy);
                city->date1 = 10000;
                city->date2 = 20000;
                city->name = c.tabName && i == 60 ? "Ur\tUruk" : names[(i * 5 + row) % nameCount];
                atlas.cities[i + 1] = city;
            }
        }
        ExpectSame(c.name);
        ASSERT_FALSE(HasFailure());
    }
}

// The caches turn the bytes of a render into colours only when read. Renders in a row that nobody
// reads in between, jumps among them, an export before the caches are read and a jump after it,
// and caches that the window replaced while the old ones are still held must leave every cache
// as the plain render draws it.
TEST_F(RenderIdentityTest, CachesReadOnlyAfterLaterRendersHoldWhatThePlainRenderDrew) {
    const ViewCase& first = viewCases[1];
    const ViewCase& second = viewCases[4];  // of the same size
    UseView(first);
    MakeMapPictures(first.width, first.height);
    view.curDate = 1520.0;
    ComputeMapState();
    RenderMap(engine.mapPicture, true);
    const Pictures held{engine.mapPicture, engine.mapCache, engine.baseCache};
    MakeMapPictures(first.width, first.height);  // as the window does when resized
    view.curDate = 1958.0;
    ComputeMapState();
    RenderMap(engine.mapPicture, true);
    UseView(second);
    RenderMap(engine.mapPicture, true);
    view.curDate = 1000.0;
    RefreshMapForDate();
    view.curDate = 2003.0;
    RefreshMapForDate();
    const Pictures last{engine.mapPicture, engine.mapCache, engine.baseCache};
    // An export of the map's size in another view draws on bytes of its own all the same.
    UseView(first);
    const auto exported = std::make_shared<Picture>(first.width, first.height);
    RenderMap(exported, false);

    const auto plainExport = std::make_shared<Picture>(first.width, first.height);
    reference::RenderMap(plainExport, false);
    EXPECT_EQ(Compare(*exported, *plainExport).differing, 0) << "the export";
    UseView(second);
    ExpectSameLayers(last, PlainRender(second.width, second.height), "the last render");
    // A jump after the export starts from the base layer kept before it.
    engine.mapPicture = last.shown, engine.mapCache = last.cache, engine.baseCache = last.base;
    view.curDate = 1000.0;
    RefreshMapForDate();
    ExpectSameLayers(last, PlainRender(second.width, second.height), "a jump after the export");
    UseView(first);
    view.curDate = 1520.0;
    ComputeMapState();
    ExpectSameLayers(held, PlainRender(first.width, first.height), "the caches held");
}

// A cache of another size than the map sends the render to drawing in colour: the caches that
// still wait on the bytes of the render before must give way to it, the base cache read as the
// render starts from it.
TEST_F(RenderIdentityTest, ACacheOfAnotherSizeAfterCachesThatWaitDrawsAsThePlainOne) {
    const ViewCase& v = viewCases[0];
    UseView(v);
    for (const bool baseOther : {false, true}) {
        const char* where = baseOther ? "base cache of another size" : "map cache of another size";
        auto resize = [&] {
            auto& cache = baseOther ? engine.baseCache : engine.mapCache;
            cache = std::make_shared<Picture>(v.width + 30, v.height - 20);
        };
        MakeMapPictures(v.width, v.height);
        view.curDate = 1520.0;
        ComputeMapState();
        RenderMap(engine.mapPicture, true);
        resize();
        view.curDate = 1958.0;
        RefreshMapForDate();
        const Pictures fast{engine.mapPicture, engine.mapCache, engine.baseCache};
        MakeMapPictures(v.width, v.height);
        resize();
        reference::RenderMap(engine.mapPicture, true);
        ExpectSameLayers(fast, {engine.mapPicture, engine.mapCache, engine.baseCache}, where);
    }
}

// A step redraws the map cache in part from the base cache, both still waiting on the bytes of
// the render or of the jump before it. Rectangles queued as for vanishing borders make sure that
// the first step restores some from the base cache.
TEST_F(RenderIdentityTest, StepsAfterARenderOrAJumpRedrawAsAfterThePlainRender) {
    const ViewCase& v = viewCases[0];
    UseView(v);
    constexpr qint64 code = 15599;  // the test atlas repaints a vanished border at 1560.0
    constexpr int steps = 3;
    auto run = [&](bool jump, bool plain) {
        std::vector<QImage> frames;
        MakeMapPictures(v.width, v.height);
        view.curDate = 1400.0;
        ComputeMapState();
        plain ? reference::RenderMap(engine.mapPicture, true) : RenderMap(engine.mapPicture, true);
        view.curDate = double(code) / 10;
        if (jump && !plain) {
            RefreshMapForDate();
        } else {
            ComputeMapState();
            plain ? reference::RenderMap(engine.mapPicture, true)
                  : RenderMap(engine.mapPicture, true);
        }
        for (qint64 slot = 1; slot <= std::min<qint64>(ActiveBorderCount(), 8); ++slot)
            AddDirtyZone(slot);
        for (int i = 0; i < steps; ++i) {
            view.stepForward = true;
            view.curDate += 0.1;
            StepTimeline();
            frames.push_back(engine.mapCache->Image().copy());
            frames.push_back(engine.mapPicture->Image().copy());
        }
        return frames;
    };
    for (const bool jump : {false, true}) {
        const std::vector<QImage> fast = run(jump, false);
        const std::vector<QImage> plain = run(jump, true);
        for (std::size_t i = 0; i < fast.size(); ++i)
            EXPECT_TRUE(fast[i] == plain[i])
                << (jump ? "after a jump" : "after a render") << ", step " << i / 2 + 1
                << (i % 2 ? ", the map" : ", the map without text");
    }
}

}  // namespace
