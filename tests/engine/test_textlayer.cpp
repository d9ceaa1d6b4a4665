/*
 * Tests for the text layer: how label markup splits into lines, when and how large city crosses
 * and names are drawn, how place labels are sized and centred, which bounds and walks limit what
 * is drawn, and where a city name is placed by how busy the picture is around it. The fixture
 * resets all engine state, sets the label colours and switches on all text, then each test writes
 * places and cities into the global atlas tables through AddPlace and AddCity. Drawn and Changed
 * compare a land picture after DrawMapText with an untouched copy, so every expectation is a set
 * of changed pixels. Expected pictures are drawn by hand with the same font, size and truncation
 * the layer is expected to use.
 */
#include "engine/textlayer.h"

#include "data/atlastables.h"
#include "data/atlasvalues.h"
#include "data/viewstate.h"
#include "engine/enginestate.h"
#include "platform/picture.h"
#include "support/enginefixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr Color land = 0xEEDDCC;
constexpr Color black = 0x000000;
constexpr Color dark = 0x202020;
// Set as the fore colour only to show that DrawMapText leaves the picture's fore colour as it
// found it when it draws nothing.
constexpr Color marker = 0x123456;

using Pixels = std::set<std::pair<int, int>>;

// The pixels where b differs from a.
Pixels Changed(const Picture& a, const Picture& b) {
    // Walks a's size, so b must be at least as large as a.
    Pixels set;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (a.GetPixel(x, y) != b.GetPixel(x, y)) set.insert({x, y});
    return set;
}

