/*
 * Tests the yearly map evaluation, in which a jump clamps and rounds the date and then reads the
 * border, area, place, click-name and EU member histories into the active lists and records. Dates
 * in the histories are codes of ten times the year, so At(1450.0) puts in force every entry dated
 * 14500 or earlier. The fixture resets all state before each test and jumps through At. The later
 * tests check that histories parsed at one jump are read again whenever a table is written, edited
 * in place or reloaded. The last test compares each jump with a plain reading of random damaged
 * texts.
 */
#include "data/atlastables.h"
#include "data/atlasvalues.h"
#include "data/filestore.h"
#include "data/parseint.h"
#include "data/scramble.h"
#include "data/textfields.h"
#include "data/viewstate.h"
#include "engine/enginestate.h"
#include "engine/mapstate.h"

#include "support/enginefixture.h"
#include "support/recordingmaphost.h"
#include "support/recordingmessagebox.h"
#include "support/scriptedrandom.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <random>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

// Each test starts from reset state with dates bounded to 1000.0 through 2003.0, and gets its own
// recording host, message box and seeded random source, since gtest builds a new fixture for every
// test.
class MapStateTest : public testing::Test {
protected:
    void SetUp() override {
        // The bounds are set after the reset so that it cannot overwrite them.
        ResetAllState();
        view.minDate = 1000.0;
        view.maxDate = 2003.0;
    }

    // Jumps to a date: the stored date becomes whatever ComputeMapState clamps and rounds it to,
    // and every history table is evaluated at that date.
    static void At(double date) {
        view.curDate = date;
        ComputeMapState();
    }

    RecordingMapHost host;
    RecordingMessageBox messages;
    SeededRandom rng;
};

// 999.5 is raised to the lower bound and 2100.0 lowered to the upper one, while 1830.93 is rounded
// to one decimal; each time the host receives the stored date shown with one decimal.
TEST_F(MapStateTest, TheDateIsClampedRoundedAndShown) {
    const struct {
        double date;
        double stored;
        const char* text;
    } cases[] = {
        {999.5, 1000.0, "1000.0"}, {2100.0, 2003.0, "2003.0"}, {1830.93, 1830.9, "1830.9"}};
    for (const auto& c : cases) {
        At(c.date);
        EXPECT_EQ(view.curDate, c.stored);
        EXPECT_EQ(host.dateTexts.last(), QString::fromLatin1(c.text));
    }
}

// Each entry letter moves a border's level: i and u add one, o and d take one away, and s adds
// two. Border 5 is at level 1 from 1400, at 2 from 1450 (listed negative), back at 1 from 1460 and
// at 0, so absent, from 1500.
TEST_F(MapStateTest, ABorderFollowsItsEventsAndIsDoubleFromLevelTwo) {
    atlas.borderEvents[5] = "i14000 u14500 d14600 o15000";
    atlas.borderBoxText[5] = "10 20 30 40";
    atlas.borderEvents[6] = "s14000 i14000";         // level 3: double
    atlas.borderEvents[7] = "i14000 o14000 o14000";  // level below 0: absent
    atlas.borderEvents[50000] = "i10000";            // the last id is read too
    // 1399.9 is code 13999, which comes before every entry except the one for border 50000.
    const struct {
        double date;
        std::vector<qint64> borders;
    } cases[] = {
        {1399.9, {50000}},         {1400.0, {5, -6, 50000}}, {1449.9, {5, -6, 50000}},
        {1450.0, {-5, -6, 50000}}, {1460.0, {5, -6, 50000}}, {1500.0, {-6, 50000}},
    };
    for (const auto& c : cases) {
        At(c.date);
        EXPECT_EQ(ActiveBorders(), c.borders) << c.date;
    }
    // Box slot 1 belongs to the first listed border, 5, and holds its box text parsed.
    At(1450.0);
    EXPECT_EQ(*atlas.borderBoxes[1], (zonetype{10, 20, 30, 40}));
}

