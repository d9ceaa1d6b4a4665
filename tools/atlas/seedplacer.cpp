#include "seedplacer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int bucketSize = 200;
constexpr double largestDepth = 6000;  // past it a seed is used at every scale of the program

double SegmentDistance(double px, double py, IntPoint a, IntPoint b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((px - a.x) * dx + (py - a.y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(px - (a.x + t * dx), py - (a.y + t * dy));
}

int SizeFor(double depth, double threshold) {
    return int(std::floor(std::min(depth, largestDepth) * threshold / seedMarginPixels));
}

struct PolygonRef {
    const std::vector<Ring>* rings;
    int polity;
    FrameBox box;  // of the outer ring
};

FrameBox BoxOf(const Ring& ring) {
    FrameBox b{std::numeric_limits<int>::max(), std::numeric_limits<int>::max(),
               std::numeric_limits<int>::min(), std::numeric_limits<int>::min()};
    for (IntPoint p : ring) {
        b.x1 = std::min(b.x1, p.x), b.y1 = std::min(b.y1, p.y);
        b.x2 = std::max(b.x2, p.x), b.y2 = std::max(b.y2, p.y);
    }
    return b;
}

// For a grid of the given spacing over the frame, the polygon that holds each grid point or -1.
std::vector<int> RasterOwners(const std::vector<PolygonRef>& polygons, const FrameBox& frame,
                              int spacing, int& columns, int& rows) {
    columns = (frame.x2 - frame.x1) / spacing;
    rows = (frame.y2 - frame.y1) / spacing;
    std::vector<int> owner(std::size_t(columns) * std::size_t(rows), -1);
    auto crossings = std::vector<std::vector<double>>(std::size_t(rows));
    for (std::size_t p = 0; p < polygons.size(); ++p) {
        for (auto& row : crossings)
            row.clear();
        for (const Ring& ring : *polygons[p].rings) {
            for (std::size_t i = 0; i < ring.size(); ++i) {
                const IntPoint a = ring[i], b = ring[(i + 1) % ring.size()];
                if (a.y == b.y) continue;
                const double lo = std::min(a.y, b.y), hi = std::max(a.y, b.y);
                const int first = std::max(0, int(std::ceil((lo - frame.y1) / spacing - 0.5)));
                for (int j = first; j < rows; ++j) {
                    const double y = frame.y1 + (j + 0.5) * spacing;
                    if (y >= hi) break;
                    if (y < lo) continue;
                    crossings[std::size_t(j)].push_back(a.x +
                                                        (y - a.y) * (b.x - a.x) / (b.y - a.y));
                }
            }
        }
        for (int j = 0; j < rows; ++j) {
            auto& row = crossings[std::size_t(j)];
            std::sort(row.begin(), row.end());
            for (std::size_t k = 0; k + 1 < row.size(); k += 2) {
                const int from = std::max(0, int(std::ceil((row[k] - frame.x1) / spacing - 0.5)));
                for (int i = from; i < columns; ++i) {
                    if (frame.x1 + (i + 0.5) * spacing >= row[k + 1]) break;
                    owner[std::size_t(j) * std::size_t(columns) + std::size_t(i)] = int(p);
                }
            }
        }
    }
    return owner;
}

struct Deepest {
    IntPoint at;
    double depth = -1;
};

// The point of the rings farthest from every line, by three rounds of sampling; points that
// reject refuses are passed over.
template <typename Reject>
Deepest DeepestPoint(const std::vector<Ring>& rings, const LineIndex& lines, Reject reject) {
    const auto [x1, y1, x2, y2] = BoxOf(rings.front());
    Deepest best;
    double cx = (x1 + x2) / 2.0, cy = (y1 + y2) / 2.0;
    double step = std::max({x2 - x1, y2 - y1, 1}) / 16.0;
    for (int round = 0; round < 3; ++round) {
        for (int j = -8; j <= 8; ++j) {
            for (int i = -8; i <= 8; ++i) {
                const int x = int(std::lround(cx + i * step)), y = int(std::lround(cy + j * step));
                if (!InsideRings(rings, x, y) || reject(x, y)) continue;
                const double d = lines.Distance(x, y, largestDepth);
                if (d > best.depth) best = {{x, y}, d};
            }
        }
        if (best.depth < 0) break;
        cx = best.at.x, cy = best.at.y;
        step /= 4;
    }
    return best;
}

}  // namespace

bool InsideRings(const std::vector<Ring>& rings, double x, double y) {
    bool inside = false;
    for (const Ring& ring : rings) {
        for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
            const IntPoint a = ring[i], b = ring[j];
            if ((a.y > y) != (b.y > y) && x < a.x + (y - a.y) * (b.x - a.x) / double(b.y - a.y)) {
                inside = !inside;
            }
        }
    }
    return inside;
}

