/*
 * Turns projected source regions into integer cells, then into simplified coast and border lines.
 * MakeCells projects each ring, rounds it to whole map units, cleans it, clips it to the frame,
 * makes outer rings positive and holes negative, and groups the cells into polities sorted by
 * name. BuildAtlasGeometry puts every ring edge into an EdgeTable keyed by vertex pair. An edge
 * used by one cell becomes a coast edge, one shared by cells of two polities becomes a border
 * edge, and edges along the frame are skipped. Coast edges are walked as directed chains and
 * border edges as undirected chains per polity pair; each chain is then simplified with its
 * junctions and ends pinned, and the lines are sorted by first point.
 */
#include "atlasgeometry.h"

#include "conicprojection.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <unordered_map>

namespace {

// Packs x into the high 32 bits and y into the low 32 bits, so distinct points get distinct keys;
// negative coordinates enter as their 32-bit pattern.
std::uint64_t PointKey(IntPoint p) {
    return (std::uint64_t(std::uint32_t(p.x)) << 32) | std::uint32_t(p.y);
}

// Orders by x, then by y; used to give a segment a fixed direction and to sort lines.
bool Less(IntPoint a, IntPoint b) {
    return a.x != b.x ? a.x < b.x : a.y < b.y;
}

}  // namespace

// Passes repeat until one changes nothing, because removing a spike can bring a duplicate or a new
// spike together. Example: a, b, a, c loses the spike and becomes a, c, which is then emptied for
// having fewer than three points.
void CleanRing(Ring& ring) {
    bool changed = true;
    while (changed && ring.size() >= 2) {
        changed = false;
        Ring out;
        out.reserve(ring.size());
        for (IntPoint p : ring) {
            if (!out.empty() && out.back() == p) continue;
            // p equals the point before last, so the last point is the tip of a spike x, tip, x:
            // the tip is dropped and p is not pushed again.
            if (out.size() >= 2 && out[out.size() - 2] == p) {
                out.pop_back();
                changed = true;
                continue;
            }
            out.push_back(p);
        }
        // The ring closes implicitly, so a last point equal to the first is a duplicate across the
        // wrap.
        while (out.size() >= 2 && out.front() == out.back()) {
            out.pop_back();
            changed = true;
        }
        // A spike whose tip is the first point (…, b | a, b, …): both the tip and the repeated b
        // before it go.
        while (out.size() >= 3 && out[1] == out.back()) {
            out.erase(out.begin());
            out.pop_back();
            changed = true;
        }
        // A spike whose tip is the last point, with the points on either side of it equal.
        if (out.size() >= 3 && out[out.size() - 2] == out.front()) {
            out.pop_back();
            changed = true;
        }
        ring = std::move(out);
    }
    if (ring.size() < 3) ring.clear();
}

namespace {

// The point where segment a-b crosses the line coordinate == value along the given axis.
IntPoint Crossing(IntPoint a, IntPoint b, bool alongX, int value) {
    // Ordering the endpoints makes a segment give the same rounded crossing whichever way a cell
    // walks it, so two neighbouring cells still share the vertex.
    if (Less(b, a)) std::swap(a, b);
    if (alongX) {
        // Only reached when a and b lie on opposite sides of value, so the divisor is not zero.
        const double t = double(value - a.x) / double(b.x - a.x);
        return {value, int(std::lround(a.y + t * (b.y - a.y)))};
    }
    const double t = double(value - a.y) / double(b.y - a.y);
    return {int(std::lround(a.x + t * (b.x - a.x))), value};
}

// One clipping pass against a single half-plane: each inside point is kept, and a crossing is
// added wherever an edge enters or leaves. Points on the line count as inside; keepBelow keeps
// coordinates up to value, otherwise from value on.
Ring ClipEdge(const Ring& ring, bool alongX, int value, bool keepBelow) {
    Ring out;
    const auto inside = [&](IntPoint p) {
        const int c = alongX ? p.x : p.y;
        return keepBelow ? c <= value : c >= value;
    };
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const IntPoint a = ring[i];
        const IntPoint b = ring[(i + 1) % ring.size()];
        const bool ina = inside(a);
        const bool inb = inside(b);
        if (ina) out.push_back(a);
        if (ina != inb) out.push_back(Crossing(a, b, alongX, value));
    }
    return out;
}

