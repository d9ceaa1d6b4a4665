/*
 * Tests the loaders that turn the atlas record files into tables and into timeline tokens:
 * memberships, features, borders, water seeds and areas. A token is a table letter, a kind letter
 * and an id followed by a blank, filed in atlas.timeline at slot date code minus 10000. SetUp
 * resets all tables and, through UseOwnFilesOnly, leaves only the files a test adds with
 * AddPlainFile, which is why a bare LoadAtlasData reports all six files missing. Cases that call
 * SetUp again start from empty tables each time. DecimalIntegerPart, used to read record numbers,
 * is tested at the end.
 */
#include "data/atlastables.h"
#include "data/atlasvalues.h"
#include "data/filestore.h"
#include "data/geometryloader.h"
#include "data/loadatlasdata.h"
#include "data/viewstate.h"
#include "support/plainfiles.h"
#include "support/recordingmessagebox.h"
#include "support/scriptedrandom.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

namespace {

// A record file: the lines of each record in turn.
QByteArray Records(std::initializer_list<QByteArrayList> records) {
    // Records are only runs of lines, so a record whose lines are cut short by the end of the file
    // shows up as a missing line.
    QByteArray text;
    for (const QByteArrayList& record : records)
        text += CrLfLines(record);
    return text;
}

class GeometryLoaderTest : public testing::Test {
protected:
    void SetUp() override {
        ResetAtlasTables();
        ResetAtlasValues();
        ResetViewState();
        UseOwnFilesOnly();
        // A fixed gamma and a seeded generator keep any loader that uses them repeatable.
        atlasValues.gamma = 1.0;
        atlasValues.rng = &random;
    }
    // The generator is a fixture member, so the pointer is cleared before it is destroyed.
    void TearDown() override { atlasValues.rng = nullptr; }

    // Slot(14000) is atlas.timeline[4000], the slot that
    // LoadAtlasDataFilesItsTokensAfterTheTextTablesOnes fills directly.
    static const QByteArray& Slot(qint64 dateCode) { return atlas.timeline[dateCode - 10000]; }

    static bool TimelineEmpty() {
        for (const QByteArray& slot : atlas.timeline) {
            if (!slot.isEmpty()) return false;
        }
        return true;
    }