// Entries are date,value pairs, and the last one dated at or before the jump decides. A value of
// exactly 0 removes the area, so area 7 is gone from 1500, while 00 still lists area 8 with index
// 0.
TEST_F(MapStateTest, AnAreaTakesItsLastValueInForce) {
    atlas.pointHistory[7] = "14500,3 15000,0";
    atlas.pointHistory[8] = "14000,00";  // present, palette index 0
    atlas.pointHistory[150000] = "10000,4";
    At(1449.9);
    EXPECT_EQ(ActiveAreas(), (std::vector<std::pair<qint64, qint64>>{{8, 0}, {150000, 4}}));
    At(1450.0);
    EXPECT_EQ(ActiveAreas(), (std::vector<std::pair<qint64, qint64>>{{7, 3}, {8, 0}, {150000, 4}}));
    At(1500.0);
    EXPECT_EQ(ActiveAreas(), (std::vector<std::pair<qint64, qint64>>{{8, 0}, {150000, 4}}));
}

// Places are read from id 1 up to the first missing id. An i entry shows a place, an o entry hides
// it and any other letter changes nothing. A click name takes the name of the place whose number
// follows its p, and an EU member history of one byte leaves the status as it was.
TEST_F(MapStateTest, PlacesClickNamesAndMembershipsFollowTheirEntries) {
    for (qint64 i = 1; i <= 3; ++i)
        atlas.places[i] = std::make_shared<placetype>();
    atlas.places[1]->evodata = "i14000 o15000";
    atlas.places[2]->active = true;  // no entries: never shown
    atlas.places[3]->evodata = "x14000 i14500";
    atlas.places[5] = std::make_shared<placetype>();  // after the first gap: not read
    atlas.places[5]->active = true;
    atlas.places[1]->name = "Gaul";
    atlas.places[3]->name = "Rus";
    atlas.clickNames[1] = std::make_shared<clicknametype>();
    atlas.clickNames[1]->evodata = "14500,p1 15000,p3";
    atlas.clickNames[1]->name = "kept";
    atlas.euMembers[9] = std::make_shared<EUmemtype>();
    atlas.euMembers[9]->evodata = "i14000 o15000";
    atlas.euMembers[10] = std::make_shared<EUmemtype>();
    atlas.euMembers[10]->evodata = "i";  // one byte: keeps its status
    atlas.euMembers[10]->status = true;

    At(1449.9);
    EXPECT_TRUE(atlas.places[1]->active);
    EXPECT_FALSE(atlas.places[2]->active);
    EXPECT_FALSE(atlas.places[3]->active);
    EXPECT_TRUE(atlas.places[5]->active);
    EXPECT_EQ(atlas.clickNames[1]->name, "kept") << "reference 0 names no record";
    EXPECT_TRUE(atlas.euMembers[9]->status);
    EXPECT_TRUE(atlas.euMembers[10]->status);

    At(1450.0);
    EXPECT_TRUE(atlas.places[3]->active);
    EXPECT_EQ(atlas.clickNames[1]->name, "Gaul");
    At(1500.0);
    EXPECT_FALSE(atlas.places[1]->active);
    EXPECT_EQ(atlas.clickNames[1]->name, "Rus");
    EXPECT_FALSE(atlas.euMembers[9]->status);
    EXPECT_TRUE(atlas.euMembers[10]->status);
}

