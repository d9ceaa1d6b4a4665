#include "atlaslakes.h"

#include "conicprojection.h"
#include "seedplacer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <tuple>

namespace {

// A map unit is 170 metres.
constexpr double km2PerSquareUnit = 0.17 * 0.17;

bool SamePoint(const GeoPoint& a, const GeoPoint& b) {
    return a.lon == b.lon && a.lat == b.lat;
}

// Joins the open pieces of one level: each goes on with the piece that starts where it ends.
void JoinPieces(std::vector<std::vector<GeoPoint>>& pieces, int level,
                std::vector<ShoreRing>& rings, std::size_t& open) {
    std::multimap<std::pair<double, double>, std::size_t> startsAt;
    for (std::size_t i = 0; i < pieces.size(); ++i)
        startsAt.emplace(std::pair{pieces[i].front().lon, pieces[i].front().lat}, i);
    std::vector<char> used(pieces.size(), 0);
    for (std::size_t first = 0; first < pieces.size(); ++first) {
        if (used[first]) continue;
        used[first] = 1;
        std::vector<GeoPoint> ring = pieces[first];
        bool closed = false;
        while (!closed) {
            std::size_t next = pieces.size();
            const auto [lo, hi] = startsAt.equal_range({ring.back().lon, ring.back().lat});
            for (auto it = lo; it != hi; ++it) {
                if (!used[it->second]) next = it->second;
            }
            if (next == pieces.size()) break;
            used[next] = 1;
            ring.insert(ring.end(), pieces[next].begin() + 1, pieces[next].end());
            closed = SamePoint(ring.front(), ring.back());
        }
        if (closed) {
            rings.push_back({level, std::move(ring)});
        } else {
            ++open;
        }
    }
}

double RingArea(const Ring& ring) {
    return SignedArea(ring);
}

bool Overlaps(const FrameBox& a, const FrameBox& b) {
    return a.x1 <= b.x2 && b.x1 <= a.x2 && a.y1 <= b.y2 && b.y1 <= a.y2;
}

bool InBox(const FrameBox& b, double x, double y) {
    return x >= b.x1 && x <= b.x2 && y >= b.y1 && y <= b.y2;
}

Ring ProjectRing(const std::vector<GeoPoint>& points, const FrameBox& frame) {
    Ring ring;
    for (const GeoPoint& g : points) {
        const MapPoint m = ProjectToMap(g.lon, g.lat);
        const IntPoint p{int(std::lround(m.x)), int(std::lround(m.y))};
        if (ring.empty() || !(ring.back() == p)) ring.push_back(p);
    }
    if (ring.size() > 1 && ring.front() == ring.back()) ring.pop_back();
    return ClipRing(ring, frame);
}

bool InWater(const std::vector<const Lake*>& lakes, double x, double y) {
    return std::any_of(lakes.begin(), lakes.end(), [&](const Lake* lake) {
        return InBox(lake->box, x, y) && InsideRings(lake->rings, x, y);
    });
}

// ---- Subtracting water from a polygon ----

struct Edge {
    IntPoint a;
    IntPoint b;
    bool ringStart = false;
};

// A point on an edge: its parameter along the edge, from its first point in the order of Less,
// so that two cells that share the edge find the same points.
struct Cut {
    double t = 0;
    double x = 0;
    double y = 0;
};

bool Less(IntPoint a, IntPoint b) {
    return a.x != b.x ? a.x < b.x : a.y < b.y;
}

std::vector<Edge> EdgesOf(const std::vector<Ring>& rings) {
    std::vector<Edge> edges;
    for (const Ring& r : rings) {
        for (std::size_t i = 0; i < r.size(); ++i)
            edges.push_back({r[i], r[(i + 1) % r.size()], i == 0});
    }
    return edges;
}

// Where two edges meet: each gets the points on it (a crossing, or the ends of a collinear
// overlap), computed from both edges in the order of Less.
void Meet(const Edge& p, const Edge& q, std::vector<Cut>& onP, std::vector<Cut>& onQ) {
    IntPoint a = p.a, b = p.b, c = q.a, d = q.b;
    if (Less(b, a)) std::swap(a, b);
    if (Less(d, c)) std::swap(c, d);
    const double rx = b.x - a.x, ry = b.y - a.y, sx = d.x - c.x, sy = d.y - c.y;
    const double den = rx * sy - ry * sx;
    const double qx = c.x - a.x, qy = c.y - a.y;
    const auto along = [](const Edge& e, IntPoint from, IntPoint to, double x, double y) {
        // The parameter from the edge's own first point.
        const double len2 = double(to.x - from.x) * (to.x - from.x) +
                            double(to.y - from.y) * (to.y - from.y);
        const double t = ((x - from.x) * (to.x - from.x) + (y - from.y) * (to.y - from.y)) / len2;
        return e.a == from ? t : 1 - t;
    };
    if (den == 0) {
        if (qx * ry - qy * rx != 0) return;  // parallel apart
        // Collinear: the ends of each that lie inside the other.
        for (IntPoint e : {c, d}) {
            const double t = along(p, a, b, e.x, e.y);
            if (t > 0 && t < 1) onP.push_back({t, double(e.x), double(e.y)});
        }
        for (IntPoint e : {a, b}) {
            const double u = along(q, c, d, e.x, e.y);
            if (u > 0 && u < 1) onQ.push_back({u, double(e.x), double(e.y)});
        }
        return;
    }
    const double t = (qx * sy - qy * sx) / den;
    const double u = (qx * ry - qy * rx) / den;
    if (t < 0 || t > 1 || u < 0 || u > 1) return;
    const double x = a.x + t * rx, y = a.y + t * ry;
    onP.push_back({p.a == a ? t : 1 - t, x, y});
    onQ.push_back({q.a == c ? u : 1 - u, x, y});
}

// The pieces of an edge between its cuts, each with its middle (exact, for the inside test) and
// its ends rounded to whole units.
struct Piece {
    IntPoint from;
    IntPoint to;
    double mx = 0;
    double my = 0;
    bool test = false;  // whether it may lie on another side than the piece before
};

void CutEdge(const Edge& e, std::vector<Cut>& cuts, std::vector<Piece>& pieces) {
    cuts.push_back({0, double(e.a.x), double(e.a.y)});
    cuts.push_back({1, double(e.b.x), double(e.b.y)});
    std::sort(cuts.begin(), cuts.end(), [](const Cut& x, const Cut& y) { return x.t < y.t; });
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        const Cut& s = cuts[i];
        const Cut& f = cuts[i + 1];
        if (f.t <= s.t) continue;
        const IntPoint from = i == 0 ? e.a : IntPoint{int(std::lround(s.x)), int(std::lround(s.y))};
        const IntPoint to = i + 2 == cuts.size()
                                ? e.b
                                : IntPoint{int(std::lround(f.x)), int(std::lround(f.y))};
        pieces.push_back({from, to, (s.x + f.x) / 2, (s.y + f.y) / 2});
    }
}

