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

}  // namespace

int LargestLandSize(double depth) {
    depth = std::min(depth, largestDepth);
    int size = SizeFor(depth, areaThreshold);
    for (int next = size + 1;; ++next) {
        const double from = areaThreshold / next;  // the seed is used above this scale
        if (depth * from < 1 || depth * std::max(from, thickBorderScale) < seedMarginPixels) break;
        size = next;
    }
    return size;
}

namespace {

// A seed too shallow for a size of its own gets the smallest size where it lies deep enough.
int SizeOrThin(double depth, double threshold, double thinDepth) {
    const int size = SizeFor(depth, threshold);
    return size < 1 && depth >= thinDepth ? 1 : size;
}

struct PolygonRef {
    const std::vector<Ring>* rings;
    int polity;
    FrameBox box;  // of the outer ring
};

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

FrameBox BoxOf(const Ring& ring) {
    FrameBox b{std::numeric_limits<int>::max(), std::numeric_limits<int>::max(),
               std::numeric_limits<int>::min(), std::numeric_limits<int>::min()};
    for (IntPoint p : ring) {
        b.x1 = std::min(b.x1, p.x), b.y1 = std::min(b.y1, p.y);
        b.x2 = std::max(b.x2, p.x), b.y2 = std::max(b.y2, p.y);
    }
    return b;
}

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
    for (std::size_t i = 0; i < geometry.coasts.size(); ++i)
        AddPath(geometry.coasts[i].path, int(i));
    for (const BorderChain& b : geometry.borders)
        AddPath(b.path, -1);
    const FrameBox& f = frame_;
    AddPath({{f.x1, f.y1}, {f.x2, f.y1}, {f.x2, f.y2}, {f.x1, f.y2}, {f.x1, f.y1}}, -1);
}

void LineIndex::AddPath(const std::vector<IntPoint>& path, int coast) {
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
                buckets_[std::size_t(Bucket(bx, by))].push_back({a, b, coast});
            }
        }
    }
}

double LineIndex::Distance(double x, double y, double cap, int skipCoast) const {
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
                        if (s.coast >= 0 && s.coast == skipCoast) continue;
                        best = std::min(best, SegmentDistance(x, y, s.a, s.b));
                    }
                }
                if (r == 0) break;
            }
        }
    }
    return best;
}

bool LineIndex::CoastsOnly(double x, double y, double radius, std::vector<int>& coasts) const {
    coasts.clear();
    const auto column = [&](double v) {
        return std::clamp(int((v - frame_.x1) / bucketSize), 0, columns_ - 1);
    };
    const auto row = [&](double v) {
        return std::clamp(int((v - frame_.y1) / bucketSize), 0, rows_ - 1);
    };
    for (int j = row(y - radius); j <= row(y + radius); ++j) {
        for (int i = column(x - radius); i <= column(x + radius); ++i) {
            for (const Segment& s : buckets_[std::size_t(Bucket(i, j))]) {
                if (SegmentDistance(x, y, s.a, s.b) > radius) continue;
                if (s.coast < 0) return false;
                if (std::find(coasts.begin(), coasts.end(), s.coast) == coasts.end())
                    coasts.push_back(s.coast);
            }
        }
    }
    return true;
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
    const int size = SizeOrThin(depth, areaThreshold, thinLandDepth);
    if (size >= 1) area.seeds.push_back({at.x, at.y, size});
    if (depth > area.labelDepth) {
        area.label = at;
        area.labelDepth = depth;
    }
    return size >= 1;
}

// The frame cut into square cells, each with what holds its middle (a polygon, or water) and
// roughly how far that middle lies from the edge of its region.
struct SeedRaster {
    FrameBox frame;
    int spacing = 0;
    int columns = 0;
    int rows = 0;
    std::vector<int> owner;   // polygon index, or -1 for water
    std::vector<int> region;  // polity, or -1 for water: cells of one region and kind connect
    std::vector<float> depth;

    IntPoint Middle(std::size_t i) const {
        const int c = int(i % std::size_t(columns)), r = int(i / std::size_t(columns));
        return {frame.x1 + (2 * c + 1) * spacing / 2, frame.y1 + (2 * r + 1) * spacing / 2};
    }
};

