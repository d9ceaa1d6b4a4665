/*
 * Tests how the language tables are read from per-language text files into the shared atlas
 * tables: message lines, places, people, events, cities with their timeline tokens, headlines and
 * regions. Each test adds in-memory files with AddLanguageFile, calls one loader or
 * LoadLanguageTables, and then reads atlas slots directly. The loaders write into global tables,
 * so SetUp clears them before each test, and every loop over cases clears tables and files again
 * at the start of each round. Otherwise a previous round's records or files would still be there
 * when the next round is checked.
 */
#include "data/atlastables.h"
#include "data/atlasvalues.h"
#include "data/texttables.h"
#include "support/plainfiles.h"
#include "support/recordingmessagebox.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Slots = std::vector<std::pair<qint64, QByteArray>>;

class TextTablesTest : public testing::Test {
protected:
    void SetUp() override {
        // Makes file lookup see only the files this test adds, then clears the tables and values;
        // the language is set last because ResetAtlasValues would otherwise overwrite it.
        UseOwnFilesOnly();
        ResetAtlasTables();
        ResetAtlasValues();
        atlasValues.language = "de";
    }

    static void AddLanguageFile(const QByteArray& name, const QByteArrayList& lines) {
        // The path is the language, a backslash, then the name, e.g. "de\\places.mit"; CrLfLines
        // joins the lines with CR LF, as the loaders expect.
        AddPlainFile(atlasValues.language + "\\" + name, CrLfLines(lines));
    }

    // The slots of timeline that hold anything, with their text.
    static Slots FilledSlots() {
        Slots filled;
        // Walks every slot from 0 upward, so the pairs come out in ascending slot order; the
        // expected Slots lists in the city tests are written in that order.
        for (qint64 s = 0; s < atlas.timeline.size(); ++s) {
            if (!atlas.timeline[s].isEmpty()) filled.emplace_back(s, atlas.timeline[s]);
        }
        return filled;
    }

    // Collects what the loaders report, so tests can check that nothing was reported or compare
    // the exact error texts.
    RecordingMessageBox messages;
};

