#pragma once

#include <QtGlobal>

// A real cut toward zero to an integer, held within the 32-bit range so that a value from a
// degenerate scale (infinite, huge or not a number) never reaches an undefined conversion.
qint64 TruncToInt(double v);

// Region overview pixels: the 250 x 250 pixels span the atlas region (-1800..31000 by
// -2100..27000 map units) with a margin under a pixel wide, 132 map units a pixel across and 117
// down; overview pixel (0, 0) is map point (overviewLeft, overviewTop).
inline constexpr double overviewUnitsX = 132.0;
inline constexpr double overviewUnitsY = 117.0;
inline constexpr double overviewLeft = -1900.0;
inline constexpr double overviewTop = -2175.0;
qint64 vux(double x);
qint64 vuy(double y);
qint64 unvux(qint64 x);
qint64 unvuy(qint64 y);

// Centres the view on the box (corners as they come) and takes the first zoomTable entry from
// zoomIndexMin to zoomIndexMax at which the box lies within 40 pixels of a canvas of width by
// height, else zoomIndexMax; sets scale and zoomIndex to it. Draws nothing. A box whose corners,
// centre or size are not finite leaves the view as it is.
void FitViewToBox(double x1, double y1, double x2, double y2, int width, int height);
