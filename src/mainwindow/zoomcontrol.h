#pragma once

#include <QtGlobal>

class Picture;

// One zoom level out (direction > 0) or in (every other value), held only at the bound on the side
// of the step, so that an index restored outside the range moves toward it or jumps to the nearer
// bound; scale follows the table.
void StepZoom(qint64 direction);

// The x of the zoom marker: three pixels a level, moving left as the view zooms out.
int ZoomMarkerX(int width, qint64 zoomIndex);

// Draws the zoom control into picture (its size is the control's) and returns the marker's x.
int PaintZoomControl(Picture& picture, bool lit, qint64 zoomIndex);
