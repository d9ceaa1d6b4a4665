/*
 * Tests the atlas tables: their sizes and zeroed contents after a reset, bounds checks that throw
 * TableIndexError with a message naming the table and its range, the null results of RecordAt,
 * zonetype::set, and the version counter that a Table changes on every access that could write.
 * The fixture resets the tables, the atlas values and the view state before each test, so no test
 * sees another's writes.
 */
#include "data/atlastables.h"
#include "data/atlasvalues.h"
#include "data/viewstate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace {

class AtlasTablesTest : public testing::Test {
protected:
    void SetUp() override {
        ResetAtlasTables();
        ResetAtlasValues();
        ResetViewState();
    }
};

TEST_F(AtlasTablesTest, FreshTablesHaveTheirCapacitiesAndZeroValues) {
    // Each size is one more than the last valid index, because indexes run from 0 up to the
    // capacity; palette, for example, covers 0..256 and so has 257 entries.
    EXPECT_EQ(atlas.palette.size(), 257);
    EXPECT_EQ(atlas.timeline.size(), 50001);
    EXPECT_EQ(atlas.pointSeeds.size(), 150001);
    EXPECT_EQ(atlas.activeBorders.size(), 20001);
    EXPECT_EQ(atlas.borderBoxes.size(), 25001);
    EXPECT_EQ(atlas.activePoints.size(), 30001);
    EXPECT_EQ(atlas.pointDirty.size(), atlas.activePoints.size());
    EXPECT_EQ(atlas.repaintBoxes.size(), 10001);
    EXPECT_EQ(atlas.places.size(), 10001);
    EXPECT_EQ(atlas.clickNames.size(), 1001);
    EXPECT_EQ(atlas.yearPage.size(), 2101);
    EXPECT_EQ(atlas.regionBoxes.size(), 51);
    EXPECT_EQ(atlas.zoomTable.size(), 31);
    EXPECT_EQ(atlas.bannerFade.size(), 11);

    // !v works for numbers, booleans and shared pointers alike; the timeline of QByteArray texts
    // is checked separately with isEmpty.
    auto allZero = [](const auto& table) {
        return std::all_of(table.begin(), table.end(), [](const auto& v) { return !v; });
    };
    EXPECT_TRUE(allZero(atlas.palette));
    EXPECT_TRUE(allZero(atlas.borderDirty));
    EXPECT_TRUE(allZero(atlas.pointDirty));
    EXPECT_TRUE(allZero(atlas.places));
    EXPECT_TRUE(allZero(atlas.euMembers));
    EXPECT_TRUE(allZero(atlas.borderBoxes));
    EXPECT_TRUE(std::all_of(atlas.timeline.begin(), atlas.timeline.end(),
                            [](const QByteArray& s) { return s.isEmpty(); }));

    EXPECT_EQ(atlasValues.language, "en");
    EXPECT_EQ(view.rotationCos, 1.0);
    EXPECT_EQ(view.rotationSin, 0.0);
}

TEST_F(AtlasTablesTest, LastIndexIsValidAndOneBeyondThrows) {
    // Writing at the last index checks that it is in range for writes as well as for reads.
    atlas.timeline[50000] = "bi1 ";
    atlas.palette[256] = 0x123456;
    atlas.pointDirty[30000] = true;
    EXPECT_EQ(atlas.timeline[50000], "bi1 ");
    // One index past the end, and any index below zero, throw instead of reaching memory outside
    // the table.
    EXPECT_THROW(atlas.timeline[50001], TableIndexError);
    EXPECT_THROW(atlas.palette[-1], TableIndexError);
    EXPECT_THROW(atlas.activeBorders[20001], TableIndexError);
    EXPECT_THROW(atlas.pointSeeds[150001], TableIndexError);
}

TEST_F(AtlasTablesTest, TheErrorNamesTableAndIndex) {
    try {
        // The result is discarded; only the throw is under test.
        atlas.palette[257];
        FAIL() << "no error";
    } catch (const TableIndexError& error) {
        // The message gives the bad index, the table's name and its valid range.
        EXPECT_STREQ(error.what(), "index 257 outside palette(0..256)");
    }
}

