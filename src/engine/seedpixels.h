#pragma once

#include "engine/viewtransform.h"

#include <QtGlobal>

#include <vector>

// The pixels that the fills of an area start from at one view: its seeds large enough at the
// scale whose screen points lie within the bounds, truncated, in their order. Worked out once
// per area and view, and again when the area's seed text changes, so that renders and steps at
// one view spare the projection of every seed.

struct SeedPixel {
    int x = 0;
    int y = 0;
    bool operator==(const SeedPixel&) const = default;
};

// A view for the seed pixels: the transform, the bounds a seed's screen point must lie within
// (real values) and the picture's size. Views that are equal bit for bit share a stamp while
// they are among the last two asked for; fresh tells that no pixels can be kept for it yet.
struct SeedView {
    MapToScreenRot screen;
    double maxX = 0.0;
    double maxY = 0.0;
    qint64 width = 0;
    qint64 height = 0;
    quint64 stamp = 0;
    bool fresh = true;
};
SeedView CurrentSeedView(double maxX, double maxY, qint64 width, qint64 height);

// The seed pixels of pointSeeds(pointId) at a view; none for an id outside the table.
const std::vector<SeedPixel>& AreaSeedPixels(qint64 pointId, const SeedView& view);

// Ask memory for what AreaSeedPixels(pointId) will read, a few areas ahead: first the entries,
// then, once those are near, the pixels.
void PrefetchAreaSeedPixels(qint64 pointId, bool pixels);