// Shoelace area over an open path; a closed line repeats its first point, so its last pair closes
// the loop.
double PathArea(const std::vector<IntPoint>& path) {
    double sum = 0;
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        sum += double(path[i].x) * path[i + 1].y - double(path[i + 1].x) * path[i].y;
    }
    return sum / 2;
}

// t projects p onto the line through a and b and is clamped to the segment; a zero-length segment
// measures the distance to a.
double SegmentDistance(IntPoint p, IntPoint a, IntPoint b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// Marks in kept the interior points that Douglas-Peucker keeps between first and last. The
// farthest point from the chord is kept if it lies beyond tolerance, and both halves are then
// processed; the caller marks the endpoints.
void Reduce(const std::vector<IntPoint>& path, std::size_t first, std::size_t last,
            double tolerance, std::vector<char>& kept) {
    // Iterative: a coast of many thousand points must not recurse that deep.
    std::vector<std::pair<std::size_t, std::size_t>> work{{first, last}};
    while (!work.empty()) {
        const auto [lo, hi] = work.back();
        work.pop_back();
        double worst = -1;
        std::size_t at = lo;
        // A range with no interior point leaves worst at -1 and ends there.
        for (std::size_t i = lo + 1; i < hi; ++i) {
            const double d = SegmentDistance(path[i], path[lo], path[hi]);
            if (d > worst) {
                worst = d;
                at = i;
            }
        }
        if (worst > tolerance) {
            kept[at] = 1;
            work.push_back({lo, at});
            work.push_back({at, hi});
        }
    }
}

// Vertices and undirected edges of all cells, with the cells that use each edge.
struct EdgeUse {
    int vertexA = 0;  // smaller vertex id
    int vertexB = 0;
    // Counts every traversal, but only the first two cells and directions are recorded; one use
    // makes a coast edge.
    int uses = 0;
    int cell[2] = {-1, -1};
    bool forward[2] = {false, false};  // the cell walks from vertexA to vertexB
};

// Vertex ids are given in first-seen order, and each undirected edge is keyed by its id pair, so
// the same edge walked by two cells lands in one EdgeUse.
class EdgeTable {
public:
    int Vertex(IntPoint p) {
        // The next id is offered and kept only for a new point, so points[id] is always that
        // vertex.
        const auto [it, added] = ids_.try_emplace(PointKey(p), int(points.size()));
        if (added) points.push_back(p);
        return it->second;
    }
    void Add(int cell, IntPoint from, IntPoint to) {
        const int a = Vertex(from), b = Vertex(to);
        const std::uint64_t key =
            (std::uint64_t(std::min(a, b)) << 32) | std::uint32_t(std::max(a, b));
        const auto [it, added] = index_.try_emplace(key, edges.size());
        if (added) edges.push_back({std::min(a, b), std::max(a, b)});
        EdgeUse& e = edges[it->second];
        if (e.uses < 2) {
            e.cell[e.uses] = cell;
            // Whether this cell walks from the smaller id to the larger.
            e.forward[e.uses] = a < b;
        }
        ++e.uses;
    }

    std::vector<IntPoint> points;
    std::vector<EdgeUse> edges;

private:
    std::unordered_map<std::uint64_t, int> ids_;
    std::unordered_map<std::uint64_t, std::size_t> index_;
};

// True when both ends lie on the same frame side: the edge runs along the cut and is neither coast
// nor border.
bool OnFrame(IntPoint a, IntPoint b, const FrameBox& f) {
    return (a.x == f.x1 && b.x == f.x1) || (a.x == f.x2 && b.x == f.x2) ||
           (a.y == f.y1 && b.y == f.y1) || (a.y == f.y2 && b.y == f.y2);
}

struct DirectedEdge {
    int from = 0;
    int to = 0;
};

// Walks maximal chains through the vertices of degree two of one undirected edge set.
std::vector<std::vector<int>> UndirectedChains(const std::vector<DirectedEdge>& edges) {
    std::unordered_map<int, std::vector<std::size_t>> at;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        at[edges[i].from].push_back(i);
        at[edges[i].to].push_back(i);
    }
    std::vector<char> used(edges.size(), 0);
    std::vector<std::vector<int>> chains;
    const auto walk = [&](int start, std::size_t first) {
        std::vector<int> chain{start};
        int v = start;
        std::size_t e = first;
        while (true) {
            used[e] = 1;
            v = edges[e].from == v ? edges[e].to : edges[e].from;
            chain.push_back(v);
            const auto& next = at[v];
            // A chain stops at a vertex whose degree is not two (a junction or an end), or when a
            // loop returns to its start.
            if (next.size() != 2 || v == start) break;
            // Of the two edges at v, the one not yet walked; if both are used, the chain is
            // finished.
            e = used[next[0]] ? next[1] : next[0];
            if (used[e]) break;
        }
        chains.push_back(std::move(chain));
    };
    std::vector<int> ends;
    // Walking from every vertex of degree other than two first keeps each open chain whole;
    // sorting makes the order independent of hash order.
    for (const auto& [v, list] : at) {
        if (list.size() != 2) ends.push_back(v);
    }
    std::sort(ends.begin(), ends.end());
    for (int v : ends) {
        for (std::size_t e : at[v]) {
            if (!used[e]) walk(v, e);
        }
    }
    // The edges left over form loops of degree-two vertices; each becomes a chain that starts and
    // ends at the same vertex.
    for (std::size_t e = 0; e < edges.size(); ++e) {
        if (!used[e]) walk(edges[e].from, e);
    }
    return chains;
}