TEST_F(AtlasTablesTest, ResetForgetsWhatATestWrote) {
    atlas.places[1] = std::make_shared<placetype>();
    atlas.timeline[7] = "cc1 ";
    // This reset is called within the test, after the fixture's own reset, to show that it clears
    // both records and texts.
    ResetAtlasTables();
    EXPECT_EQ(atlas.places[1], nullptr);
    EXPECT_TRUE(atlas.timeline[7].isEmpty());
}

TEST_F(AtlasTablesTest, RecordAtChecksTheReference) {
    atlas.places[3] = std::make_shared<placetype>();
    atlas.places[3]->name = "Rome";
    ASSERT_NE(RecordAt(atlas.places, 3), nullptr);
    EXPECT_EQ(RecordAt(atlas.places, 3)->name, "Rome");
    // An empty slot, such as 0 or 4 here, gives nullptr, and so do indexes outside 0..10000,
    // without throwing.
    EXPECT_EQ(RecordAt(atlas.places, 0), nullptr);
    EXPECT_EQ(RecordAt(atlas.places, 4), nullptr);
    EXPECT_EQ(RecordAt(atlas.places, 10001), nullptr);
    EXPECT_EQ(RecordAt(atlas.places, -1), nullptr);
}

// a.set(a) checks that copying a zone from itself keeps its four values.
TEST(ZoneTypeTest, SetCopiesTheFourEdgesAndLeavesTheArgument) {
    zonetype a{1, 2, 3, 4};
    zonetype b{5, 6, 7, 8};
    a.set(b);
    EXPECT_EQ(a, (zonetype{5, 6, 7, 8}));
    EXPECT_EQ(b, (zonetype{5, 6, 7, 8}));
    a.set(a);
    EXPECT_EQ(a, (zonetype{5, 6, 7, 8}));
}

}  // namespace

// A table of texts gets a new version from every access that could write and from every move,
// and keeps it through reads.
TEST_F(AtlasTablesTest, ATextTableHasANewVersionAfterEveryWayToWrite) {
    using Texts = Table<QByteArray, 3>;
    // Two tables of three texts, each with its own version from the start.
    Texts table("texts");
    Texts other("other");
    // Each way writes to table, some of them through other; afterwards the table's version must
    // differ both from its own earlier version and from other's.
    const struct {
        const char* name;
        void (*write)(Texts& table, Texts& other);
    } ways[] = {
        {"operator[]", [](Texts& t, Texts&) { t[1] = "a"; }},
        {"begin", [](Texts& t, Texts&) { *t.begin() = "b"; }},
        {"end", [](Texts& t, Texts&) { t.end()[-1] = "c"; }},
        {"range for",
         [](Texts& t, Texts&) {
             for (QByteArray& text : t)
                 text.clear();
         }},
        {"moved in", [](Texts& t, Texts& o) { t = std::move(o); }},
        {"moved out", [](Texts& t, Texts& o) { o = std::move(t); }},
        {"swapped", [](Texts& t, Texts& o) { std::swap(t, o); }},
    };
    // Both tables run through every way in turn, so each way starts from the versions the previous
    // way left.
    for (const auto& way : ways) {
        const quint64 before = table.Version();
        const quint64 otherBefore = other.Version();
        EXPECT_NE(before, otherBefore) << way.name;
        way.write(table, other);
        EXPECT_NE(table.Version(), before) << way.name;
        // After a move or a swap, the table must not simply carry over the other table's version.
        EXPECT_NE(table.Version(), otherBefore) << way.name << ": not the other's version";
    }
    const quint64 read = table.Version();
    // Reads go through a const reference, so the const operator[] and the const begin and end are
    // called, and these must keep the version.
    const Texts& constant = table;
    EXPECT_TRUE(constant[1].isEmpty());
    EXPECT_EQ(std::count(constant.begin(), constant.end(), QByteArray("x")), 0);
    EXPECT_EQ(table.Version(), read) << "reads keep the version";
}
