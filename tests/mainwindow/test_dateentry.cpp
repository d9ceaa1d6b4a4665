// The date field's editing rules, without a window.

#include "mainwindow/dateentry.h"

#include <gtest/gtest.h>

namespace {

// Each key reaches DateFieldKey as a one-character string, and these named codes stand for the
// non-printing keys that the table exercises; any other single character is typed text.
const QString enter(QChar(3));
const QString end(QChar(4));
const QString backspace(QChar(8));
const QString returnKey(QChar(13));
const QString esc(QChar(27));
const QString left(QChar(28));
const QString right(QChar(29));
const QString del(QChar(127));

// One row of the table holds the field's text and caret before the key, the text and caret that
// DateFieldKey must leave, and the two flags it must return.
struct KeyCase {
    const char* name;
    const char* text;
    qsizetype caret;
    QString key;
    const char* resultText;
    qsizetype resultCaret;
    bool taken;
    bool commit;
};

TEST(DateEntryTest, KeysFollowTheTable) {
    const KeyCase cases[] = {
        {"a second point is refused", "1830.9", 2, ".", "1830.9", 2, false, false},
        {"a digit after the tenth is refused", "1830.9", 6, "5", "1830.9", 6, false, false},
        {"a fifth character before the point is refused", "1830.9", 3, "5", "1830.9", 3, false,
         false},
        {"seven characters refuse a digit", "1234567", 7, "1", "1234567", 7, false, false},
        {"seven characters refuse the point", "1234567", 3, ".", "1234567", 3, false, false},
        {"a digit inserted before the point", "183.5", 2, "7", "1873.5", 3, true, false},
        {"the point after four digits", "1830", 4, ".", "1830.", 5, true, false},
        {"the tenth appended after the point", "1830.", 5, "5", "1830.5", 6, true, false},
        {"the point splits the digits", "1830", 2, ".", "18.30", 3, true, false},
        {"a fifth digit without a point is inserted", "1830", 4, "1", "18301", 5, true, false},
        {"a sixth digit without a point is appended", "18301", 1, "2", "183012", 2, true, false},
        {"a caret past the end inserts at the end", "1830", 9, ".", "1830.", 5, true, false},
        {"Return commits", "1900.5", 6, returnKey, "1900.5", 6, true, true},
        {"Enter commits", "1900.5", 6, enter, "1900.5", 6, true, true},
        {"End", "1830.9", 0, end, "1830.9", 6, true, false},
        {"Backspace", "1830.9", 6, backspace, "1830.", 5, true, false},
        {"Backspace at 0 changes nothing", "1830.9", 0, backspace, "1830.9", 0, true, false},
        {"Esc restores the text of the focus", "", 0, esc, "1830.9", 6, true, false},
        {"left at 0 stays", "1830.9", 0, left, "1830.9", 0, true, false},
        {"left", "1830.9", 4, left, "1830.9", 3, true, false},
        {"right at the end stays", "1830.9", 6, right, "1830.9", 6, true, false},
        {"right past a caret beyond the end", "1830.9", 9, right, "1830.9", 6, true, false},
        {"Delete clears the whole text", "1830.9", 2, del, "", 0, true, false},
        {"any other key is taken and does nothing", "1830.9", 2, "a", "1830.9", 2, true, false},
    };
    // SCOPED_TRACE puts the row's name on any failure, so one broken row is reported by name while
    // the other rows still run.
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        QString text = QString::fromLatin1(c.text);
        qsizetype caret = c.caret;
        // The text and caret are edited in place through references, and the fixed "1830.9" is
        // what Esc brings back; in the Esc row the text goes from empty to "1830.9" and the caret
        // goes to its end, 6.
        const DateKeyResult r = DateFieldKey(text, caret, QStringLiteral("1830.9"), c.key);
        EXPECT_EQ(text.toStdString(), c.resultText);
        EXPECT_EQ(caret, c.resultCaret);
        EXPECT_EQ(r.taken, c.taken);
        EXPECT_EQ(r.commit, c.commit);
    }
}

TEST(DateEntryTest, ValueAndCaret) {
    // An empty text and a lone point both read as 0.
    EXPECT_EQ(DateFieldValue(""), 0.0);
    EXPECT_EQ(DateFieldValue("."), 0.0);
    EXPECT_EQ(DateFieldValue("1830.9"), 1830.9);
    EXPECT_EQ(DateFieldValue("1500"), 1500.0);
    // Caret x positions, where only the first three fall within the text; the rest are 9999 so
    // they lie far past any pointer.
    const std::array<int, 11> xs{8, 18, 28, 9999, 9999, 9999, 9999, 9999, 9999, 9999, 9999};
    // 13 is 5 from both 8 and 18, so the tie resolves to position 0, while 14 is 4 from 18 and 6
    // from 8; -5 falls before the first position and still gives 0.
    EXPECT_EQ(NearestCaret(xs, 13), 0) << "a tie goes to the lower position";
    EXPECT_EQ(NearestCaret(xs, 14), 1);
    EXPECT_EQ(NearestCaret(xs, 59), 2) << "positions beyond the text are never nearest";
    EXPECT_EQ(NearestCaret(xs, -5), 0);
}

}  // namespace
