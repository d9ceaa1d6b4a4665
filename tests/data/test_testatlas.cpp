// The whole test atlas of tests/fixtures/atlas, loaded as the start-up loads it: every table holds
// what FIXTURE.md says, and the change index holds exactly the tokens that the files imply.

#include "data/atlastables.h"
#include "data/atlasvalues.h"
#include "data/filestore.h"
#include "data/scramble.h"
#include "data/viewstate.h"
#include "support/packedatlas.h"
#include "support/plainfiles.h"
#include "support/recordingmessagebox.h"
#include "support/rgbtext.h"
#include "support/scriptedrandom.h"
#include "support/stringlistprinter.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSet>

#include <functional>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// Converts grid units into map units: 408 grid units give 408 * 175 / 24 = 2975, the label x of
// place 3 checked below.
constexpr double gridFactor = 175.0 / 24.0;

// Resets the data state before loading, because the loops below load several languages one after
// another into the same tables.
void LoadTestAtlas(const QByteArray& language, RandomGenerator& rng) {
    ResetDataState();
    LoadPackedAtlas(language, rng);
}

// Entries 1 to 7 draw the script (three numbers each); every later draw gives 0, so that the
// gray variants from entry 8 on are plain grays and the de-duplication moves none of them.
ScriptedRandom GrayScript() {
    // Seven entries of three draws make 21 values: entry 1 takes -1, 0, 1, entries 2 to 6 take
    // only zeros and entry 7 takes 2, -3, 3.
    return ScriptedRandom({-1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, -3, 3}, 0);
}

class TestAtlasTest : public testing::Test {
protected:
    // Every fixture test starts from the English atlas, loaded with the scripted draws so that the
    // grays checked in ColourTable are known in advance.
    void SetUp() override { LoadTestAtlas("en", rng); }

    ScriptedRandom rng = GrayScript();
    RecordingMessageBox messages;
};

TEST_F(TestAtlasTest, LoadsEveryLanguageWithoutAMessage) {
    // A seeded generator replaces the script, since this test reloads the atlas for each language
    // and checks no gray values.
    SeededRandom seeded;
    for (const QByteArray language : {"en", "de", "el"}) {
        SCOPED_TRACE(language.toStdString());
        LoadTestAtlas(language, seeded);
        // Damaged files are reported only by this call, so checking the messages after it covers
        // both loading and reporting.
        ReportDamagedFiles();
        EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join(" | ").toStdString();
        EXPECT_TRUE(fileStore.dataText.isEmpty());  // the loaders leave the reader closed

        // Each pair checks the last index filled and the first one left empty: 8 places, 3 people,
        // 4 events, 4 cities, 3 headlines, regions up to 3 and UI text up to 106.
        EXPECT_NE(atlas.places[8], nullptr);
        EXPECT_EQ(atlas.places[9], nullptr);
        EXPECT_NE(atlas.people[3], nullptr);
        EXPECT_EQ(atlas.people[4], nullptr);
        EXPECT_NE(atlas.events[4], nullptr);
        EXPECT_EQ(atlas.events[5], nullptr);
        EXPECT_NE(atlas.cities[4], nullptr);
        EXPECT_EQ(atlas.cities[5], nullptr);
        EXPECT_FALSE(atlas.headlines[3].isEmpty());
        EXPECT_TRUE(atlas.headlines[4].isEmpty());
        EXPECT_FALSE(atlas.regionNames[3].isEmpty());
        EXPECT_TRUE(atlas.regionNames[4].isEmpty());
        EXPECT_FALSE(atlas.uiText[106].isEmpty());
        EXPECT_TRUE(atlas.uiText[107].isEmpty());
        EXPECT_TRUE(atlas.uiText[9].isEmpty());  // the empty line keeps its index
    }
}