// The pieces of every edge. Along a ring a piece lies on the side of the piece before it unless
// a cut lies between them, so only the pieces next to a cut and the first of a ring need the
// inside test.
std::vector<Piece> CutEdges(const std::vector<Edge>& edges, std::vector<std::vector<Cut>>& cuts) {
    std::vector<Piece> pieces;
    bool cutBefore = false;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        const bool cut = !cuts[i].empty();
        const std::size_t first = pieces.size();
        CutEdge(edges[i], cuts[i], pieces);
        for (std::size_t k = first; k < pieces.size(); ++k)
            pieces[k].test = cut || cutBefore || edges[i].ringStart;
        cutBefore = cut;
    }
    return pieces;
}

// Whether each piece lies inside, by the test where it is needed.
template <typename Inside>
std::vector<char> Sides(const std::vector<Piece>& pieces, Inside inside) {
    std::vector<char> in(pieces.size(), 0);
    for (std::size_t k = 0; k < pieces.size(); ++k)
        in[k] = pieces[k].test || k == 0 ? char(inside(pieces[k].mx, pieces[k].my)) : in[k - 1];
    return in;
}

// Links directed edges into rings; at a point where several go on it turns as far left as it
// can, which keeps each piece of land its own loop (as the coasts do).
std::vector<Ring> LinkRings(const std::vector<Edge>& edges) {
    std::multimap<std::pair<int, int>, std::size_t> from;
    for (std::size_t i = 0; i < edges.size(); ++i)
        from.emplace(std::pair{edges[i].a.x, edges[i].a.y}, i);
    std::vector<char> used(edges.size(), 0);
    std::vector<Ring> rings;
    for (std::size_t first = 0; first < edges.size(); ++first) {
        if (used[first]) continue;
        Ring ring;
        std::size_t e = first;
        while (!used[e]) {
            used[e] = 1;
            ring.push_back(edges[e].a);
            const auto [lo, hi] = from.equal_range({edges[e].b.x, edges[e].b.y});
            std::size_t best = edges.size();
            double bestTurn = -10;
            for (auto it = lo; it != hi; ++it) {
                if (used[it->second]) continue;
                const double t = TurnAngle(edges[e].a, edges[e].b, edges[it->second].b);
                if (t > bestTurn) {
                    bestTurn = t;
                    best = it->second;
                }
            }
            if (best == edges.size()) break;
            e = best;
        }
        rings.push_back(std::move(ring));
    }
    return rings;
}