// One dimension of the exact squared distance transform (lower envelope of parabolas); cells
// far from every edge hold a huge value rather than infinity.
void DistanceLine(const float* f, float* d, int n, std::vector<int>& v, std::vector<double>& z) {
    int k = 0;
    v[0] = 0;
    z[0] = -1e30;
    z[1] = 1e30;
    const auto height = [&](int q) { return double(f[q]) + double(q) * double(q); };
    for (int q = 1; q < n; ++q) {
        double s = (height(q) - height(v[std::size_t(k)])) / (2.0 * (q - v[std::size_t(k)]));
        while (s <= z[std::size_t(k)]) {
            --k;
            s = (height(q) - height(v[std::size_t(k)])) / (2.0 * (q - v[std::size_t(k)]));
        }
        ++k;
        v[std::size_t(k)] = q;
        z[std::size_t(k)] = s;
        z[std::size_t(k) + 1] = 1e30;
    }
    k = 0;
    for (int q = 0; q < n; ++q) {
        while (z[std::size_t(k) + 1] < q)
            ++k;
        const int p = v[std::size_t(k)];
        d[q] = float(double(q - p) * double(q - p) + double(f[p]));
    }
}

SeedRaster MakeRaster(const std::vector<PolygonRef>& polygons, const FrameBox& frame, int spacing) {
    SeedRaster r;
    r.frame = frame;
    r.spacing = spacing;
    r.owner = RasterOwners(polygons, frame, spacing, r.columns, r.rows);
    const std::size_t n = r.owner.size();
    const int w = r.columns, h = r.rows;
    r.region.resize(n);
    for (std::size_t i = 0; i < n; ++i)
        r.region[i] = r.owner[i] < 0 ? -1 : polygons[std::size_t(r.owner[i])].polity;
    // The edge of a region (and the frame) is where its depth is zero.
    std::vector<float> f(n, 1e20f);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::size_t i = std::size_t(y) * std::size_t(w) + std::size_t(x);
            const int k = r.region[i];
            if (x == 0 || y == 0 || x == w - 1 || y == h - 1 || r.region[i - 1] != k ||
                r.region[i + 1] != k || r.region[i - std::size_t(w)] != k ||
                r.region[i + std::size_t(w)] != k) {
                f[i] = 0;
            }
        }
    }
    std::vector<int> v(std::size_t(std::max(w, h)) + 1);
    std::vector<double> z(std::size_t(std::max(w, h)) + 2);
    std::vector<float> in(std::size_t(std::max(w, h))), out(std::size_t(std::max(w, h)));
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y)
            in[std::size_t(y)] = f[std::size_t(y) * std::size_t(w) + std::size_t(x)];
        DistanceLine(in.data(), out.data(), h, v, z);
        for (int y = 0; y < h; ++y)
            f[std::size_t(y) * std::size_t(w) + std::size_t(x)] = out[std::size_t(y)];
    }
    r.depth.resize(n);
    for (int y = 0; y < h; ++y) {
        float* row = f.data() + std::size_t(y) * std::size_t(w);
        DistanceLine(row, out.data(), w, v, z);
        for (int x = 0; x < w; ++x) {
            r.depth[std::size_t(y) * std::size_t(w) + std::size_t(x)] =
                (std::sqrt(out[std::size_t(x)]) + 0.5f) * float(spacing);
        }
    }
    return r;
}

// Spreads the walking distance from a new seed through the cells of its region, in steps to the
// eight neighbours, as far as it brings a cell nearer to a seed and no farther than radius.
void Spread(const SeedRaster& r, std::size_t from, double radius, std::vector<float>& reach,
            std::vector<std::size_t>& ring, std::vector<std::size_t>& next) {
    const int region = r.region[from];
    const std::size_t w = std::size_t(r.columns);
    reach[from] = 0;
    ring.assign(1, from);
    for (float d = float(r.spacing); d <= radius && !ring.empty(); d += float(r.spacing)) {
        next.clear();
        for (const std::size_t i : ring) {
            const int x = int(i % w), y = int(i / w);
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= r.columns || ny >= r.rows) continue;
                    const std::size_t j = std::size_t(ny) * w + std::size_t(nx);
                    // A diagonal step passes between two neighbours, which must be ours too.
                    if (d >= reach[j] || r.region[j] != region ||
                        r.region[std::size_t(y) * w + std::size_t(nx)] != region ||
                        r.region[std::size_t(ny) * w + std::size_t(x)] != region) {
                        continue;
                    }
                    reach[j] = d;
                    next.push_back(j);
                }
            }
        }
        ring.swap(next);
    }
}