// A caret after the first character hides the rest, later lines included; a leading caret, colon,
// or caret then colon is dropped, but a colon then caret leaves one empty line; each ']' starts a
// new line, so "A]]B" keeps an empty middle line.
TEST(MapLabelLinesTest, MarkupIsRemovedAndLinesSplit) {
    struct Case {
        const char* name;
        QByteArray text;
        QList<QByteArray> lines;
    };
    const std::vector<Case> cases = {
        {"plain", "Wessex", {"Wessex"}},
        {"hidden text after a later caret", "Wessex^1066", {"Wessex"}},
        {"leading caret", "^Wessex", {"Wessex"}},
        {"leading colon", ":Wessex", {"Wessex"}},
        {"caret then colon", "^:Wessex", {"Wessex"}},
        {"a caret second hides the rest", ":^Wessex", {""}},
        {"leading caret and a later one", "^Wes^sex", {"Wes"}},
        {"two lines", "Holy Roman]Empire", {"Holy Roman", "Empire"}},
        {"an empty line between", "A]]B", {"A", "", "B"}},
        {"hidden lines", "A]B^C]D", {"A", "B"}},
        {"caret at the second character", "A^B", {"A"}},
        {"multibyte first character", "\xCE\x91^x", {"\xCE\x91"}},
        {"empty", "", {""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MapLabelLines(c.text), c.lines) << c.name;
}

class TextLayerTest : public testing::Test {
protected:
    void SetUp() override {
        ResetAllState();
        atlasValues.borderColor = black;
        atlasValues.labelColor = black;
        atlasValues.labelDark = dark;
        view.scale = 1.0;
        view.curDate = 1450.0;
        display.showCountryNames = true;
        display.showCities = true;
        display.showCityNames = true;
    }
    // Reset again on the way out so that places and cities written here do not reach other tests
    // through the global tables.
    void TearDown() override { ResetAllState(); }
    // Overwrites slot i. The label's pixel size is 18 times scale times fontsize, as the cases
    // below assume.
    static void AddPlace(qint64 i, const char* name, double x, double y, qint64 fontsize) {
        auto place = std::make_shared<placetype>();
        place->name = name;
        place->xlab = x;
        place->ylab = y;
        place->fontsize = fontsize;
        place->active = true;
        atlas.places[i] = place;
    }
    // Dates are in tenths of a year, so 14500 is 1450.0; a city shows while the date lies between
    // date1 and date2, both ends included.
    static void AddCity(qint64 i, double x, double y, qint64 date1, qint64 date2,
                        const char* name = "") {
        auto city = std::make_shared<citiestype>();
        city->x = x;
        city->y = y;
        city->date1 = date1;
        city->date2 = date2;
        city->name = name;
        atlas.cities[i] = city;
    }
    // What DrawMapText changes on a land picture of w by h.
    static Pixels Drawn(int w = 40, int h = 30, bool usePicSize = true) {
        Picture before(w, h, land);
        Picture after(w, h, land);
        DrawMapText(after, usePicSize);
        return Changed(before, after);
    }
    // A plus of arm pixels each way; the set keeps the centre once, giving 4 * arm + 1 pixels.
    static Pixels Cross(int x, int y, int arm) {
        Pixels set;
        for (int d = -arm; d <= arm; ++d) {
            set.insert({x + d, y});
            set.insert({x, y + d});
        }
        return set;
    }
};

TEST_F(TextLayerTest, WithBothSwitchesOffNothingIsTouched) {
    display.showCountryNames = false;
    display.showCities = false;
    AddPlace(1, "Wessex", 20, 15, 2);
    AddCity(1, 20, 15, 10000, 20000, "York");
    Picture p(40, 30, land);
    p.SetForeColor(marker);
    DrawMapText(p, true);
    EXPECT_EQ(Changed(Picture(40, 30, land), p), Pixels());
    EXPECT_EQ(p.ForeColor(), marker);
}

TEST_F(TextLayerTest, CitiesShowAsCrossesOnTheirDates) {
    display.showCountryNames = false;
    display.showCityNames = false;
    struct Case {
        const char* name;
        double curDate;
        qint64 date1, date2;
        bool shown;
    };
    const std::vector<Case> cases = {
        {"on its first tenth", 1450.0, 14500, 14600, true},
        {"on its last tenth", 1460.0, 14500, 14600, true},
        {"a tenth before", 1449.9, 14500, 14600, false},
        {"a tenth after", 1460.1, 14500, 14600, false},
        // 1024.1 + 0.1 is just below 1024.2; the step still asked for the city of 10242.
        {"one step onto its first tenth", 1024.1 + 0.1, 10242, 10300, true},
    };
    // Each case overwrites slot 1, so only one city is ever present.
    for (const Case& c : cases) {
        view.curDate = c.curDate;
        AddCity(1, 20, 15, c.date1, c.date2);
        EXPECT_EQ(Drawn(), c.shown ? Cross(20, 15, 6) : Pixels()) << c.name;
    }
}

TEST_F(TextLayerTest, CityCrossesFollowTheScale) {
    display.showCountryNames = false;
    display.showCityNames = false;
    // The arm is 6 times scale rounded: 0.6 gives 1 and 1.5 gives 2, while below 0.1 nothing is
    // drawn. Position is map coordinate times scale: 200 * 0.25 = 50 and 150 * 0.25 = 37.5, drawn
    // on row 37.
    AddCity(1, 200, 150, 10000, 20000);
    view.scale = 0.1;
    EXPECT_EQ(Drawn(), Cross(20, 15, 1));
    view.scale = 0.0999;
    EXPECT_EQ(Drawn(), Pixels());
    view.scale = 0.25;  // arm 1.5 rounds to 2
    EXPECT_EQ(Drawn(60, 50), Cross(50, 37, 2));
}

TEST_F(TextLayerTest, TheCityWalkEndsAtTheFirstEmptyIndex) {
    display.showCountryNames = false;
    display.showCityNames = false;
    // Slot 2 stays empty, so the walk stops before the city in slot 3.
    AddCity(1, 10, 10, 10000, 20000);
    AddCity(3, 30, 20, 10000, 20000);
    EXPECT_EQ(Drawn(), Cross(10, 10, 6));
}

TEST_F(TextLayerTest, CitiesAreTestedAgainstTheChosenBounds) {
    display.showCountryNames = false;
    display.showCityNames = false;
    // With usePicSize false the city must lie below mapWidth + 200 = 210 and mapHeight + 50 = 60;
    // with true the picture's own size is used.
    engine.mapWidth = 10;
    engine.mapHeight = 10;
    AddCity(1, 250, 20, 10000, 20000);  // within the picture, beyond mapWidth + 200
    EXPECT_EQ(Drawn(300, 40, true), Cross(250, 20, 6));
    EXPECT_EQ(Drawn(300, 40, false), Pixels());
    AddCity(1, 20, 65, 10000, 20000);  // beyond mapHeight + 50
    EXPECT_EQ(Drawn(40, 80, false), Pixels());
    // The bounds are strict: mapWidth + 200 and mapHeight + 50 lie outside.
    AddCity(1, 209, 20, 10000, 20000);
    EXPECT_EQ(Drawn(300, 40, false), Cross(209, 20, 6));
    AddCity(1, 210, 20, 10000, 20000);
    EXPECT_EQ(Drawn(300, 40, false), Pixels());
    AddCity(1, 20, 59, 10000, 20000);
    EXPECT_EQ(Drawn(40, 80, false), Cross(20, 59, 6));
    AddCity(1, 20, 60, 10000, 20000);
    EXPECT_EQ(Drawn(40, 80, false), Pixels());
}

TEST_F(TextLayerTest, CityNamesTakeTheirSizeFromTheScaleTruncated) {
    display.showCountryNames = false;
    struct Case {
        const char* name;
        double scale;
        int arm;
        double size;
    };
    // The size is 60 times scale truncated and held at 12: 6, 7.5 to 7, and 30 to 12; the arm
    // still follows 6 times scale, so 0.75 rounds to 1.
    const std::vector<Case> cases = {
        {"at 0.1: arm 1, size 6", 0.1, 1, 6},
        {"at 0.125: 7.5 truncates to 7", 0.125, 1, 7},
        {"at 0.5: 30 becomes 12", 0.5, 3, 12},
    };
    const QString name = QStringLiteral("York");
    for (const Case& c : cases) {
        view.scale = c.scale;
        // Dividing by scale puts the city at pixel (60, 50) at every scale.
        AddCity(1, 60 / c.scale, 50 / c.scale, 10000, 20000, "York");
        Picture p(160, 100, land);
        DrawMapText(p, true);

        Picture expected(160, 100, land);
        expected.SetForeColor(dark);
        expected.DrawLine(60 - c.arm, 50, 60 + c.arm, 50);
        expected.DrawLine(60, 50 - c.arm, 60, 50 + c.arm);
        expected.SetTextFont(QStringLiteral("Times"));
        expected.SetTextSize(c.size);
        // The offset is taken on a picture already holding the dark cross, with truncated text
        // width and height, as DrawMapText is expected to do.
        const NameOffset at = CityNameOffset(expected, 60, 50, std::trunc(expected.TextWidth(name)),
                                             std::trunc(expected.TextHeight()));
        expected.DrawText(name, 60 + at.dx, 50 + at.dy);
        EXPECT_EQ(Changed(expected, p), Pixels()) << c.name;
    }
}

TEST_F(TextLayerTest, PlaceLabelsNeedASizeAboveEight) {
    display.showCities = false;
    view.scale = 0.5;
    AddPlace(1, "Wessex", 60, 60, 1);  // 18 * 0.5 * 1 = 9
    EXPECT_FALSE(Drawn(80, 60).empty());
    view.scale = 8.4 / 18;  // rounds to 8
    EXPECT_TRUE(Drawn(80, 60).empty());
    // An inactive place is skipped even at size 18.
    atlas.places[1]->active = false;
    view.scale = 1;
    EXPECT_TRUE(Drawn(80, 60).empty());
}

// A label drawn by hand: each line centred on x at its baseline, given in line heights from y.
struct LabelLine {
    const char* text;
    double baseline;
};
std::unique_ptr<Picture> HandDrawnLabel(int w, int h, double size, double x, double y,
                                        const std::vector<LabelLine>& lines) {
    auto p = std::make_unique<Picture>(w, h, land);
    p->SetForeColor(black);
    p->SetTextFont(QStringLiteral("Times"));
    p->SetTextSize(size);
    // The line height is truncated before the baselines are spread by it.
    const double lh = std::trunc(p->TextHeight());
    for (const LabelLine& line : lines) {
        const QString text = QString::fromUtf8(line.text);
        p->DrawText(text, x - p->TextWidth(text) / 2, y + line.baseline * lh);
    }
    return p;
}

TEST_F(TextLayerTest, LabelLinesAreCentredOnTheAnchorAtTheirSize) {
    display.showCities = false;
    struct Case {
        const char* name;
        const char* label;
        double scale;
        qint64 fontsize;
        double x;  // the anchor in pixels; y is 75
        double size;
        std::vector<LabelLine> drawn;
    };
    // Size 18 * 1 * 3 = 54 is held at 36; two lines sit half a line height above and below the
    // anchor, three lines a whole one.
    const std::vector<Case> cases = {
        {"size 9", "Wessex", 0.5, 1, 100, 9, {{"Wessex", 0}}},
        {"size 36", "Wessex", 1, 2, 100, 36, {{"Wessex", 0}}},
        {"above 36 drawn at 36", "Wessex", 1, 3, 100, 36, {{"Wessex", 0}}},
        {"two lines, lh / 2 either side", "A]Bb", 1, 1, 100, 18, {{"A", -0.5}, {"Bb", 0.5}}},
        {"three lines, the middle on it", "A]B]C", 1, 2, 100, 36, {{"A", -1}, {"B", 0}, {"C", 1}}},
        // The first line's right end lies left of the picture; the second still moves down.
        {"one line off the left", "i]Wessex Wessex", 1, 2, -30, 36, {{"Wessex Wessex", 0.5}}},
    };
    for (const Case& c : cases) {
        view.scale = c.scale;
        // The anchor is divided by scale so that it lands at pixel (x, 75).
        AddPlace(1, c.label, c.x / c.scale, 75 / c.scale, c.fontsize);
        Picture p(200, 150, land);
        DrawMapText(p, true);
        EXPECT_EQ(Changed(*HandDrawnLabel(200, 150, c.size, c.x, 75, c.drawn), p), Pixels())
            << c.name;
    }
}

TEST_F(TextLayerTest, LabelsWhollyOffThePictureAreNotDrawn) {
    display.showCities = false;
    // Each anchor is far enough past one side that none of the three lines at size 36 reaches the
    // 40 by 30 picture.
    for (const auto& [x, y] :
         std::vector<std::pair<double, double>>{{-500, 15}, {540, 15}, {20, -300}, {20, 330}}) {
        AddPlace(1, "Wessex]Mercia]Anglia", x, y, 2);
        EXPECT_TRUE(Drawn().empty()) << x << "," << y;
    }
}

TEST_F(TextLayerTest, PlaceWalkEndsAtTheFirstEmptyIndex) {
    display.showCities = false;
    // Slot 1 stays empty, so the label in slot 2 is never reached.
    AddPlace(2, "Wessex", 20, 15, 2);
    EXPECT_TRUE(Drawn().empty());
}

TEST_F(TextLayerTest, CityNamesGoWhereThePictureIsLeastBusy) {
    // A name 25 wide and 10 high: offsets right (3, 3), below (-12, 10), left (-28, 3), above
    // (-12, -3); each truncated toward zero. Clean positions tie at 1; the earliest wins.
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> blackRects;  // x, y of 4 by 4 blots
        double dx, dy;
    };
    // Each blot is set where an earlier position would read, so each case moves the choice one
    // position further in the order right, below, left, above.
    const std::vector<Case> cases = {
        {"plain ground: right", {}, 3, 3},
        {"a blot on the right: below", {{60, -4 + 50}}, -12, 10},
        {"right and below busy: left", {{60, -4 + 50}, {45, 54}}, -28, 3},
        {"all but above busy: above", {{60, 46}, {45, 54}, {28, 46}}, -12, -3},
    };
    for (const Case& c : cases) {
        Picture p(120, 100, land);
        p.SetForeColor(black);
        for (const auto& [x, y] : c.blackRects)
            p.FillRect(x, y, 4, 4);
        const NameOffset at = CityNameOffset(p, 50, 50, 25, 10);
        EXPECT_EQ(at.dx, c.dx) << c.name;
        EXPECT_EQ(at.dy, c.dy) << c.name;
    }
}

TEST_F(TextLayerTest, WhenEveryPositionIsBusyTheNameGoesRight) {
    // Black everywhere scores far above 256 at every position.
    const NameOffset busy = CityNameOffset(Picture(300, 100, black), 150, 50, 200, 40);
    // For a name 200 by 40 the right-hand offset works out to (13, 13).
    EXPECT_EQ(busy.dx, 13);
    EXPECT_EQ(busy.dy, 13);
}

TEST_F(TextLayerTest, OutsideThePictureCountsAsBusy) {
    // Near the right edge the right-hand and the centred positions read outside.
    const NameOffset at = CityNameOffset(Picture(60, 100, land), 50, 50, 25, 10);
    EXPECT_EQ(at.dx, -28);
    EXPECT_EQ(at.dy, 3);
}

}  // namespace
