#include "mainwindow/windowplacement.h"

#include <QtGlobal>

namespace {

// The content's first column or row for a window of size content pixels with frame margins
// before and after, wanted at want, within first .. first + room - 1.
int Within(int want, int size, int before, int after, int first, int room) {
    const int last = first + room - after - size;  // the frame then ends at the area's edge
    return qMax(qMin(want, last), first + before);
}

}  // namespace

WindowPlaces PlaceWindows(QRect area, QSize mainSize, QSize narrativeSize, int narrativeDrop,
                          int gap, QMargins frame) {
    const int pairWidth =
        frame.left() + mainSize.width() + gap + narrativeSize.width() + frame.right();
    const int mainHeight = frame.top() + mainSize.height() + frame.bottom();
    const int left = area.left() + qMax(0, (area.width() - pairWidth) / 2) + frame.left();
    const int top = area.top() + qMax(0, (area.height() - mainHeight) / 2) + frame.top();
    const QPoint narrative(Within(left + mainSize.width() + gap, narrativeSize.width(),
                                  frame.left(), frame.right(), area.left(), area.width()),
                           Within(top + narrativeDrop, narrativeSize.height(), frame.top(),
                                  frame.bottom(), area.top(), area.height()));
    return {{left, top}, narrative};
}
