#pragma once

#include "engine/enginestate.h"
#include "engine/textlayer.h"
#include "platform/picture.h"

#include <algorithm>
#include <memory>
#include <string>

// Where the shown map differs, within the map's size, from mapCache copied whole over it with the
// text layer drawn over that, as "x,y", or empty where it does not: what every compose must leave.
inline std::string ShownMapDifference() {
    const Picture& shown = *engine.mapPicture;
    const Picture& cache = *engine.mapCache;
    // One picture of a size serves every call: the fuzz chain checks after every step.
    static std::unique_ptr<Picture> scratch;
    if (!scratch || scratch->Width() != shown.Width() || scratch->Height() != shown.Height())
        scratch = std::make_unique<Picture>(shown.Width(), shown.Height());
    Picture& whole = *scratch;
    whole.DrawPicture(shown, 0, 0);
    whole.DrawPicture(cache, 0, 0, engine.mapWidth, engine.mapHeight, 0, 0, cache.Width(),
                      cache.Height());
    DrawMapText(whole, false);
    const int width = std::min(shown.Width(), engine.mapWidth);
    const int height = std::min(shown.Height(), engine.mapHeight);
    for (int y = 0; y < height; ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(shown.Image().constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(whole.Image().constScanLine(y));
        if (std::equal(a, a + width, b)) continue;
        for (int x = 0; x < width; ++x)
            if (shown.GetPixel(x, y) != whole.GetPixel(x, y))
                return std::to_string(x) + "," + std::to_string(y);
    }
    return {};
}