TEST_F(TestAtlasTest, ColourTable) {
    const std::map<int, std::string> expected = {
        {1, "#61A13B"},  {7, "#F0E4C4"},  {8, "#AC7147"},  {11, "#C44840"},  {12, "#489448"},
        {13, "#D0A030"}, {14, "#8060B0"}, {15, "#40A0B0"}, {255, "#AD2EA7"}, {256, "#FFFFFF"},
    };
    for (const auto& [index, rgb] : expected) {
        // Rgb writes a colour as #RRGGBB, and palette must hold the same value as paletteRGB after
        // loading.
        EXPECT_EQ(Rgb(atlas.paletteRGB[index]), rgb) << "entry " << index;
        EXPECT_EQ(atlas.palette[index], atlas.paletteRGB[index]) << "entry " << index;
    }
    // The land colour equals palette entry 7.
    EXPECT_EQ(Rgb(atlasValues.landColor), "#F0E4C4");

    // Distinct, and none is black, pure red or a colour role.
    const QSet<Color> roles = {0x000000,
                               0xFF0000,
                               atlasValues.seaColorRGB,
                               atlasValues.lakeColorRGB,
                               atlasValues.coastColorRGB,
                               atlasValues.riverColorRGB,
                               atlasValues.labelDark};
    QSet<Color> seen;
    // Entries 1 to 256 are checked against the roles and against every earlier entry, so a repeat
    // is reported at its second index.
    for (int index = 1; index <= 256; ++index) {
        const Color c = atlas.paletteRGB[index];
        EXPECT_FALSE(roles.contains(c)) << "entry " << index << " " << Rgb(c);
        EXPECT_FALSE(seen.contains(c)) << "entry " << index << " repeats " << Rgb(c);
        seen.insert(c);
    }

    // Entry 1 (97, 161, 59): average 105, draws -1, 0, 1. Entry 7 (240, 228, 196): average 221,
    // draws 2, -3, 3, green and blue taken from the red before clamping.
    EXPECT_EQ(Rgb(atlas.paletteGray[1]), "#686869");
    // So entry 1 becomes red 104, green 104, blue 105, and entry 7 becomes red 223, green 220,
    // blue 226, the three values of each hex string.
    EXPECT_EQ(Rgb(atlas.paletteGray[7]), "#DFDCE2");
    EXPECT_EQ(Rgb(atlas.paletteGray[8]), "#767676");  // (172 + 113 + 71) / 3 = 118
    // White averages 255 and draws 0, so entry 256 stays #FFFFFF.
    EXPECT_EQ(Rgb(atlas.paletteGray[256]), "#FFFFFF");
}

