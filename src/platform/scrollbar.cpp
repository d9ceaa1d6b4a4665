#include "platform/scrollbar.h"

#include <QApplication>

ScrollBar::ScrollBar(QWidget* parent) : QScrollBar(Qt::Vertical, parent) {
    setRange(0, 100);
    setTracking(true);
    connect(this, &QScrollBar::valueChanged, this, [this] {
        if (onValueChanged) onValueChanged();
    });
}

bool ScrollBar::ScrollByWheel(int steps) {
    if (steps == 0) return false;
    // As the bar's own wheel: the platform's lines a notch, at most a page.
    setValue(value() + steps * qMin(QApplication::wheelScrollLines() * singleStep(), pageStep()));
    return true;
}
