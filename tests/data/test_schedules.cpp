/*
 * Tests the loaders that turn the schedule text files into tokens in atlas.timeline and into click
 * name and place records. Each test registers CRLF text under a file key with AddPlainFile, runs
 * one loader (or LoadTextTables for all of them) and compares FilledSlots with the expected list.
 * The expectations show that a date lands in slot date minus 10000, so 14500 fills slot 4500. They
 * also show that the tokens of one slot are joined, each followed by a blank.
 */
#include "data/atlastables.h"
#include "data/atlasvalues.h"
#include "data/loadtexttables.h"
#include "data/schedules.h"
#include "support/plainfiles.h"
#include "support/recordingmessagebox.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

namespace {

using Slots = std::vector<std::pair<qint64, QByteArray>>;

class SchedulesTest : public testing::Test {
protected:
    // Runs before every test; atlas and atlasValues are shared by all tests, so each test resets
    // them before it registers its own files.
    void SetUp() override {
        UseOwnFilesOnly();
        ResetAtlasTables();
        ResetAtlasValues();
    }

    // The slots of timeline that hold anything, with their text.
    static Slots FilledSlots() {
        // Walks every index below timeline's size in ascending order, so comparing the result with
        // a whole Slots list also proves that no other slot holds text.
        Slots filled;
        for (qint64 s = 0; s < atlas.timeline.size(); ++s) {
            if (!atlas.timeline[s].isEmpty()) filled.emplace_back(s, atlas.timeline[s]);
        }
        return filled;
    }

    // Creates places 1 to count and leaves index 0 empty; the place name loader writes only into
    // places that already exist.
    static void AddPlaces(int count) {
        for (int k = 1; k <= count; ++k)
            atlas.places[k] = std::make_shared<placetype>();
    }