// Outer rings (positive area) with the holes that lie in them.
std::vector<std::vector<Ring>> Assemble(std::vector<Ring> rings) {
    std::vector<std::vector<Ring>> polygons;
    std::vector<Ring> holes;
    for (Ring& r : rings) {
        CleanRing(r);
        const double area = RingArea(r);
        if (r.size() < 3 || area == 0) continue;
        (area > 0 ? polygons.emplace_back() : holes).push_back(std::move(r));
    }
    std::sort(polygons.begin(), polygons.end(), [](const auto& x, const auto& y) {
        return RingArea(x.front()) < RingArea(y.front());
    });
    for (Ring& hole : holes) {
        // The smallest outer ring that holds most of the hole's points.
        for (auto& polygon : polygons) {
            std::size_t inside = 0, tested = 0;
            for (std::size_t i = 0; i < hole.size() && tested < 7; i += 1 + hole.size() / 7) {
                ++tested;
                if (InsideRings({polygon.front()}, hole[i].x + 0.25, hole[i].y + 0.25)) ++inside;
            }
            if (2 * inside > tested) {
                polygon.push_back(std::move(hole));
                break;
            }
        }
    }
    return polygons;
}

}  // namespace

std::vector<ShoreRing> ReadShoreRings(const QByteArray& text, std::size_t& open) {
    std::map<int, std::vector<std::vector<GeoPoint>>> pieces;  // by level
    std::vector<ShoreRing> rings;
    std::vector<GeoPoint>* current = nullptr;
    int level = 0;
    const auto finish = [&] {
        if (!current || current->size() < 2) return;
        if (SamePoint(current->front(), current->back())) {
            rings.push_back({level, std::move(*current)});
            pieces[level].pop_back();
        }
    };
    for (const QByteArray& raw : text.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.isEmpty()) continue;
        if (line.startsWith('>')) {
            finish();
            const qsizetype at = line.indexOf("Level");
            level = at < 0 ? 0 : line.mid(at + 5).trimmed().toInt();
            current = &pieces[level].emplace_back();
            continue;
        }
        const QList<QByteArray> f = line.simplified().split(' ');
        bool okLon = false, okLat = false;
        const GeoPoint g{f.value(0).toDouble(&okLon), f.value(1).toDouble(&okLat)};
        if (current && okLon && okLat) current->push_back(g);
    }
    finish();
    open = 0;
    for (auto& [l, list] : pieces) {
        std::erase_if(list, [](const auto& p) { return p.size() < 2; });
        JoinPieces(list, l, rings, open);
    }
    return rings;
}

std::vector<LakeLeftOut> ReadLakesLeftOut(const QByteArray& text, QStringList& errors) {
    std::vector<LakeLeftOut> out;
    int number = 0;
    for (const QByteArray& raw : text.split('\n')) {
        ++number;
        QByteArray line = raw.trimmed();
        if (const qsizetype hash = line.indexOf(" #"); hash >= 0) line = line.left(hash).trimmed();
        if (line.isEmpty() || line.startsWith('#')) continue;
        const QList<QByteArray> f = line.split('|');
        const QList<QByteArray> head = f.front().simplified().split(' ');
        LakeLeftOut lake;
        bool okLat = false, okLon = false;
        if (head.size() == 3) {
            lake.at.lat = head[1].toDouble(&okLat);
            lake.at.lon = head[2].toDouble(&okLon);
        }
        if (f.size() != 2 || head.front() != "leave" || !okLat || !okLon ||
            std::abs(lake.at.lat) > 90 || std::abs(lake.at.lon) > 180 || f[1].trimmed().isEmpty()) {
            errors << QStringLiteral("lakes.txt:%1: expected leave LAT LON | name").arg(number);
            continue;
        }
        lake.name = f[1].trimmed();
        lake.line = number;
        out.push_back(std::move(lake));
    }
    return out;
}

