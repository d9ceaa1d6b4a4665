#include "platform/scrollbar.h"

ScrollBar::ScrollBar(QWidget* parent) : QScrollBar(Qt::Vertical, parent) {
    setRange(0, 100);
    setTracking(true);
    connect(this, &QScrollBar::valueChanged, this, [this] {
        if (onValueChanged) onValueChanged();
    });
}
