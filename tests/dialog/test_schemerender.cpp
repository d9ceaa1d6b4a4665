// Every colour scheme drawn over the whole shipped atlas through the options window, on a small
// screen: each area of the colour map takes the same polity's colour from the scheme's palette,
// the water and the lines their role colours, and the text layer is redrawn over the new map.

#include "data/atlastables.h"
#include "data/atlasvalues.h"
#include "data/viewstate.h"
#include "dialog/maindlg.h"
#include "engine/enginestate.h"
#include "engine/mapstate.h"
#include "platform/checkbox.h"
#include "platform/picture.h"
#include "platform/popupmenu.h"
#include "platform/screen.h"
#include "support/enginefixture.h"
#include "support/programstate.h"
#include "support/rgbtext.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>

namespace {

using ColorSet = std::set<Color>;

Color PaletteOf(int scheme, qint64 i) {
    if (scheme == 1 || scheme == 2) return atlas.paletteGray[i];
    if (scheme == 3 || scheme == 4) return atlas.palettePale[i];
    if (scheme == 5) {
        const EUmemtype* m = atlas.euMembers[i].get();
        return m && m->status ? atlas.paletteRGB[i] : atlas.palettePale[i];
    }
    return atlas.paletteRGB[i];
}

bool IsMember(qint64 i) {
    const EUmemtype* m = atlas.euMembers[i].get();
    return m && m->status;
}

int Chroma(Color c) {
    const int r = int(c >> 16) & 0xFF, g = int(c >> 8) & 0xFF, b = int(c) & 0xFF;
    return std::max({r, g, b}) - std::min({r, g, b});
}

// What a pixel of the colour map may become in scheme: the same polity in the scheme's palette,
// the same role in its variant, or the ground, which no scheme changes.
std::map<Color, ColorSet> ExpectedColours(int scheme) {
    const AtlasValues& a = atlasValues;
    const bool gray = scheme > 0;
    std::map<Color, ColorSet> expected;
    for (qint64 i = 1; i <= paletteSize; ++i)
        expected[atlas.paletteRGB[i]].insert(PaletteOf(scheme, i));
    const std::pair<Color, Color> roles[] = {{a.seaColorRGB, a.seaColorGray},
                                             {a.lakeColorRGB, a.lakeColorGray},
                                             {a.coastColorRGB, a.coastColorGray},
                                             {a.riverColorRGB, a.riverColorGray},
                                             {a.borderColorRGB, a.borderColorGray}};
    for (const auto& [colour, grayVariant] : roles)
        expected[colour].insert(gray ? grayVariant : colour);
    // The sea's own edge lines, drawn in the sea colour on the colour map, in the coast's gray.
    if (gray) expected[a.seaColorRGB].insert(a.coastColorGray);
    expected[a.landColor].insert(a.landColor);
    return expected;
}

QImage CacheImage() {
    return engine.mapCache->Image().copy();
}

class SchemeRenderTest : public ProgramTest {
protected:
    // The program in English on a small screen, the view on the whole atlas.
    MainDlg* Open() {
        InjectScreenSize(QSize(400, 300));
        OpenProgram();
        MainDlg* d = ExistingMainDlg();
        const MapBounds b = AtlasBounds();
        d->SetLocation(b.x1, b.y1, b.x2, b.y2, false);
        return d;
    }
    void ShowDate(double date) {
        view.curDate = date;
        RefreshMapForDate();
    }
    // Each pixel of shown against the same pixel of the colour map.
    void ExpectSchemeOf(const QImage& colourMap, const QImage& shown, int scheme, double date) {
        const std::map<Color, ColorSet> expected = ExpectedColours(scheme);
        std::set<Color> areaColours;
        for (qint64 i = 1; i <= paletteSize; ++i)
            areaColours.insert(atlas.paletteRGB[i]);
        int wrong = 0, area = 0;
        std::string first;
        ASSERT_EQ(colourMap.size(), shown.size());
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                const Color c0 = colourMap.pixel(x, y) & colorMask;
                const Color c = shown.pixel(x, y) & colorMask;
                const auto e = expected.find(c0);
                if (e != expected.end() && e->second.count(c)) {
                    if (areaColours.count(c0) && c0 != atlasValues.landColor) ++area;
                    if (scheme == 5) CountMembership(c0, c);
                    // The ground keeps its colour in every scheme.
                    if ((scheme == 1 || scheme == 2) && c != atlasValues.landColor)
                        maxChroma = std::max(maxChroma, Chroma(c));
                    continue;
                }
                if (wrong++ == 0)
                    first = std::to_string(x) + "," + std::to_string(y) + ": " + Rgb(c) +
                            " where the colour map has " + Rgb(c0);
            }
        }
        EXPECT_EQ(wrong, 0) << "scheme " << scheme << " at " << date << ", first at " << first;
        EXPECT_GT(area, shown.width() * shown.height() / 5) << "the map shows land";
    }
    void CountMembership(Color c0, Color c) {
        for (qint64 i = 1; i <= paletteSize; ++i) {
            if (atlas.paletteRGB[i] != c0 || c0 == atlasValues.landColor) continue;
            if (IsMember(i) && c == atlas.paletteRGB[i]) ++memberPixels;
            if (!IsMember(i) && c == atlas.palettePale[i]) ++otherPixels;
            return;
        }
    }

    int memberPixels = 0, otherPixels = 0, maxChroma = 0;
};

