/*
 * Tests the identify label in three steps: IdLabelText joins a city, a place and a click name into
 * the label text; IdLabelPlace puts the label above right of the pointer and clamps it into a map
 * view 959 wide; IdentifyAt reads the map cache's colour under a pointer and names what it shows.
 * The fixture resets the shared atlas, value, view and engine state before each test. It then
 * paints a 100 by 100 cache at scale 1, so that each picture pixel is one map unit, and tests add
 * places or cities before checking the text or kind that IdentifyAt returns.
 */
#include "mainwindow/idlabel.h"

#include "data/atlastables.h"
#include "data/atlasvalues.h"
#include "data/viewstate.h"
#include "engine/enginestate.h"
#include "platform/picture.h"

#include <gtest/gtest.h>

namespace {

// Place text may hold ']' between its lines and '^' around hidden parts; expected is the whole
// label as bytes.
struct TextCase {
    const char* name;
    const char* city;
    const char* place;
    const char* clickName;
    const char* expected;
};

TEST(IdLabelText, JoinsCityPlaceAndClickName) {
    // The click name is added as "(of name)" unless it is a single character or the place text
    // already holds its first four bytes: "Francians" holds "Fran", so nothing is added, but
    // "francians" does not, because the search is case-sensitive.
    const TextCase cases[] = {
        {"click name alone", "", "", "Francia", "Francia"},
        {"empty click name and nothing near", "", "", "", ""},
        {"two place lines, click name not in them", "", "Upper]Gaul", "Francia",
         "Upper Gaul (of Francia)"},
        {"place lines joined after a hyphen", "", "Austria-]Hungary", "Austria-Hungary",
         "Austria-Hungary"},
        {"place named after its polity: first four bytes found", "", "Francians", "Francia",
         "Francians"},
        {"search is case-sensitive", "", "francians", "Francia", "francians (of Francia)"},
        {"hidden text after a caret is cut", "", "Gaul^old", "Rome", "Gaul (of Rome)"},
        {"a leading caret goes", "", "^Gaul", "Rome", "Gaul (of Rome)"},
        {"both carets keep the part between", "", "^Gaul^old", "Rome", "Gaul (of Rome)"},
        {"city and place", "Lutetia", "Gaul", "Rome", "Lutetia, Gaul (of Rome)"},
        {"a place's leading caret goes, also after a city", "Lutetia", "^Gaul", "Rome",
         "Lutetia, Gaul (of Rome)"},
        {"city alone", "Lutetia", "", "Rome", "Lutetia (of Rome)"},
        {"one-character click name is never appended", "", "Gaul", "X", "Gaul"},
        {"one two-byte character is one character", "", "Gaul", "\xce\xa9", "Gaul"},
        {"two two-byte characters are appended", "", "Gaul", "\xce\xa9\xce\xb1",
         "Gaul (of \xce\xa9\xce\xb1)"},
        {"four bytes take two Greek letters", "", "\xce\xa9\xce\xb1x", "\xce\xa9\xce\xb1\xce\xb2",
         "\xce\xa9\xce\xb1x"},
        {"a final dollar goes", "", "", "Francia$", "Francia"},
        {"a dollar inside stays", "", "", "Fran$cia", "Fran$cia"},
        {"a final multibyte letter is never split", "", "", "Ab\xce\xa9", "Ab\xce\xa9"},
        {"a leading colon goes", "", "", ":Francia", "Francia"},
        {"a leading colon of the place text goes", "", ":Gaul", "Gaul", "Gaul"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The last argument is the joining word put before the click name in the brackets.
        EXPECT_EQ(IdLabelText(c.city, c.place, c.clickName, "of "), QByteArray(c.expected));
    }
}

struct PlaceCase {
    const char* name;
    int x, y, width;
    QPoint expected;
};

// A map view 959 wide: its last column lies at window x 978.
TEST(IdLabelPlace, AboveRightOfThePointerClampedIntoTheView) {
    // Worked rows: the label goes 22 right and 33 down from the pointer, so (100, 200) gives (122,
    // 233). At y 10 the label is held at 55, one pixel below the view's top. At x -5 it is held at
    // 21. At x 950 with width 80 it is held at 898, and its last column, 977, is one inside the
    // view's last column, 978. When the label is 1000 wide, the right clamp gives 978 - 1000 =
    // -22, and this wins over the left clamp.
    const PlaceCase cases[] = {
        {"middle", 100, 200, 80, {122, 233}},
        {"top rows: one pixel below the view's top", 100, 10, 80, {122, 55}},
        {"left edge", -5, 200, 80, {21, 233}},
        {"right edge: last column one inside the view", 950, 200, 80, {898, 233}},
        {"wider than the view starts left of it", 100, 200, 1000, {-22, 233}},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IdLabelPlace(c.x, c.y, c.width, 959), c.expected);
    }
}

// Colours painted into the cache and set into the palette; enclave has a click name but no painted
// pixels.
constexpr Color sea = 0x0000FF;
constexpr Color francia = 0xFF0000;  // palette 3, with a click name
constexpr Color unnamed = 0x00FF00;  // palette 5, without a click-name record
constexpr Color enclave = 0xFFFF00;  // palette 6

// A 100 x 100 cache at scale 1, so that picture pixels are map units: sea, with Francia in the
// square 0..59 and an unnamed colour in 60..79.
class IdentifyTest : public testing::Test {
protected:
    // curDate 1830.9 fixes the tenth that the city date rows compare against, and uiText[1] holds
    // the "of " that the expected labels show.
    void SetUp() override {
        ResetAtlasTables();
        ResetAtlasValues();
        ResetViewState();
        ResetEngineState();
        view.scale = 1;
        view.curDate = 1830.9;
        atlasValues.seaColor = sea;
        engine.mapCache = std::make_shared<Picture>(100, 100, sea);
        Paint(0, 0, 60, 60, francia);
        Paint(60, 60, 20, 20, unnamed);
        atlas.palette[3] = francia;
        atlas.palette[5] = unnamed;
        atlas.palette[6] = enclave;
        atlas.clickNames[3] = std::make_shared<clicknametype>();
        atlas.clickNames[3]->name = "Francia";
        atlas.clickNames[6] = std::make_shared<clicknametype>();
        atlas.clickNames[6]->name = "Enclave";
        atlas.uiText[1] = "of ";
    }
    // engine.mapCache is shared state, so it is dropped here rather than left for the next test's
    // reset.
    void TearDown() override { engine.mapCache.reset(); }
    void Paint(int x, int y, int w, int h, Color c) {
        engine.mapCache->SetForeColor(c);
        engine.mapCache->FillRect(x, y, w, h);
    }
    // Stores the box as left, top, right and bottom, where QRectF right is left plus width, so {5,
    // 5, 50, 50} spans 5 to 55. A second call with the same index replaces the place.
    void AddPlace(qint64 i, QRectF box, QPointF seed, const char* name, bool active = true) {
        auto p = std::make_shared<placetype>();
        p->x1 = box.left();
        p->y1 = box.top();
        p->x2 = box.right();
        p->y2 = box.bottom();
        p->xseed = seed.x();
        p->yseed = seed.y();
        p->name = name;
        p->active = active;
        atlas.places[i] = p;
    }
    // Dates are whole tenths of a year: 18309 is 1830.9. A second call with the same index
    // replaces the city, so each loop row tests one city.
    void AddCity(qint64 i, double x, double y, qint64 date1, qint64 date2, const char* name) {
        auto c = std::make_shared<citiestype>();
        c->x = x;
        c->y = y;
        c->date1 = date1;
        c->date2 = date2;
        c->name = name;
        atlas.cities[i] = c;
    }
};

TEST_F(IdentifyTest, ColoursThatNameNothing) {
    const std::pair<const char*, QPoint> cases[] = {
        {"right of the picture", {150, 10}},
        {"left of the picture", {-5, 10}},
        {"below the picture", {10, 100}},
        {"a palette colour without a click-name record", {70, 70}},
        {"a colour no palette entry has", {90, 5}},
    };
    // This colour, at 85..94 by 0..9, gives the row for a colour that no palette entry has at (90,
    // 5).
    Paint(85, 0, 10, 10, 0x123456);
    for (const auto& [name, at] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(IdentifyAt(at.x(), at.y()).kind, Identification::Kind::Nothing);
    }
    // (90, 90) lies outside both painted squares, so it shows the sea colour.
    EXPECT_EQ(IdentifyAt(90, 90).kind, Identification::Kind::Sea);
}

// Places 2 and 3 tie for the smallest qualifying box, and Gaul, added first, wins. Places 4, 5 and
// 6 are smaller but do not count: 4 is inactive, 5's seed lies on the unnamed colour, and 6's seed
// lies off the picture. At (10, 10) the point falls on Gaul's box edge, which is excluded, so Big
// wins.
TEST_F(IdentifyTest, TheSmallestQualifyingPlaceWins) {
    AddPlace(1, {5, 5, 50, 50}, {20, 20}, "Big");
    AddPlace(2, {10, 10, 40, 40}, {20, 20}, "Gaul");
    AddPlace(3, {10, 10, 40, 40}, {20, 20}, "Same size, later");
    AddPlace(4, {25, 25, 10, 10}, {20, 20}, "Inactive", false);
    AddPlace(5, {28, 28, 4, 4}, {70, 70}, "Seed in another colour");
    AddPlace(6, {29, 29, 2, 2}, {500, 20}, "Seed off the picture");
    EXPECT_EQ(IdentifyAt(30, 30).text, "Gaul (of Francia)");
    EXPECT_EQ(IdentifyAt(10, 10).text, "Big (of Francia)") << "box edges are excluded";
}

// A city counts when the sum of its x and y distances from the pointer is below 25: 54.9 gives
// 24.9 + 0 and is named, while 55 gives exactly 25 and is not. It must also stand at the shown
// tenth 18309, with both bounds inclusive, so a date2 of 18308 drops it.
TEST_F(IdentifyTest, ACityWithinADistanceSumBelow25) {
    const struct {
        const char* name;
        double x;
        qint64 date1, date2;
        const char* expected;
    } cases[] = {
        {"at 24.9", 54.9, 18000, 19000, "Lutetia (of Francia)"},
        {"at 25", 55, 18000, 19000, "Francia"},
        {"founded at the tenth shown", 40, 18309, 19000, "Lutetia (of Francia)"},
        {"gone at the tenth shown", 40, 18000, 18309, "Lutetia (of Francia)"},
        {"gone a tenth before", 40, 18000, 18308, "Francia"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AddCity(1, c.x, 30, c.date1, c.date2, "Lutetia");
        EXPECT_EQ(IdentifyAt(30, 30).text, c.expected);
    }
}

// The pointer's map point is rounded to the nearest unit before the distance is taken: with
// the view 0.6 units on, pixel 30 shows map point 30.6, which counts as 31.
TEST_F(IdentifyTest, ThePointersMapPointIsRounded) {
    // With the view 0.6 units on, the rounded point is 31, so a city at 55.9 is 24.9 away and a
    // city at 56 is 25 away.
    view.viewMapX = 0.6;
    const std::pair<double, const char*> cases[] = {
        {55.9, "Lutetia (of Francia)"},  // 24.9 from 31, 25.9 from 30
        {56, "Francia"},
    };
    for (const auto& [x, expected] : cases) {
        SCOPED_TRACE(x);
        AddCity(1, x, 30, 18000, 19000, "Lutetia");
        EXPECT_EQ(IdentifyAt(30, 30).text, expected);
    }
}

}  // namespace