LineIndex::LineIndex(const AtlasGeometry& geometry) : frame_(geometry.frame) {
    columns_ = (frame_.x2 - frame_.x1) / bucketSize + 1;
    rows_ = (frame_.y2 - frame_.y1) / bucketSize + 1;
    buckets_.resize(std::size_t(columns_) * std::size_t(rows_));
    for (const CoastLine& c : geometry.coasts)
        AddPath(c.path);
    for (const BorderChain& b : geometry.borders)
        AddPath(b.path);
    const FrameBox& f = frame_;
    AddPath({{f.x1, f.y1}, {f.x2, f.y1}, {f.x2, f.y2}, {f.x1, f.y2}, {f.x1, f.y1}});
}

void LineIndex::AddPath(const std::vector<IntPoint>& path) {
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        const IntPoint a = path[i], b = path[i + 1];
        const auto clampX = [&](int x) {
            return std::clamp((x - frame_.x1) / bucketSize, 0, columns_ - 1);
        };
        const auto clampY = [&](int y) {
            return std::clamp((y - frame_.y1) / bucketSize, 0, rows_ - 1);
        };
        for (int by = clampY(std::min(a.y, b.y)); by <= clampY(std::max(a.y, b.y)); ++by) {
            for (int bx = clampX(std::min(a.x, b.x)); bx <= clampX(std::max(a.x, b.x)); ++bx) {
                buckets_[std::size_t(Bucket(bx, by))].push_back({a, b});
            }
        }
    }
}

double LineIndex::Distance(double x, double y, double cap) const {
    const int bx = std::clamp(int((x - frame_.x1) / bucketSize), 0, columns_ - 1);
    const int by = std::clamp(int((y - frame_.y1) / bucketSize), 0, rows_ - 1);
    double best = cap;
    for (int r = 0;; ++r) {
        if ((r - 1) * double(bucketSize) > best) break;
        if (bx - r < 0 && by - r < 0 && bx + r >= columns_ && by + r >= rows_) break;
        for (int j = by - r; j <= by + r; ++j) {
            if (j < 0 || j >= rows_) continue;
            const bool edgeRow = j == by - r || j == by + r;
            for (int i = bx - r; i <= bx + r; i += edgeRow ? 1 : 2 * r) {
                if (i >= 0 && i < columns_) {
                    for (const Segment& s : buckets_[std::size_t(Bucket(i, j))]) {
                        best = std::min(best, SegmentDistance(x, y, s.a, s.b));
                    }
                }
                if (r == 0) break;
            }
        }
    }
    return best;
}