TEST_F(TextTablesTest, MessageLinesLoseLabelAndEnclosingCharacters) {
    // MessageEntry trims outer blanks, cuts at the first '@' if there is one, and then drops the
    // first and last character of what remains. For example, "greeting@ \"Hello\"" leaves "
    // \"Hello\"", and dropping the blank and the closing quote gives "\"Hello". Likewise
    // "label@ab" leaves "ab", which becomes empty.
    const struct {
        const char* name;
        QByteArray line;
        QByteArray entry;
    } cases[] = {
        {"label and quotes", "greeting@\"Hello\"", "Hello"},
        {"quotes alone", "\"Hello\"", "Hello"},
        {"blank after the label is not trimmed", "greeting@ \"Hello\"", "\"Hello"},
        {"outer blanks trimmed first", "  \"Hello\"  ", "Hello"},
        {"cut at the first @ only", "a@b@\"c\"", "@\"c"},
        {"one character", "x", ""},
        {"two characters", "\"\"", ""},
        {"three characters", "'a'", "a"},
        {"label with too little after it", "label@ab", ""},
        {"characters, not bytes",
         "\xC2\xAB"
         "Gr\xC3\xBC\xC3\x9F"
         "e\xC2\xBB",
         "Gr\xC3\xBC\xC3\x9F"
         "e"},
        {"empty line", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MessageEntry(c.line), c.entry) << c.name;
}

TEST_F(TextTablesTest, MessageTableKeepsLineNumbersAndReworksEntryOne) {
    // The table index is the line number, so the empty third line still takes slot 3. In German,
    // entry 1 loses its first character, so "Hello" becomes "ello".
    AddLanguageFile("saecstr.mit", {"\"Hello\"", "b@\"Two\"", "", "\"Four\""});
    LoadMessageTable();
    EXPECT_EQ(atlas.uiText[1], "ello");
    EXPECT_EQ(atlas.uiText[2], "Two");
    EXPECT_EQ(atlas.uiText[3], "");
    EXPECT_EQ(atlas.uiText[4], "Four");
    EXPECT_EQ(atlas.uiText[5], "");  // the final line break adds no entry
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(TextTablesTest, EnglishEntryOneIsAlwaysTo) {
    // For English, entry 1 becomes "to " whatever the file says.
    atlasValues.language = "en";
    AddLanguageFile("saecstr.mit", {"\"Hello\"", "\"Two\""});
    LoadMessageTable();
    EXPECT_EQ(atlas.uiText[1], "to ");
    EXPECT_EQ(atlas.uiText[2], "Two");
}

TEST_F(TextTablesTest, EntryOneKeepsAtMost99CharactersAfterItsFirst) {
    // 150 two-byte letters: dropping the first character leaves 149, and the cap keeps 99 of them.
    // The cut counts characters, so no letter is split in half.
    const QByteArray letters = QByteArray("\xC3\xA9").repeated(150);  // two bytes each
    AddLanguageFile("saecstr.mit", {"\"" + letters + "\""});
    LoadMessageTable();
    EXPECT_EQ(atlas.uiText[1], QByteArray("\xC3\xA9").repeated(99));
}

TEST_F(TextTablesTest, PlacesSkipTheHeaderAndReadFieldsInFileOrder) {
    // The first line is a header and is skipped even though it looks like a record. A record has
    // three lines: "number : name" with the name trimmed, eleven numbers, and a descriptor that is
    // also trimmed.
    AddLanguageFile("places.mit", {"9: Header That Looks Like A Record", "  42 : Lower]Town ^old  ",
                                   "24 1 2 3 4 5 6 7 12 14000 15000", "  <b>Town</b>  ",
                                   "1:Map units", ":24 1 -2 3 4 5 6 7 3 10010 20000", ""});
    LoadPlaces();
    ASSERT_NE(atlas.places[1], nullptr);
    const placetype& town = *atlas.places[1];
    EXPECT_EQ(town.name, "Lower]Town ^old");
    // A first number with no leading colon is a grid value. All eight coordinates are multiplied
    // by 175/24, so 24 becomes 175, while fontsize and the two dates are read unscaled.
    const double f = 175.0 / 24.0;
    EXPECT_DOUBLE_EQ(town.xlab, 175.0);
    EXPECT_DOUBLE_EQ(town.ylab, 1 * f);
    EXPECT_DOUBLE_EQ(town.xseed, 2 * f);
    EXPECT_DOUBLE_EQ(town.yseed, 3 * f);
    EXPECT_DOUBLE_EQ(town.x1, 4 * f);
    EXPECT_DOUBLE_EQ(town.y1, 5 * f);
    EXPECT_DOUBLE_EQ(town.x2, 6 * f);
    EXPECT_DOUBLE_EQ(town.y2, 7 * f);
    EXPECT_EQ(town.fontsize, 12);
    EXPECT_EQ(town.date1, 14000);
    EXPECT_EQ(town.date2, 15000);
    EXPECT_EQ(town.descriptor, "<b>Town</b>");
    EXPECT_FALSE(town.active);
    EXPECT_TRUE(town.evodata.isEmpty());

    // A leading ':' means the numbers are already map units and are taken as they stand; here the
    // ninth field, 3, is the font size.
    ASSERT_NE(atlas.places[2], nullptr);
    const placetype& exact = *atlas.places[2];
    EXPECT_EQ(exact.xlab, 24.0);
    EXPECT_EQ(exact.ylab, 1.0);
    EXPECT_EQ(exact.xseed, -2.0);
    EXPECT_EQ(exact.fontsize, 3);
    EXPECT_EQ(exact.descriptor, "");  // an empty descriptor is normal
    EXPECT_EQ(atlas.places[3], nullptr);
}

// Cities use the same rule with four fields: ":24" gives 24 exactly, while "24" gives 175 and 1
// gives 175/24 = 7.2916…. A blank right after the colon, or a double blank, leaves an empty field
// that reads as 0. Unlike people and events, blanks in this line are not collapsed.
TEST_F(TextTablesTest, GridFactorIsChosenLineByLine) {
    const struct {
        const char* name;
        QByteArray line;
        double x;
        double y;
    } cases[] = {
        {"grid 24", "24 1 0 0", 175.0, 7.291666666666667},
        {"map units after a colon", ":24 1 0 0", 24.0, 1.0},
        {"negative grid value", "-24 0 0 0", -175.0, 0.0},
        {"a blank after the colon makes x empty", ": 24 1 0 0", 0.0, 24.0},
        {"two blanks give an empty field", "24  1 0 0", 175.0, 0.0},
    };
    for (const auto& c : cases) {
        // Clears both tables and files so that only this round's cities.mit is read.
        ResetAtlasTables();
        UseOwnFilesOnly();
        AddLanguageFile("cities.mit", {c.line, "City", "Descriptor"});
        LoadCities();
        ASSERT_NE(atlas.cities[1], nullptr) << c.name;
        EXPECT_EQ(atlas.cities[1]->x, c.x) << c.name;
        EXPECT_EQ(atlas.cities[1]->y, c.y) << c.name;
    }
}

// People and events replace each pair of blanks with one blank in a single pass. Three blanks
// therefore become two, which splits into "5", "" and "14000", giving date1 0 and date2 14000;
// four blanks behave the same. People put the name line first and the numbers second; events put
// the numbers first.
TEST_F(TextTablesTest, PeopleAndEventsCollapseBlankPairsOnce) {
    const struct {
        const char* name;
        QByteArray numbers;
        qint64 placeID, date1, date2;
    } cases[] = {
        {"single blanks", "5 14000 15000", 5, 14000, 15000},
        {"two blanks read as one", "5  14000  15000", 5, 14000, 15000},
        {"three blanks leave an empty field", "5   14000 15000", 5, 0, 14000},
        {"four blanks too", "5    14000 15000", 5, 0, 14000},
        {"outer blanks trimmed", "  5 14000 15000  ", 5, 14000, 15000},
        {"missing fields read as 0", "15", 15, 0, 0},
    };
    for (const auto& c : cases) {
        ResetAtlasTables();
        UseOwnFilesOnly();
        AddLanguageFile("people.mit", {"17: A Person ", c.numbers, "about"});
        AddLanguageFile("events.mit", {c.numbers, " An Event ", "what"});
        LoadPeople();
        LoadEvents();
        ASSERT_NE(atlas.people[1], nullptr) << c.name;
        ASSERT_NE(atlas.events[1], nullptr) << c.name;
        for (auto [placeID, date1, date2] :
             {std::tuple(atlas.people[1]->placeID, atlas.people[1]->date1, atlas.people[1]->date2),
              std::tuple(atlas.events[1]->placeID, atlas.events[1]->date1,
                         atlas.events[1]->date2)}) {
            EXPECT_EQ(placeID, c.placeID) << c.name;
            EXPECT_EQ(date1, c.date1) << c.name;
            EXPECT_EQ(date2, c.date2) << c.name;
        }
        EXPECT_EQ(atlas.people[1]->name, "A Person");
        EXPECT_EQ(atlas.people[1]->descriptor, "about");
        EXPECT_EQ(atlas.events[1]->name, "An Event");
        EXPECT_EQ(atlas.events[1]->descriptor, "what");
    }
}

// A record begins with one non-ASCII character: two bytes, one character.
TEST_F(TextTablesTest, StopLengthIsCharactersForPlacesAndBytesElsewhere) {
    // The record after "d" starts with e, one character but two bytes. Places stop there, while
    // the other loaders read e as the first line of record 2.
    const QByteArray e = "\xC3\xA9";
    AddLanguageFile("places.mit", {"header", "1:A", "0 0 0 0 0 0 0 0 1 1 1", "d", e,
                                   "0 0 0 0 0 0 0 0 1 1 1", "d"});
    AddLanguageFile("people.mit", {"1:A", "1 1 1", "d", e, "1 1 1", "d"});
    AddLanguageFile("events.mit", {"1 1 1", "A", "d", e, "B", "d"});
    AddLanguageFile("cities.mit", {"1 1 1 1", "A", "d", e, "B", "d"});
    AddLanguageFile("headstr.mit", {"1:Headline", e});
    LoadPlaces();
    LoadPeople();
    LoadEvents();
    LoadCities();
    LoadHeadlines();
    EXPECT_EQ(atlas.places[2], nullptr);
    ASSERT_NE(atlas.people[2], nullptr);
    EXPECT_EQ(atlas.people[2]->name, e);  // no ":", so the whole line
    ASSERT_NE(atlas.events[2], nullptr);
    EXPECT_EQ(atlas.events[2]->name, "B");
    ASSERT_NE(atlas.cities[2], nullptr);
    EXPECT_EQ(atlas.cities[2]->name, "B");
    EXPECT_EQ(atlas.headlines[2], e);
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(TextTablesTest, AShortFirstLineEndsTheFile) {
    // After trimming, " x " is a single byte, so people stop before "2:B". Headlines take the text
    // after the colon, trimmed, or the whole line if it has none. Their slots follow line order,
    // not the number before the colon. The empty line ends the file, so "9: Lost" is never read.
    AddLanguageFile("people.mit", {"1:A", "1 1 1", "d", " x ", "2:B", "1 1 1", "d"});
    AddLanguageFile("headstr.mit", {"7: First", "no colon here", "", "9: Lost"});
    LoadPeople();
    LoadHeadlines();
    EXPECT_NE(atlas.people[1], nullptr);
    EXPECT_EQ(atlas.people[2], nullptr);
    EXPECT_EQ(atlas.headlines[1], "First");
    EXPECT_EQ(atlas.headlines[2], "no colon here");
    EXPECT_EQ(atlas.headlines[3], "");
    EXPECT_EQ(atlas.headlines[4], "");
}

// Reading on would start again at the file's first line and load it as a record.
TEST_F(TextTablesTest, ARecordCutShortByTheEndOfTheFileIsDropped) {
    const struct {
        const char* name;
        QByteArray text;
    } cases[] = {
        {"ends after line 1", "1:A\r\n1 1 1\r\nd\r\n2:B\r\n"},
        {"ends after line 2", "1:A\r\n1 1 1\r\nd\r\n2:B\r\n1 1 1\r\n"},
        {"ends after line 2 without a line break", "1:A\r\n1 1 1\r\nd\r\n2:B\r\n1 1 1"},
    };
    for (const auto& c : cases) {
        ResetAtlasTables();
        UseOwnFilesOnly();
        AddPlainFile("de\\people.mit", c.text);
        LoadPeople();
        ASSERT_NE(atlas.people[1], nullptr) << c.name;
        EXPECT_EQ(atlas.people[1]->name, "A") << c.name;
        EXPECT_EQ(atlas.people[2], nullptr) << c.name;
        EXPECT_EQ(atlas.people[3], nullptr) << c.name;
    }
}

// The only line is the header, which is skipped, so nothing is left to read as a record.
TEST_F(TextTablesTest, APlacesFileOfOnlyItsHeaderHasNoRecords) {
    AddLanguageFile("places.mit", {"1:Header that is no place"});
    LoadPlaces();
    EXPECT_EQ(atlas.places[1], nullptr);
}

TEST_F(TextTablesTest, CitiesFileTokensWhereTheyBeginAndAfterTheyEnd) {
    // A start date d puts a token at slot d − 10000 only when d > 10000, and the slot must be at
    // most 10299. An end date puts one at slot d − 10000 + 1, again only when d > 10000, up to
    // slot 10330. For example, "14500 15000" gives slots 4500 and 5001. With "9000 10000", the end
    // is not above 10000, so no token is written.
    const struct {
        const char* name;
        QByteArray dates;
        Slots filled;
    } cases[] = {
        {"inside both bounds", "14500 15000", {{4500, "cc1 "}, {5001, "cc1 "}}},
        {"begins in the first tenth after 1000", "10001 10002", {{1, "cc1 "}, {3, "cc1 "}}},
        {"at 1000.0 or before: no beginning", "10000 15000", {{5001, "cc1 "}}},
        {"last dates still given a token", "20299 20329", {{10299, "cc1 "}, {10330, "cc1 "}}},
        {"from 2030.0 no beginning, from 2033.0 no end", "20300 20330", {}},
        {"an end at 1000.0 gets none", "9000 10000", {}},
    };
    for (const auto& c : cases) {
        ResetAtlasTables();
        UseOwnFilesOnly();
        AddLanguageFile("cities.mit", {"1 2 " + c.dates, "City", "d"});
        LoadCities();
        EXPECT_EQ(FilledSlots(), c.filled) << c.name;
    }
}

TEST_F(TextTablesTest, CityTokensNameTheRecordNumber) {
    // Records 1–6 are dated 20400, beyond both limits, so they leave no tokens; only record 7
    // marks the timeline.
    QByteArrayList lines;
    for (int i = 1; i <= 6; ++i)
        lines << "1 1 20400 20400"
              << "City"
              << "";
    lines << ":10 20 10001 12000"
          << "Seventh"
          << "";
    AddLanguageFile("cities.mit", lines);
    LoadCities();
    ASSERT_NE(atlas.cities[7], nullptr);
    EXPECT_EQ(atlas.cities[7]->x, 10.0);
    EXPECT_EQ(atlas.cities[7]->y, 20.0);
    EXPECT_EQ(atlas.cities[7]->name, "Seventh");
    // The token carries the record number: 10001 − 10000 = 1 and 12000 − 10000 + 1 = 2001.
    EXPECT_EQ(FilledSlots(), (Slots{{1, "cc7 "}, {2001, "cc7 "}}));
}

TEST_F(TextTablesTest, RegionsCountFromZero) {
    // Regions are pairs of lines, a name and then a box, both trimmed, and slot 0 takes the first
    // pair. Here the first pair has an empty box.
    AddLanguageFile("vreg.mit",
                    {" Regions ", "", "West", " 100 200 3000 4000 ", "East", "5000 200 9000 4000"});
    LoadRegions();
    EXPECT_EQ(atlas.regionNames[0], "Regions");
    EXPECT_EQ(atlas.regionBoxes[0], "");
    EXPECT_EQ(atlas.regionNames[1], "West");
    EXPECT_EQ(atlas.regionBoxes[1], "100 200 3000 4000");
    EXPECT_EQ(atlas.regionNames[2], "East");
    EXPECT_EQ(atlas.regionBoxes[2], "5000 200 9000 4000");
    EXPECT_EQ(atlas.regionNames[3], "");
}

TEST_F(TextTablesTest, AFullTableEndsItsFile) {
    // There are 53 region pairs and 1005 message lines, but the last slots hold "Region 50" and
    // "1000". Lines past the upper bound are not stored and do not write beyond the tables.
    QByteArrayList regions;
    for (int i = 0; i <= 52; ++i)
        regions << "Region " + QByteArray::number(i) << "1 2 3 4";
    AddLanguageFile("vreg.mit", regions);
    QByteArrayList lines;
    for (int i = 1; i <= 1005; ++i)
        lines << "\"" + QByteArray::number(i) + "\"";
    AddLanguageFile("saecstr.mit", lines);
    LoadRegions();
    LoadMessageTable();
    EXPECT_EQ(atlas.regionNames[atlas.regionNames.upperBound], "Region 50");
    EXPECT_EQ(atlas.uiText[atlas.uiText.upperBound], "1000");
    EXPECT_TRUE(AtEnd());
}

TEST_F(TextTablesTest, AMissingLanguageLeavesEveryTableEmpty) {
    // No files exist for "xx": each of the seven files gives an "Error 1" message, saecstr.mit
    // first and vreg.mit last, and every table stays empty.
    atlasValues.language = "xx";
    LoadLanguageTables();
    ASSERT_EQ(messages.messages.size(), 7);
    EXPECT_EQ(messages.messages[0],
              "Error 1: the file \u201Cxx\\saecstr.mit\u201D is missing from the atlas.");
    EXPECT_EQ(messages.messages[6],
              "Error 1: the file \u201Cxx\\vreg.mit\u201D is missing from the atlas.");
    EXPECT_EQ(atlas.uiText[1], "");
    EXPECT_EQ(atlas.places[1], nullptr);
    EXPECT_EQ(atlas.people[1], nullptr);
    EXPECT_EQ(atlas.events[1], nullptr);
    EXPECT_EQ(atlas.headlines[1], "");
    EXPECT_EQ(atlas.cities[1], nullptr);
    EXPECT_EQ(atlas.regionNames[0], "");
    EXPECT_TRUE(FilledSlots().empty());
    EXPECT_TRUE(AtEnd());
}

}  // namespace
