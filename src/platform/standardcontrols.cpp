/*
 * Connects each standard control's Qt signal to its std::function hook, and gives labels their
 * text colour and controls a font sized in pixels. Each hook is checked before it runs, so a
 * control with no hook set reacts to nothing.
 */
#include "platform/standardcontrols.h"

PopupMenu::PopupMenu(QWidget* parent) : QComboBox(parent) {
    connect(this, &QComboBox::currentIndexChanged, this, [this] {
        if (onChange) onChange();
    });
}

CheckBox::CheckBox(const QString& caption, QWidget* parent) : QCheckBox(caption, parent) {
    connect(this, &QCheckBox::toggled, this, [this] {
        if (onAction) onAction();
    });
}

BevelButton::BevelButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {
    connect(this, &QPushButton::clicked, this, [this] {
        if (onAction) onAction();
    });
}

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
