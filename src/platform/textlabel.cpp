/*
 * Sets a label's text colour through its palette and makes fonts sized in whole pixels, never
 * below one.
 */
#include "platform/textlabel.h"

TextLabel::TextLabel(QWidget* parent) : QLabel(parent) {}

void TextLabel::SetTextColor(Color c) {
    QPalette p = palette();
    p.setColor(QPalette::WindowText, QColor::fromRgb(c));
    setPalette(p);
}

QFont FontOf(const QString& family, double pixels) {
    QFont font(family);
    font.setPixelSize(qMax(1, qRound(pixels)));
    return font;
}