std::vector<Lake> MakeLakes(const std::vector<ShoreRing>& shores, const FrameBox& frame,
                            const std::vector<LakeLeftOut>& leftOut, LakeCounts& counts,
                            QStringList& errors) {
    std::vector<Lake> lakes;
    std::vector<Ring> islands;
    for (const ShoreRing& shore : shores) {
        Ring ring = ProjectRing(shore.points, frame);
        const double area = RingArea(ring);
        if (ring.empty() || area == 0) continue;
        if ((area > 0) != (shore.level == 2)) std::reverse(ring.begin(), ring.end());
        const double km2 = std::abs(area) * km2PerSquareUnit;
        if (shore.level == 3 && km2 >= smallestLakeIsland) islands.push_back(std::move(ring));
        if (shore.level != 2 || km2 < smallestLake) continue;
        const FrameBox box = BoxOf(ring);
        lakes.push_back({{std::move(ring)}, box, km2});
    }
    counts.read = lakes.size();
    for (Ring& island : islands) {
        const IntPoint p = island.front();
        for (Lake& lake : lakes) {
            if (InBox(lake.box, p.x, p.y) && InsideRings({lake.rings.front()}, p.x, p.y)) {
                lake.rings.push_back(std::move(island));
                break;
            }
        }
    }
    std::vector<char> drop(lakes.size(), 0);
    for (const LakeLeftOut& l : leftOut) {
        const MapPoint m = ProjectToMap(l.at.lon, l.at.lat);
        const auto it = std::find_if(lakes.begin(), lakes.end(), [&](const Lake& lake) {
            return InBox(lake.box, m.x, m.y) && InsideRings({lake.rings.front()}, m.x, m.y);
        });
        if (it == lakes.end()) {
            errors << QStringLiteral("lakes.txt:%1: no lake of %2 km² or more at %3 %4 (%5)")
                          .arg(l.line)
                          .arg(smallestLake)
                          .arg(l.at.lat)
                          .arg(l.at.lon)
                          .arg(QString::fromUtf8(l.name));
            continue;
        }
        drop[std::size_t(it - lakes.begin())] = 1;
    }
    std::vector<Lake> kept;
    for (std::size_t i = 0; i < lakes.size(); ++i) {
        if (drop[i]) {
            ++counts.leftOut;
        } else {
            counts.islands += lakes[i].rings.size() - 1;
            kept.push_back(std::move(lakes[i]));
        }
    }
    return kept;
}