TEST_F(SchemeRenderTest, EverySchemePaintsTheWholeMapFromItsPalette) {
    MainDlg* d = Open();
    struct Case {
        const char* name;
        int scheme;  // what the map shows afterwards
        std::function<void(MainDlg*&)> choose;
    };
    auto row = [](int r) { return [r](MainDlg*& d) { d->SelectCS->SetListIndex(r); }; };
    // A dialog made while a link command's scheme is in force applies it through its row.
    auto rebuilt = [](int scheme) {
        return [scheme](MainDlg*& d) {
            atlasValues.colorScheme = scheme;
            delete d;
            d = MainDlgInstance();
        };
    };
    const Case cases[] = {
        {"colour", 0, row(0)},
        {"gray", 2, row(1)},
        {"gray of a link command", 2, rebuilt(1)},
        {"pale", 4, row(2)},
        {"pale of a link command", 4, rebuilt(3)},
        {"membership", 5, row(3)},
        {"colour again", 0, row(0)},
    };
    for (const double date : {1900.0, 2003.0}) {
        d->SelectCS->SetListIndex(0);
        ShowDate(date);
        const QImage colourMap = CacheImage();
        memberPixels = otherPixels = 0;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(date));
            c.choose(d);
            ASSERT_EQ(atlasValues.colorScheme, c.scheme);
            ExpectSchemeOf(colourMap, CacheImage(), c.scheme, date);
        }
        if (date < 1958.0) {
            EXPECT_EQ(memberPixels, 0) << "no member yet: every area pale";
        } else {
            EXPECT_GT(memberPixels, 0) << "members keep their colour";
        }
        EXPECT_GT(otherPixels, 0) << "the others are pale";
    }
    EXPECT_LE(maxChroma, 12) << "the gray map has no colour";
}

TEST_F(SchemeRenderTest, TheSwitchesRedrawTheTextOverTheMapOfTheNewScheme) {
    MainDlg* d = Open();
    ShowDate(1900.0);
    d->SelectCS->SetListIndex(2);
    d->CheckBox3->SetValue(false);
    d->CheckBox4->SetValue(false);
    EXPECT_EQ(engine.mapPicture->Image(), engine.mapCache->Image()) << "no text layer";
    d->SelectCS->SetListIndex(1);
    EXPECT_EQ(engine.mapPicture->Image(), engine.mapCache->Image()) << "still none when gray";
    const QImage grayMap = CacheImage();
    d->CheckBox3->SetValue(true);
    EXPECT_NE(engine.mapPicture->Image(), grayMap) << "the place names are back";
    EXPECT_EQ(CacheImage(), grayMap) << "the map under them is unchanged";
}

}  // namespace
