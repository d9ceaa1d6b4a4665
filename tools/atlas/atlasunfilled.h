#pragma once

#include "atlasgeometry.h"

#include <QString>
#include <QStringList>

#include <vector>

// Land and water that no seed fills: pixels left in the ground colour after the water and the
// areas are filled, in the view of every region of the region list at every zoom entry of the
// program and its finer exports, rendered with the program's engine. The tables must be loaded
// (LoadForLanguage).

// The zoom entries from the finest that the finest export reaches to the coarsest of the
// zoom control.
inline constexpr double zoomEntries[] = {1,    0.8,   0.64,  0.5,   0.4,   0.33,  0.26,  0.21,
                                         0.17, 0.13,  0.1,   0.08,  0.064, 0.05,  0.04,  0.033,
                                         0.026, 0.021, 0.017, 0.013, 0.01,  0.008};
// A patch of ground pixels this large or larger, that the picture's edge does not cut off, is a
// part that no seed fills: smaller ones are the corners that lines leave between them.
inline constexpr int unfilledPatchPixels = 12;

struct UnfilledPatch {
    IntPoint at;  // map units, its first pixel from the top
    int pixels = 0;
    bool water = false;  // lies outside every cell
    QString view;
};

// The patches found in views of width by height pixels (the exports' finer entries larger, as
// they are), one for each place (the largest where several views show it).
std::vector<UnfilledPatch> FindUnfilledPatches(const std::vector<Cell>& cells,
                                               const FrameBox& frame, int width, int height);

// The patches as lines for the person who runs the builder.
QStringList UnfilledPatchLines(const std::vector<UnfilledPatch>& patches);
