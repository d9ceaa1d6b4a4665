#pragma once

#include <QtGlobal>

// A real cut toward zero to an integer, held within the 32-bit range so that a value from a
// degenerate scale (infinite, huge or not a number) never reaches an undefined conversion.
qint64 TruncToInt(double v);

// Region overview pixels: one pixel spans 166 map units and map point (0, 0) lies at (11, 13).
inline constexpr double overviewUnits = 166.0;
qint64 vux(double x);
qint64 vuy(double y);
qint64 unvux(qint64 x);
qint64 unvuy(qint64 y);

// Centres the view on the box (corners as they come) and takes the first zoomTable entry from
// zoomIndexMin to zoomIndexMax at which the box lies within 40 pixels of a canvas of width by
// height, else zoomIndexMax; sets scale and zoomIndex to it. Draws nothing. A box whose corners,
// centre or size are not finite leaves the view as it is.
void FitViewToBox(double x1, double y1, double x2, double y2, int width, int height);