// Colour scheme 5 sets every palette index from 1 to 256. The index of an active EU member, here
// 9, takes its full colour and every other index takes its pale one.
TEST_F(MapStateTest, SchemeFiveColoursMembersFullAndOthersPale) {
    atlas.euMembers[9] = std::make_shared<EUmemtype>();
    atlas.euMembers[9]->evodata = "i14000";
    for (qint64 n = 1; n <= 256; ++n) {
        atlas.paletteRGB[n] = Color(0x100 + n);
        atlas.palettePale[n] = Color(0x200 + n);
        atlas.palette[n] = 0x777777;
    }
    At(1450.0);
    EXPECT_EQ(atlas.palette[9], 0x777777u) << "other schemes leave the palette";
    atlasValues.colorScheme = 5;
    At(1450.0);
    EXPECT_EQ(atlas.palette[9], atlas.paletteRGB[9]);
    EXPECT_EQ(atlas.palette[8], atlas.palettePale[8]);
    EXPECT_EQ(atlas.palette[256], atlas.palettePale[256]);
}

// With the narrative window open, 1830.6 leads to the page listed for 1831, with the anchor 18310,
// which is ten times that year. With the window closed, no page is sent.
TEST_F(MapStateTest, TheNarrativeMovesToThePageOfTheWholeYearWhenItFollows) {
    atlas.yearPage[1831] = "t152.htm";
    At(1830.6);
    EXPECT_TRUE(host.narrativePages.isEmpty());
    display.narrWinOpen = true;
    At(1830.6);
    EXPECT_EQ(host.narrativePages, QByteArrayList{"t152.htm#18310"});
}

// Borders hold at most 20000 entries and points at most 30000. Ids 20001, 20002 and 30001 are left
// out from the end, and each list gives one message with its count.
TEST_F(MapStateTest, AFullListKeepsItsCapacityAndReportsOnceHowManyWereLeftOut) {
    for (qint64 j = 1; j <= 20002; ++j)
        atlas.borderEvents[j] = "i10000";
    for (qint64 k = 1; k <= 30001; ++k)
        atlas.pointHistory[k] = "10000,1";
    At(1500.0);
    EXPECT_EQ(engine.activeBorderCount, 20000);
    EXPECT_EQ(atlas.activeBorders[20000], 20000);
    EXPECT_EQ(engine.activePointCount, 30000);
    EXPECT_EQ(atlas.activePoints[30000], 30000);
    EXPECT_EQ(messages.messages, (QStringList{"Error: too many active borders. 2 left out.",
                                              "Error: too many active points. 1 left out."}));
}

// RefreshMapForDate does the whole jump. 2500.0 is clamped to 2003.0, area 7 becomes active with
// palette index 3, and both the map cache and the picture show that colour at the centre of the 8
// by 8 map. The canvas is invalidated once instead of refreshed at once.
TEST_F(MapStateTest, AJumpEvaluatesRendersAndAsksForADeferredRepaint) {
    atlas.pointHistory[7] = "14500,3";
    atlas.pointSeeds[7] = "7:1,1,1";
    atlas.palette[3] = 0xFF8800;
    atlasValues.landColor = 0xEEEEEE;
    engine.mapWidth = engine.mapHeight = 8;
    MakeMapPictures(8, 8);
    view.scale = 1.0;
    view.curDate = 2500.0;
    RefreshMapForDate();
    EXPECT_EQ(host.dateTexts.last(), "2003.0");
    EXPECT_EQ(ActiveAreas(), (std::vector<std::pair<qint64, qint64>>{{7, 3}}));
    EXPECT_EQ(engine.mapCache->GetPixel(4, 4), 0xFF8800u);
    EXPECT_EQ(engine.mapPicture->GetPixel(4, 4), 0xFF8800u);
    EXPECT_EQ(host.canvasInvalidations, 1);
    EXPECT_EQ(host.canvasRefreshes, 0);
}