// Walks the directed coast edges into lines; at a vertex where land touches land at a point it
// turns as far left as it can, which keeps each piece of land its own loop.
std::vector<std::vector<int>> DirectedChains(const std::vector<DirectedEdge>& edges,
                                             const std::vector<IntPoint>& points) {
    std::unordered_map<int, std::vector<std::size_t>> out;
    std::unordered_map<int, int> inCount;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        out[edges[i].from].push_back(i);
        ++inCount[edges[i].to];
    }
    std::vector<char> used(edges.size(), 0);
    std::vector<std::vector<int>> chains;
    const auto walk = [&](std::size_t first) {
        std::vector<int> chain{edges[first].from};
        std::size_t e = first;
        while (true) {
            used[e] = 1;
            const int v = edges[e].to;
            chain.push_back(v);
            if (v == chain.front()) break;
            std::size_t best = edges.size();
            // Below -pi, so any candidate beats it.
            double bestTurn = -10;
            // Of the unused outgoing edges at v, the one turning farthest to the left wins.
            for (std::size_t candidate : out[v]) {
                if (used[candidate]) continue;
                const double t =
                    TurnAngle(points[edges[e].from], points[v], points[edges[candidate].to]);
                if (t > bestTurn) {
                    bestTurn = t;
                    best = candidate;
                }
            }
            // With no unused outgoing edge the chain ends open, as where a coast runs into the
            // frame.
            if (best == edges.size()) break;
            e = best;
        }
        chains.push_back(std::move(chain));
    };
    std::vector<int> starts;
    for (const auto& [v, list] : out) {
        // A vertex with more outgoing than incoming edges is where a coast begins; starting there
        // keeps open coasts whole.
        if (int(list.size()) > inCount[v]) starts.push_back(v);
    }
    std::sort(starts.begin(), starts.end());
    for (int v : starts) {
        for (std::size_t e : out[v]) {
            if (!used[e]) walk(e);
        }
    }
    // The edges left over form closed loops.
    for (std::size_t e = 0; e < edges.size(); ++e) {
        if (!used[e]) walk(e);
    }
    return chains;
}

}  // namespace