// Within its depth a seed reaches every cell in a straight line, nothing between.
void SpreadInDisk(const SeedRaster& r, std::size_t from, double radius, std::vector<float>& reach) {
    const int x0 = int(from % std::size_t(r.columns)), y0 = int(from / std::size_t(r.columns));
    const int cells = int(radius / r.spacing);
    const int region = r.region[from];
    for (int y = std::max(0, y0 - cells); y <= std::min(r.rows - 1, y0 + cells); ++y) {
        for (int x = std::max(0, x0 - cells); x <= std::min(r.columns - 1, x0 + cells); ++x) {
            const std::size_t j = std::size_t(y) * std::size_t(r.columns) + std::size_t(x);
            const int squared = (x - x0) * (x - x0) + (y - y0) * (y - y0);
            if (squared > cells * cells || r.region[j] != region) continue;
            reach[j] = std::min(reach[j], std::sqrt(float(squared)) * float(r.spacing));
        }
    }
}

// Seeds for the cells of one kind (land or water), deepest first: a cell gets a seed of its own
// unless one lies within a walk through its region of its depth (at least along, at most
// widest). Open land and sea thus get a seed every few hundred units, which any picture of the
// program holds, and every strip along a line gets seeds close together, so that a piece of it
// that the picture's edge cuts off still holds one. Place says whether a seed fits.
template <typename Place>
void CoverRaster(const SeedRaster& r, bool water, const SeedCoverage& c, double minDepth,
                 Place place) {
    // Deepest first, by whole map units, then in cell order (a counting sort).
    const auto wanted = [&](std::size_t i) {
        return (r.region[i] < 0) == water && r.depth[i] >= minDepth - r.spacing;
    };
    const auto key = [&](std::size_t i) { return std::size_t(std::min(r.depth[i], 1e6f)); };
    std::vector<std::size_t> start;
    for (std::size_t i = 0; i < r.region.size(); ++i) {
        if (!wanted(i)) continue;
        if (key(i) + 2 > start.size()) start.resize(key(i) + 2, 0);
        ++start[key(i)];
    }
    std::size_t total = 0;
    for (std::size_t k = start.size(); k-- > 0;) {
        const std::size_t count = start[k];
        start[k] = total;
        total += count;
    }
    std::vector<std::size_t> order(total);
    for (std::size_t i = 0; i < r.region.size(); ++i) {
        if (wanted(i)) order[start[key(i)]++] = i;
    }
    std::vector<float> reach(r.region.size(), std::numeric_limits<float>::infinity());
    std::vector<std::size_t> ring, next;
    for (const std::size_t i : order) {
        const double depth = r.depth[i];
        // The cells that come later lie no deeper, so they ask for a seed no farther than this.
        const double need = std::clamp(depth * c.perDepth, c.along, c.widest);
        if (reach[i] <= need) continue;
        if (!place(r.Middle(i), i)) continue;
        if (need <= depth - r.spacing) {
            SpreadInDisk(r, i, need, reach);
        } else {
            Spread(r, i, need, reach, ring, next);
        }
    }
}

void PlaceLandSeeds(const std::vector<PolygonRef>& polygons, const LineIndex& lines,
                    const SeedRaster& raster, const SeedCoverage& coverage, SeedPlan& plan) {
    std::vector<char> seeded(polygons.size(), 0);
    CoverRaster(raster, false, coverage, thinLandDepth,
                [&](IntPoint at, std::size_t i) {
                    const int p = raster.owner[i];
                    if (!Offer(plan.areas[std::size_t(polygons[std::size_t(p)].polity)], at,
                               lines.Distance(at.x, at.y, largestDepth))) {
                        return false;
                    }
                    seeded[std::size_t(p)] = 1;
                    return true;
                });
    for (std::size_t p = 0; p < polygons.size(); ++p) {
        if (seeded[p]) continue;
        const Deepest d = DeepestPoint(*polygons[p].rings, lines, [](int, int) { return false; });
        if (d.depth >= 0) Offer(plan.areas[std::size_t(polygons[p].polity)], d.at, d.depth);
    }
}

bool InBox(const FrameBox& b, int x, int y) {
    return x >= b.x1 && x <= b.x2 && y >= b.y1 && y <= b.y2;
}

struct Lakes {
    std::vector<std::vector<Ring>> rings;
    std::vector<FrameBox> boxes;