// Slot 5 gets the same box for -12 and 12. Missing fields read as 0, so "1 2" gives 1,2,0,0, and
// the corners are then ordered smallest first to 0,0,1,2.
TEST_F(MapStateTest, SetBorderBoxIgnoresTheSignOfTheId) {
    atlas.borderBoxText[12] = "-5 6 700 80";
    SetBorderBox(5, -12);
    const zonetype negative = *atlas.borderBoxes[5];
    SetBorderBox(5, 12);
    EXPECT_EQ(negative, *atlas.borderBoxes[5]);
    EXPECT_EQ(negative, (zonetype{-5, 6, 700, 80}));
    atlas.borderBoxText[13] = "1 2";
    SetBorderBox(6, 13);
    EXPECT_EQ(*atlas.borderBoxes[6], (zonetype{0, 0, 1, 2})) << "missing fields read as 0";
    atlas.borderBoxText[14] = "700 80 -5 6";
    SetBorderBox(7, 14);
    EXPECT_EQ(*atlas.borderBoxes[7], (zonetype{-5, 6, 700, 80})) << "corners put in order";
}

// Histories parsed at one jump are kept for the next. Here an added id before and one after the
// kept ones, a replaced text and box, an emptied text, an in-place append and edits of records
// must all be seen. After the edits, border 5 reaches level 2 at 1410 and border 50000 starts at
// level 2, so both are listed negative, and box slot 2 holds the new box of 5.
TEST_F(MapStateTest, HistoriesEditedBetweenJumpsAreReadAgain) {
    atlas.borderEvents[5] = "i14000";
    atlas.borderBoxText[5] = "10 20 30 40";
    atlas.borderEvents[9] = "i14000";
    atlas.pointHistory[7] = "14000,3";
    for (qint64 i = 1; i <= 2; ++i)
        atlas.places[i] = std::make_shared<placetype>();
    atlas.places[1]->name = "Gaul";
    atlas.places[2]->name = "Rus";
    atlas.places[1]->evodata = "i14000";
    atlas.clickNames[1] = std::make_shared<clicknametype>();
    atlas.clickNames[1]->evodata = "14000,p1";
    atlas.euMembers[3] = std::make_shared<EUmemtype>();
    atlas.euMembers[3]->evodata = "i14000";
    At(1450.0);
    ASSERT_EQ(ActiveBorders(), (std::vector<qint64>{5, 9}));
    ASSERT_EQ(*atlas.borderBoxes[1], (zonetype{10, 20, 30, 40}));
    ASSERT_EQ(atlas.clickNames[1]->name, "Gaul");

    atlas.borderEvents[2] = "i14000";          // before the kept ones
    atlas.borderEvents[5] = "i14000 u14100";   // replaced
    atlas.borderBoxText[5] = "1 2 3 4";        // its box replaced
    atlas.borderEvents[9].clear();             // emptied
    atlas.borderEvents[50000] = "s14000";      // after the kept ones
    atlas.pointHistory[7].append(" 14200,4");  // edited in place
    atlas.places[1]->evodata = "i14000 o14300";
    atlas.places[2]->evodata = "i14000";
    atlas.clickNames[1]->evodata = "14000,p2";
    atlas.euMembers[3]->evodata = "i14000 o14300";
    At(1450.0);
    EXPECT_EQ(ActiveBorders(), (std::vector<qint64>{2, -5, -50000}));
    EXPECT_EQ(*atlas.borderBoxes[2], (zonetype{1, 2, 3, 4}));
    EXPECT_EQ(ActiveAreas(), (std::vector<std::pair<qint64, qint64>>{{7, 4}}));
    EXPECT_FALSE(atlas.places[1]->active);
    EXPECT_TRUE(atlas.places[2]->active);
    EXPECT_EQ(atlas.clickNames[1]->name, "Rus");
    EXPECT_FALSE(atlas.euMembers[3]->status);

    atlas.borderEvents[2].clear();  // the last history left of a kind
    atlas.borderEvents[5].clear();
    atlas.borderEvents[50000].clear();
    atlas.pointHistory[7].clear();
    // With every history of both kinds empty, both lists must be empty too.
    At(1450.0);
    EXPECT_TRUE(ActiveBorders().empty());
    EXPECT_TRUE(ActiveAreas().empty());
}

// The ways a history table can be written between two jumps, each of which the next jump must
// see: the jump reads the histories of an unchanged table without looking at its texts.
enum class WriteWay { Index, Begin, RangeFor, Fill, MovedIn, Swapped, Reset };

