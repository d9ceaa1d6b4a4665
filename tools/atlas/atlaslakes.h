#pragma once

#include "atlasgeometry.h"
#include "gpkgreader.h"

#include <QByteArray>
#include <QStringList>

#include <vector>

// The lakes of the atlas: GSHHG's shore polygons of level 2 (lakes) and 3 (islands in lakes) as
// `gmt coast -M` writes them, in pieces cut at the edges of its bins, joined, projected and cut
// out of the land cells, so that a lake is water at every date.

// Lakes smaller than this (km², islands counted in) stay land; islands in lakes smaller than
// this (km²) go under water.
inline constexpr double smallestLake = 100;
inline constexpr double smallestLakeIsland = 50;
// A lake whose water lies mostly outside every cell already (the Caspian, a lagoon that the
// coast leaves open) is left to the coast.
inline constexpr double leastLandUnderLake = 0.5;

struct ShoreRing {
    int level = 0;                // 2 lake, 3 island in a lake
    std::vector<GeoPoint> points;  // closed: the last point repeats the first
};

// Reads the pieces of the text (segments headed "> ... Level N", then "lon lat" lines) and joins
// those of one level at their shared ends into closed rings; pieces that close nowhere (cut by
// the region the text was written for) are counted in open.
std::vector<ShoreRing> ReadShoreRings(const QByteArray& text, std::size_t& open);

// A lake left out by the sources: the lake that holds the point stays land.
struct LakeLeftOut {
    GeoPoint at;
    QByteArray name;
    int line = 0;
};

// Reads atlas/lakes.txt: "leave LAT LON | name" lines; problems as "lakes.txt:N: message".
std::vector<LakeLeftOut> ReadLakesLeftOut(const QByteArray& text, QStringList& errors);

// A lake in map units: its shore with positive area, then its islands with negative area, so
// that water lies on the same side of every edge.
struct Lake {
    std::vector<Ring> rings;
    FrameBox box;
    double km2 = 0;
};

struct LakeCounts {
    std::size_t read = 0;      // lakes of the source above smallestLake within the frame
    std::size_t leftOut = 0;   // by the sources
    std::size_t coastal = 0;   // mostly water already
    std::size_t cut = 0;       // cut out of the land
    std::size_t islands = 0;   // kept as land in them
    std::size_t open = 0;      // pieces of the source that close nowhere
};

// The lakes above smallestLake within the frame, without those left out; a line of leftOut
// that holds no such lake is an error.
std::vector<Lake> MakeLakes(const std::vector<ShoreRing>& shores, const FrameBox& frame,
                            const std::vector<LakeLeftOut>& leftOut, LakeCounts& counts,
                            QStringList& errors);

// Cuts the lakes out of the cells; a lake that the cells mostly leave open already stays as it
// is. Points where a lake's shore crosses an edge of two cells are the same in both.
void CutLakes(const std::vector<Lake>& lakes, std::vector<Cell>& cells, LakeCounts& counts);

// One polygon (outer ring, holes) less the water of the lakes: the polygons that are left.
std::vector<std::vector<Ring>> SubtractWater(const std::vector<Ring>& polygon,
                                             const std::vector<const Lake*>& lakes);