// The cross product gives the sine and the dot product the cosine of the turn. Example: (0,0) to
// (1,0) to (1,1) gives atan2(1, 0) = pi/2, a quarter turn left; going straight on gives 0.
double TurnAngle(IntPoint from, IntPoint at, IntPoint to) {
    const double ax = at.x - from.x, ay = at.y - from.y;
    const double bx = to.x - at.x, by = to.y - at.y;
    return std::atan2(ax * by - ay * bx, ax * bx + ay * by);
}

// Shoelace over the implicitly closed ring. Example: (0,0), (1,0), (1,1), (0,1) gives +1, and the
// reversed order gives -1.
double SignedArea(const Ring& ring) {
    double sum = 0;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const IntPoint a = ring[i], b = ring[(i + 1) % ring.size()];
        sum += double(a.x) * b.y - double(b.x) * a.y;
    }
    return sum / 2;
}

// Clips at x1, x2, y1, then y2, and cleans up afterwards because clipping can leave repeated
// points and spikes along a cut.
Ring ClipRing(const Ring& ring, const FrameBox& frame) {
    Ring r = ClipEdge(ring, true, frame.x1, false);
    r = ClipEdge(r, true, frame.x2, true);
    r = ClipEdge(r, false, frame.y1, false);
    r = ClipEdge(r, false, frame.y2, true);
    CleanRing(r);
    return r;
}

std::vector<Cell> MakeCells(const std::vector<SourceRegion>& regions, const FrameBox& frame,
                            std::vector<Polity>& polities) {
    // try_emplace keeps the codes of the first region of each admin name; std::map gives the
    // polities in name order.
    std::map<QByteArray, Polity> byName;
    std::vector<Cell> cells;
    std::vector<QByteArray> admins;
    for (const SourceRegion& region : regions) {
        Cell cell;
        cell.name = region.name;
        cell.country = region.admin;
        cell.fips = region.fips;
        cell.fid = region.fid;
        for (const GeoPolygon& polygon : region.polygons) {
            std::vector<Ring> rings;
            for (std::size_t r = 0; r < polygon.rings.size(); ++r) {
                Ring ring;
                ring.reserve(polygon.rings[r].size());
                for (const GeoPoint& g : polygon.rings[r]) {
                    // After projection and rounding, two regions share a vertex exactly when their
                    // points round to the same map unit.
                    const MapPoint m = ProjectToMap(g.lon, g.lat);
                    ring.push_back({int(std::lround(m.x)), int(std::lround(m.y))});
                }
                CleanRing(ring);
                ring = ClipRing(ring, frame);
                const double area = SignedArea(ring);
                if (ring.empty() || area == 0) {
                    // If the outer ring vanishes, the polygon's holes are dropped with it.
                    if (r == 0) break;  // nothing of the polygon is left
                    continue;
                }
                // Outer rings (r == 0) must have positive area and holes negative area; a ring
                // that disagrees is reversed.
                if ((r == 0) != (area > 0)) std::reverse(ring.begin(), ring.end());
                rings.push_back(std::move(ring));
            }
            if (!rings.empty()) cell.polygons.push_back(std::move(rings));
        }
        // A region with nothing left inside the frame makes neither a cell nor a polity.
        if (cell.polygons.empty()) continue;
        byName.try_emplace(region.admin,
                           Polity{region.admin, region.adminCode, region.sovereignCode});
        admins.push_back(region.admin);
        cells.push_back(std::move(cell));
    }
    polities.clear();
    std::map<QByteArray, int> indexOf;
    for (auto& [name, polity] : byName) {
        indexOf[name] = int(polities.size());
        polities.push_back(polity);
    }
    // Indices are only known once all names are collected and sorted, so they are set in a second
    // pass.
    for (std::size_t i = 0; i < cells.size(); ++i)
        cells[i].polity = indexOf[admins[i]];
    return cells;
}

