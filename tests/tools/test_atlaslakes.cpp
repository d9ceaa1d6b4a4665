// The lakes of the builder on shapes small enough to work out by hand: the shore pieces of the
// source join at their ends, a lake is cut out of the cells it lies in with the same points on
// both sides of an edge that it crosses, its islands stay land, a lake that the land mostly
// leaves open stays the coast's, and the sources leave reservoirs out by a point inside them.

#include "atlasgeometry.h"
#include "atlaslakes.h"
#include "conicprojection.h"
#include "seedplacer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr FrameBox frame{0, 0, 1000, 1000};

Ring Box(int x1, int y1, int x2, int y2) {
    return {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
}

// Outer rings with positive area, holes with negative, as the cells and lakes keep them.
std::vector<Ring> Oriented(std::vector<Ring> rings) {
    for (std::size_t i = 0; i < rings.size(); ++i) {
        if ((i == 0) != (SignedArea(rings[i]) > 0)) std::reverse(rings[i].begin(), rings[i].end());
    }
    return rings;
}

Lake MakeLake(std::vector<Ring> rings) {
    Lake lake;
    lake.rings = Oriented(std::move(rings));
    lake.box = {1 << 30, 1 << 30, -(1 << 30), -(1 << 30)};
    for (IntPoint p : lake.rings.front()) {
        lake.box.x1 = std::min(lake.box.x1, p.x), lake.box.y1 = std::min(lake.box.y1, p.y);
        lake.box.x2 = std::max(lake.box.x2, p.x), lake.box.y2 = std::max(lake.box.y2, p.y);
    }
    return lake;
}

Cell MakeCell(int polity, std::vector<Ring> rings) {
    Cell c;
    c.polity = polity;
    c.polygons.push_back(Oriented(std::move(rings)));
    return c;
}

double Area(const std::vector<std::vector<Ring>>& polygons) {
    double sum = 0;
    for (const auto& polygon : polygons) {
        for (const Ring& r : polygon)
            sum += SignedArea(r);
    }
    return sum;
}

TEST(AtlasLakes, ShorePiecesJoinAtTheirEndsIntoClosedRings) {
    const QByteArray text =
        "> Shore Bin # 1, Level 2\n10 50\n11 50\n"
        "> Shore Bin # 6, Level 2\n11 51\n10 51\n10 50\n"
        "> Shore Bin # 2, Level 2\n11 50\n11 51\n"
        "> Shore Bin # 3, Level 2\n20 50\n21 50\n21 51\n20 50\n"
        "> Shore Bin # 4, Level 3\n30 50\n31 50\n31 51\n"
        "> Shore Bin # 5, Level 3\n11 51\n12 51\n";  // a level of its own: joins nothing
    std::size_t open = 99;
    const std::vector<ShoreRing> rings = ReadShoreRings(text, open);
    ASSERT_EQ(rings.size(), 2u);
    EXPECT_EQ(open, 2u);
    for (const ShoreRing& r : rings) {
        EXPECT_EQ(r.level, 2);
        EXPECT_EQ(r.points.front().lon, r.points.back().lon);
        EXPECT_EQ(r.points.front().lat, r.points.back().lat);
    }
    const auto joined = std::find_if(rings.begin(), rings.end(),
                                     [](const ShoreRing& r) { return r.points.size() == 5; });
    ASSERT_NE(joined, rings.end());
    EXPECT_EQ(joined->points[2].lon, 11);
    EXPECT_EQ(joined->points[2].lat, 51);
    EXPECT_EQ(joined->points[3].lon, 10);
}

TEST(AtlasLakes, WaterIsCutOutOfAPolygon) {
    const std::vector<Ring> cell = Oriented({Box(100, 100, 500, 500)});
    struct Case {
        const char* name;
        std::vector<Ring> lake;
        std::size_t polygons;
        std::size_t rings;  // of them all
        double area;
    };
    const Case cases[] = {
        {"across the edge", {Box(400, 200, 600, 300)}, 1, 1, 150000},
        {"within: a hole", {Box(200, 200, 300, 300)}, 1, 2, 150000},
        {"with an island that stays land",
         {Box(150, 150, 450, 450), Box(250, 250, 350, 350)},
         2,
         3,
         80000},
        {"over the whole cell", {Box(0, 0, 600, 600)}, 0, 0, 0},
        {"outside, along an edge", {Box(500, 200, 600, 300)}, 1, 1, 160000},
        {"in a corner, along two edges", {Box(400, 100, 500, 200)}, 1, 1, 150000},
        {"across the cell: two parts", {Box(50, 250, 550, 350)}, 2, 2, 120000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Lake lake = MakeLake(c.lake);
        const auto parts = SubtractWater(cell, {&lake});
        EXPECT_EQ(parts.size(), c.polygons);
        std::size_t rings = 0;
        for (const auto& p : parts) {
            rings += p.size();
            ASSERT_FALSE(p.empty());
            EXPECT_GT(SignedArea(p.front()), 0);
            for (std::size_t h = 1; h < p.size(); ++h)
                EXPECT_LT(SignedArea(p[h]), 0);
        }
        EXPECT_EQ(rings, c.rings);
        EXPECT_DOUBLE_EQ(Area(parts), c.area);
    }
}

TEST(AtlasLakes, ALakeAcrossTwoCellsLeavesTheirEdgeSharedAndIsDrawnAsOneShore) {
    // The lake crosses the shared edge x = 300 where no vertex lies.
    std::vector<Cell> cells = {MakeCell(0, {Box(100, 100, 300, 300)}),
                               MakeCell(1, {Box(300, 100, 500, 300)})};
    const std::vector<Lake> lakes = {MakeLake({{{250, 150}, {353, 160}, {340, 250}, {240, 240}}})};
    LakeCounts counts;
    CutLakes(lakes, cells, counts);
    EXPECT_EQ(counts.cut, 1u);
    EXPECT_LT(Area(cells[0].polygons), 40000);
    EXPECT_LT(Area(cells[1].polygons), 40000);
    const AtlasGeometry g = BuildAtlasGeometry(cells, frame, 0.5, 4.0);
    // The border runs from the coast to the lake and from the lake to the coast.
    EXPECT_EQ(g.borders.size(), 2u);
    std::size_t shores = 0;
    for (const CoastLine& c : g.coasts) {
        if (c.type != 'L') continue;
        ++shores;
        EXPECT_TRUE(c.closed);
        EXPECT_LT(c.area, 0);
    }
    EXPECT_EQ(shores, 1u);
    // Each border ends on the lake's shore.
    for (const BorderChain& b : g.borders) {
        const bool onShore = std::any_of(g.coasts.begin(), g.coasts.end(), [&](const CoastLine& c) {
            return c.type == 'L' && (std::find(c.path.begin(), c.path.end(), b.path.front()) !=
                                         c.path.end() ||
                                     std::find(c.path.begin(), c.path.end(), b.path.back()) !=
                                         c.path.end());
        });
        EXPECT_TRUE(onShore);
    }
}

TEST(AtlasLakes, ALakeThatTheLandMostlyLeavesOpenStaysTheCoasts) {
    std::vector<Cell> cells = {MakeCell(0, {Box(100, 100, 500, 300)})};
    const std::vector<Lake> lakes = {MakeLake({Box(450, 150, 700, 250)})};
    LakeCounts counts;
    CutLakes(lakes, cells, counts);
    EXPECT_EQ(counts.coastal, 1u);
    EXPECT_EQ(counts.cut, 0u);
    EXPECT_DOUBLE_EQ(Area(cells[0].polygons), 80000);
}

// A square of about 20 by 20 km around a point, in degrees, closed.
std::vector<GeoPoint> Square(double lat, double lon, double half) {
    const double w = half / std::cos(lat * 3.14159265358979 / 180);
    return {{lon - w, lat - half}, {lon + w, lat - half}, {lon + w, lat + half},
            {lon - w, lat + half}, {lon - w, lat - half}};
}

TEST(AtlasLakes, TheSourcesLeaveLakesOutByAPointInsideThem) {
    const FrameBox region{-1800, -2100, 31000, 27000};
    const std::vector<ShoreRing> shores = {
        {2, Square(46.4, 6.5, 0.1)},    // some 490 km²
        {2, Square(47.6, 9.4, 0.1)},    // left out below
        {2, Square(50.0, 15.0, 0.02)},  // some 20 km²: too small
        {3, Square(46.4, 6.5, 0.04)},   // an island of some 80 km² in the first
        {3, Square(46.45, 6.55, 0.01)}, // one of some 5 km² that goes under water
    };
    QStringList errors;
    const std::vector<LakeLeftOut> leftOut = ReadLakesLeftOut(
        "# reservoirs\n"
        "leave 47.6 9.4 | a reservoir\n"
        "leave 40.0 20.0 | nothing there\n"
        "leave 47.6 | no longitude\n",
        errors);
    ASSERT_EQ(leftOut.size(), 2u);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("lakes.txt:4:"))) << errors[0].toStdString();
    errors.clear();
    LakeCounts counts;
    const std::vector<Lake> lakes = MakeLakes(shores, region, leftOut, counts, errors);
    ASSERT_EQ(lakes.size(), 1u);
    EXPECT_EQ(counts.read, 2u);
    EXPECT_EQ(counts.leftOut, 1u);
    EXPECT_EQ(counts.islands, 1u);
    EXPECT_GT(lakes[0].km2, 400);
    ASSERT_EQ(lakes[0].rings.size(), 2u);
    EXPECT_GT(SignedArea(lakes[0].rings[0]), 0);
    EXPECT_LT(SignedArea(lakes[0].rings[1]), 0);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("lakes.txt:3:"))) << errors[0].toStdString();
}