TEST_F(TestAtlasTest, GeometryTables) {
    const QByteArray coast = atlas.geoPath[1];
    // The coast path is closed: it ends at the point 1000,500 where it starts.
    EXPECT_TRUE(coast.startsWith("1000,500 ") && coast.endsWith(" 1000,500"))
        << coast.toStdString();
    const std::map<int, QByteArray> heads = {
        {1, "Aster Island,C,main coast"},
        {2, "Lake Mirren,L"},
        {3, "River Aster,R"},
        {4, "Old Causeway,Q"},
        {5, "Survey Line,X"},
        {6, "Shoal Edge,E"},
        {7, "Isle of Skerry"},
    };
    // Seven features have a head, a name followed by comma-separated fields; feature 7 has only
    // its name, and index 8 is empty.
    for (const auto& [feature, head] : heads)
        EXPECT_EQ(atlas.geoHead[feature], head);
    EXPECT_EQ(atlas.geoPath[5], "700,1300 1300,1300");
    EXPECT_TRUE(atlas.geoHead[8].isEmpty());
    EXPECT_TRUE(atlas.geoPath[8].isEmpty());

    // Three borders, each with a box of four numbers, a path of points and its dated events; index
    // 4 stays empty.
    EXPECT_EQ(atlasValues.maxBorderId, 3);
    const struct {
        int id;
        QByteArray box, path, events;
    } borders[] = {
        {1, "1400 500 1500 2500", "1500,500 1400,1500 1500,2500", "i14000 o15800 i15900"},
        {2, "2500 506 2600 2500", "2500,506 2600,1500 2500,2500", "i14000 u15200 d15700"},
        {3, "3000 500 3500 1500", "3000,500 3100,1200 3500,1500", "s15200 k15600"},
    };
    for (const auto& b : borders) {
        EXPECT_EQ(atlas.borderBoxText[b.id], b.box);
        EXPECT_EQ(atlas.borderPath[b.id], b.path);
        EXPECT_EQ(atlas.borderEvents[b.id], b.events);
    }
    EXPECT_TRUE(atlas.borderPath[4].isEmpty());

    // Water seeds 1 to 6 as the file writes them, an index and three comma-separated numbers;
    // indexes 0 and 7 stay empty.
    const QByteArray water[] = {"",
                                "1:200,200,50",
                                "2:3800,200,50",
                                "3:200,2800,50",
                                "4:3800,2800,50",
                                "5:2000,2000,-3",
                                "6:2000,2900,20",
                                ""};
    for (int seed = 0; seed < 8; ++seed)
        EXPECT_EQ(atlas.waterSeeds[seed], water[seed]);

    const QByteArray seeds[] = {"",
                                "1:900,1700,5 1200,1000,-2",
                                "2:2000,1100,5 1700,2300,1",
                                "3:3000,1800,5",
                                "4:3350,1100,5",
                                ""};
    const QByteArray histories[] = {
        "", "14000,11", "14000,12 15800,11 15900,12", "14000,13 15100,15", "15200,14 15600,0", ""};
    // Areas 1 to 4 have seeds and a history of date,value pairs, while areas 0 and 5 stay empty.
    for (int area = 0; area < 6; ++area) {
        EXPECT_EQ(atlas.pointSeeds[area], seeds[area]);
        EXPECT_EQ(atlas.pointHistory[area], histories[area]);
    }

    // Every palette index from 1 to 256 gets a membership record even when it has no entries, and
    // index 0 gets none.
    EXPECT_EQ(atlas.euMembers[0], nullptr);
    for (int index = 1; index <= 256; ++index)
        ASSERT_NE(atlas.euMembers[index], nullptr);
    EXPECT_EQ(atlas.euMembers[11]->evodata, "i15200");
    EXPECT_EQ(atlas.euMembers[13]->evodata, "i15050 o15450");
    EXPECT_EQ(atlas.euMembers[14]->evodata, "i15200 o15600");
    EXPECT_TRUE(atlas.euMembers[20]->evodata.isEmpty());
    EXPECT_TRUE(atlas.euMembers[12]->evodata.isEmpty());

    // The two box tables are checked only for a record at index 0 and at one high index.
    EXPECT_NE(atlas.borderBoxes[0], nullptr);
    EXPECT_NE(atlas.borderBoxes[25000], nullptr);
    EXPECT_NE(atlas.repaintBoxes[0], nullptr);
    EXPECT_NE(atlas.repaintBoxes[10000], nullptr);
    EXPECT_EQ(view.maxDate, 2003.0);
}

