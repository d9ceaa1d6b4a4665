#pragma once

#include "platform/color.h"

#include <QtGlobal>

#include <memory>

class Picture;
class PixelBoxes;
struct zonetype;

// Paints the whole map of the current map state into picture at the current view. withCaches
// also keeps baseCache (ground, geographic lines, water) and mapCache (the map without text).
// While the view, the picture's size, the colours and the geometry are those that baseCache was
// drawn for, the render starts from a copy of it instead of drawing the ground, the geographic
// lines and the water again. Re-entrant: publishing the visible rectangle may render once more
// before this returns.
void RenderMap(const std::shared_ptr<Picture>& picture, bool withCaches);

// The pieces that the incremental redraw shares with the full render.

// The gap-closing length in pixels for mapUnits at the current scale, or 0 when gaps stay open.
double GapClosingLength(double mapUnits);

// Whether a border box in map units meets a picture of width by height pixels.
bool BorderBoxMeets(const zonetype& box, double width, double height);

// Draws border borderId (negative: double) in colour c, lengthening a free end by gapLength
// pixels (0: none). The caller has tested the box. Returns whether any segment was drawn.
bool DrawBorder(Picture& pic, qint64 borderId, double gapLength, Color c);

// Fills the area pointId in colour c from each of its seeds that lies within 0..maxX and 0..maxY
// (real values, on the picture once truncated) and is large enough at the current scale.
// Returns whether any fill was made; notes the box of each in filled, when given.
bool FillAreaSeeds(Picture& pic, qint64 pointId, Color c, double maxX, double maxY,
                   PixelBoxes* filled = nullptr);

// Mends the colour seams along the edges of rect (whole pixels, inclusive) after it was restored
// from the base cache. Returns whether any fill was made; notes the box of each in noted, when
// given.
bool RepairSeams(Picture& pic, const zonetype& rect, PixelBoxes* noted = nullptr);
