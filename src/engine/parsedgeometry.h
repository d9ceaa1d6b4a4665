#pragma once

#include <QtGlobal>

#include <vector>

// The geometry texts of the atlas, parsed once with ParseInt and kept beside their text. Each
// entry is parsed at its first use and again whenever its table entry holds another text, so a
// test that rewrites a table, or the renderer that empties a feature, is never served stale
// points.

struct MapPoint {
    double x = 0.0;
    double y = 0.0;
    bool operator==(const MapPoint&) const = default;
};

// A water or area seed: its point and its size in map units.
struct SeedPoint {
    double x = 0.0;
    double y = 0.0;
    double size = 0.0;
    bool operator==(const SeedPoint&) const = default;
};

// A polyline and the smallest box around its points, so that a view can skip it whole.
struct Polyline {
    std::vector<MapPoint> points;
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;  // the box; meaningless without points
};

// The polyline of borderPath(|borderId|); empty for an id outside the table.
const Polyline& BorderLine(qint64 borderId);
inline const std::vector<MapPoint>& BorderPoints(qint64 borderId) {
    return BorderLine(borderId).points;
}

// The polyline of geoPath(feature); empty for an index outside the table.
const Polyline& GeoLine(qint64 feature);
inline const std::vector<MapPoint>& GeoPoints(qint64 feature) {
    return GeoLine(feature).points;
}

// The seeds of an area and the smallest box around their points and the largest size among
// them, so that a test for nearness can skip an area whole.
struct AreaSeedList {
    std::vector<SeedPoint> seeds;
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;  // the box; meaningless without seeds
    double maxSize = 0.0;
};

// The seeds of pointSeeds(pointId); empty for an id outside the table.
const AreaSeedList& AreaSeedsWithBox(qint64 pointId);
inline const std::vector<SeedPoint>& AreaSeeds(qint64 pointId) {
    return AreaSeedsWithBox(pointId).seeds;
}

// One entry of waterSeeds: the end of the list, a seed, or an entry without three numbers.
struct WaterSeed {
    enum Kind { End, Seed, Malformed };
    Kind kind = End;
    SeedPoint seed;
};
WaterSeed WaterSeedAt(qint64 index);

// Ask memory for what BorderLine(borderId) and AreaSeeds(pointId) will read, a few entries
// ahead of their use: the entries of a render lie scattered over large tables. First without
// the points, then, once those entries are near, with them.
void PrefetchBorderLine(qint64 borderId, bool points);
void PrefetchAreaSeeds(qint64 pointId, bool seeds);

// Drops every parsed entry.
void ResetParsedGeometry();