TEST_F(TestAtlasTest, Places) {
    const struct {
        int index;
        QByteArray name;
        double xlab, ylab, xseed, yseed, x1, y1, x2, y2;
        qint64 fontsize, date1, date2;
        QByteArray evodata;
    } cases[] = {
        {1, "Westria", 900, 1000, 900, 1700, 500, 500, 1500, 2500, 5, 14000, 20000, "i14000"},
        {2, "Midland]Kingdom", 2000, 1400, 2000, 1100, 1400, 500, 2600, 2500, 6, 14000, 15800,
         "i14000 o15800 i15900"},
        {3, "Eastmark^ (the March)", 408 * gridFactor, 240 * gridFactor, 408 * gridFactor,
         264 * gridFactor, 360 * gridFactor, 72 * gridFactor, 480 * gridFactor, 336 * gridFactor, 5,
         14000, 20000, "i14000"},
        {4, ":Northcape", 3300, 900, 3350, 1100, 3000, 500, 3500, 1500, 5, 15200, 15599,
         "i15200 o15600"},
        {5, "^Lake Mirren", 2000, 2000, 2000, 2000, 1800, 1800, 2200, 2200, 4, 14000, 20000,
         "i14000"},
        {6, "Great Sea", 2000, 300, 200, 200, 0, 0, 4000, 500, 25, 10000, 20300, "i10000"},
        {7, "Skerry", 3750, 2600, 3750, 2600, 3700, 2550, 3800, 2650, 1, 14000, 20000, "i14000"},
        {8, "Aster Ford", 1200, 2300, 1200, 2300, 1100, 2200, 1300, 2400, 5, 14000, 20000, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // RecordAt gives the record at the index or null; a missing record ends the whole test
        // through ASSERT_NE.
        const placetype* p = RecordAt(atlas.places, c.index);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->name, c.name);
        EXPECT_EQ(p->xlab, c.xlab);
        EXPECT_EQ(p->ylab, c.ylab);
        EXPECT_EQ(p->xseed, c.xseed);
        EXPECT_EQ(p->yseed, c.yseed);
        EXPECT_EQ(p->x1, c.x1);
        EXPECT_EQ(p->y1, c.y1);
        EXPECT_EQ(p->x2, c.x2);
        EXPECT_EQ(p->y2, c.y2);
        EXPECT_EQ(p->fontsize, c.fontsize);
        EXPECT_EQ(p->date1, c.date1);
        EXPECT_EQ(p->date2, c.date2);
        EXPECT_EQ(p->evodata, c.evodata);
        // No place is active right after loading.
        EXPECT_FALSE(p->active);
    }
    EXPECT_EQ(atlas.places[1]->descriptor, "<b>Westria</b>, the western realm of the island.");
    EXPECT_EQ(atlas.places[3]->xlab, 2975.0);  // the grid of 175/24 map units
}

// People and events alike: a name, the place they belong to and two dates.
struct DatedRow {
    int index;
    QByteArray name;
    qint64 placeID, date1, date2;
};

// Shared by people and events, because both record types have name, placeID, date1 and date2. An
// ASSERT inside returns only from this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
// stop the test as well.
template <typename Records>
void ExpectDatedRecords(const Records& table, const std::vector<DatedRow>& rows) {
    for (const DatedRow& c : rows) {
        const auto* r = RecordAt(table, c.index);
        ASSERT_NE(r, nullptr) << c.index;
        EXPECT_EQ(r->name, c.name);
        EXPECT_EQ(r->placeID, c.placeID) << c.index;
        EXPECT_EQ(r->date1, c.date1) << c.index;
        EXPECT_EQ(r->date2, c.date2) << c.index;
    }
}

TEST_F(TestAtlasTest, PeopleEventsCitiesHeadlinesAndRegions) {
    const std::vector<DatedRow> people = {
        {1, "Aldo]the Bold", 2, 14900, 15400},
        {2, "^Queen Ilse", 3, 15200, 15900},  // two blanks between fields read as one
        {3, "Brother Tam", 1, 15050, 15120},
    };
    ASSERT_NO_FATAL_FAILURE(ExpectDatedRecords(atlas.people, people));
    EXPECT_EQ(atlas.people[1]->descriptor, "<b>Aldo</b> ruled Midland.");

    const std::vector<DatedRow> events = {
        {1, "Annexation of Midland", 1, 15800, 15800},
        {2, "Northcape secedes", 4, 15200, 15200},
        {3, "Midland restored", 2, 15900, 15900},
        {4, "^Northcape returns", 4, 15600, 15600},
    };
    ASSERT_NO_FATAL_FAILURE(ExpectDatedRecords(atlas.events, events));
    EXPECT_EQ(atlas.events[4]->descriptor, "Northcape rejoins Eastmark.");

    const struct {
        int index;
        QByteArray name;
        double x, y;
        qint64 date1, date2;
    } cities[] = {
        {1, "Port Aster", 1200, 2300, 10000, 20330},
        {2, "Hollin", 288 * gridFactor, 144 * gridFactor, 15300, 15799},
        {3, "Hollin Gate", 2160, 1050, 15200, 20000},
        {4, "Capewick", 3300, 1300, 15200, 15599},
    };
    // City 2 is given in grid units: 288 and 144 become 2100 and 1050 map units.
    for (const auto& c : cities) {
        const citiestype* city = RecordAt(atlas.cities, c.index);
        ASSERT_NE(city, nullptr) << c.index;
        EXPECT_EQ(city->name, c.name);
        EXPECT_EQ(city->x, c.x) << c.index;
        EXPECT_EQ(city->y, c.y) << c.index;
        EXPECT_EQ(city->date1, c.date1) << c.index;
        EXPECT_EQ(city->date2, c.date2) << c.index;
    }
    EXPECT_EQ(atlas.cities[2]->descriptor, "A market town.");

    EXPECT_EQ(atlas.headlines[1], "Eastmark takes new colours");
    EXPECT_EQ(atlas.headlines[2], "Westria annexes Midland");
    EXPECT_EQ(atlas.headlines[3], "Northcape secedes from Eastmark");

    const QByteArray names[] = {"Regions", "Westria", "Midland", "Eastmark"};
    const QByteArray boxes[] = {"0 0 4000 3000", "500 500 1500 2500", "1400 500 2600 2500",
                                "2500 500 3500 2500"};
    // Region 0 holds the heading Regions with the whole map's box 0 0 4000 3000, and regions 1 to
    // 3 are the three realms.
    for (int region = 0; region < 4; ++region) {
        EXPECT_EQ(atlas.regionNames[region], names[region]);
        EXPECT_EQ(atlas.regionBoxes[region], boxes[region]);
    }
}