    RecordingMessageBox messages;
};

// The number before each colon is not the index; the line's position is. So the second line,
// though it starts with 1:, fills clickNames[2], and the fourth line's tokens read zc4. Each token
// carries the previous value and the new one, starting from 0: 14500,p12 then 15000,p13 give
// zc1:0,12 and zc1:12,13.
TEST_F(SchedulesTest, ClickNameTokensChainOldValuesInLineOrder) {
    AddPlainFile("cnam1.txt", CrLfLines({"1: 14500,p12 15000,p13", "1:15000,x-7 14000,p3 16000,q9",
                                         "77:", "3:14500,p5"}));
    LoadClickNames();
    // Line 2's entry 14000 comes after 15000, so a jump applies it from 15000 on, over -7.
    EXPECT_EQ(
        FilledSlots(),
        (Slots{{4500, "zc1:0,12 zc4:0,5 "}, {5000, "zc1:12,13 zc2:0,3 "}, {6000, "zc2:3,9 "}}));
    ASSERT_NE(atlas.clickNames[2], nullptr);
    // The entries after the colon are kept as written, and no name is set.
    EXPECT_EQ(atlas.clickNames[2]->evodata, "15000,x-7 14000,p3 16000,q9");
    EXPECT_EQ(atlas.clickNames[2]->name, "");
    ASSERT_NE(atlas.clickNames[3], nullptr);  // nothing after the ":"
    EXPECT_EQ(atlas.clickNames[3]->evodata, "");
    // Click names count from 1, so index 0 stays empty.
    EXPECT_EQ(atlas.clickNames[0], nullptr);
}

TEST_F(SchedulesTest, AShortLineEndsAScheduleFile) {
    AddPlainFile("cnam1.txt", CrLfLines({"1:14500,p12", "x", "3:14500,p5"}));
    LoadClickNames();
    EXPECT_NE(atlas.clickNames[1], nullptr);
    EXPECT_EQ(atlas.clickNames[2], nullptr);
    EXPECT_EQ(atlas.clickNames[3], nullptr);
    EXPECT_EQ(FilledSlots(), (Slots{{4500, "zc1:0,12 "}}));
}

TEST_F(SchedulesTest, PlaceNameLinesNameTheirPlace) {
    AddPlaces(3);
    // Here the number before the colon is the place index. Place 3's first line is replaced by its
    // later line, and its i14000 and o15000 leave no token.
    AddPlainFile("dnam1.txt", CrLfLines({"3: i14000 o15000 x15500", "1:i14000", "3:i16000", "2:"}));
    LoadPlaceNames();
    EXPECT_EQ(atlas.places[1]->evodata, "i14000");
    EXPECT_EQ(atlas.places[2]->evodata, "");
    EXPECT_EQ(atlas.places[3]->evodata, "i16000");                      // the later line wins
    EXPECT_EQ(FilledSlots(), (Slots{{4000, "ni1 "}, {6000, "ni3 "}}));  // from the kept lines
}

TEST_F(SchedulesTest, APlaceNumberWithoutAPlaceWritesNoPlace) {
    AddPlaces(1);
    // 99 and -4 lie outside the places that AddPlaces made, and 0 is not one of them; none of
    // these lines creates a place or writes a token.
    AddPlainFile("dnam1.txt", CrLfLines({"99:i14000", "0:o14100", "-4:i14200", "1:i14300"}));
    LoadPlaceNames();
    EXPECT_EQ(atlas.places[1]->evodata, "i14300");
    EXPECT_EQ(atlas.places[0], nullptr);
    EXPECT_EQ(FilledSlots(), (Slots{{4300, "ni1 "}}));
}

TEST_F(SchedulesTest, HeadlineNumbersCountFrom300) {
    // Headline number n gives token hd(n - 299): 305 gives hd6, 299 gives hd0 and 300 gives hd1.
    // Blanks around either field are allowed.
    AddPlainFile("head1.txt", CrLfLines({"14500:305", " 14600 : 299 ", "14700:300"}));
    LoadHeadlineSchedule();
    EXPECT_EQ(FilledSlots(), (Slots{{4500, "hd6 "}, {4600, "hd0 "}, {4700, "hd1 "}}));
    // The lowest qint64 comes back unchanged rather than shifted.
    EXPECT_EQ(HeadlineIndex(std::numeric_limits<qint64>::min()),
              std::numeric_limits<qint64>::min());
}

TEST_F(SchedulesTest, NarrativePagesAreCopiedAsText) {
    // The pages are registered under the names the schedule uses, 0161 with its leading zero, and
    // the token keeps that text.
    for (const char* page : {"en\\t160.htm", "en\\t0161.htm", "en\\t170.htm"})
        AddPlainFile(page, "<p>a page</p>");
    // The blanks around 160 are trimmed. 14700 has no page and 14800's page has a blank inside, so
    // neither line gives a token.
    AddPlainFile("hta1.txt",
                 CrLfLines({"14500, 160 ", "14600,0161", "14700,", "14800,16 2", "14900,170"}));
    LoadNarrativeSchedule();
    // An empty page or one with a blank would hide the tokens after it.
    EXPECT_EQ(FilledSlots(), (Slots{{4500, "ha160 "}, {4600, "ha0161 "}, {4900, "ha170 "}}));
    EXPECT_TRUE(fileStore.damagedFiles.isEmpty());
}

// A step into the tenth of a page the language lacks would tell of it at every crossing; the
// schedule is told as damaged once, after loading.
TEST_F(SchedulesTest, ANarrativePageTheLanguageLacksIsDroppedAndItsScheduleNoted) {
    // Pages are looked up only under the chosen language. So 161, present only in English, is
    // dropped like the missing 999, and hta1.txt is listed once for both lines.
    atlasValues.language = "de";
    AddPlainFile("en\\t161.htm", "<p>a page</p>");
    AddPlainFile("de\\t160.htm", "<p>eine Seite</p>");
    AddPlainFile("hta1.txt", CrLfLines({"14500,160", "14600,161", "14700,999"}));
    LoadNarrativeSchedule();
    EXPECT_EQ(FilledSlots(), (Slots{{4500, "ha160 "}}));
    EXPECT_EQ(fileStore.damagedFiles, QByteArrayList{"hta1.txt"});
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(SchedulesTest, YearPagesFollowTheBoundaries) {
    BuildYearPages();
    const struct {
        const char* name;
        qint64 year;
        QByteArray page;
    } cases[] = {
        {"before the first year", 999, ""},
        {"first year", 1000, "t150.htm"},
        {"whole boundary is its page's last year", 1081, "t150.htm"},
        {"after a whole boundary", 1082, "t151.htm"},
        {"fraction ends its page at the next year", 1350, "t153.htm"},
        {"after a fraction", 1351, "t154.htm"},
        {"last date shown", 2003, "t176.htm"},
        {"last year filled", 2033, "t181.htm"},
        {"after the last year", 2034, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(atlas.yearPage[c.year], c.page) << c.name;

    // The first year of each page from t150 to t181. The loop checks that this year maps to its
    // page and the year before it to the previous page; for example 1082 gives t151 and 1081 gives
    // t150, so no year between two pages is left without one.
    const qint64 firstYears[] = {1000, 1082, 1181, 1266, 1351, 1420, 1474, 1519, 1582, 1644, 1686,
                                 1715, 1790, 1795, 1804, 1814, 1834, 1858, 1887, 1916, 1921, 1925,
                                 1941, 1950, 1980, 1994, 1997, 2006, 2016, 2021, 2026, 2031};
    qint64 page = 150;
    for (qint64 year : firstYears) {
        EXPECT_EQ(atlas.yearPage[year], "t" + QByteArray::number(page) + ".htm") << year;
        if (page > 150) {
            EXPECT_EQ(atlas.yearPage[year - 1], "t" + QByteArray::number(page - 1) + ".htm")
                << year;
        }
        ++page;
    }
}

TEST_F(SchedulesTest, OneSlotHoldsTheTokensInLoadingOrder) {
    atlasValues.language = "en";
    // Every file dates something at 14500, in an order unlike the loading order.
    AddPlainFile("hta1.txt", CrLfLines({"14500,160"}));
    AddPlainFile("en\\t160.htm", "<p>a page</p>");
    AddPlainFile("head1.txt", CrLfLines({"14500:305"}));
    AddPlainFile("dnam1.txt", CrLfLines({"1:i14500"}));
    AddPlainFile("cnam1.txt", CrLfLines({"1:14500,p1"}));
    AddPlainFile("en\\places.mit", CrLfLines({"places", "1:Town", "1 1 1 1 0 0 2 2 5 10 20", ""}));
    AddPlainFile("en\\cities.mit", CrLfLines({"1 1 14500 20400", "City", ""}));
    LoadTextTables();
    // The slot lists cities, click names, place names, headlines and narrative in that order,
    // whatever order the files were registered in; hd6 again comes from 305.
    EXPECT_EQ(FilledSlots(), (Slots{{4500, "cc1 zc1:0,1 ni1 hd6 ha160 "}}));
    EXPECT_EQ(atlas.places[1]->evodata, "i14500");
    // 1500 falls between the first years 1474 and 1519, so it shows page t156.
    EXPECT_EQ(atlas.yearPage[1500], "t156.htm");
    EXPECT_TRUE(AtEnd());
    EXPECT_EQ(messages.messages.size(), 5);  // the language files that this test leaves out
}

}  // namespace
