#pragma once

#include "data/atlastables.h"
#include "data/atlasvalues.h"
#include "data/viewstate.h"
#include "engine/enginestate.h"
#include "engine/parsedgeometry.h"
#include "platform/picture.h"
#include "support/packedatlas.h"

#include <QByteArrayList>

#include <algorithm>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

// Fresh state of the data and of the engine, parsed geometry included.
inline void ResetAllState() {
    ResetDataState();
    ResetEngineState();
    ResetParsedGeometry();
}

// The main window's three pictures: the map as shown, its cache without text, the base layer.
inline void MakeMapPictures(int width, int height, Color fill = 0xFFFFFF) {
    engine.mapPicture = std::make_shared<Picture>(width, height, fill);
    engine.mapCache = std::make_shared<Picture>(width, height, fill);
    engine.baseCache = std::make_shared<Picture>(width, height, fill);
}

struct MapColours {
    Color land, sea, coast, river, lake, border;
};

// The colours of the ground, the water, the geographic lines and the borders.
inline void UseMapColours(const MapColours& c) {
    atlasValues.landColor = c.land;
    atlasValues.seaColor = c.sea;
    atlasValues.coastColor = c.coast;
    atlasValues.riverColor = c.river;
    atlasValues.lakeColor = c.lake;
    atlasValues.borderColor = c.border;
}

// The active borders, slot by slot.
inline std::vector<qint64> ActiveBorders() {
    return {&atlas.activeBorders[1], &atlas.activeBorders[1] + engine.activeBorderCount};
}

// The active areas with their values, slot by slot.
inline std::vector<std::pair<qint64, qint64>> ActiveAreas() {
    std::vector<std::pair<qint64, qint64>> areas;
    for (qint64 i = 1; i <= engine.activePointCount; ++i)
        areas.emplace_back(atlas.activePoints[i], atlas.activePointValue[i]);
    return areas;
}

struct MapBounds {
    double x1, y1, x2, y2;

    bool Empty() const { return x2 <= x1 || y2 <= y1; }
};

// Every border box and every seed of the loaded atlas, so that a view fitted to them leaves no
// region unfilled because its seeds lie off the picture.
inline MapBounds AtlasBounds() {
    double x1 = std::numeric_limits<double>::max(), y1 = x1, x2 = -x1, y2 = -x1;
    auto include = [&](double x, double y) {
        x1 = std::min(x1, x), y1 = std::min(y1, y), x2 = std::max(x2, x), y2 = std::max(y2, y);
    };
    for (qint64 id = 0; id <= atlasValues.maxBorderId; ++id) {
        const QByteArrayList f = atlas.borderBoxText[id].split(' ');
        if (f.size() < 4) continue;
        include(f[0].toDouble(), f[1].toDouble());
        include(f[2].toDouble(), f[3].toDouble());
    }
    for (qint64 id = 0; id <= atlas.pointSeeds.upperBound; ++id)
        for (const SeedPoint& s : AreaSeeds(id))
            include(s.x, s.y);
    for (qint64 m = 1; WaterSeedAt(m).kind != WaterSeed::End; ++m)
        include(WaterSeedAt(m).seed.x, WaterSeedAt(m).seed.y);
    return {x1, y1, x2, y2};
}

// Centres the view on the bounds, at the scale that shows them on width by height pixels with
// a margin: fill is the share of the picture they take.
inline void FitViewTo(const MapBounds& b, int width, int height, double fill) {
    view.viewMapX = (b.x1 + b.x2) / 2;
    view.viewMapY = (b.y1 + b.y2) / 2;
    view.viewScreenX = width / 2.0;
    view.viewScreenY = height / 2.0;
    view.scale = std::min(width / (b.x2 - b.x1), height / (b.y2 - b.y1)) * fill;
}
