#include "engine/shownmap.h"

#include "data/atlastables.h"
#include "data/atlasvalues.h"
#include "data/viewstate.h"
#include "engine/enginestate.h"
#include "engine/maprenderer.h"
#include "engine/pixelboxes.h"
#include "platform/picture.h"
#include "support/enginefixture.h"
#include "support/recordingmaphost.h"
#include "support/shownmapcheck.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

constexpr Color land = 0xEEDDCC;
constexpr Color sea = 0x3366AA;

// A map of 160 by 100 pixels at scale 1, with labels and a named city on a ground of two
// colours, so that the city's name goes where the ground is least busy.
class ShownMapTest : public testing::Test {
protected:
    void SetUp() override {
        ResetAllState();
        atlasValues.labelColor = 0x000000;
        atlasValues.labelDark = 0x202020;
        view.scale = 1.0;
        view.curDate = 1450.0;
        display.showCountryNames = display.showCities = display.showCityNames = true;
        UsePictures(160, 100);
        AddPlace(1, "Wessex", 40, 30);
        AddPlace(2, "Mercia", 60, 34);  // overlaps Wessex
        auto city = std::make_shared<citiestype>();
        city->x = 110;
        city->y = 60;
        city->date1 = 10000;
        city->date2 = 20000;
        city->name = "York";
        atlas.cities[1] = city;
    }

    static void UsePictures(int w, int h) {
        engine.mapWidth = w;
        engine.mapHeight = h;
        MakeMapPictures(w, h, land);
        engine.mapCache->SetForeColor(sea);
        engine.mapCache->FillRect(0, h / 2, w, h - h / 2);
    }

    static void AddPlace(qint64 i, const char* name, double x, double y) {
        auto place = std::make_shared<placetype>();
        place->name = name;
        place->xlab = x;
        place->ylab = y;
        place->fontsize = 1;
        place->active = true;
        atlas.places[i] = place;
    }

    // Draws on mapCache as the redraw does, its box noted.
    static void PaintCache(int x, int y, int w, int h, Color c) {
        engine.mapCache->SetForeColor(c);
        engine.mapCache->FillRect(x, y, w, h);
        engine.composed.cacheChanges.Add({x, y, x + w - 1, y + h - 1});
        KeepCacheChanges();
    }

    RecordingMapHost host;
};

// Each change is followed by a compose, which must leave what a whole copy and the text give;
// while nothing else drew on the pictures, it copies only the boxes it knows, and while stepping
// it keeps text that nothing changed.
TEST_F(ShownMapTest, EachComposeLeavesTheWholeCopyWithTheText) {
    const struct {
        const char* what;
        std::function<void()> change;
        bool partial;
        bool stepping = false;  // labels and cities changed only as a step changes them
    } cases[] = {
        {"the first compose", [] {}, false},
        {"nothing changed", [] {}, true},
        {"a name that moves", [] { atlas.places[1]->xlab = 90; }, true},
        {"a name that disappears under one it overlapped",
         [] {
             atlas.places[1]->xlab = 40;
             atlas.places[1]->active = false;
         },
         true},
        {"a name that appears", [] { atlas.places[1]->active = true; }, true},
        {"the ground under a city name changes, and the name goes elsewhere",
         [] { PaintCache(100, 40, 60, 30, sea); }, true},
        {"the city's last date passes", [] { view.curDate = 2000.1; }, true},
        {"the city back", [] { view.curDate = 1450.0; }, true},
        {"a cache change the size of the map", [] { PaintCache(0, 0, 160, 100, land); }, true},
        {"the names switched off", [] { display.showCountryNames = false; }, true},
        {"the names switched on", [] { display.showCountryNames = true; }, true},
        {"the cities switched off", [] { display.showCities = false; }, true},
        {"a step that changes mapCache away from the text", [] { PaintCache(0, 90, 20, 10, sea); },
         true, true},
        {"a step after the labels' colour changed", [] { atlasValues.labelColor = 0x0000FF; }, true,
         true},
        {"a step that changes mapCache under a name", [] { PaintCache(30, 20, 20, 20, sea); }, true,
         true},
        {"a step that moves a name",
         [] {
             atlas.places[1]->xlab = 70;
             engine.composed.textStale = true;
         },
         true, true},
        {"a step with the cities shown", [] { display.showCities = true; }, true, true},
        // Cities show by the date, which no token need mark.
        {"a step past the city's last date that changes mapCache away from the text",
         [] {
             view.curDate = 2000.1;
             PaintCache(0, 90, 20, 10, land);
         },
         true, true},
        {"a render", [] { RenderMap(engine.mapPicture, true); }, false},
        {"a step after the render", [] { atlas.places[2]->ylab = 70; }, true},
        {"the shown map drawn on otherwise",
         [] {
             engine.mapPicture->SetForeColor(0xFF0000);
             engine.mapPicture->FillRect(5, 5, 30, 30);
         },
         false},
        {"mapCache drawn on without a note", [] { engine.mapCache->SetPixel(3, 3, 0xFF0000); },
         false},
        {"the canvas of another size", [] { UsePictures(120, 90); }, false},
        {"a step at the new size", [] { atlas.places[2]->xlab = 20; }, true},
        {"the map narrower than its pictures", [] { engine.mapWidth = 100; }, false},
    };
    for (const auto& c : cases) {
        c.change();
        CheckComposedMap();
        EXPECT_EQ(engine.composed.known, c.partial) << c.what;
        ComposeShownMap(c.stepping);
        EXPECT_EQ(ShownMapDifference(), "") << c.what;
    }
}

// A label that the text layer does not draw leaves the shown map as it is.
TEST_F(ShownMapTest, TheShownMapIsCurrentUntilMapCacheOrAPictureChanges) {
    EXPECT_FALSE(ShownMapCurrent()) << "nothing composed yet";
    ComposeShownMap();
    EXPECT_TRUE(ShownMapCurrent());
    PaintCache(0, 0, 4, 4, sea);
    EXPECT_FALSE(ShownMapCurrent()) << "a change waits for the compose";
    ComposeShownMap();
    EXPECT_TRUE(ShownMapCurrent());
    engine.mapPicture->SetPixel(1, 1, sea);
    EXPECT_FALSE(ShownMapCurrent()) << "the shown map drawn on";
}

}  // namespace