    explicit Lakes(const AtlasGeometry& geometry) {
        for (const CoastLine& c : geometry.coasts) {
            if (c.type != 'L') continue;
            rings.push_back({Ring(c.path.begin(), c.path.end() - 1)});
            boxes.push_back(BoxOf(rings.back().front()));
        }
    }
    // The lake that holds the point, or the number of lakes for none.
    std::size_t Holding(int x, int y) const {
        std::size_t lake = 0;
        while (lake < rings.size() &&
               !(InBox(boxes[lake], x, y) && InsideRings(rings[lake], x, y))) {
            ++lake;
        }
        return lake;
    }
};

bool OnLand(const std::vector<PolygonRef>& polygons, int x, int y) {
    return std::any_of(polygons.begin(), polygons.end(), [&](const PolygonRef& p) {
        return InBox(p.box, x, y) && InsideRings(*p.rings, x, y);
    });
}

// Islands that no seed of its polity reaches yet. Where the deepest point lies deep enough, an
// island gets a seed that keeps its distance. Otherwise it gets a seed of size 1 there when four
// water seeds can ring it: each in open water 1.5 pixels off every line at every scale where the
// island seed is used, so that they fill the water around it first, and the ring as wide as the
// water is open, with nothing inside but islands of the same polity. Where such a seed misses
// its island's pixels, it lands on a coast, on an island of its own polity, in a pocket that
// those coasts close off, or on the water that the ring has filled; and one of the four lies on
// any picture that shows it at such a scale, as they lie a quarter turn apart around it and no
// farther from it than islandHelperPixels there.
void PlaceIslandSeeds(const std::vector<PolygonRef>& polygons, const LineIndex& lines,
                      const AtlasGeometry& geometry, const Lakes& lakes, SeedPlan& plan,
                      std::vector<Seed>& rings) {
    const double clear = seedMarginPixels / areaThreshold;
    // Every island's owner (its deepest point's polity, or -1) and the deepest point.
    std::vector<int> owner(geometry.coasts.size(), -1);
    std::vector<Deepest> deepest(geometry.coasts.size());
    for (std::size_t c = 0; c < geometry.coasts.size(); ++c) {
        const CoastLine& coast = geometry.coasts[c];
        if (coast.type != 'I' || !coast.closed || coast.area <= 0) continue;
        const std::vector<Ring> island{Ring(coast.path.begin(), coast.path.end() - 1)};
        const Deepest d = DeepestPoint(island, lines, [](int, int) { return false; });
        if (d.depth <= 0) continue;
        const auto p = std::find_if(polygons.begin(), polygons.end(), [&](const PolygonRef& q) {
            return InBox(q.box, d.at.x, d.at.y) && InsideRings(*q.rings, d.at.x, d.at.y);
        });
        if (p == polygons.end()) continue;
        owner[c] = p->polity;
        deepest[c] = d;
    }
    std::vector<int> near;
    std::vector<std::vector<Deepest>> islandDepth(plan.areas.size());
    for (std::size_t c = 0; c < geometry.coasts.size(); ++c) {
        if (owner[c] < 0) continue;
        const CoastLine& coast = geometry.coasts[c];
        const std::vector<Ring> island{Ring(coast.path.begin(), coast.path.end() - 1)};
        const FrameBox box = BoxOf(island.front());
        const Deepest d = deepest[c];
        AreaSeeds& area = plan.areas[std::size_t(owner[c])];
        if (std::any_of(area.seeds.begin(), area.seeds.end(), [&](const Seed& s) {
                return InBox(box, s.x, s.y) && InsideRings(island, s.x, s.y);
            })) {
            continue;
        }
        if (Offer(area, d.at, d.depth) || lakes.Holding(d.at.x, d.at.y) < lakes.rings.size())
            continue;
        // Widen the ring until the islands within it lie clear of it.
        const auto reach = [&](int k) {
            double r = 0;
            for (IntPoint p : geometry.coasts[std::size_t(k)].path)
                r = std::max(r, std::hypot(p.x - d.at.x, p.y - d.at.y));
            return r;
        };
        double ring = reach(int(c)) + clear + 1;
        bool open = false;
        // The water seeds lie up to two units beyond the ring, by rounding.
        while ((ring + 2) * seedMarginPixels / d.depth <= islandHelperPixels) {
            if (!lines.CoastsOnly(d.at.x, d.at.y, ring + clear + 2, near)) break;
            double wanted = 0;
            bool same = true;
            for (int k : near) {
                same = same && owner[std::size_t(k)] == owner[c];
                if (same) wanted = std::max(wanted, reach(k) + clear + 1);
            }
            if (!same) break;
            if (wanted <= ring) {
                open = true;
                break;
            }
            ring = wanted;
        }
        if (!open) continue;
        std::vector<Seed> helpers;
        const int offset = int(std::ceil(ring / std::sqrt(2.0)));
        constexpr int corners[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
        for (const auto& [dx, dy] : corners) {
            const int x = d.at.x + dx * offset, y = d.at.y + dy * offset;
            const int size = SizeFor(lines.Distance(x, y, largestDepth), waterThreshold);
            // Used at every scale where the island seed is.
            if (size < 1 || waterThreshold / size > areaThreshold / 1 || OnLand(polygons, x, y) ||
                lakes.Holding(x, y) < lakes.rings.size()) {
                break;
            }
            helpers.push_back({x, y, size});
        }
        if (helpers.size() < 4) continue;
        area.seeds.push_back({d.at.x, d.at.y, 1});
        ++area.islandSeeds;
        rings.insert(rings.end(), helpers.begin(), helpers.end());
        islandDepth[std::size_t(owner[c])].push_back(d);
    }
    // The label is also the click seed: a polity of such islands alone takes the deepest one.
    for (std::size_t p = 0; p < plan.areas.size(); ++p) {
        AreaSeeds& area = plan.areas[p];
        if (area.seeds.size() != area.islandSeeds || islandDepth[p].empty()) continue;
        const Deepest best =
            *std::max_element(islandDepth[p].begin(), islandDepth[p].end(),
                              [](const Deepest& a, const Deepest& b) { return a.depth < b.depth; });
        area.label = best.at;
        area.labelDepth = best.depth;
    }
}

void PlaceStraySeeds(SeedPlan& plan) {
    for (AreaSeeds& area : plan.areas) {
        if (area.seeds.empty() && area.labelDepth >= strayDepth) {
            area.seeds.push_back({area.label.x, area.label.y, 1});
            area.straySeed = true;
        }
    }
}

void PlaceWaterSeeds(const std::vector<PolygonRef>& polygons, const LineIndex& lines,
                     const Lakes& lakeSet, const SeedRaster& raster, const SeedCoverage& coverage,
                     SeedPlan& plan) {
    const std::vector<std::vector<Ring>>& lakes = lakeSet.rings;
    std::vector<char> lakeSeeded(lakes.size(), 0);
    // Narrow lakes get thin seeds along them; the sea's narrow reaches are too many for the
    // table of water seeds.
    CoverRaster(raster, true, coverage, thinWaterDepth, [&](IntPoint at, std::size_t) {
        const double depth = lines.Distance(at.x, at.y, largestDepth);
        if (depth < thinWaterDepth) return false;
        const std::size_t lake = lakeSet.Holding(at.x, at.y);
        const int size = lake < lakes.size() ? SizeOrThin(depth, waterThreshold, thinWaterDepth)
                                             : SizeFor(depth, waterThreshold);
        if (size < 1) return false;
        if (lake < lakes.size()) lakeSeeded[lake] = 1;
        plan.water.push_back({at.x, at.y, lake < lakes.size() ? -size : size});
        return true;
    });
    for (std::size_t lake = 0; lake < lakes.size(); ++lake) {
        if (lakeSeeded[lake]) continue;
        // An island in the lake is land, however deep it lies.
        const Deepest d =
            DeepestPoint(lakes[lake], lines, [&](int x, int y) { return OnLand(polygons, x, y); });
        const int size = d.depth >= 0 ? SizeOrThin(d.depth, waterThreshold, thinWaterDepth) : 0;
        if (size >= 1) plan.water.push_back({d.at.x, d.at.y, -size});
    }
}

}  // namespace

SeedPlan PlaceSeeds(const std::vector<Cell>& cells, std::size_t polityCount,
                    const AtlasGeometry& geometry, const SeedSpacing& spacing) {
    const LineIndex lines(geometry);
    SeedPlan plan;
    plan.areas.resize(polityCount);
    const std::vector<PolygonRef> polygons = CollectPolygons(cells, plan);
    const SeedRaster raster = MakeRaster(polygons, geometry.frame, spacing.raster);
    const Lakes lakes(geometry);
    PlaceLandSeeds(polygons, lines, raster, spacing.land, plan);
    std::vector<Seed> rings;
    PlaceIslandSeeds(polygons, lines, geometry, lakes, plan, rings);
    PlaceStraySeeds(plan);
    PlaceWaterSeeds(polygons, lines, lakes, raster, spacing.water, plan);
    plan.water.insert(plan.water.end(), rings.begin(), rings.end());
    return plan;
}
