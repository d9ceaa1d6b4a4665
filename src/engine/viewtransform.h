#pragma once

#include "data/viewstate.h"

// Map units to picture pixels and back, over the view values. None of them rounds; the terms are
// evaluated in the order written, so the rotated pair equals the plain pair to the last bit while
// the rotation is 1 and 0.

inline double MapToScreenX(double x) {
    return (x - view.viewMapX) * view.scale + view.viewScreenX;
}

inline double MapToScreenY(double y) {
    return (y - view.viewMapY) * view.scale + view.viewScreenY;
}

inline double ScreenToMapX(double sx) {
    return (sx - view.viewScreenX) / view.scale + view.viewMapX;
}

inline double ScreenToMapY(double sy) {
    return (sy - view.viewScreenY) / view.scale + view.viewMapY;
}

// Map geometry is drawn with this pair; boxes and single coordinates are tested with the plain one.
inline double MapToScreenRotX(double x, double y) {
    return ((x - view.viewMapX) * view.rotationCos) * view.scale + view.viewScreenX +
           ((y - view.viewMapY) * view.rotationSin) * view.scale;
}

inline double MapToScreenRotY(double x, double y) {
    return view.viewScreenY - ((x - view.viewMapX) * view.rotationSin) * view.scale +
           ((y - view.viewMapY) * view.rotationCos) * view.scale;
}
