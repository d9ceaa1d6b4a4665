#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

// Where the opening puts the main window and the narrative window beside it: the corners of
// their contents, inside what a window manager draws round them.
struct WindowPlaces {
    QPoint main;
    QPoint narrative;
};

// Both windows, each in a frame of the given margins, wholly within area where they fit: the
// narrative gap pixels right of the main window's content and narrativeDrop below its top, the
// pair centred across the area and the main window centred down it. Where the area is too
// narrow for both, the narrative moves left over the main window; where a window is larger than
// the area, its top left corner stays inside.
WindowPlaces PlaceWindows(QRect area, QSize mainSize, QSize narrativeSize, int narrativeDrop,
                          int gap, QMargins frame);
