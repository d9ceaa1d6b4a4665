// The builder's geometry on cells small enough to work out by hand: borders are the maximal
// chains shared by two polities and end where a third line meets them, coasts are the edges of
// one cell, lakes are water loops, the frame cuts cells identically on both sides of an edge,
// and seeds keep their distance from every line.

#include "atlasgeometry.h"
#include "conicprojection.h"
#include "seedplacer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr FrameBox frame{0, 0, 1000, 1000};

Ring Box(int x1, int y1, int x2, int y2) {
    return {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
}

Cell MakeCell(int polity, std::vector<Ring> rings) {
    Cell c;
    c.polity = polity;
    for (Ring& r : rings) {
        const bool outer = &r == &rings.front();
        if (outer != (SignedArea(r) > 0)) std::reverse(r.begin(), r.end());
    }
    c.polygons.push_back(std::move(rings));
    return c;
}

std::size_t CountType(const AtlasGeometry& g, char type) {
    return std::size_t(std::count_if(g.coasts.begin(), g.coasts.end(),
                                     [&](const CoastLine& c) { return c.type == type; }));
}

TEST(AtlasGeometry, TwoPolitiesShareOneBorderAndOneCoast) {
    // Two squares side by side; the shared side carries an extra point in the middle, as the
    // source gives neighbours the same vertices.
    const std::vector<Cell> cells = {
        MakeCell(0, {{{100, 100}, {300, 100}, {300, 200}, {300, 300}, {100, 300}}}),
        MakeCell(1, {{{300, 100}, {500, 100}, {500, 300}, {300, 300}, {300, 200}}})};
    const AtlasGeometry g = BuildAtlasGeometry(cells, frame, 1.0, 4.0);
    ASSERT_EQ(g.borders.size(), 1u);
    EXPECT_EQ(g.borders[0].polityA, 0);
    EXPECT_EQ(g.borders[0].polityB, 1);
    // Collinear points go, the ends on the coast stay.
    EXPECT_EQ(g.borders[0].path, (std::vector<IntPoint>{{300, 100}, {300, 300}}));
    ASSERT_EQ(g.coasts.size(), 1u);
    EXPECT_TRUE(g.coasts[0].closed);
    EXPECT_EQ(g.coasts[0].type, 'C');
    EXPECT_EQ(g.coasts[0].path.front(), g.coasts[0].path.back());
    for (IntPoint end : {IntPoint{300, 100}, IntPoint{300, 300}}) {
        EXPECT_NE(std::find(g.coasts[0].path.begin(), g.coasts[0].path.end(), end),
                  g.coasts[0].path.end());
    }
}

TEST(AtlasGeometry, CellsOfOnePolityMergeAndBordersEndWhereAThirdMeets) {
    // Polity 0 in two cells on top, polity 1 below both, polity 2 right of all.
    const std::vector<Cell> cells = {
        MakeCell(0, {Box(100, 100, 200, 200)}), MakeCell(0, {Box(200, 100, 300, 200)}),
        MakeCell(1, {{{100, 200}, {200, 200}, {300, 200}, {300, 300}, {100, 300}}}),
        MakeCell(2, {{{300, 100}, {400, 100}, {400, 300}, {300, 300}, {300, 200}}})};
    const AtlasGeometry g = BuildAtlasGeometry(cells, frame, 1.0, 4.0);
    ASSERT_EQ(g.borders.size(), 3u);
    for (const BorderChain& b : g.borders) {
        if (b.polityA == 0 && b.polityB == 1) {
            EXPECT_EQ(b.path, (std::vector<IntPoint>{{100, 200}, {300, 200}}));
        } else if (b.polityA == 0 && b.polityB == 2) {
            EXPECT_EQ(b.path, (std::vector<IntPoint>{{300, 100}, {300, 200}}));
        } else {
            EXPECT_EQ(b.path, (std::vector<IntPoint>{{300, 200}, {300, 300}}));
        }
    }
}

TEST(AtlasGeometry, LakesAndIslandsAreClosedLoops) {
    const std::vector<Cell> cells = {
        MakeCell(0, {Box(100, 100, 500, 500), Box(200, 200, 300, 300)}),  // a lake inside
        MakeCell(1, {Box(700, 700, 800, 800)}),                           // an island
        MakeCell(1, {Box(900, 900, 901, 901)})};                          // below a pixel
    const AtlasGeometry g = BuildAtlasGeometry(cells, frame, 1.0, 4.0);
    EXPECT_EQ(CountType(g, 'C'), 1u);
    EXPECT_EQ(CountType(g, 'I'), 1u);
    EXPECT_EQ(CountType(g, 'L'), 1u);
    EXPECT_EQ(g.droppedIslands, 1u);
    EXPECT_TRUE(g.borders.empty());
}

TEST(AtlasGeometry, TheFrameCutsSharedEdgesAlikeAndDrawsNoLineAlongItself) {
    // Two cells reaching past the right side of the frame, sharing a slanted edge across it.
    const std::vector<Cell> cells = {
        MakeCell(0, {{{900, 100}, {1100, 100}, {1100, 333}, {900, 200}}}),
        MakeCell(1, {{{900, 200}, {1100, 333}, {1100, 500}, {900, 500}}})};
    for (const Cell& c : cells) {
        for (IntPoint p : ClipRing(c.polygons[0][0], frame))
            EXPECT_LE(p.x, frame.x2);
    }
    std::vector<Cell> clipped = cells;
    for (Cell& c : clipped)
        c.polygons[0][0] = ClipRing(c.polygons[0][0], frame);
    const AtlasGeometry g = BuildAtlasGeometry(clipped, frame, 1.0, 4.0);
    ASSERT_EQ(g.borders.size(), 1u);
    EXPECT_EQ(g.borders[0].path, (std::vector<IntPoint>{{900, 200}, {1000, 267}}));
    for (const CoastLine& c : g.coasts) {
        EXPECT_FALSE(c.closed);
        EXPECT_EQ(c.type, 'C');
        for (std::size_t i = 0; i + 1 < c.path.size(); ++i) {
            EXPECT_FALSE(c.path[i].x == frame.x2 && c.path[i + 1].x == frame.x2);
        }
    }
}

TEST(AtlasGeometry, SimplifyKeepsPinnedPointsAndDetailAboveTheTolerance) {
    const std::vector<IntPoint> path = {{0, 0},  {10, 0}, {20, 1}, {30, 0},
                                        {40, 0}, {50, 5}, {60, 0}};
    EXPECT_EQ(SimplifyPath(path, {}, 1.0),
              (std::vector<IntPoint>{{0, 0}, {40, 0}, {50, 5}, {60, 0}}));
    EXPECT_EQ(SimplifyPath(path, {1}, 1.0),
              (std::vector<IntPoint>{{0, 0}, {10, 0}, {40, 0}, {50, 5}, {60, 0}}));
    // A closed loop keeps enough to stay a loop.
    const std::vector<IntPoint> loop = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
    EXPECT_GE(SimplifyPath(loop, {}, 1.0).size(), 4u);
}

TEST(SeedPlacer, SeedsKeepTheirDistanceFromEveryLineAtTheScalesWhereTheyAreUsed) {
    const std::vector<Cell> cells = {
        MakeCell(0, {Box(100, 100, 500, 700)}),
        MakeCell(1, {Box(500, 100, 900, 700), Box(650, 300, 750, 500)}),
        MakeCell(0, {Box(930, 850, 990, 910)})};  // a small island
    const AtlasGeometry g = BuildAtlasGeometry(cells, frame, 1.0, 4.0);
    const SeedPlan plan = PlaceSeeds(cells, 2, g, {8, {60, 200}, {60, 200}});
    const LineIndex lines(g);
    for (std::size_t p = 0; p < plan.areas.size(); ++p) {
        ASSERT_FALSE(plan.areas[p].seeds.empty()) << p;
        for (const Seed& s : plan.areas[p].seeds) {
            // Used when scale x size > threshold: then the seed lies margin pixels off every line,
            // a seed of size 1 on land too thin for that (under 30 units deep) a pixel.
            const double depth = lines.Distance(s.x, s.y, 1e9);
            EXPECT_GE(depth * areaThreshold / s.size,
                      depth < seedMarginPixels / areaThreshold ? 1.0 : seedMarginPixels);
            if (depth < seedMarginPixels / areaThreshold) {
                EXPECT_EQ(s.size, 1);
            }
            EXPECT_TRUE(InsideRings(cells[p].polygons[0], s.x, s.y) ||
                        (p == 0 && InsideRings(cells[2].polygons[0], s.x, s.y)));
        }
    }
    // The island lies between grid points and still gets its seed.
    EXPECT_TRUE(std::any_of(plan.areas[0].seeds.begin(), plan.areas[0].seeds.end(),
                            [](const Seed& s) { return s.x > 930 && s.y > 850; }));
    bool lakeSeed = false;
    for (const Seed& s : plan.water) {
        EXPECT_GE(lines.Distance(s.x, s.y, 1e9) * waterThreshold / std::abs(s.size),
                  seedMarginPixels);
        const bool inLake = s.x > 650 && s.x < 750 && s.y > 300 && s.y < 500;
        EXPECT_EQ(s.size < 0, inLake) << s.x << "," << s.y;
        lakeSeed = lakeSeed || inLake;
        for (const Cell& c : cells) {
            for (const auto& rings : c.polygons)
                EXPECT_FALSE(InsideRings(rings, s.x, s.y)) << s.x << "," << s.y;
        }
    }
    EXPECT_TRUE(lakeSeed);
}

TEST(SeedPlacer, NarrowLandAndWaterGetSeedsAlongTheirWholeLength) {
    // A strip of land 70 units wide and a channel of water 100 wide, each 800 long: narrower
    // than any regular grid of seeds that fits the capacities, and a picture's edge can cut a
    // short piece off either anywhere along its length.
    const std::vector<Cell> cells = {MakeCell(0, {Box(100, 100, 900, 400)}),
                                     MakeCell(1, {Box(100, 500, 900, 570)})};
    const AtlasGeometry g = BuildAtlasGeometry(cells, frame, 1.0, 4.0);
    const SeedCoverage coverage{40, 300, 1};
    const SeedPlan plan = PlaceSeeds(cells, 2, g, {8, coverage, coverage});
    const auto nearest = [](const std::vector<Seed>& seeds, int x, int y1, int y2) {
        int best = 1 << 20;
        for (const Seed& s : seeds) {
            if (s.y > y1 && s.y < y2) best = std::min(best, std::abs(s.x - x));
        }
        return best;
    };
    for (int x = 110; x <= 890; x += 10) {
        // Within the walk that the coverage allows, with a cell's slack.
        EXPECT_LE(nearest(plan.areas[1].seeds, x, 500, 570), 40 + 16) << x;
        EXPECT_LE(nearest(plan.water, x, 400, 500), 50 + 16) << x;
    }
}

TEST(SeedPlacer, SmallIslandsInOpenWaterGetASeedRingedByWaterSeeds) {
    // A 20-unit island of polity 1 (depth 10, under the 30 that a seed keeping its distance needs
    // at the coarsest scale) with something else nearby, and a mainland far off.
    const Ring island = Box(600, 600, 620, 620);
    struct Case {
        const char* name;
        std::vector<Cell> others;
        std::size_t islandSeeds;  // of polity 1
    };
    const Case cases[] = {
        {"alone in the sea", {MakeCell(0, {Box(50, 50, 250, 250)})}, 1},
        {"beside an island of its own polity",
         {MakeCell(0, {Box(50, 50, 250, 250)}), MakeCell(1, {Box(660, 600, 680, 620)})},
         2},
        {"beside another polity's island",
         {MakeCell(0, {Box(50, 50, 250, 250)}), MakeCell(2, {Box(660, 600, 680, 620)})},
         0},
        {"off a mainland", {MakeCell(0, {Box(640, 100, 900, 900)})}, 0},
        {"near the frame",
         {MakeCell(0, {Box(50, 50, 250, 250)}), MakeCell(1, {Box(960, 600, 980, 620)})},
         1},  // the other one is too close to the frame
        {"in a lake", {MakeCell(0, {Box(300, 300, 900, 900), Box(500, 500, 720, 720)})}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Cell> cells = c.others;
        cells.push_back(MakeCell(1, {island}));
        const AtlasGeometry g = BuildAtlasGeometry(cells, frame, 1.0, 4.0);
        const SeedPlan plan = PlaceSeeds(cells, 3, g, {8, {60, 200}, {60, 200}});
        const LineIndex lines(g);
        const AreaSeeds& area = plan.areas[1];
        EXPECT_EQ(area.islandSeeds, c.islandSeeds);
        for (const Seed& s : area.seeds) {
            const double depth = lines.Distance(s.x, s.y, 1e9);
            if (depth * areaThreshold / s.size >= seedMarginPixels) continue;
            // Used from the coarsest scale on, and missing the island there: the water seeds
            // within reach that are used at every such scale lie a quarter turn apart at most
            // around it, so that one lies on any picture that holds it, however it is turned.
            EXPECT_EQ(s.size, 1);
            const double farthest = islandHelperPixels * depth / seedMarginPixels;
            std::vector<double> angles;
            for (const Seed& w : plan.water) {
                const double d = std::hypot(w.x - s.x, w.y - s.y);
                if (w.size > 0 && waterThreshold / w.size <= areaThreshold && d <= farthest)
                    angles.push_back(std::atan2(w.y - s.y, w.x - s.x));
            }
            ASSERT_GE(angles.size(), 4u) << s.x << "," << s.y;
            std::sort(angles.begin(), angles.end());
            angles.push_back(angles.front() + 2 * std::numbers::pi);
            for (std::size_t i = 0; i + 1 < angles.size(); ++i)
                EXPECT_LE(angles[i + 1] - angles[i], std::numbers::pi / 2 + 1e-9)
                    << s.x << "," << s.y;
        }
        // Every water seed still keeps its distance and lies in the water.
        for (const Seed& w : plan.water) {
            EXPECT_GE(lines.Distance(w.x, w.y, 1e9) * waterThreshold / std::abs(w.size),
                      seedMarginPixels);
            for (const Cell& cell : cells) {
                for (const auto& rings : cell.polygons)
                    EXPECT_FALSE(InsideRings(rings, w.x, w.y)) << w.x << "," << w.y;
            }
        }
    }
}

TEST(ConicProjection, CentralMeridianIsStraightAndNorthIsUp) {
    const MapPoint origin = ProjectToMap(15, 50);
    EXPECT_NEAR(origin.x, projectionOriginX, 1e-6);
    EXPECT_NEAR(origin.y, projectionOriginY, 1e-6);
    const MapPoint north = ProjectToMap(15, 60);
    EXPECT_NEAR(north.x, origin.x, 1e-6);
    EXPECT_LT(north.y, origin.y);
    // Ten degrees of latitude are about 1112 km, 6541 units of 170 m, shrunk by a few per cent
    // between the standard parallels.
    EXPECT_NEAR(origin.y - north.y, 6541 * 0.97, 50);
    EXPECT_LT(ProjectToMap(14, 50).x, origin.x);
}

}  // namespace