std::vector<IntPoint> SimplifyPath(const std::vector<IntPoint>& path,
                                   const std::vector<std::size_t>& keep, double tolerance) {
    if (path.size() < 3) return path;
    std::vector<char> kept(path.size(), 0);
    // The first and last points are always kept; keep indices beyond the path are ignored.
    kept.front() = kept.back() = 1;
    for (std::size_t k : keep) {
        if (k < path.size()) kept[k] = 1;
    }
    std::size_t lo = 0;
    // Splits the path at kept points and reduces each piece on its own, so pinned points never
    // move or vanish.
    for (std::size_t i = 1; i < path.size(); ++i) {
        if (!kept[i]) continue;
        // A piece that starts and ends at the same point has a zero-length chord. Splitting it at
        // its farthest point gives two real chords; a loop from (0,0) out to (10,0) and back keeps
        // (10,0).
        if (path[lo] == path[i] && i - lo > 1) {
            // A closed piece: keep its farthest point so that it cannot collapse.
            std::size_t far = lo + 1;
            double best = -1;
            for (std::size_t j = lo + 1; j < i; ++j) {
                const double d = std::hypot(path[j].x - path[lo].x, path[j].y - path[lo].y);
                if (d > best) {
                    best = d;
                    far = j;
                }
            }
            kept[far] = 1;
            Reduce(path, lo, far, tolerance, kept);
            Reduce(path, far, i, tolerance, kept);
        } else {
            Reduce(path, lo, i, tolerance, kept);
        }
        lo = i;
    }
    std::vector<IntPoint> out;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (kept[i]) out.push_back(path[i]);
    }
    return out;
}

namespace {

// The edges that become lines: coast edges in the direction of their cell, border edges by the
// pair of polities they divide, and how many such edges meet at each vertex.
struct LineEdges {
    std::vector<DirectedEdge> coast;
    // Keyed by polity pair, smaller index first.
    std::map<std::pair<int, int>, std::vector<DirectedEdge>> border;
    std::vector<int> degree;
};

// Every edge not on the frame becomes a coast edge if one cell uses it, or a border edge if its
// two recorded cells belong to different polities. Degree counts the kept edges at each vertex.
LineEdges ClassifyEdges(const std::vector<Cell>& cells, const FrameBox& frame,
                        const EdgeTable& table) {
    LineEdges out;
    out.degree.assign(table.points.size(), 0);
    for (const EdgeUse& e : table.edges) {
        if (OnFrame(table.points[std::size_t(e.vertexA)], table.points[std::size_t(e.vertexB)],
                    frame)) {
            continue;
        }
        if (e.uses == 1) {
            // Directed as its single cell walks it, so land lies on the same side of every coast
            // edge.
            out.coast.push_back(e.forward[0] ? DirectedEdge{e.vertexA, e.vertexB}
                                             : DirectedEdge{e.vertexB, e.vertexA});
        } else {
            if (e.cell[0] == e.cell[1]) continue;  // a sliver traced twice by one cell
            const int p = cells[std::size_t(e.cell[0])].polity;
            const int q = cells[std::size_t(e.cell[1])].polity;
            if (p == q) continue;
            out.border[{std::min(p, q), std::max(p, q)}].push_back({e.vertexA, e.vertexB});
        }
        // Skipped edges add no degree, so a vertex where a border meets a coast gets degree three
        // and is pinned.
        ++out.degree[std::size_t(e.vertexA)];
        ++out.degree[std::size_t(e.vertexB)];
    }
    return out;
}

// Simplifies chains of vertex ids, keeping every junction and chain end where it is, so that
// every line still ends on the line it meets.
class ChainSimplifier {
public:
    ChainSimplifier(const EdgeTable& table, const std::vector<int>& degree, double tolerance)
        : table_(table), tolerance_(tolerance), pinned_(degree.size(), 0) {
        for (std::size_t v = 0; v < degree.size(); ++v)
            pinned_[v] = degree[v] != 2;
    }
    // A closed loop has no end to pin.
    void PinEnds(const std::vector<int>& chain) {
        if (chain.front() == chain.back()) return;
        pinned_[std::size_t(chain.front())] = pinned_[std::size_t(chain.back())] = 1;
    }
    // Maps ids to points and records the positions of pinned vertices as keep indices for
    // SimplifyPath.
    std::vector<IntPoint> Simplify(const std::vector<int>& chain) const {
        std::vector<IntPoint> path;
        std::vector<std::size_t> keep;
        for (std::size_t i = 0; i < chain.size(); ++i) {
            path.push_back(table_.points[std::size_t(chain[i])]);
            if (pinned_[std::size_t(chain[i])]) keep.push_back(i);
        }
        return SimplifyPath(path, keep, tolerance_);
    }

private:
    const EdgeTable& table_;
    double tolerance_;
    std::vector<char> pinned_;
};

void AddCoasts(const std::vector<std::vector<int>>& chains, const ChainSimplifier& simplifier,
               double smallestIsland, AtlasGeometry& geometry) {
    for (const auto& chain : chains) {
        CoastLine line;
        line.closed = chain.front() == chain.back();
        line.path = simplifier.Simplify(chain);
        if (line.closed) {
            line.area = PathArea(line.path);
            // A closed line with fewer than four points (three distinct plus the repeat), or with
            // an area below smallestIsland, is dropped and counted.
            if (line.path.size() < 4 || std::abs(line.area) < smallestIsland) {
                ++geometry.droppedIslands;
                continue;
            }
            // Positive area around land makes an island, negative a lake shore; open lines keep
            // 'C'.
            line.type = line.area > 0 ? 'I' : 'L';
        }
        geometry.coasts.push_back(std::move(line));
    }
    // The largest land loop is the mainland.
    CoastLine* mainland = nullptr;
    for (CoastLine& line : geometry.coasts) {
        if (line.type == 'I' && (!mainland || line.area > mainland->area)) mainland = &line;
    }
    if (mainland) mainland->type = 'C';
}

}  // namespace