namespace {

// Every polygon of every cell, with the box and land area of each polity on the way.
std::vector<PolygonRef> CollectPolygons(const std::vector<Cell>& cells, SeedPlan& plan) {
    std::vector<PolygonRef> polygons;
    for (AreaSeeds& a : plan.areas) {
        a.box = {std::numeric_limits<int>::max(), std::numeric_limits<int>::max(),
                 std::numeric_limits<int>::min(), std::numeric_limits<int>::min()};
        a.labelDepth = -1;
    }
    for (const Cell& cell : cells) {
        AreaSeeds& area = plan.areas[std::size_t(cell.polity)];
        for (const auto& rings : cell.polygons) {
            const FrameBox b = BoxOf(rings.front());
            polygons.push_back({&rings, cell.polity, b});
            area.box.x1 = std::min(area.box.x1, b.x1), area.box.y1 = std::min(area.box.y1, b.y1);
            area.box.x2 = std::max(area.box.x2, b.x2), area.box.y2 = std::max(area.box.y2, b.y2);
            for (const Ring& r : rings)
                area.landArea += SignedArea(r);
        }
    }
    return polygons;
}

// A seed when the point lies deep enough; the deepest point offered is the label.
bool Offer(AreaSeeds& area, IntPoint at, double depth) {
    const int size = SizeFor(depth, areaThreshold);
    if (size >= 1) area.seeds.push_back({at.x, at.y, size});
    if (depth > area.labelDepth) {
        area.label = at;
        area.labelDepth = depth;
    }
    return size >= 1;
}

void PlaceLandSeeds(const std::vector<PolygonRef>& polygons, const LineIndex& lines,
                    const FrameBox& frame, int spacing, SeedPlan& plan) {
    int columns = 0, rows = 0;
    const std::vector<int> owner = RasterOwners(polygons, frame, spacing, columns, rows);
    std::vector<char> seeded(polygons.size(), 0);
    for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < columns; ++i) {
            const int p = owner[std::size_t(j) * std::size_t(columns) + std::size_t(i)];
            if (p < 0) continue;
            const IntPoint at{frame.x1 + (2 * i + 1) * spacing / 2,
                              frame.y1 + (2 * j + 1) * spacing / 2};
            if (Offer(plan.areas[std::size_t(polygons[std::size_t(p)].polity)], at,
                      lines.Distance(at.x, at.y, largestDepth))) {
                seeded[std::size_t(p)] = 1;
            }
        }
    }
    for (std::size_t p = 0; p < polygons.size(); ++p) {
        if (seeded[p]) continue;
        const Deepest d = DeepestPoint(*polygons[p].rings, lines, [](int, int) { return false; });
        if (d.depth >= 0) Offer(plan.areas[std::size_t(polygons[p].polity)], d.at, d.depth);
    }
    for (AreaSeeds& area : plan.areas) {
        if (area.seeds.empty() && area.labelDepth >= strayDepth) {
            area.seeds.push_back({area.label.x, area.label.y, 1});
            area.straySeed = true;
        }
    }
}

void PlaceWaterSeeds(const std::vector<PolygonRef>& polygons, const LineIndex& lines,
                     const AtlasGeometry& geometry, int spacing, SeedPlan& plan) {
    std::vector<std::vector<Ring>> lakes;
    for (const CoastLine& c : geometry.coasts) {
        if (c.type == 'L') lakes.push_back({Ring(c.path.begin(), c.path.end() - 1)});
    }
    std::vector<char> lakeSeeded(lakes.size(), 0);
    const FrameBox& frame = geometry.frame;
    int columns = 0, rows = 0;
    const std::vector<int> owner = RasterOwners(polygons, frame, spacing, columns, rows);
    for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < columns; ++i) {
            if (owner[std::size_t(j) * std::size_t(columns) + std::size_t(i)] >= 0) continue;
            const IntPoint at{frame.x1 + (2 * i + 1) * spacing / 2,
                              frame.y1 + (2 * j + 1) * spacing / 2};
            const int size = SizeFor(lines.Distance(at.x, at.y, largestDepth), waterThreshold);
            if (size < 1) continue;
            std::size_t lake = 0;
            while (lake < lakes.size() && !InsideRings(lakes[lake], at.x, at.y))
                ++lake;
            if (lake < lakes.size()) lakeSeeded[lake] = 1;
            plan.water.push_back({at.x, at.y, lake < lakes.size() ? -size : size});
        }
    }
    for (std::size_t lake = 0; lake < lakes.size(); ++lake) {
        if (lakeSeeded[lake]) continue;
        // An island in the lake is land, however deep it lies.
        const Deepest d = DeepestPoint(lakes[lake], lines, [&](int x, int y) {
            return std::any_of(polygons.begin(), polygons.end(), [&](const PolygonRef& p) {
                return x >= p.box.x1 && x <= p.box.x2 && y >= p.box.y1 && y <= p.box.y2 &&
                       InsideRings(*p.rings, x, y);
            });
        });
        const int size = d.depth >= 0 ? SizeFor(d.depth, waterThreshold) : 0;
        if (size >= 1) plan.water.push_back({d.at.x, d.at.y, -size});
    }
}

}  // namespace

SeedPlan PlaceSeeds(const std::vector<Cell>& cells, std::size_t polityCount,
                    const AtlasGeometry& geometry, int landSpacing, int waterSpacing) {
    const LineIndex lines(geometry);
    SeedPlan plan;
    plan.areas.resize(polityCount);
    const std::vector<PolygonRef> polygons = CollectPolygons(cells, plan);
    PlaceLandSeeds(polygons, lines, geometry.frame, landSpacing, plan);
    PlaceWaterSeeds(polygons, lines, geometry, waterSpacing, plan);
    return plan;
}
