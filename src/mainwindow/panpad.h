#pragma once

#include <QPoint>

// The pan pad's sector under pad pixel (x, y): 0 the hole and beyond the ring, 1 east, then
// clockwise to 8 north-east. A press computes in whole numbers, a hover in reals, so the two
// differ along the ring's outer edge and just above the sector boundaries of the upper half.
int PanPadPressSector(int x, int y);
int PanPadHoverSector(int x, int y);

// The step of a sector in screen pixels, taken off the view: east gives (-20, 0).
QPoint PanPadStep(int sector);