TEST(AtlasLakes, ANarrowLakeAndANarrowStripOfLandGetThinSeeds) {
    // A lake 24 units wide (12 deep, under the 15 that a seed keeping 1.5 pixels needs at 0.1)
    // in a cell, and a strip of the same polity's land 44 units wide (22 deep, under 30 at 0.05)
    // apart from it, which no stray seed stands in for.
    std::vector<Cell> cells = {MakeCell(0, {Box(100, 100, 600, 400)})};
    cells[0].polygons.push_back(Oriented({Box(100, 500, 600, 544)}));
    const std::vector<Lake> lakes = {MakeLake({Box(200, 240, 500, 264)})};
    LakeCounts counts;
    CutLakes(lakes, cells, counts);
    const AtlasGeometry g = BuildAtlasGeometry(cells, frame, 1.0, 4.0);
    const SeedPlan plan = PlaceSeeds(cells, 1, g, {8, {40, 300, 1}, {70, 300, 3}});
    const LineIndex lines(g);
    const auto lakeSeed = std::find_if(plan.water.begin(), plan.water.end(), [](const Seed& s) {
        return s.x > 200 && s.x < 500 && s.y > 240 && s.y < 264;
    });
    ASSERT_NE(lakeSeed, plan.water.end());
    EXPECT_EQ(lakeSeed->size, -1);
    EXPECT_GE(lines.Distance(lakeSeed->x, lakeSeed->y, 1e9) * waterThreshold, 1.0);
    std::size_t onStrip = 0;
    for (const Seed& s : plan.areas[0].seeds) {
        if (s.y < 500) continue;
        ++onStrip;
        EXPECT_EQ(s.size, 1);
        EXPECT_GE(lines.Distance(s.x, s.y, 1e9) * areaThreshold, 1.0);
    }
    EXPECT_GT(onStrip, 0u);
    EXPECT_FALSE(plan.areas[0].straySeed);
}

}  // namespace
