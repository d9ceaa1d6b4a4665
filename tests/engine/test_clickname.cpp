/*
 * Tests the markup ClickNameText applies to a name and how SetClickName fills a click-name record
 * from a place (positive reference) or a person (negative reference). The fixture resets the
 * shared atlas tables and puts one click name at slot 4, a place at slot 3 and a person at slot 2,
 * so every result is read back from slot 4. The tables are global, so a case loop that must start
 * clean calls SetUp again itself.
 */
#include "data/atlastables.h"
#include "engine/clickname.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace {

// Pins the rules at a "]": after a hyphen the break vanishes, and the hyphen goes with it when a
// lower-case letter follows, Greek as well as Latin; with a blank between hyphen and break, the
// break becomes a second blank. Example: "^Ven^ice" loses its leading caret, then the next caret
// hides "ice", giving "Ven".
TEST(ClickNameText, AppliesTheClickNameMarkup) {
    const struct {
        const char* what;
        const char* name;
        const char* shown;
    } cases[] = {
        {"plain name", "Venice", "Venice"},
        {"hidden text after a later caret", "Venice^Republic", "Venice"},
        {"leading caret dropped", "^Venice", "Venice"},
        {"leading caret and a later one", "^Ven^ice", "Ven"},
        {"line break becomes a blank", "Holy]Empire", "Holy Empire"},
        {"a hyphen of its own stays before a capital", "Austria-]Hungary", "Austria-Hungary"},
        {"a word broken at the line's end is whole", "Militär-]grenze", "Militärgrenze"},
        {"a Greek word broken likewise", "Αυστρο-]ουγγαρία", "Αυστροουγγαρία"},
        {"a hyphen and a blank before a break", "Alpen- ]vorland", "Alpen-  vorland"},
        {"a break after a final hyphen", "Ost-]", "Ost-"},
        {"leading colon kept", ":Rome", ":Rome"},
        {"caret right after a leading caret", "^^X", ""},
        {"empty", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClickNameText(c.name), QByteArray(c.shown)) << c.what;
}

// Slot 4 starts as "before" so a call that changes nothing can be seen. The place shows as "Lan"
// because its caret hides the later break too.
class SetClickNameTest : public testing::Test {
protected:
    void SetUp() override {
        ResetAtlasTables();
        atlas.clickNames[4] = std::make_shared<clicknametype>();
        atlas.clickNames[4]->name = "before";
        atlas.places[3] = std::make_shared<placetype>();
        atlas.places[3]->name = "Lan^gue]doc";
        atlas.people[2] = std::make_shared<peopletype>();
        atlas.people[2]->name = "^Otto]the Great";
    }
    // Slot 4 is the only click name the fixture creates.
    static QByteArray Name() { return atlas.clickNames[4]->name; }
};

// Both sources go through the same markup: "^Otto]the Great" loses the leading caret and turns the
// break into a blank.
TEST_F(SetClickNameTest, APositiveReferenceNamesAPlaceAndANegativeOneAPerson) {
    SetClickName(4, 3);
    EXPECT_EQ(Name(), "Lan");
    SetClickName(4, -2);
    EXPECT_EQ(Name(), "Otto the Great");
}

// Reference 0 counts on the people's side, 7 and -9 name empty slots, 10001 and -5001 lie past the
// tables, and the most negative qint64 has no positive negation; every one must leave "before" in
// place.
TEST_F(SetClickNameTest, AReferenceWithoutARecordChangesNothing) {
    const struct {
        const char* what;
        qint64 index;
        qint64 ref;
    } cases[] = {
        {"person 0", 4, 0},
        {"empty place slot", 4, 7},
        {"empty person slot", 4, -9},
        {"beyond the places", 4, 10001},
        {"beyond the people", 4, -5001},
        {"the most negative reference", 4, std::numeric_limits<qint64>::min()},
    };
    for (const auto& c : cases) {
        SetClickName(c.index, c.ref);
        EXPECT_EQ(Name(), "before") << c.what;
    }
}

// A click name made once is kept for the next time; a name it was made from that changed in any
// way makes it anew.
TEST_F(SetClickNameTest, AChangedNameIsMadeAgain) {
    // An in-place edit of one byte keeps the same record and the same length ("Lan" becomes
    // "Man"), so only a comparison of the text itself notices it. Overwriting the click name
    // leaves its source unchanged, yet the call still writes "Lan" again.
    const struct {
        const char* what;
        void (*edit)();
        const char* shown;
    } cases[] = {
        {"nothing changed", [] {}, "Lan"},
        {"the place renamed", [] { atlas.places[3]->name = "Gaul"; }, "Gaul"},
        {"the place's name edited in place", [] { atlas.places[3]->name[0] = 'M'; }, "Man"},
        {"the place replaced",
         [] {
             atlas.places[3] = std::make_shared<placetype>();
             atlas.places[3]->name = "Rus";
         },
         "Rus"},
        {"the click name overwritten", [] { atlas.clickNames[4]->name = "x"; }, "Lan"},
        {"the name emptied", [] { atlas.places[3]->name.clear(); }, ""},
    };
    for (const auto& c : cases) {
        // Each edit changes the shared tables, so every case starts from a fresh fixture.
        SetUp();
        SetClickName(4, 3);
        ASSERT_EQ(Name(), "Lan") << c.what;
        c.edit();
        SetClickName(4, 3);
        EXPECT_EQ(Name(), c.shown) << c.what;
    }
}

// Slot 5 is empty, -1 and 1001 lie outside the table; none of them creates a record or touches
// slot 4.
TEST_F(SetClickNameTest, AnIndexWithoutAClickNameIsSkipped) {
    SetClickName(5, 3);
    SetClickName(-1, 3);
    SetClickName(1001, 3);
    EXPECT_EQ(atlas.clickNames[5], nullptr);
    EXPECT_EQ(Name(), "before");
}

}  // namespace