TEST_F(TestAtlasTest, MessagesOfEachLanguage) {
    const struct {
        QByteArray language;
        int entry;
        QByteArray text;
    } cases[] = {
        {"en", 1, "to "},  // whatever the file holds
        {"en", 2, "Query:"},
        {"en", 7, "Alpha"},  // no label
        {"en", 34, " onward"},
        {"en", 46, "Test Atlas "},
        {"en", 64, "The new language takes effect at the next start."},
        {"en", 65, "Message 65"},
        {"de", 1, "im "},       // " im " less its first character
        {"de", 2, "Abfrage:"},  // enclosed in two-byte characters
        {"de", 14, "Städte"},
        {"el", 1, "στο "},  // a two-byte first character dropped as one
        {"el", 3, "Ποιος..."},
        {"el", 42, "Έγχρωμος χάρτης"},
    };
    SeededRandom seeded;
    // Each language is loaded in turn and only its own cases are checked against it; the messages
    // are checked once, after all three loads.
    for (const QByteArray language : {"en", "de", "el"}) {
        LoadTestAtlas(language, seeded);
        for (const auto& c : cases) {
            if (c.language != language) continue;
            EXPECT_EQ(atlas.uiText[c.entry], c.text) << language.toStdString() << " " << c.entry;
        }
        // The German and Greek names keep the markers ], : and ^ where the English names have
        // them.
        if (language == "de") {
            EXPECT_EQ(atlas.places[2]->name, "Mittelland]Königreich");
            EXPECT_EQ(atlas.cities[3]->name, "Hollintor");
            EXPECT_EQ(atlas.regionNames[0], "Regionen");
        }
        if (language == "el") {
            EXPECT_EQ(atlas.places[4]->name, ":Βόρειο Ακρωτήρι");
            EXPECT_EQ(atlas.people[2]->name, "^Βασίλισσα Ίλσε");
            EXPECT_EQ(atlas.headlines[2], "Η Δυτική προσαρτά τη Μεσόγαια");
        }
    }
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(TestAtlasTest, ClickNamesAndYearPages) {
    EXPECT_EQ(atlas.clickNames[0], nullptr);
    // Click names 1 to 10 exist with no entries, 11 to 15 hold the entries listed below, and 16 is
    // absent.
    for (int index = 1; index <= 10; ++index) {
        ASSERT_NE(atlas.clickNames[index], nullptr) << index;
        EXPECT_TRUE(atlas.clickNames[index]->evodata.isEmpty()) << index;
    }
    const QByteArray evodata[] = {"14000,p1", "14000,p2 15300,q-1", "14000,p3", "14000,p4",
                                  "14000,p3 15200,q-2"};
    for (int index = 11; index <= 15; ++index) {
        ASSERT_NE(atlas.clickNames[index], nullptr) << index;
        EXPECT_EQ(atlas.clickNames[index]->evodata, evodata[index - 11]);
        EXPECT_TRUE(atlas.clickNames[index]->name.isEmpty());
    }
    EXPECT_EQ(atlas.clickNames[16], nullptr);

    // 1519 and 1582 are the first years of t157 and t158, so the years on either side of them fall
    // on different pages.
    const std::map<int, QByteArray> pages = {
        {1499, "t156.htm"}, {1518, "t156.htm"}, {1519, "t157.htm"},
        {1581, "t157.htm"}, {1582, "t158.htm"}, {1601, "t158.htm"},
    };
    for (const auto& [year, page] : pages)
        EXPECT_EQ(atlas.yearPage[year], page) << year;
}

// Every slot that the fixture fills, token for token; the shared slot 5200 shows the order of the
// loaders: cities, click names, place names, headlines, narrative, memberships, borders (by id,
// although border 3 stands first in its file), areas.
TEST_F(TestAtlasTest, ChangeIndexHoldsExactlyTheFixturesTokens) {
    // Each slot is a date minus 10000. Area 3's history 14000,13 15100,15 gives pi3:0,13 at 4000
    // and pc3:13,15 at 5100, click name 15's 14000,p3 15200,q-2 gives zc15:0,3 and zc15:3,-2, and
    // Great Sea's i10000 lands in slot 0.
    const std::map<int, QByteArray> slotTexts = {
        {0, "ni6 "},
        {4000,
         "zc11:0,1 zc12:0,2 zc13:0,3 zc14:0,4 zc15:0,3 ni1 ni2 ni3 ni5 ni7 bi1 bi2 pi1:0,11 "
         "pi2:0,12 pi3:0,13 "},
        {5000, "ha156 "},
        {5050, "ei13 "},
        {5100, "hd1 pc3:13,15 "},
        {5200, "cc3 cc4 zc15:3,-2 ni4 hd3 ha157 ei11 ei14 bu2 bs3 pi4:0,14 "},
        {5300, "cc2 zc12:2,-1 "},
        {5450, "eo13 "},
        {5600, "cc4 no4 eo14 bk3 po4:14,0 "},
        {5700, "bd2 "},
        {5800, "cc2 no2 hd2 bo1 pc2:12,11 "},
        {5900, "ni2 ha158 bi1 pc2:11,12 "},
        {10001, "cc3 "},  // Hollin Gate ends with 2000.0; Port Aster's dates file no token
    };
    // Every slot up to 50000 is compared, empty ones with empty text, so a stray token anywhere
    // fails.
    for (int slot = 0; slot <= 50000; ++slot) {
        const auto expected = slotTexts.find(slot);
        const QByteArray want = expected == slotTexts.end() ? QByteArray() : expected->second;
        EXPECT_EQ(atlas.timeline[slot], want) << "slot " << slot;
    }
}

// The files that the loaders read, in the order of loading.
const QByteArrayList loadedFiles = {
    "en\\saecstr.mit", "en\\places.mit", "en\\people.mit", "en\\events.mit", "en\\headstr.mit",
    "en\\cities.mit",  "en\\vreg.mit",   "cnam1.txt",      "dnam1.txt",      "head1.txt",
    "hta1.txt",        "clrs.txt",       "eus.txt",        "geo2.txt",       "bdr2.txt",
    "wt1.txt",         "pt1.txt"};

QByteArray FixtureFile(QByteArray key) {
    // Keys use backslashes, which become slashes to find the fixture file on disk; key is taken by
    // value because replace changes it in place. A failed open is reported, and the test goes on
    // with empty text.
    QFile file(QStringLiteral(FIXTURE_ATLAS_DIR "/") + QString::fromUtf8(key.replace('\\', '/')));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << key.toStdString();
    return file.readAll();
}

// Stores plain in place of the registered file under key.
void ReplaceFile(const QByteArray& key, QByteArray plain) {
    // The text goes through ScrambleBytes before it replaces the stored bytes of the first entry
    // with this key; an unknown key fails the test.
    ScrambleBytes(plain);
    for (EmbeddedFile& file : fileStore.embeddedFiles) {
        if (file.key == key) {
            file.stored = plain;
            return;
        }
    }
    ADD_FAILURE() << "no file " << key.toStdString();
}

QByteArray LfLineEnds(const QByteArray& text) {
    // Copies text first, since replace works in place and text is const.
    return QByteArray(text).replace("\r\n", "\n");
}

QByteArray Utf16(const QByteArray& text) {
    const QString s = QString::fromUtf8(text);
    // The UTF-16 byte-order mark FF FE, then the string's 16-bit units as raw bytes, two bytes per
    // unit.
    return "\xFF\xFE" + QByteArray(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
}

QByteArray RandomBytes(const QByteArray& text) {
    // The fixed seed gives the same bytes on every run; only the length of text is used.
    std::mt19937 generator(7);
    QByteArray bytes(text.size(), '\0');
    for (char& c : bytes)
        c = char(generator());
    return bytes;
}

// Cut inside a line, as a copy that stopped does.
QByteArray CutShort(const QByteArray& text) {
    // Keeps three fifths of the bytes, 600 of 1000 for example, and drops a final line feed, so a
    // cut that lands just after one leaves that line without its full CRLF end.
    QByteArray cut = text.left(text.size() * 3 / 5);
    if (cut.endsWith('\n')) cut.chop(1);
    return cut;
}

QString DamagedMessage(const QByteArrayList& keys) {
    // The text that the damage tests expect, with the keys joined by a comma and a blank in the
    // order given.
    return QStringLiteral(
               "Damaged atlas files, read only in part: %1. The map and the lists may be "
               "incomplete.")
        .arg(QString::fromUtf8(keys.join(", ")));
}

class DamagedAtlasTest : public testing::Test {
protected:
    // The test atlas in English with damage done to the files under keys.
    void Load(const QByteArrayList& keys,
              const std::function<QByteArray(const QByteArray&)>& damage) {
        // The registry is rebuilt before the damaged texts replace entries in it, and the messages
        // are cleared just before loading. With no keys, damage is never called, which lets a
        // caller pass nullptr.
        ResetDataState();
        RegisterEmbeddedFiles();
        for (const QByteArray& key : keys)
            ReplaceFile(key, damage(FixtureFile(key)));
        messages.messages.clear();
        LoadRegisteredAtlas("en", rng);
    }

    SeededRandom rng;
    RecordingMessageBox messages;
};

TEST_F(DamagedAtlasTest, EachDamagedFileIsNamedOnceInOneMessageAfterLoading) {
    const struct {
        const char* name;
        QByteArray (*damage)(const QByteArray&);
    } damages[] = {
        {"LF line ends", LfLineEnds},
        {"UTF-16", Utf16},
        {"random bytes", RandomBytes},
        {"cut inside a line", CutShort},
    };
    // Four kinds of damage, each applied in turn to each of the 17 loaded files, with a fresh load
    // every time.
    for (const auto& d : damages) {
        for (const QByteArray& key : loadedFiles) {
            SCOPED_TRACE(d.name + std::string(" ") + key.toStdString());
            Load({key}, d.damage);
            EXPECT_TRUE(messages.messages.isEmpty()) << "nothing before the end of loading";
            // Reporting twice still gives one message, so the second call adds nothing.
            ReportDamagedFiles();
            ReportDamagedFiles();
            EXPECT_EQ(messages.messages, QStringList{DamagedMessage({key})});
        }
    }
}

TEST_F(DamagedAtlasTest, LineEndsConvertedInEveryFileGiveOneMessageForAll) {
    // With every file damaged, one message names all 17 keys in the order of loadedFiles.
    Load(loadedFiles, LfLineEnds);
    ReportDamagedFiles();
    EXPECT_EQ(messages.messages, QStringList{DamagedMessage(loadedFiles)});
}

// A file read in part is noted however it stops: at a blank line that ends its records, or at
// the data's end inside a record.
TEST_F(DamagedAtlasTest, RecordsLostInsideAFileAreNoted) {
    // damaged tells whether the key must be the only entry of damagedFiles after loading.
    const struct {
        const char* name;
        QByteArray key;
        QByteArray text;
        bool damaged;
    } cases[] = {
        {"a blank line after the first record", "en\\people.mit",
         "1: A\r\n1 14000 15000\r\nd\r\n\r\n2: B\r\n1 14000 15000\r\nd\r\n3: C\r\n1 14000 "
         "15000\r\nd\r\n",
         true},
        {"a blank line before the last record", "en\\people.mit",
         "1: A\r\n1 14000 15000\r\nd\r\n2: B\r\n1 14000 15000\r\nd\r\n\r\n3: C\r\n1 14000 "
         "15000\r\nd\r\n",
         false},
        {"a record cut short at the end", "bdr2.txt", "1:\r\n0 0 10 10\r\n0 0 10 10\r\n", true},
        {"one whole record", "bdr2.txt", "1:\r\n0 0 10 10\r\n0 0 10 10\r\ni14000\r\n", false},
        {"a byte-order mark", "eus.txt",
         "\xEF\xBB\xBF"
         "9:i14000\r\n",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The lambda ignores the fixture text and stores the case's text instead.
        Load({c.key}, [&](const QByteArray&) { return c.text; });
        EXPECT_EQ(fileStore.damagedFiles, c.damaged ? QByteArrayList{c.key} : QByteArrayList());
    }
}

// What the loaders made of the files: the change index and the tables of every file.
std::string Fingerprint() {
    QByteArray print;
    // Each piece is followed by | to keep neighbouring pieces apart.
    auto add = [&](const QByteArray& text) { print += text + '|'; };
    // std::as_const keeps the range loop from detaching the implicitly shared Qt container.
    for (const QByteArray& slot : std::as_const(atlas.timeline))
        if (!slot.isEmpty()) add(slot);
    // Palette colours with memberships for 1 to 256, then entries 1 to 20 of the other tables,
    // with records added only where they exist.
    for (qint64 n = 1; n <= 256; ++n)
        add(QByteArray::number(atlas.paletteRGB[n]) + atlas.euMembers[n]->evodata);
    for (qint64 k = 1; k <= 20; ++k) {
        add(atlas.geoPath[k] + atlas.borderPath[k] + atlas.pointSeeds[k] + atlas.waterSeeds[k]);
        add(atlas.uiText[k] + atlas.headlines[k] + atlas.regionBoxes[k]);
        if (const placetype* p = RecordAt(atlas.places, k))
            add(p->name + QByteArray::number(p->xlab) + QByteArray::number(p->ylab));
        if (const citiestype* c = RecordAt(atlas.cities, k))
            add(c->name + QByteArray::number(c->x) + QByteArray::number(c->y));
        if (const peopletype* p = RecordAt(atlas.people, k)) add(p->name);
        if (const eventtype* e = RecordAt(atlas.events, k)) add(e->name);
    }
    return print.toStdString();
}

QByteArray WithByteOrderMark(const QByteArray& text) {
    // Prepends the UTF-8 byte-order mark EF BB BF.
    return "\xEF\xBB\xBF" + text;
}

TEST_F(DamagedAtlasTest, AByteOrderMarkIsNoPartOfTheFirstLine) {
    // An undamaged load gives the reference fingerprint; no key is damaged, so nullptr is never
    // called.
    Load({}, nullptr);
    const std::string plain = Fingerprint();
    for (const QByteArray& key : loadedFiles) {
        SCOPED_TRACE(key.toStdString());
        // A mark in front of any one file must change nothing that was loaded and must list no
        // damaged file.
        Load({key}, WithByteOrderMark);
        EXPECT_EQ(Fingerprint(), plain);
        EXPECT_TRUE(fileStore.damagedFiles.isEmpty());
    }
}

}  // namespace