AtlasGeometry BuildAtlasGeometry(const std::vector<Cell>& cells, const FrameBox& frame,
                                 double tolerance, double smallestIsland) {
    EdgeTable table;
    for (std::size_t c = 0; c < cells.size(); ++c) {
        for (const auto& polygon : cells[c].polygons) {
            for (const Ring& ring : polygon) {
                for (std::size_t i = 0; i < ring.size(); ++i) {
                    table.Add(int(c), ring[i], ring[(i + 1) % ring.size()]);
                }
            }
        }
    }
    const LineEdges edges = ClassifyEdges(cells, frame, table);
    const std::vector<std::vector<int>> coastChains = DirectedChains(edges.coast, table.points);
    std::vector<std::pair<std::pair<int, int>, std::vector<int>>> borderChains;
    for (const auto& [pair, list] : edges.border) {
        for (auto& chain : UndirectedChains(list))
            borderChains.push_back({pair, std::move(chain)});
    }
    // All ends are pinned before any chain is simplified, because the end of one chain may lie
    // inside another, and both must keep that vertex.
    ChainSimplifier simplifier(table, edges.degree, tolerance);
    for (const auto& chain : coastChains)
        simplifier.PinEnds(chain);
    for (const auto& [pair, chain] : borderChains)
        simplifier.PinEnds(chain);

    AtlasGeometry geometry;
    geometry.frame = frame;
    AddCoasts(coastChains, simplifier, smallestIsland, geometry);
    for (auto& [pair, chain] : borderChains) {
        BorderChain border{pair.first, pair.second, simplifier.Simplify(chain)};
        // Each border runs from its lesser end by Less, whichever way the chain was walked.
        if (Less(border.path.back(), border.path.front())) {
            std::reverse(border.path.begin(), border.path.end());
        }
        geometry.borders.push_back(std::move(border));
    }
    const auto firstPoint = [](const auto& a, const auto& b) {
        return Less(a.path.front(), b.path.front());
    };
    // Sorting by first point gives a fixed order; the stable sort keeps lines with equal starts in
    // build order.
    std::stable_sort(geometry.coasts.begin(), geometry.coasts.end(), firstPoint);
    std::stable_sort(geometry.borders.begin(), geometry.borders.end(), firstPoint);
    return geometry;
}
