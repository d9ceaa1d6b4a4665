#pragma once

#include "gpkgreader.h"

#include <QByteArray>

#include <cstdint>
#include <vector>

struct IntPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const IntPoint&, const IntPoint&) = default;
};

using Ring = std::vector<IntPoint>;  // closed implicitly: the first point is not repeated

// The frame that cuts the region out of the world, in map units.
struct FrameBox {
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
};

// A polity of the present-day map: an admin-0 country.
struct Polity {
    QByteArray name;
    QByteArray code;
    QByteArray sovereignCode;
};

// One source region, projected, snapped to whole map units and cut at the frame. Outer rings run
// with positive area, holes with negative area, so land always lies on the same side of an edge.
struct Cell {
    QByteArray name;
    QByteArray country;  // the admin-0 name
    QByteArray fips;
    qint64 fid = 0;
    QByteArray part;  // of a split cell: the name of its side
    int polity = 0;
    std::vector<std::vector<Ring>> polygons;  // per polygon: outer ring, then holes
};

struct CoastLine {
    char type = 'C';             // 'C' mainland or cut at the frame, 'I' island, 'L' lake shore
    std::vector<IntPoint> path;  // a closed line repeats its first point at the end
    bool closed = false;
    double area = 0;  // of a closed line: positive around land, negative around water
};

// A maximal chain of edges shared by two polities, polityA < polityB.
struct BorderChain {
    int polityA = 0;
    int polityB = 0;
    std::vector<IntPoint> path;
};

struct AtlasGeometry {
    FrameBox frame;
    std::vector<CoastLine> coasts;
    std::vector<BorderChain> borders;
    std::size_t droppedIslands = 0;
};

// Projects the regions, groups them by country into polities (sorted by name) and makes cells.
std::vector<Cell> MakeCells(const std::vector<SourceRegion>& regions, const FrameBox& frame,
                            std::vector<Polity>& polities);

// Clips one ring to the frame; points on a cut are computed from the segment in a fixed
// direction, so that two cells sharing the segment get the same point.
Ring ClipRing(const Ring& ring, const FrameBox& frame);

double SignedArea(const Ring& ring);

// Drops repeated points and spikes (a, b, a), which rounding leaves where a sliver collapses; a
// ring of less than three points is emptied.
void CleanRing(Ring& ring);

// The angle (radians, -pi..pi) by which the way from..at turns at at toward to; positive to the
// left as the coasts turn.
double TurnAngle(IntPoint from, IntPoint at, IntPoint to);

// Finds coasts (edges used by one cell) and borders (edges shared by cells of two polities) and
// simplifies each line to within tolerance map units, keeping every junction.
AtlasGeometry BuildAtlasGeometry(const std::vector<Cell>& cells, const FrameBox& frame,
                                 double tolerance, double smallestIsland);

// Douglas-Peucker over path, never dropping the points whose index is listed in keep (sorted).
std::vector<IntPoint> SimplifyPath(const std::vector<IntPoint>& path,
                                   const std::vector<std::size_t>& keep, double tolerance);
