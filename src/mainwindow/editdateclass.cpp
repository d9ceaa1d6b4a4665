#include "mainwindow/editdateclass.h"

#include "platform/graphics.h"

namespace {

constexpr int textLeft = 8;
constexpr int beyondText = 9999;
constexpr double yearSize = 18;
constexpr double tenthsSize = 10;

}  // namespace

EditDateClass::EditDateClass(QWidget* parent) : Canvas(parent) {
    onPaint = [this](Graphics& g) { Event_Paint(g); };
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
    if (!editfocus && !EditText.contains(QLatin1Char('.'))) EditText += QStringLiteral(".0");

    auto widthOf = [&](qsizetype characters) {
        return int(g.TextWidth(EditText.left(characters)));
    };
    for (qsizetype i = 0; i < qsizetype(insertx.size()); ++i)
        insertx[i] = i <= EditText.size() ? textLeft + widthOf(i) : beyondText;
    const int caretX = textLeft + widthOf(std::min(insertionpoint, EditText.size()));

    const qsizetype point = EditText.indexOf(QLatin1Char('.'));
    const QString lead = point < 0 ? EditText : EditText.left(point + 1);
    const QString tail = point < 0 ? QString() : EditText.mid(point + 1);
    const int leadWidth = int(g.TextWidth(lead));
    const int ascent = int(g.TextAscent());
    g.DrawText(lead, textLeft, 17);
    g.SetTextSize(tenthsSize);
    g.DrawText(tail, textLeft + leadWidth, 13);
    if (editfocus) g.DrawLine(caretX, 18, caretX, 19 - ascent);
}
