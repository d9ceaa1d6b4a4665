/*
 * Tests the geometry parsed from the atlas tables by id: border and geographic polylines, area
 * seeds and water seeds. The fixture resets the tables and the parsed results before and after
 * each test, so that no parse carries into another test. The last test checks that a text
 * rewritten, edited in place or reset is parsed again.
 */
#include "engine/parsedgeometry.h"

#include "data/atlastables.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <vector>

// Printers, so that a failure reads as numbers.
void PrintTo(const MapPoint& p, std::ostream* out) {
    *out << "(" << p.x << ", " << p.y << ")";
}
void PrintTo(const SeedPoint& s, std::ostream* out) {
    *out << "(" << s.x << ", " << s.y << ", " << s.size << ")";
}

namespace {

class ParsedGeometryTest : public testing::Test {
protected:
    void SetUp() override {
        ResetAtlasTables();
        ResetParsedGeometry();
    }
    // Resetting after the test as well keeps parsed results from reaching later tests in the same
    // binary.
    void TearDown() override { SetUp(); }
};

// Points are x,y items between blanks, with both numbers read by ParseInt. A negative border id
// reads the same polyline as its positive one.
TEST_F(ParsedGeometryTest, PolylinesReadAsParseIntReadsThem) {
    struct Case {
        const char* name;
        QByteArray text;
        std::vector<MapPoint> points;
    };
    const std::vector<Case> cases = {
        {"two points", "10,20 30,-40", {{10, 20}, {30, -40}}},
        {"digits at the end count", "x3,y-4", {{3, 4}}},  // a sign counts only in front
        {"y is all the text after the first comma", "1,2,3", {{1, 3}}},
        {"an item without a comma is no point", "5,6 7 8,9", {{5, 6}, {8, 9}}},
        {"doubled and trailing blanks add nothing", "5,6  8,9 ", {{5, 6}, {8, 9}}},
        {"empty", "", {}},
    };
    for (const Case& c : cases) {
        atlas.borderPath[3] = c.text;
        atlas.geoPath[3] = c.text;
        EXPECT_EQ(BorderPoints(3), c.points) << c.name;
        EXPECT_EQ(BorderPoints(-3), c.points) << c.name;
        EXPECT_EQ(GeoPoints(3), c.points) << c.name;
    }
}

TEST_F(ParsedGeometryTest, SeedsFollowTheFirstColon) {
    // The text after the first colon holds x,y,size triples. 4,5 has too few numbers and is
    // skipped, and 6,7,-8,99 keeps only its first three.
    atlas.pointSeeds[9] = "9: 1,2,3 4,5 6,7,-8,99 x:10,11,12";
    EXPECT_EQ(AreaSeeds(9), (std::vector<SeedPoint>{{1, 2, 3}, {6, 7, -8}, {10, 11, 12}}));
    atlas.pointSeeds[9] = "no colon 1,2,3";
    EXPECT_TRUE(AreaSeeds(9).empty());
}

// Empty text, a single character or no colon mark the end of the seeds, while an entry with a
// colon but only two numbers is malformed.
TEST_F(ParsedGeometryTest, WaterSeedEntries) {
    struct Case {
        const char* name;
        QByteArray text;
        WaterSeed::Kind kind;
    };
    const std::vector<Case> cases = {
        {"sea", "3:10,20,5", WaterSeed::Seed},
        {"empty", "", WaterSeed::End},
        {"one character", ":", WaterSeed::End},
        {"no colon", "10,20,5", WaterSeed::End},
        {"two numbers", "3:10,20", WaterSeed::Malformed},
    };
    for (const Case& c : cases) {
        atlas.waterSeeds[4] = c.text;
        EXPECT_EQ(WaterSeedAt(4).kind, c.kind) << c.name;
    }
    atlas.waterSeeds[4] = "4:7,8,-2";
    EXPECT_EQ(WaterSeedAt(4).seed, (SeedPoint{7, 8, -2}));
}

// Ids past the end of each table, and a negative geographic id, give no geometry. The most
// negative qint64 cannot be negated, so it tests the handling of the border id's sign at its
// limit.
TEST_F(ParsedGeometryTest, ReferencesOutsideTheTablesHaveNoGeometry) {
    EXPECT_TRUE(BorderPoints(50001).empty());
    EXPECT_TRUE(BorderPoints(-50001).empty());
    EXPECT_TRUE(BorderPoints(std::numeric_limits<qint64>::min()).empty());
    EXPECT_TRUE(GeoPoints(-1).empty());
    EXPECT_TRUE(AreaSeeds(150001).empty());
    EXPECT_EQ(WaterSeedAt(10001).kind, WaterSeed::End);
}

TEST_F(ParsedGeometryTest, ARewrittenEntryIsParsedAgain) {
    atlas.borderPath[1] = "1,1 2,2";
    ASSERT_EQ(BorderPoints(1).size(), 2u);
    atlas.borderPath[1] = "1,1 2,2 3,3";
    EXPECT_EQ(BorderPoints(1).size(), 3u);
    atlas.borderPath[1].replace(0, 1, "7");  // changed in place
    EXPECT_EQ(BorderPoints(1).front(), (MapPoint{7, 1}));
    ResetAtlasTables();
    EXPECT_TRUE(BorderPoints(1).empty());
}

}  // namespace
