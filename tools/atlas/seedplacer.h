#pragma once

#include "atlasgeometry.h"

#include <vector>

// Every drawn line (coasts, borders, the frame) in buckets, for the distance from a point to the
// nearest one.
class LineIndex {
public:
    explicit LineIndex(const AtlasGeometry& geometry);
    // The distance to the nearest line, or cap when none is nearer; skipCoast names a coast
    // (its index in the geometry) to pass over.
    double Distance(double x, double y, double cap, int skipCoast = -1) const;
    // The coasts that come within radius of the point, each once; false when a border or the
    // frame does too.
    bool CoastsOnly(double x, double y, double radius, std::vector<int>& coasts) const;

private:
    struct Segment {
        IntPoint a;
        IntPoint b;
        int coast;  // index of its coast, or -1 for a border or the frame
    };
    void AddPath(const std::vector<IntPoint>& path, int coast);
    int Bucket(int bx, int by) const { return by * columns_ + bx; }

    FrameBox frame_;
    int columns_ = 0;
    int rows_ = 0;
    std::vector<std::vector<Segment>> buckets_;
};

struct Seed {
    int x = 0;
    int y = 0;
    int size = 0;
};

struct AreaSeeds {
    std::vector<Seed> seeds;
    IntPoint label;         // the deepest point of the polity, also its click seed
    double labelDepth = 0;  // distance from the label point to the nearest line
    FrameBox box;           // of all its cells
    double landArea = 0;
    // Too small for a seed that keeps its distance: one seed of size 1 at its deepest point,
    // which can stray over a border at the coarsest scales where it is used.
    bool straySeed = false;
    std::size_t islandSeeds = 0;  // of the seeds, those on islands ringed by water seeds
};

struct SeedPlan {
    std::vector<AreaSeeds> areas;  // by polity
    std::vector<Seed> water;       // sea with positive size, lakes with negative size
};

// A seed is filled at the scales where scale x size passes the renderer's threshold; the size is
// chosen so that the seed then lies at least this many pixels from every line.
inline constexpr double seedMarginPixels = 1.5;
inline constexpr double areaThreshold = 0.05;
inline constexpr double waterThreshold = 0.1;
// Land too thin for a seed that keeps seedMarginPixels (a peninsula behind a neck), and a lake or
// closed reach of water without a seed (a narrow lake), get seeds of size 1 where they lie this
// deep (map units): a pixel off every line at every scale where such a seed is used, so that it
// never lands across a line.
inline constexpr double thinLandDepth = 1 / areaThreshold;
inline constexpr double thinWaterDepth = 1 / waterThreshold;
// Above this scale a double border is drawn two pixels wide, below it one.
inline constexpr double thickBorderScale = 0.03;
// The largest size of a land seed this deep (map units) that keeps it a pixel off the lines at
// every scale where it is used, and seedMarginPixels off above thickBorderScale; 0 for none.
int LargestLandSize(double depth);
// A polity without a safe seed gets a stray one when its deepest point lies this far in.
inline constexpr double strayDepth = 8;
// An island too small for a seed that keeps its distance gets one at its deepest point all the
// same when the sea around it is clear: at the scales where that seed misses the island, it lands
// on the coast or on sea that four water seeds around the island have already filled, and both
// stop an area fill. The water seeds lie this many pixels apart from the island seed at most, at
// the coarsest scale where it can miss, so that one of them lies on any picture that holds it.
inline constexpr double islandHelperPixels = 100;

// How close seeds lie, as a walk in map units within their region: a point lies within perDepth
// times its depth of a seed, but never farther than widest (which every picture of the program
// spans) and always within along (close enough that a strip along a line that the picture's edge
// cuts off keeps one).
struct SeedCoverage {
    double along = 0;
    double widest = 0;
    double perDepth = 1;  // how far, in depths, a point may lie from its seed
};

struct SeedSpacing {
    int raster = 8;  // the cells (map units) in which the regions and their depth are measured
    SeedCoverage land;
    SeedCoverage water;
};

// Seeds inside every polity and over the water, close together along lines and far apart in open
// land and sea, one more in each piece of land or lake that the cells miss, and a stray seed for
// a polity that has none.
SeedPlan PlaceSeeds(const std::vector<Cell>& cells, std::size_t polityCount,
                    const AtlasGeometry& geometry, const SeedSpacing& spacing);

bool InsideRings(const std::vector<Ring>& rings, double x, double y);

// The box of a ring.
FrameBox BoxOf(const Ring& ring);