    SeededRandom random;
    RecordingMessageBox messages;
};

TEST_F(GeometryLoaderTest, AMembershipLineFilesItsEntriesUnderItsPaletteIndex) {
    struct Case {
        const char* name;
        const char* line;
        qint64 index;  // 0: no record takes the line
        const char* evodata;
        const char* slot14000;
        const char* slot15000;
    };
    // The index is the whole-number part of the text before the colon, which must lie from 1 to
    // 256. In "12:o14000 i15000 i15500", o14000 from nothing and the second i change no status, so
    // only 15000 gets "ei12 ". Codes 9999 and 60001 fall outside the timeline.
    const Case cases[] = {
        {"entries after the colon", "12:i14000 o15000", 12, "i14000 o15000", "ei12 ", "eo12 "},
        {"entries trimmed", "12:  i14000 o15000  ", 12, "i14000 o15000", "ei12 ", "eo12 "},
        {"index read as a decimal number", "12.7:i14000", 12, "i14000", "ei12 ", ""},
        {"blanks around the index", " 12 :i14000", 12, "i14000", "ei12 ", ""},
        {"highest palette index", "256:i14000 o15000", 256, "i14000 o15000", "ei256 ", "eo256 "},
        {"nothing after the colon", "12:", 12, "", "", ""},
        {"other kind letters are kept but file no token", "12:i14000 x14500 o15000", 12,
         "i14000 x14500 o15000", "ei12 ", "eo12 "},
        {"an entry that changes no status files nothing", "12:o14000 i15000 i15500", 12,
         "o14000 i15000 i15500", "", "ei12 "},
        {"an empty entry files nothing", "12:i14000  o15000", 12, "i14000  o15000", "ei12 ",
         "eo12 "},
        {"date codes outside the index file nothing", "12:i9999 o60001", 12, "i9999 o60001", "",
         ""},
        {"index beyond the palette", "257:i14000", 0, "", "", ""},
        {"index 0", "0:i14000", 0, "", "", ""},
        {"index that is no number", "x12:i14000", 0, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        AddPlainFile("eus.txt", CrLfLines({c.line, "end of file"}));
        LoadMemberships();
        // Index 0 never gets a record, while every palette index from 1 to 256 gets one, empty or
        // not.
        EXPECT_EQ(atlas.euMembers[0], nullptr);
        for (qint64 n = 1; n <= 256; ++n) {
            ASSERT_NE(atlas.euMembers[n], nullptr) << n;
            EXPECT_EQ(atlas.euMembers[n]->evodata, n == c.index ? c.evodata : "") << n;
        }
        EXPECT_EQ(Slot(14000), c.slot14000);
        EXPECT_EQ(Slot(15000), c.slot15000);
    }
}

TEST_F(GeometryLoaderTest, TheMembershipFileEndsAtALineWithoutColonOrAtItsEnd) {
    // Reading stops at the line without a colon, so "4:i14000" after it is never filed.
    AddPlainFile("eus.txt", CrLfLines({"3:i14000", "no colon here", "4:i14000"}));
    LoadMemberships();
    EXPECT_EQ(atlas.euMembers[3]->evodata, "i14000");
    EXPECT_EQ(atlas.euMembers[4]->evodata, "");
    EXPECT_EQ(Slot(14000), "ei3 ");

    SetUp();
    // The last line has no CR LF and the reader wraps after it. The loader must stop at AtEnd
    // rather than file "5:" a second time.
    AddPlainFile("eus.txt", "5:i14000\r\n6:i14000");
    LoadMemberships();
    EXPECT_EQ(Slot(14000), "ei5 ei6 ") << "read once, not again from the first line";
}

TEST_F(GeometryLoaderTest, FeaturesAreNumberedByPositionAndACutRecordIsDropped) {
    // Each feature takes three lines (head, an unused line, path) and is numbered by its place.
    // The "9:" in a head sets nothing, and the River record, which lacks its path, is dropped.
    AddPlainFile("geo2.txt", CrLfLines({"9:Lake,l", "unused", "1,2 3,4",      //
                                        "Coast,c,more", "unused", "5,6 7,8",  //
                                        "River,r", "unused"}));
    LoadGeographicFeatures();
    EXPECT_EQ(atlas.geoHead[1], "9:Lake,l");
    EXPECT_EQ(atlas.geoPath[1], "1,2 3,4");
    EXPECT_EQ(atlas.geoHead[2], "Coast,c,more");
    EXPECT_EQ(atlas.geoPath[2], "5,6 7,8");
    EXPECT_EQ(atlas.geoHead[3], "");
    EXPECT_EQ(atlas.geoHead[9], "");
    // After loading, the data text is empty, as after CloseData.
    EXPECT_TRUE(fileStore.dataText.isEmpty()) << "the reader is reset";
}

TEST_F(GeometryLoaderTest, BordersSkipRecordsBelow1AndFileTokensByAscendingId) {
    // A border takes four lines: "id:", box text, path and events. Records with id 0, a negative
    // id or id 50001 are skipped with all four lines, so "3:looks like a head" is never read as a
    // head.
    AddPlainFile("bdr2.txt", Records({
                                 {"7:first record", "0 0 10 10", "0,0 10,10", "i14000 o15000"},
                                 {"0:zero", "1 1 2 2", "1,1 2,2", "i14000"},
                                 {"-3:negative", "3:looks like a head", "x", "i14000"},
                                 {"2:", "20 20 30 30", "20,20 30,30", "i14000 u14500"},
                                 {"50001:beyond the table", "b", "p", "i14000"},
                                 {"7:again", "0 0 12 12", "0,0 12,12", "s14000"},
                             }));
    LoadBorders();
    EXPECT_EQ(atlasValues.maxBorderId, 7);
    EXPECT_EQ(atlas.borderBoxText[2], "20 20 30 30");
    EXPECT_EQ(atlas.borderPath[2], "20,20 30,30");
    EXPECT_EQ(atlas.borderEvents[2], "i14000 u14500");
    EXPECT_EQ(atlas.borderBoxText[7], "0 0 12 12") << "the later record of an id wins";
    EXPECT_EQ(atlas.borderEvents[7], "s14000");
    for (qint64 id : {0, 1, 3, 4, 5, 6})
        EXPECT_EQ(atlas.borderEvents[id], "") << id;
    // Tokens are filed by ascending id after all records are read: 2 before 7, although 7 comes
    // first in the file. The later record for id 7 replaced i14000 o15000, so 15000 stays empty.
    EXPECT_EQ(Slot(14000), "bi2 bs7 ");
    EXPECT_EQ(Slot(14500), "bu2 ");
    EXPECT_EQ(Slot(15000), "");
}

TEST_F(GeometryLoaderTest, BorderEventsGiveOneTokenEachInTheirSlots) {
    // A kind the map state does not know ("\x01") files no malformed token.
    AddPlainFile("bdr2.txt", CrLfLines({"5:", "0 0 1 1", "0,0 1,1",
                                        "i14000 u14500 d14600 \x01"
                                        "14700 o15000"}));
    LoadBorders();
    EXPECT_EQ(Slot(14700), "");
    EXPECT_EQ(Slot(14000), "bi5 ");
    EXPECT_EQ(Slot(14500), "bu5 ");
    EXPECT_EQ(Slot(14600), "bd5 ");
    EXPECT_EQ(Slot(15000), "bo5 ");
}

// A damaged history is filed where the full evaluation applies its entries: at the latest date so
// far, before the index in its first slot, after its end never, one net change per slot.
TEST_F(GeometryLoaderTest, DamagedBorderEventsAreFiledWhereAJumpAppliesThem) {
    struct Case {
        const char* name;
        const char* events;
        std::vector<std::pair<qint64, QByteArray>> expected;  // every slot that is not empty
    };
    // In the first case, u14600 moves the latest date to 14600. The later d14500 is applied there
    // too and the two cancel, leaving only "bi5 ". In the second case, i900 and u-3 fall before
    // code 10000 and combine into one net "bs5 " in the first slot.
    const Case cases[] = {
        {"an event out of order waits for the later one",
         "i14000 u14600 d14500",
         {{14000, "bi5 "}}},
        {"events before the index take effect in its first slot",
         "i900 u-3 d14500",
         {{10000, "bs5 "}, {14500, "bd5 "}}},
        {"an event after the index is never applied, nor any after it",
         "i14000 o60001 o14500",
         {{14000, "bi5 "}}},
        {"a level going negative stays absent", "o14000 i14500 i14600", {{14600, "bi5 "}}},
        {"a level above two stays double",
         "s14000 u14500 d14600 d14700",
         {{14000, "bs5 "}, {14700, "bd5 "}}},
        {"two events in one tenth give their net change",
         "i14000 o14000 s14000",
         {{14000, "bs5 "}}},
    };
    for (const Case& c : cases) {
        ResetAtlasTables();
        ResetAtlasValues();
        UseOwnFilesOnly();
        AddPlainFile("bdr2.txt", CrLfLines({"5:", "0 0 1 1", "0,0 1,1", c.events}));
        LoadBorders();
        std::vector<std::pair<qint64, QByteArray>> filled;
        // Every non-empty slot is gathered with its date code, so a token filed anywhere
        // unexpected also fails the case.
        for (qint64 s = 0; s <= atlas.timeline.upperBound; ++s)
            if (!atlas.timeline[s].isEmpty()) filled.emplace_back(s + 10000, atlas.timeline[s]);
        EXPECT_EQ(filled, c.expected) << c.name;
    }
}

TEST_F(GeometryLoaderTest, WaterSeedsAreStoredWholeAtTheirNumber) {
    // Each line is kept whole at its leading number. Lines numbered 10001 and -1 are skipped, and
    // the last line is stored though it lacks a CR LF.
    AddPlainFile("wt1.txt", "1:100,200,5\r\n2:300,400,-3\r\n10001:1,1,1\r\n-1:2,2,2\r\n3:1,2,3");
    LoadWaterSeeds();
    EXPECT_EQ(atlas.waterSeeds[1], "1:100,200,5");
    EXPECT_EQ(atlas.waterSeeds[2], "2:300,400,-3");
    EXPECT_EQ(atlas.waterSeeds[3], "3:1,2,3");
    EXPECT_EQ(atlas.waterSeeds[4], "");
}

TEST_F(GeometryLoaderTest, AreaHistoriesGiveInChangeAndOutTokens) {
    // An area is a head line and a history of date,value pairs. A value rising from 0 gives "pi",
    // a change gives "pc", and a drop to 0 gives "po", each carrying the old and new values. The 0
    // record skips its history line, so "9:1,1,1" is never a head.
    AddPlainFile("pt1.txt", Records({
                                {"7:10,10,3", "14000,3 14500,5 15000,0 16000,2"},
                                {"0:skipped with its history", "9:1,1,1"},
                                {"-2:negative", "14000,9"},
                                {"150001:beyond the table", "14000,9"},
                                {"8:5,5,1 6,6,1", "14000,4"},
                            }));
    LoadAreas();
    EXPECT_EQ(atlas.pointSeeds[7], "7:10,10,3");
    EXPECT_EQ(atlas.pointHistory[7], "14000,3 14500,5 15000,0 16000,2");
    EXPECT_EQ(atlas.pointSeeds[8], "8:5,5,1 6,6,1");
    EXPECT_EQ(atlas.pointSeeds[9], "") << "a skipped record's history is not a head";
    EXPECT_EQ(atlas.pointSeeds[0], "");
    EXPECT_EQ(Slot(14000), "pi7:0,3 pi8:0,4 ");
    EXPECT_EQ(Slot(14500), "pc7:3,5 ");
    EXPECT_EQ(Slot(15000), "po7:5,0 ");
    EXPECT_EQ(Slot(16000), "pi7:0,2 ");
}

TEST_F(GeometryLoaderTest, ARecordCutShortByTheEndOfTheFileIsDropped) {
    struct Case {
        const char* name;
        QByteArray key;
        void (*load)();
        QByteArray text;
        QByteArray slot14000;  // the complete record's token, once
    };
    const Case cases[] = {
        {"border", "bdr2.txt", LoadBorders, "5:\r\n0 0 1 1\r\n0,0 1,1\r\ni14000\r\n6:\r\n0 0 1 1",
         "bi5 "},
        {"area", "pt1.txt", LoadAreas, "5:1,1,1\r\n14000,1\r\n6:2,2,2\r\n", "pi5:0,1 "},
        {"area without a final line end", "pt1.txt", LoadAreas, "5:1,1,1\r\n14000,1\r\n6:2,2,2",
         "pi5:0,1 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        AddPlainFile(c.key, c.text);
        c.load();
        EXPECT_EQ(Slot(14000), c.slot14000);
        EXPECT_EQ(atlas.borderEvents[6], "");
        EXPECT_EQ(atlas.pointSeeds[6], "");
        EXPECT_TRUE(AtEnd());
    }
}

TEST_F(GeometryLoaderTest, LoadAtlasDataFilesItsTokensAfterTheTextTablesOnes) {
    AddPlainFile("clrs.txt", CrLfLines({"10,20,30", ""}));
    AddPlainFile("eus.txt", CrLfLines({"12:i14000"}));
    AddPlainFile("geo2.txt", CrLfLines({"Coast,c", "", "0,0 5,5"}));
    AddPlainFile("bdr2.txt", CrLfLines({"5:", "0 0 1 1", "0,0 1,1", "i14000"}));
    AddPlainFile("wt1.txt", CrLfLines({"1:10,10,5"}));
    AddPlainFile("pt1.txt", CrLfLines({"7:1,1,1", "14000,3"}));
    // The loaders append, so tokens already in the slot stay ahead of theirs. The order after them
    // (e, b, p) is the order in which LoadAtlasData runs the loaders.
    atlas.timeline[4000] = "cc3 ni2 ";  // the text tables load first
    LoadAtlasData();
    EXPECT_TRUE(messages.messages.isEmpty());
    EXPECT_EQ(Slot(14000), "cc3 ni2 ei12 bi5 pi7:0,3 ");
    EXPECT_EQ(atlas.paletteRGB[1], 0x0A141Eu);
    EXPECT_EQ(atlas.geoHead[1], "Coast,c");
    EXPECT_EQ(atlas.waterSeeds[1], "1:10,10,5");
    EXPECT_EQ(view.maxDate, 2003.0);
}

TEST_F(GeometryLoaderTest, LoadAtlasDataCreatesTheBoxRecords) {
    LoadAtlasData();
    for (const auto& box : atlas.borderBoxes) {
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(*box, zonetype());
    }
    for (const auto& box : atlas.repaintBoxes) {
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(*box, zonetype());
    }
    // Each index gets its own record, not one shared pointer.
    EXPECT_NE(atlas.borderBoxes[0], atlas.borderBoxes[1]) << "one record per index";
    EXPECT_EQ(atlas.euMembers[0], nullptr);
}

TEST_F(GeometryLoaderTest, MissingFilesShowTheReaderMessageAndLoadNothing) {
    LoadAtlasData();
    QStringList missing;
    // The expected messages follow the order in which LoadAtlasData reads the files.
    for (const char* name : {"clrs.txt", "eus.txt", "geo2.txt", "bdr2.txt", "wt1.txt", "pt1.txt"})
        missing << QStringLiteral("Error 1: the file \u201C%1\u201D is missing from the atlas.")
                       .arg(QLatin1String(name));
    EXPECT_EQ(messages.messages, missing) << "one each, named";
    // Without clrs.txt, palette entry 1 keeps white, and the membership records are still created.
    EXPECT_EQ(atlas.paletteRGB[1], 0xFFFFFFu);
    ASSERT_NE(atlas.euMembers[256], nullptr);
    EXPECT_EQ(atlas.euMembers[256]->evodata, "");
    EXPECT_EQ(atlasValues.maxBorderId, 0);
    for (const QByteArray& head : atlas.geoHead)
        EXPECT_EQ(head, "");
    for (const QByteArray& seed : atlas.waterSeeds)
        EXPECT_EQ(seed, "");
    EXPECT_TRUE(TimelineEmpty());
    EXPECT_EQ(view.maxDate, 2003.0);
}

TEST(DecimalIntegerPartTest, ReadsTheLeadingDecimalNumber) {
    // The number is read from the start and cut toward zero ("-3.9" gives -3), and an exponent
    // counts. Leading text, non-finite values or a value too large for qint64 give 0.
    const std::pair<const char*, qint64> cases[] = {
        {"12", 12},
        {"12.7", 12},
        {" 12 ", 12},
        {"-3.9", -3},
        {"+5", 5},
        {"1e2", 100},
        {"12abc", 12},
        {"x12", 0},
        {"", 0},
        {".", 0},
        {"nan", 0},
        {"inf", 0},
        {"99999999999999999999", 0},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(DecimalIntegerPart(text), expected) << '"' << text << '"';
    }
}

}  // namespace
