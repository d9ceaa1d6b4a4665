#pragma once

#include "data/viewstate.h"

#include <array>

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

// The rotated pair over a copy of the view values, for loops over many points that the compiler
// may then keep in registers; the same terms in the same order give the same bits.
struct MapToScreenRot {
    double mapX = view.viewMapX, mapY = view.viewMapY;
    double screenX = view.viewScreenX, screenY = view.viewScreenY;
    double scale = view.scale, cos = view.rotationCos, sin = view.rotationSin;

    double X(double x, double y) const {
        return ((x - mapX) * cos) * scale + screenX + ((y - mapY) * sin) * scale;
    }
    double Y(double x, double y) const {
        return screenY - ((x - mapX) * sin) * scale + ((y - mapY) * cos) * scale;
    }
};

// Map geometry is drawn with this pair; boxes and single coordinates are tested with the plain one.
// Kept apart from MapToScreenRot, which the renderer's loops use, so that the reference renderer
// that draws with this pair checks that one to the last bit.
inline double MapToScreenRotX(double x, double y) {
    return ((x - view.viewMapX) * view.rotationCos) * view.scale + view.viewScreenX +
           ((y - view.viewMapY) * view.rotationSin) * view.scale;
}

inline double MapToScreenRotY(double x, double y) {
    return view.viewScreenY - ((x - view.viewMapX) * view.rotationSin) * view.scale +
           ((y - view.viewMapY) * view.rotationCos) * view.scale;
}

// The view values that place the map on the picture, which whatever is drawn from it depends on.
inline std::array<double, 7> ViewPlacement() {
    return {view.viewMapX, view.viewMapY,    view.viewScreenX, view.viewScreenY,
            view.scale,    view.rotationCos, view.rotationSin};
}