std::vector<std::vector<Ring>> SubtractWater(const std::vector<Ring>& polygon,
                                             const std::vector<const Lake*>& lakes) {
    const std::vector<Edge> land = EdgesOf(polygon);
    std::vector<Edge> water;
    for (const Lake* lake : lakes) {
        const std::vector<Edge> e = EdgesOf(lake->rings);
        water.insert(water.end(), e.begin(), e.end());
    }
    // The water's edges in buckets, so that each land edge meets only those near it.
    constexpr int bucket = 128;
    std::map<std::pair<int, int>, std::vector<std::size_t>> buckets;
    const auto floorDiv = [](int v) { return v >= 0 ? v / bucket : -((-v + bucket - 1) / bucket); };
    for (std::size_t j = 0; j < water.size(); ++j) {
        const Edge& q = water[j];
        for (int bx = floorDiv(std::min(q.a.x, q.b.x)); bx <= floorDiv(std::max(q.a.x, q.b.x)); ++bx)
            for (int by = floorDiv(std::min(q.a.y, q.b.y)); by <= floorDiv(std::max(q.a.y, q.b.y));
                 ++by)
                buckets[{bx, by}].push_back(j);
    }
    std::vector<std::vector<Cut>> landCuts(land.size()), waterCuts(water.size());
    std::vector<std::size_t> near;
    for (std::size_t i = 0; i < land.size(); ++i) {
        const Edge& p = land[i];
        near.clear();
        for (int bx = floorDiv(std::min(p.a.x, p.b.x)); bx <= floorDiv(std::max(p.a.x, p.b.x)); ++bx)
            for (int by = floorDiv(std::min(p.a.y, p.b.y)); by <= floorDiv(std::max(p.a.y, p.b.y));
                 ++by) {
                const auto it = buckets.find({bx, by});
                if (it != buckets.end()) near.insert(near.end(), it->second.begin(), it->second.end());
            }
        std::sort(near.begin(), near.end());
        near.erase(std::unique(near.begin(), near.end()), near.end());
        for (std::size_t j : near)
            Meet(p, water[j], landCuts[i], waterCuts[j]);
    }
    // Land pieces outside the water stay; water pieces inside the land become its shore, turned
    // round. Where a land piece lies on a water piece, both go when they run the same way (water
    // on the land's side) and the land piece stays when they run opposite ways.
    const std::vector<Piece> landPieces = CutEdges(land, landCuts);
    const std::vector<Piece> waterPieces = CutEdges(water, waterCuts);
    std::map<std::pair<double, double>, IntPoint> landMiddles;  // of each land piece, its start
    for (const Piece& p : landPieces)
        landMiddles[{p.mx, p.my}] = p.from;
    const std::vector<char> wet = Sides(landPieces, [&](double x, double y) {
        return InWater(lakes, x, y);
    });
    const std::vector<char> inLand = Sides(waterPieces, [&](double x, double y) {
        return InsideRings(polygon, x, y);
    });
    std::vector<Edge> kept;
    std::map<std::pair<double, double>, bool> shore;  // land pieces on water: kept or not
    for (std::size_t k = 0; k < waterPieces.size(); ++k) {
        const Piece& w = waterPieces[k];
        const auto on = landMiddles.find({w.mx, w.my});
        if (on != landMiddles.end()) {
            // Running the same way the water lies on the land's side and both go; running
            // opposite ways the land piece stays as the shore.
            shore[{w.mx, w.my}] = !(on->second == w.from);
            continue;
        }
        if (inLand[k] && !(w.from == w.to)) kept.push_back({w.to, w.from});
    }
    for (std::size_t k = 0; k < landPieces.size(); ++k) {
        const Piece& p = landPieces[k];
        if (p.from == p.to) continue;
        const auto on = shore.find({p.mx, p.my});
        if (on != shore.end() ? on->second : !wet[k]) kept.push_back({p.from, p.to});
    }
    return Assemble(LinkRings(kept));
}

void CutLakes(const std::vector<Lake>& lakes, std::vector<Cell>& cells, LakeCounts& counts) {
    // A lake goes only where the land holds most of it: tested on a grid of its water.
    std::vector<std::pair<FrameBox, const std::vector<Ring>*>> land;
    for (const Cell& c : cells) {
        for (const auto& polygon : c.polygons)
            land.emplace_back(BoxOf(polygon.front()), &polygon);
    }
    std::vector<const Lake*> cutting;
    for (const Lake& lake : lakes) {
        const FrameBox& b = lake.box;
        const int step = std::max(1, std::max(b.x2 - b.x1, b.y2 - b.y1) / 40);
        std::size_t water = 0, held = 0;
        for (int y = b.y1 + step / 2; y <= b.y2; y += step) {
            for (int x = b.x1 + step / 2; x <= b.x2; x += step) {
                if (!InsideRings(lake.rings, x + 0.5, y + 0.5)) continue;
                ++water;
                const bool onLand = std::any_of(land.begin(), land.end(), [&](const auto& p) {
                    return InBox(p.first, x + 0.5, y + 0.5) &&
                           InsideRings(*p.second, x + 0.5, y + 0.5);
                });
                held += onLand ? 1 : 0;
            }
        }
        if (water == 0 || double(held) < leastLandUnderLake * double(water)) {
            ++counts.coastal;
            continue;
        }
        cutting.push_back(&lake);
    }
    counts.cut = cutting.size();
    for (Cell& cell : cells) {
        std::vector<std::vector<Ring>> polygons;
        for (const auto& polygon : cell.polygons) {
            const FrameBox box = BoxOf(polygon.front());
            std::vector<const Lake*> near;
            for (const Lake* lake : cutting) {
                if (Overlaps(box, lake->box)) near.push_back(lake);
            }
            if (near.empty()) {
                polygons.push_back(polygon);
                continue;
            }
            for (auto& part : SubtractWater(polygon, near))
                polygons.push_back(std::move(part));
        }
        cell.polygons = std::move(polygons);
    }
}
