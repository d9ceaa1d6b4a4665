/*
 * Implements the date field as a self-drawn canvas whose callbacks the constructor routes to its
 * handlers. Gaining focus saves the text for Esc, and keys go through DateFieldKey. A commit moves
 * the focus away and runs the focus-loss step, which restores the saved text for a date outside
 * minDate..maxDate, before it moves the map. Each paint rebuilds insertx, against which presses
 * place the caret.
 */
#include "mainwindow/editdateclass.h"

#include "data/viewstate.h"
#include "engine/mapstate.h"
#include "mainwindow/dateentry.h"
#include "mainwindow/mainwindowvalues.h"
#include "platform/clock.h"
#include "platform/graphics.h"

#include <cmath>

namespace {

constexpr int textLeft = 8;
constexpr int beyondText = 9999;
constexpr double yearSize = 18;
constexpr double tenthsSize = 10;
constexpr double doubleClickMicroseconds = 500000;
constexpr double sameDate = 0.01;

}  // namespace

EditDateClass::EditDateClass(QWidget* parent) : Canvas(parent) {
    onPaint = [this](Graphics& g) { Event_Paint(g); };
    onMouseDown = [this](int x, int y) { return Event_MouseDown(x, y); };
    onKeyDown = [this](const QString& key) { return Event_KeyDown(key); };
    onGotFocus = [this] { Event_GotFocus(); };
    onLostFocus = [this] { Event_LostFocus(); };
}

// The platform has given the field the focus before the press arrives. Two presses within half a
// second clear the text.
bool EditDateClass::Event_MouseDown(int x, int) {
    if (!hasFocus()) setFocus();
    insertionpoint = NearestCaret(insertx, x);
    const double now = double(Microseconds());
    if (std::abs(now - lastclicktime) < doubleClickMicroseconds) {
        EditText.clear();
        insertionpoint = 0;
    }
    lastclicktime = now;
    if (editfocus) Invalidate();
    return false;
}

bool EditDateClass::Event_KeyDown(const QString& key) {
    const DateKeyResult result = DateFieldKey(EditText, insertionpoint, preedittext, key);
    if (!result.taken) return false;
    Invalidate();
    if (result.commit) Commit();
    return true;
}

void EditDateClass::Commit() {
    if (focusOnCommit) focusOnCommit->setFocus();
    // The focus-lost step runs before the value is read, also where the platform has not moved the
    // focus (a window that is not active).
    if (editfocus) Event_LostFocus();
    const double v = DateFieldValue(EditText);
    // The text is read after any restore, so an out-of-range entry compares the pre-edit text; a
    // difference of 0.01 or less, as between "1914.3" and a curDate of 1914.3, moves nothing.
    if (std::abs(v - view.curDate) > sameDate) {
        view.curDate = v;
        RefreshMapForDate();
    }
}

void EditDateClass::Event_GotFocus() {
    editfocus = true;
    BackColor = mainValues.speedTickOffColor;
    TextColor = mainValues.pressedColor;
    LineColor = mainValues.glyphColor;
    insertionpoint = EditText.size();
    preedittext = EditText;
    Invalidate();
}

void EditDateClass::Event_LostFocus() {
    // The flag makes the step run once per focus, whether the platform's focus loss or Commit
    // calls it first.
    if (!editfocus) return;
    const double v = DateFieldValue(EditText);
    if (v < view.minDate || v > view.maxDate) EditText = preedittext;
    BackColor = mainValues.stripBackColor;
    TextColor = mainValues.pressedColor;
    LineColor = mainValues.stripBackColor;
    editfocus = false;
    Invalidate();
}

void EditDateClass::Event_Open() {
    insertionpoint = EditText.size();
}

void EditDateClass::Event_Paint(Graphics& g) {
    g.SetForeColor(BackColor);
    g.FillRect(0, 1, g.Width(), g.Height() - 2);
    g.SetForeColor(LineColor);
    g.DrawRect(0, 0, g.Width(), g.Height());
    g.SetForeColor(TextColor);
    g.SetTextFont(QStringLiteral("Times"));
    g.SetTextSize(yearSize);
    // Unfocused, a whole year gets ".0" in the stored text itself, so "1914" reads "1914.0" from
    // then on.
    if (!editfocus && !EditText.contains(QLatin1Char('.'))) EditText += QStringLiteral(".0");

    auto widthOf = [&](qsizetype characters) {
        return int(g.TextWidth(EditText.left(characters)));
    };
    // Caret x of each prefix, measured at the year size; positions past the text get 9999, so
    // NearestCaret never picks them for a press inside the field.
    for (qsizetype i = 0; i < qsizetype(insertx.size()); ++i)
        insertx[i] = i <= EditText.size() ? textLeft + widthOf(i) : beyondText;
    const int caretX = textLeft + widthOf(std::min(insertionpoint, EditText.size()));

    const qsizetype point = EditText.indexOf(QLatin1Char('.'));
    const QString lead = point < 0 ? EditText : EditText.left(point + 1);
    const QString tail = point < 0 ? QString() : EditText.mid(point + 1);
    const int leadWidth = int(g.TextWidth(lead));
    // Ascent and lead width are read before the size drops to the tenths' size, so the caret spans
    // the large font and the tail starts right after the point.
    const int ascent = int(g.TextAscent());
    g.DrawText(lead, textLeft, 17);
    g.SetTextSize(tenthsSize);
    g.DrawText(tail, textLeft + leadWidth, 13);
    if (editfocus) g.DrawLine(caretX, 18, caretX, 19 - ascent);
}
