/*
 * Tests the rows that QueryRows lists for each query kind, the principal-date text, the date a
 * location jump moves to, and the parsing of a box cell. Record dates are codes in tenths of a
 * year, so the fixture's atlas range 1000 to 2003 covers codes 10000 to 20030. Place 1 supplies
 * the box shown in people rows.
 */
#include "dialog/querylist.h"

#include "data/atlastables.h"
#include "data/viewstate.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class QueryListTest : public testing::Test {
protected:
    void SetUp() override {
        ResetAtlasTables();
        ResetViewState();
        view.minDate = 1000.0;
        view.maxDate = 2003.0;
        Place(1, "Land", -12.7, 3.5, 100.2, 200.9, 10001, 20030);
    }
    static void Place(qint64 i, const char* name, double x1, double y1, double x2, double y2,
                      qint64 d1, qint64 d2) {
        // Each field is set by name so a test gives only a place's box, name and date codes.
        auto p = std::make_shared<placetype>();
        p->name = name, p->x1 = x1, p->y1 = y1, p->x2 = x2, p->y2 = y2;
        p->date1 = d1, p->date2 = d2, p->descriptor = "<b>d</b>";
        atlas.places[i] = p;
    }
    static void Person(qint64 i, const char* name, qint64 d1, qint64 d2, qint64 place = 1) {
        // The place defaults to 1, the fixture's place, so a person has a box unless a test names
        // another place.
        atlas.people[i] = std::make_shared<peopletype>(peopletype{name, place, d1, d2, "desc"});
    }
    static void Event(qint64 i, const char* name, qint64 d1, qint64 d2) {
        atlas.events[i] = std::make_shared<eventtype>(eventtype{name, 1, d1, d2, "ev"});
    }
    static void City(qint64 i, const char* name, double x, double y, qint64 d1, qint64 d2) {
        atlas.cities[i] = std::make_shared<citiestype>(citiestype{x, y, d1, d2, name, "c"});
    }
    // The first cell of each row is the name, which is what most checks compare.
    static QStringList Names(const std::vector<QStringList>& rows) {
        QStringList names;
        for (const QStringList& r : rows)
            names.append(r[0]);
        return names;
    }
};

TEST_F(QueryListTest, WhoFiltersByTheAtlasRangeAndEndsAtAGap) {
    // "^" and "]" in a name are shown as spaces. An end code of exactly 10000 is left out, while
    // 10001 is kept.
    Person(1, "A^b]]c", 10500, 10600);
    Person(2, "ended at 10000", 9000, 10000);
    Person(3, "ended at 10001", 9000, 10001);
    Person(4, "^hidden", 10500, 10600);
    Person(5, "no place", 10500, 10600, 7);
    // There is no person 6, so person 7 is never reached.
    Person(7, "after the gap", 10500, 10600);
    const std::vector<QStringList> rows = QueryRows(int(QueryKind::Who));
    EXPECT_EQ(Names(rows), (QStringList{"A b  c", "ended at 10001"}));
    ASSERT_EQ(rows[0].size(), 5);
    EXPECT_EQ(rows[0][1], "10500");
    EXPECT_EQ(rows[0][2], "10600");
    // The place's -12.7, 3.5, 100.2, 200.9 are truncated toward zero.
    EXPECT_EQ(rows[0][3], "-12 3 100 200") << "the place's box, cut toward zero";
    EXPECT_EQ(rows[0][4], "desc");
}

TEST_F(QueryListTest, WhenLeavesOutWhatStartsAtTheLatestDate) {
    // An event starting at code 20030, the atlas end, is left out, while 20029 is kept.
    Event(1, "starts at 20030", 20030, 20040);
    Event(2, "starts at 20029", 20029, 20040);
    EXPECT_EQ(Names(QueryRows(int(QueryKind::When))), QStringList{"starts at 20029"});
}

TEST_F(QueryListTest, WhereListsPlacesThenCitiesWhateverTheirDates) {
    Place(2, "^hidden place", 0, 0, 1, 1, 10500, 10600);
    Place(4, "after a gap", 0, 0, 1, 1, 10500, 10600);
    City(1, "Zed", 12.9, 7.5, 1, 2);
    City(2, "Alpha", 3.2, 0, 30000, 30001);
    const std::vector<QStringList> rows = QueryRows(int(QueryKind::Where));
    EXPECT_EQ(Names(rows), (QStringList{"Land", "Zed", "Alpha"}));
    // The city at (12.9, 7.5) gets a box 5 units either side: 7.9, 2.5, 17.9, 12.5, each
    // truncated.
    EXPECT_EQ(rows[1][3], "7 2 17 12");
    // 3.2 - 5 = -1.8 is truncated toward zero to -1.
    EXPECT_EQ(rows[2][3].section(' ', 0, 0), "-1");
    // Kinds outside the three defined ones yield no rows.
    EXPECT_TRUE(QueryRows(-1).empty());
    EXPECT_TRUE(QueryRows(3).empty());
}

TEST_F(QueryListTest, PrincipalDates) {
    struct Case {
        const char* name;
        qint64 s, e;
        const char* text;
    };
    // Years are codes divided by ten and truncated: 20227 gives 2022. An end of 21000 is open, an
    // end of 20999 is not, and the start 10000 is treated as no start.
    const Case cases[] = {
        {"start and open end", 15000, 21000, "1500 onward"},
        {"no start, open end", 10000, 21000, "---"},
        {"an end after the atlas's end", 19312, 20227, "1931 - 2022"},
        {"the last end before the open end", 15000, 20999, "1500 - 2099"},
        {"start and a later end", 15000, 15500, "1500 - 1550"},
        {"start and end in one year", 15003, 15007, "1500"},
        {"no start, an end year", 10000, 15500, "1550"},
        {"no start, end in the first year", 10000, 10005, ""},
        {"just above the first date", 10003, 10008, "1000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PrincipalDates(c.s, c.e, " onward"), c.text);
    }
    // With an open end, the suffix follows the start year, so an empty suffix leaves the year
    // alone.
    EXPECT_EQ(PrincipalDates(15000, 21000, ""), "1500") << "an empty suffix";
}

TEST_F(QueryListTest, LocationDateMovesUnlessTheSpanIsWhole) {
    EXPECT_FALSE(LocationDateTarget(1000.0, 2100.0));
    // Only the span 1000 to 2100 is left unmoved; otherwise the target is the midpoint, for
    // example (1000 + 2099.9) / 2 = 1549.95.
    EXPECT_DOUBLE_EQ(*LocationDateTarget(1000.0, 2099.9), 1549.95);
    EXPECT_DOUBLE_EQ(*LocationDateTarget(1000.1, 2010.0), 1505.05);
    EXPECT_DOUBLE_EQ(*LocationDateTarget(1000.0, 2009.8), 1504.9);
    EXPECT_DOUBLE_EQ(*LocationDateTarget(1500.0, 1500.0), 1500.0);
}

TEST_F(QueryListTest, MapBoxCells) {
    const MapBox box = ParseMapBox("7 -2 17 12");
    EXPECT_EQ(box.x1, 7);
    EXPECT_EQ(box.y1, -2);
    EXPECT_EQ(box.x2, 17);
    EXPECT_EQ(box.y2, 12);
    // A cell with fewer than four numbers leaves the missing fields 0.
    EXPECT_EQ(ParseMapBox("5").x2, 0);
}

}  // namespace