// Writes text into entry id of table in the given way. Index and Begin write through a subscript,
// RangeFor finds the entry by its address, and Fill writes through an algorithm. MovedIn and
// Swapped copy the table into a new one under the same name, change the entry there and move or
// swap the copy in. Reset writes nothing, because the test has already reset and refilled the
// tables.
template <typename Texts>
void WriteHistory(WriteWay way, Texts& table, qint64 id, const QByteArray& text) {
    switch (way) {
        case WriteWay::Index:
            table[id] = text;
            return;
        case WriteWay::Begin:
            table.begin()[id] = text;
            return;
        case WriteWay::RangeFor:  // as the fuzz targets clear their tables
            for (QByteArray& entry : table)
                if (&entry == &std::as_const(table)[id]) entry = text;
            return;
        case WriteWay::Fill:
            std::fill_n(table.begin() + id, 1, text);
            return;
        case WriteWay::MovedIn:
        case WriteWay::Swapped: {
            Texts other(table.name());
            // The source is read through as_const, so the copy is no write to it.
            std::copy(std::as_const(table).begin(), std::as_const(table).end(), other.begin());
            other[id] = text;
            if (way == WriteWay::MovedIn)
                table = std::move(other);
            else
                std::swap(table, other);
            return;
        }
        case WriteWay::Reset:
            break;
    }
}

// For each way, the test fills the tables and jumps twice. It then rewrites border 5 to s14000 and
// area 7 to 14000,4 with that way and jumps again. The border must now be double and the area must
// hold 4, and the debug check for a write the version missed must not throw.
TEST_F(MapStateTest, EveryWayToWriteAHistoryTableIsSeenByTheNextJump) {
    const struct {
        const char* name;
        WriteWay way;
    } ways[] = {{"assigned by index", WriteWay::Index},
                {"through begin()", WriteWay::Begin},
                {"in a range for", WriteWay::RangeFor},
                {"by an algorithm", WriteWay::Fill},
                {"a table moved in", WriteWay::MovedIn},
                {"swapped with a table", WriteWay::Swapped},
                {"all tables reset and filled", WriteWay::Reset}};
    for (const auto& w : ways) {
        ResetAtlasTables();
        atlas.borderEvents[5] = "i14000";
        atlas.pointHistory[7] = "14000,3";
        At(1450.0);
        At(1450.0);  // from the kept histories
        ASSERT_EQ(ActiveBorders(), (std::vector<qint64>{5})) << w.name;
        ASSERT_EQ(ActiveAreas(), (std::vector<std::pair<qint64, qint64>>{{7, 3}})) << w.name;
        if (w.way == WriteWay::Reset) {
            ResetAtlasTables();
            atlas.borderEvents[5] = "s14000";
            atlas.pointHistory[7] = "14000,4";
        }
        WriteHistory(w.way, atlas.borderEvents, 5, "s14000");
        WriteHistory(w.way, atlas.pointHistory, 7, "14000,4");
        EXPECT_NO_THROW(At(1450.0)) << w.name << ": a write the version missed";
        EXPECT_EQ(ActiveBorders(), (std::vector<qint64>{-5})) << w.name;
        EXPECT_EQ(ActiveAreas(), (std::vector<std::pair<qint64, qint64>>{{7, 4}})) << w.name;
    }
}

// A reference to an entry kept past a jump and written later passes by the table's version; the
// jump of a debug build finds such a write.
TEST_F(MapStateTest, AWriteThroughAKeptReferenceIsFoundInDebugBuilds) {
#ifdef NDEBUG
    GTEST_SKIP() << "checked in debug builds only";
#else
    QByteArray& kept = atlas.pointHistory[7];
    kept = "14000,3";
    At(1450.0);
    kept = "14000,4";
    // The text changed while the table's version stayed the same, which the debug jump reports as
    // std::logic_error.
    EXPECT_THROW(At(1450.0), std::logic_error);
#endif
}

