/*
 * Tests the change tokens of the timeline: how Token and ValueToken write "code id" and "code
 * id:old,new", how AppendToken files a token into a timeline slot by its date code, how
 * ForEachToken reads a slot back, and how SplitValueArgument splits a value argument.
 */
#include "data/atlastables.h"
#include "data/changetokens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ChangeTokensTest : public testing::Test {
protected:
    void SetUp() override { ResetAtlasTables(); }

    // Collects each token as "code|argument", so that a whole slot compares as one vector.
    static std::vector<std::string> Read(QByteArrayView slotText) {
        std::vector<std::string> tokens;
        ForEachToken(slotText, [&](const ChangeToken& t) {
            tokens.push_back(t.code.toByteArray().toStdString() + "|" +
                             t.argument.toByteArray().toStdString());
        });
        return tokens;
    }
};

TEST_F(ChangeTokensTest, BuildersWriteTheGrammar) {
    EXPECT_EQ(Token("bi", 5), "bi5");
    EXPECT_EQ(Token("eo", 12), "eo12");
    EXPECT_EQ(Token("bd", -3), "bd-3");
    EXPECT_EQ(ValueToken("pc", 7, "3", "5"), "pc7:3,5");
    EXPECT_EQ(ValueToken("zc", 4, "0", "12"), "zc4:0,12");
}

TEST_F(ChangeTokensTest, AppendFilesInTheSlotOfTheDateCodeInOrder) {
    // Date codes 10000..60000 map to slots 0..50000 by subtracting 10000, so 14500 lands in slot
    // 4500; tokens are appended in call order, each followed by one blank.
    EXPECT_TRUE(AppendToken(14500, "cc3"));
    EXPECT_TRUE(AppendToken(14500, "ni2"));
    EXPECT_TRUE(AppendToken(14500, "bi5"));
    EXPECT_TRUE(AppendToken(10000, "pi1:0,4"));
    EXPECT_TRUE(AppendToken(60000, "bo9"));
    EXPECT_EQ(atlas.timeline[4500], "cc3 ni2 bi5 ");
    EXPECT_EQ(atlas.timeline[0], "pi1:0,4 ");
    EXPECT_EQ(atlas.timeline[50000], "bo9 ");
}

TEST_F(ChangeTokensTest, ADateCodeOutsideTheIndexFilesNothing) {
    EXPECT_FALSE(AppendToken(0, "bi1"));  // an empty history entry reads as 0
    // 9999 and 60001 lie one beyond each end; after every failed append all slots are still empty.
    EXPECT_FALSE(AppendToken(9999, "bi1"));
    EXPECT_FALSE(AppendToken(60001, "bi1"));
    EXPECT_FALSE(AppendToken(-14000, "bi1"));
    for (const QByteArray& slot : atlas.timeline)
        EXPECT_TRUE(slot.isEmpty());
}

TEST_F(ChangeTokensTest, ReadingSplitsAtBlanksAndStopsAtAShortPiece) {
    EXPECT_EQ(Read(""), std::vector<std::string>{});
    EXPECT_EQ(Read("cc3 ni2 pc7:3,5 "), (std::vector<std::string>{"cc|3", "ni|2", "pc|7:3,5"}));
    // Two blanks in a row or a two-byte token hide what follows.
    EXPECT_EQ(Read("bi1  bi2 "), std::vector<std::string>{"bi|1"});
    EXPECT_EQ(Read("bi1 xy bi2 "), std::vector<std::string>{"bi|1"});
    // A last token without a trailing blank is still read.
    EXPECT_EQ(Read("bi1 bi2"), (std::vector<std::string>{"bi|1", "bi|2"}));
}

TEST_F(ChangeTokensTest, ValueArgumentsSplitIntoIdOldAndNew) {
    const ValueArgument a = SplitValueArgument("7:3,5");
    EXPECT_EQ(a.id, 7);
    EXPECT_EQ(a.oldValue, "3");
    EXPECT_EQ(a.newValue, "5");
    // The new value is kept as text, so a value such as "p13" survives unchanged.
    const ValueArgument b = SplitValueArgument("12:0,p13");
    EXPECT_EQ(b.id, 12);
    EXPECT_EQ(b.oldValue, "0");
    EXPECT_EQ(b.newValue, "p13");
    // Without a colon, the whole argument is the id and both values are empty.
    const ValueArgument c = SplitValueArgument("9");
    EXPECT_EQ(c.id, 9);
    EXPECT_TRUE(c.oldValue.isEmpty());
    EXPECT_TRUE(c.newValue.isEmpty());
}

}  // namespace
