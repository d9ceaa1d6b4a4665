#pragma once

#include <QtGlobal>

class KeptPixels;
class PixelBoxes;

// Queues the screen rectangle of the border in slot (grown by 5 pixels, clipped to the map) for
// the next redraw, unless it is off the map or lies strictly inside a queued rectangle. Called
// before the border vanishes or loses its double lines, while the slot still holds its box.
void AddDirtyZone(qint64 slot);

// Repaints mapCache after a step: restores the queued rectangles from baseCache, marks the
// borders and areas near them, draws and fills everything marked, mends the seams along the
// rectangles and empties the queue. Sets needFullRedraw when it draws or fills. Notes in changed,
// when given, boxes that hold every pixel of mapCache it wrote; keeps in restoredFrom, when given,
// the pixels that the restored rectangles held before.
void RedrawDirtyRects(PixelBoxes* changed = nullptr, KeptPixels* restoredFrom = nullptr);

// Forgets the queued rectangles and every mark, when the whole map is drawn anew instead.
void DropDirtyMarks();