// The test atlas loaded after a jump with one history of its area file replaced, as a reload of
// the atlas does.
TEST_F(MapStateTest, AReloadedAtlasIsReadAgain) {
    // Loads the fixture atlas with one text replaced in its area file pt1.txt. The from text must
    // be present so that a replacement that finds nothing cannot pass unnoticed. The edited text
    // is scrambled with ScrambleBytes before it replaces the stored bytes of the pt1.txt entry,
    // and the atlas is then loaded from the packed files.
    auto load = [this](const QByteArray& from, const QByteArray& to) {
        ResetDataState();
        QFile file(QStringLiteral(FIXTURE_ATLAS_DIR "/pt1.txt"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray text = file.readAll();
        ASSERT_TRUE(text.contains(from));
        text.replace(from, to);
        ScrambleBytes(text);
        RegisterEmbeddedFiles();
        for (EmbeddedFile& f : fileStore.embeddedFiles)
            if (f.key == "pt1.txt") f.stored = text;
        LoadPackedAtlas("en", rng);
        // Set again after the load so that the jumps below clamp against 2003.0.
        view.maxDate = 2003.0;
    };
    // The value of area 3 after the jump, or -1 when area 3 is not active.
    auto valueOfArea3 = [] {
        for (const auto& [id, value] : ActiveAreas())
            if (id == 3) return value;
        return qint64(-1);
    };
    // With the text unchanged, the entry 15100,15 is in force at 1520. Then its value becomes 16.
    // Finally the entry moves to 15300, after 1520, which leaves 14000,13 in force.
    load("14000,13 15100,15", "14000,13 15100,15");
    At(1520.0);
    ASSERT_EQ(valueOfArea3(), 15);
    load("14000,13 15100,15", "14000,13 15100,16");
    At(1520.0);
    EXPECT_EQ(valueOfArea3(), 16);
    load("14000,13 15100,15", "14000,13 15300,16");
    At(1520.0);
    EXPECT_EQ(valueOfArea3(), 13);
}

// The jump as it read the texts before they were parsed once: the entries of a history in
// order, up to the first one dated after the date.
template <typename Date, typename DateOf, typename Apply>
void ForEntriesInForce(QByteArrayView text, Date date, DateOf dateOf, Apply apply) {
    // Returning false stops ForEachPiece, so entries after the first later-dated one are not
    // applied, even when they are dated earlier.
    ForEachPiece(text, [&](QByteArrayView entry) {
        if (dateOf(entry) > date) return false;
        apply(entry);
        return true;
    });
}

// The date of a kind entry is the text after its first byte, read by ParseInt; qMin keeps an empty
// entry from being sliced past its end.
qint64 KindDate(QByteArrayView entry) {
    return ParseInt(entry.sliced(qMin<qsizetype>(1, entry.size())));
}

// The text before the first comma, or the whole entry.
QByteArrayView BeforeComma(QByteArrayView entry) {
    const qsizetype comma = entry.indexOf(',');
    return comma < 0 ? entry : entry.first(comma);
}

// The level change of a border entry by its first letter; k takes two away, and any other letter,
// or none, leaves the level as it is.
int BorderStep(QByteArrayView entry) {
    constexpr std::pair<char, int> steps[] = {{'i', 1},  {'u', 1}, {'o', -1},
                                              {'d', -1}, {'s', 2}, {'k', -2}};
    for (const auto& [kind, step] : steps)
        if (entry.startsWith(kind)) return step;
    return 0;
}

// i switches on, o switches off, and anything else keeps the current state.
bool Switched(QByteArrayView entry, bool on) {
    return entry.startsWith('i') ? true : entry.startsWith('o') ? false : on;
}

// Histories made of entries as damaged data give them: any kind, dates before, inside and after
// the change index, out of order or repeated, signs, decimals, trailing letters, blanks doubled.
TEST_F(MapStateTest, DamagedHistoriesGiveThePlainReadingOfTheirTexts) {
    // The bounds are wide enough that no code from -10 to 70000 is clamped.
    view.minDate = -1e12;
    view.maxDate = 1e12;
    for (qint64 i = 1; i <= 3; ++i)
        atlas.places[i] = std::make_shared<placetype>();
    atlas.places[1]->name = "Gaul";
    atlas.places[3]->name = "Rus";
    atlas.people[2] = std::make_shared<peopletype>();
    atlas.people[2]->name = "Anna";
    atlas.clickNames[1] = std::make_shared<clicknametype>();
    atlas.clickNames[2] = std::make_shared<clicknametype>();
    for (qint64 n = 1; n <= 3; ++n)
        atlas.euMembers[n] = std::make_shared<EUmemtype>();

    // An empty kind and - put the first byte of the date where the kind goes; for example, an
    // empty kind gives 14000, whose date is then read from 4000. x is a kind that no step knows.
    constexpr std::array<const char*, 9> kinds = {"i", "o", "u", "d", "s", "k", "x", "", "-"};
    constexpr std::array<const char*, 14> dates = {"14000",
                                                   "14000",
                                                   "14500",
                                                   "15000",
                                                   "9999",
                                                   "-5",
                                                   "0",
                                                   "",
                                                   "65000",
                                                   "14500x",
                                                   "1.45e4",
                                                   "14499.5",
                                                   "99999999999999999999",
                                                   " 14000"};
    constexpr std::array<const char*, 7> values = {"3", "0", "00", "", "-2", "7,1", "12x"};
    // A fixed seed, so a failing round repeats on every run.
    std::mt19937 random(7);
    auto pick = [&](const auto& list) { return QByteArray(list[random() % list.size()]); };
    // A history of 0 to 4 entries, sometimes with a doubled blank after an entry, and half the
    // time trimmed so that the other half keeps a trailing blank.
    auto history = [&](auto entry) {
        QByteArray text;
        for (int n = int(random() % 5); n > 0; --n)
            text += entry() + (random() % 8 == 0 ? "  " : " ");
        return random() % 2 ? text.trimmed() : text;
    };
    auto kindEntry = [&] { return pick(kinds) + pick(dates); };
    // One entry in six has no comma and so no value.
    auto valueEntry = [&] { return pick(dates) + (random() % 6 ? "," + pick(values) : ""); };
    auto clickEntry = [&] { return pick(dates) + ",p" + pick(values); };
    // Half of the texts stay from one round to the next, so that kept and replaced mix.
    auto renew = [&](QByteArray& text, auto entry) {
        if (random() % 2) text = history(entry);
    };
    // Id 0 and the last ids of the tables test both ends.
    constexpr std::array<qint64, 3> borderIds = {0, 2, 50000};
    constexpr std::array<qint64, 3> areaIds = {0, 7, 150000};
    // Codes below zero, on and around the entry dates, and beyond 65000.
    constexpr std::array<qint64, 10> codes = {-10,   0,     9999,  10000, 13999,
                                              14000, 14499, 14500, 15000, 70000};

    for (int round = 0; round < 60; ++round) {
        for (qint64 id : borderIds)
            renew(atlas.borderEvents[id], kindEntry);
        for (qint64 id : areaIds)
            renew(atlas.pointHistory[id], valueEntry);
        for (qint64 i = 1; i <= 3; ++i)
            renew(atlas.places[i]->evodata, kindEntry);
        for (qint64 m = 1; m <= 2; ++m)
            renew(atlas.clickNames[m]->evodata, clickEntry);
        for (qint64 n = 1; n <= 3; ++n)
            renew(atlas.euMembers[n]->evodata, kindEntry);
        for (qint64 code : codes) {
            std::vector<qint64> borders;
            // A border is listed when its summed level is above 0, and listed negative from level
            // 2.
            for (qint64 id : borderIds) {
                int level = 0;
                ForEntriesInForce(atlas.borderEvents[id], code, KindDate,
                                  [&](QByteArrayView e) { level += BorderStep(e); });
                if (level > 0) borders.push_back(level > 1 ? -id : id);
            }
            std::vector<std::pair<qint64, qint64>> areas;
            for (qint64 id : areaIds) {
                // Before any entry is in force the value is 0, which leaves the area out. An entry
                // without a comma sets an empty value, which is not 0, so the area is listed.
                QByteArrayView value = "0";
                ForEntriesInForce(
                    atlas.pointHistory[id], code,
                    [](QByteArrayView e) { return ParseInt(BeforeComma(e)); },
                    [&](QByteArrayView e) {
                        const qsizetype comma = e.indexOf(',');
                        value = comma < 0 ? QByteArrayView() : e.sliced(comma + 1);
                    });
                if (!atlas.pointHistory[id].isEmpty() && value != "0")
                    areas.emplace_back(id, ParseInt(value));
            }
            for (qint64 n = 1; n <= 3; ++n)
                atlas.euMembers[n]->status = true;  // kept by a history of one byte or none
            // Reset before each jump so that a jump which leaves a name alone shows kept.
            for (qint64 m = 1; m <= 2; ++m)
                atlas.clickNames[m]->name = "kept";
            const std::string where =
                "round " + std::to_string(round) + " at code " + std::to_string(code);
            // The date is the code divided by ten, so that the entries are compared with the code
            // itself.
            At(double(code) / 10.0);
            ASSERT_EQ(ActiveBorders(), borders) << where;
            ASSERT_EQ(ActiveAreas(), areas) << where;
            for (qint64 i = 1; i <= 3; ++i) {
                bool shown = false;
                ForEntriesInForce(atlas.places[i]->evodata, code, KindDate,
                                  [&](QByteArrayView e) { shown = Switched(e, shown); });
                ASSERT_EQ(atlas.places[i]->active, shown) << where << ", place " << i;
            }
            for (qint64 n = 1; n <= 3; ++n) {
                const QByteArray& text = atlas.euMembers[n]->evodata;
                // A text of one byte or none keeps the status true as set above, and no entry is
                // applied. A longer text starts from false and follows its i and o entries.
                bool status = text.size() <= 1;
                ForEntriesInForce(
                    text.size() <= 1 ? QByteArray() : text, double(code),
                    [](QByteArrayView e) {
                        return ParseDecimal(e.sliced(qMin<qsizetype>(1, e.size())));
                    },
                    [&](QByteArrayView e) { status = Switched(e, status); });
                ASSERT_EQ(atlas.euMembers[n]->status, status) << where << ", member " << n;
            }
            for (qint64 m = 1; m <= 2; ++m) {
                // The reference is read after the p, at comma + 2, clamped to the end of the
                // entry.
                qint64 reference = 0;
                ForEntriesInForce(
                    atlas.clickNames[m]->evodata, double(code),
                    [](QByteArrayView e) { return ParseDecimal(BeforeComma(e)); },
                    [&](QByteArrayView e) {
                        const qsizetype comma = e.indexOf(',');
                        reference = ParseInt(comma < 0 ? QByteArrayView()
                                                       : e.sliced(qMin(comma + 2, e.size())));
                    });
                // Positive references name places and negative ones name people: 1 and 3 give
                // their place names, -2 gives the person Anna and 2 gives the place without a
                // name. 0 and references to no record leave kept.
                const QByteArray name = reference == 1    ? "Gaul"
                                        : reference == 3  ? "Rus"
                                        : reference == -2 ? "Anna"
                                        : reference == 2  ? ""
                                                          : "kept";
                ASSERT_EQ(atlas.clickNames[m]->name, name) << where << ", click name " << m;
            }
        }
    }
}

}  // namespace
