/*
 * Cuts map cells in two along split lines given in degrees. ApplySplits resolves each split to its
 * cells through SplitTargets and projects the line and the point that picks the first part. It
 * then cuts every polygon of each target with SplitPolygon, which finds where the line meets the
 * outer ring (Crossings), traces the faces between those crossings and sends each face to the left
 * or right of the line. The cut points of every cell that splits are gathered, and after all
 * splits they are put into every ring edge they lie on, so a neighbour sharing a cut edge gets the
 * same vertices.
 */
#include "atlassplit.h"

#include "conicprojection.h"
#include "seedplacer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>

namespace {

// One meeting of the split line with a ring edge, placed both along the line (to pair crossings
// into chords) and around the ring (to walk the outline between them).
struct Crossing {
    // For example 2.25 lies a quarter of the way from line[2] to line[3].
    double along = 0;      // segment index of the line plus the fraction along it
    std::size_t edge = 0;  // ring edge from point edge to edge + 1
    double onEdge = 0;     // fraction along the ring edge
    // The meeting point rounded to map units; it becomes a vertex of both parts and of the
    // neighbour's edge.
    IntPoint at;
};

// Each coordinate goes to the nearest map unit, halves away from zero.
IntPoint Round(double x, double y) {
    return {int(std::lround(x)), int(std::lround(y))};
}

// Tests each line segment against each ring edge (the last edge closes the ring back to point 0),
// and sorts the meetings by their position along the line.
std::vector<Crossing> Crossings(const Ring& ring, const std::vector<MapPoint>& line) {
    std::vector<Crossing> out;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        const MapPoint a = line[i], b = line[i + 1];
        for (std::size_t j = 0; j < ring.size(); ++j) {
            const IntPoint c = ring[j], d = ring[(j + 1) % ring.size()];
            const double rx = b.x - a.x, ry = b.y - a.y;
            const double sx = d.x - c.x, sy = d.y - c.y;
            // The cross product of the two directions is zero for parallel or collinear segments,
            // which never count as crossings, even where they overlap.
            const double den = rx * sy - ry * sx;
            if (den == 0) continue;
            // t is the fraction along the line segment and u the fraction along the ring edge.
            // Example: a=(0,0), b=(10,0), c=(4,-5), d=(4,5) give r=(10,0), s=(0,10), den=100,
            // t=(40+0)/100=0.4 and u=(0+50)/100=0.5, so the crossing is at (4,0).
            const double t = ((c.x - a.x) * sy - (c.y - a.y) * sx) / den;
            const double u = ((c.x - a.x) * ry - (c.y - a.y) * rx) / den;
            // Half-open on the ring edge, so that a line through a vertex counts once.
            if (t < 0 || t > 1 || u < 0 || u >= 1) continue;
            out.push_back({double(i) + t, j, u, Round(a.x + t * rx, a.y + t * ry)});
        }
    }
    // SplitPolygon relies on this order along the line to pair crossings 2i and 2i + 1 into
    // chords.
    std::sort(out.begin(), out.end(),
              [](const Crossing& x, const Crossing& y) { return x.along < y.along; });
    return out;
}

}  // namespace

// Finds the segment nearest to the point and takes the sign of the point's cross product with it.
// The first segment is not clamped below 0 and the last is not clamped above 1, so a point beyond
// either end is judged by the extended end segment. On equal distances the earlier segment wins.
// Example: for the line (0,0)→(10,0) and the point (5,3), cross = 10·3 − 0 = 30 > 0, which gives
// −1. A line of fewer than two points leaves cross at 0 and also gives −1.
int SideOfLine(const std::vector<MapPoint>& line, double x, double y) {
    double best = -1;
    double cross = 0;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        const MapPoint a = line[i], b = line[i + 1];
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double len2 = dx * dx + dy * dy;
        // A zero-length segment is measured from its start point.
        double t = len2 > 0 ? ((x - a.x) * dx + (y - a.y) * dy) / len2 : 0;
        if (i > 0) t = std::max(t, 0.0);
        if (i + 2 < line.size()) t = std::min(t, 1.0);
        const double d = std::hypot(x - (a.x + t * dx), y - (a.y + t * dy));
        if (best < 0 || d < best) {
            best = d;
            cross = dx * (y - a.y) - dy * (x - a.x);
        }
    }
    return cross < 0 ? 1 : -1;
}

// Results are appended to left, right and inserted, which may already hold the parts of earlier
// polygons of the same cell. On false nothing has been appended.
bool SplitPolygon(const std::vector<Ring>& polygon, const std::vector<MapPoint>& line,
                  std::vector<std::vector<Ring>>& left, std::vector<std::vector<Ring>>& right,
                  std::vector<EdgeInsert>& inserted, QString& why) {
    const Ring& outer = polygon.front();
    // The faces are traced on the outer ring only, so any crossing of a hole refuses the cut.
    for (std::size_t h = 1; h < polygon.size(); ++h) {
        if (!Crossings(polygon[h], line).empty()) {
            why = QStringLiteral("the line crosses a hole of the cell");
            return false;
        }
    }
    const std::vector<Crossing> cross = Crossings(outer, line);  // in the order of the line
    if (cross.empty()) {
        // The side of a point inside: the middle of the first edge.
        const IntPoint a = outer[0], b = outer[1];
        // This needs at least two points in the outer ring.
        auto& side = SideOfLine(line, (a.x + b.x) / 2.0, (a.y + b.y) / 2.0) > 0 ? left : right;
        side.push_back(polygon);
        return true;
    }
    // An odd count means one end of the line lies inside the outline, so some chord has no
    // partner.
    if (cross.size() % 2) {
        why = QStringLiteral(
                  "the line crosses the cell's outline %1 times; both its ends must lie "
                  "outside the cell")
                  .arg(cross.size());
        return false;
    }
    // Crossings 2i and 2i + 1 along the line bound a chord inside the cell. The parts are the
    // faces that the chords cut out: along the ring to a crossing, over its chord to the partner,
    // on along the ring.
    const std::size_t n = cross.size();
    // ringOrder lists the crossings by their position around the ring (edge index, then the
    // fraction along it). rankOf maps a crossing back to its place in that order, which is also
    // the arc that starts at it.
    std::vector<std::size_t> ringOrder(n);
    for (std::size_t k = 0; k < n; ++k)
        ringOrder[k] = k;
    std::sort(ringOrder.begin(), ringOrder.end(), [&](std::size_t a, std::size_t b) {
        return cross[a].edge != cross[b].edge ? cross[a].edge < cross[b].edge
                                              : cross[a].onEdge < cross[b].onEdge;
    });
    std::vector<std::size_t> rankOf(n);
    for (std::size_t r = 0; r < n; ++r)
        rankOf[ringOrder[r]] = r;
    // Example: for lo.along 1.4 and hi.along 3.2 the chord takes line[2] and line[3], reversed
    // when the chord is walked against the line.
    const auto chordPoints = [&](std::size_t from, std::size_t to) {
        // The line's own points strictly between two crossings, from the first to the second.
        std::vector<IntPoint> pts;
        const std::size_t lo = std::min(from, to), hi = std::max(from, to);
        for (std::size_t i = std::size_t(std::floor(cross[lo].along)) + 1;
             double(i) < cross[hi].along; ++i) {
            pts.push_back(Round(line[i].x, line[i].y));
        }
        if (from > to) std::reverse(pts.begin(), pts.end());
        return pts;
    };
    std::vector<char> arcUsed(n, 0);  // arc r runs from crossing ringOrder[r] to the next
    std::vector<std::pair<Ring, int>> faces;
    // Traces each face by alternating arcs and chords. It runs from a crossing along the ring to
    // the next crossing in ring order, then over that crossing's chord to its partner, then on
    // from the partner's arc, until it comes round to an arc already used. Each arc is marked
    // once, so it belongs to one face only. guard limits a face to n + 1 arcs.
    for (std::size_t startArc = 0; startArc < n; ++startArc) {
        if (arcUsed[startArc]) continue;
        Ring face;
        int side = 0;
        std::size_t arc = startArc;
        for (std::size_t guard = 0; guard <= n && !arcUsed[arc]; ++guard) {
            arcUsed[arc] = 1;
            const Crossing& from = cross[ringOrder[arc]];
            const std::size_t endK = ringOrder[(arc + 1) % n];
            const Crossing& to = cross[endK];
            face.push_back(from.at);
            // If the next crossing lies further along the same edge, the arc is a straight piece
            // and adds no vertex. Otherwise the walk adds the ring vertices from from.edge + 1 up
            // to the start of to.edge, wrapping at the ring's end.
            if (!(n == 1 || (from.edge == to.edge && to.onEdge > from.onEdge))) {
                std::size_t j = (from.edge + 1) % outer.size();
                for (std::size_t k = 0; k < outer.size(); ++k) {
                    face.push_back(outer[j]);
                    if (j == to.edge) break;
                    j = (j + 1) % outer.size();
                }
            }
            face.push_back(to.at);
            // Crossings 2i and 2i + 1 are partners, so XOR with 1 flips between them: 4 ↔ 5.
            const std::size_t partner = endK ^ 1;
            // Forwards along the line the part lies on the right of it (SideOfLine -1).
            side = partner > endK ? -1 : 1;
            const std::vector<IntPoint> pts = chordPoints(endK, partner);
            face.insert(face.end(), pts.begin(), pts.end());
            arc = rankOf[partner];
        }
        // Rounding can make neighbouring vertices equal. Repeated points, and any closing points
        // equal to the first, are dropped before the area test.
        Ring clean;
        for (IntPoint pt : face) {
            if (clean.empty() || !(clean.back() == pt)) clean.push_back(pt);
        }
        while (clean.size() > 1 && clean.front() == clean.back())
            clean.pop_back();
        // A part needs at least three distinct vertices and a positive SignedArea; one degenerate
        // part refuses the whole polygon.
        if (clean.size() < 3 || SignedArea(clean) <= 0) {
            why = QStringLiteral("the cut leaves a part without area; move the line a little");
            return false;
        }
        faces.emplace_back(std::move(clean), side);
    }
    // The cut points are recorded only after every face has passed, so a refused cut leaves
    // inserted as it was.
    for (const Crossing& c : cross)
        inserted.push_back({outer[c.edge], outer[(c.edge + 1) % outer.size()], c.at});
    std::vector<std::vector<Ring>> parts;
    // faces[f] and parts[f] share their index, which the final loop relies on.
    for (const auto& [ring, side] : faces)
        parts.push_back({ring});
    // Each hole goes to the first part whose outer ring contains the hole's first vertex nudged a
    // quarter unit, which keeps the test off a boundary point.
    for (std::size_t h = 1; h < polygon.size(); ++h) {
        const IntPoint v = polygon[h].front();
        for (auto& part : parts) {
            if (InsideRings({part.front()}, v.x + 0.25, v.y + 0.25)) {
                part.push_back(polygon[h]);
                break;
            }
        }
    }
    // A face with side > 0 was closed over a chord walked against the line's direction; it goes to
    // left.
    for (std::size_t f = 0; f < faces.size(); ++f)
        (faces[f].second > 0 ? left : right).push_back(std::move(parts[f]));
    return true;
}

namespace {

// The cells that a split names (every piece of a cell whose name two cells share), or none when
// it names nothing to split; the problems go to errors. A part (Name:part) may be split again,
// once: its pieces take the new part names, which no other part of its cell has.
std::vector<std::size_t> SplitTargets(const SplitDef& split, const std::vector<Cell>& cells,
                                      const std::vector<std::pair<QByteArray, QByteArray>>& known,
                                      std::set<QByteArray>& done, QStringList& errors) {
    const qsizetype slash = split.cell.indexOf('/');
    const QByteArray country = split.cell.left(slash), name = split.cell.mid(slash + 1);
    // whole is the name without any ":part", so "X:a" gives "X" and "X" stays "X".
    const QByteArray whole = name.left(name.indexOf(':'));
    std::vector<std::size_t> targets;
    // done records every cell string that a split has named, so naming the same one again counts
    // as a second split.
    bool splitBefore = !done.insert(split.cell).second, nameTaken = false, present = false;
    for (std::size_t c = 0; c < cells.size(); ++c) {
        if (cells[c].country != country) continue;
        const QByteArray selector = CellSelectorName(cells[c]);
        // Every cell whose selector equals the name is a target, so a single split cuts all pieces
        // that share that name.
        if (selector == name) targets.push_back(c);
        const bool ofWhole = selector.startsWith(whole + ':');
        present = present || selector == whole || ofWhole;
        // Naming the whole cell while parts of it exist means the cell was split already.
        splitBefore = splitBefore || (name == whole && ofWhole);
        // Another part of the same whole, not the one being split, already carries one of the two
        // new names.
        nameTaken = nameTaken || (selector != name && ofWhole &&
                                  (cells[c].part == split.first || cells[c].part == split.second));
    }
    const auto fail = [&](const QString& m) { errors << split.where.Text() + ": " + m; };
    // The cell exists in the source but the frame removed it; its split is dropped without an
    // error.
    const bool cutAway =
        !present && std::find(known.begin(), known.end(), std::pair{country, whole}) != known.end();
    // At most one error is reported per split, in this order. An empty result, after an error or
    // for a cell cut away, tells the caller to skip the split.
    if (splitBefore) {
        fail(QStringLiteral("%1 is split twice").arg(QString::fromUtf8(split.cell)));
    } else if (nameTaken) {
        fail(QStringLiteral("%1/%2 has a part named %3 or %4 already")
                 .arg(QString::fromUtf8(country), QString::fromUtf8(whole),
                      QString::fromUtf8(split.first), QString::fromUtf8(split.second)));
    } else if (targets.empty() && !cutAway) {
        fail(QStringLiteral("no cell \"%1\"").arg(QString::fromUtf8(split.cell)));
    } else {
        return targets;
    }
    return {};
}

}  // namespace

void ApplySplits(const std::vector<SplitDef>& splits, std::vector<Cell>& cells,
                 const std::vector<std::pair<QByteArray, QByteArray>>& known, QStringList& errors) {
    std::vector<EdgeInsert> inserted;
    std::set<QByteArray> done;
    // Splits run in their given order. Cells appended by an earlier split can be named by a later
    // one, which is how a part gets split again.
    for (const SplitDef& split : splits) {
        const auto fail = [&](const QString& m) { errors << split.where.Text() + ": " + m; };
        const std::vector<std::size_t> targets = SplitTargets(split, cells, known, done, errors);
        if (targets.empty()) continue;
        std::vector<MapPoint> line;
        for (const GeoPoint& g : split.line)
            line.push_back(ProjectToMap(g.lon, g.lat));
        const MapPoint at = ProjectToMap(split.at.lon, split.at.lat);
        // The side on which the split's "at" point lies becomes the first part.
        const int firstSide = SideOfLine(line, at.x, at.y);
        for (std::size_t c : targets) {
            std::vector<std::vector<Ring>> left, right;
            QString why;
            bool ok = true;
            std::vector<EdgeInsert> mine;
            // ok && stops at the first refused polygon; the cell then keeps its shape and none of
            // its cut points are kept.
            for (const auto& polygon : cells[c].polygons)
                ok = ok && SplitPolygon(polygon, line, left, right, mine, why);
            if (!ok) {
                fail(why);
                continue;
            }
            // If every polygon lies wholly on one side, the line splits nothing.
            if (left.empty() || right.empty()) {
                fail(QStringLiteral("the line does not cut %1 in two")
                         .arg(QString::fromUtf8(split.cell)));
                continue;
            }
            inserted.insert(inserted.end(), mine.begin(), mine.end());
            // The copy keeps every other field of the cell; only part and polygons differ. Pushing
            // it onto cells can move the elements, which is why targets holds indices.
            Cell second = cells[c];
            cells[c].part = split.first;
            second.part = split.second;
            cells[c].polygons = firstSide > 0 ? left : right;
            second.polygons = firstSide > 0 ? right : left;
            cells.push_back(std::move(second));
        }
    }
    // A cut edge is shared with the neighbouring cell, which gets the new points too, in their
    // order along the edge.
    std::map<std::pair<std::uint64_t, std::uint64_t>, std::vector<IntPoint>> onEdge;
    // Packs each point into 64 bits (x high, y low, each as unsigned 32 bits) and orders the pair.
    // An edge then matches in either direction, and a neighbour runs a shared edge the other way.
    const auto key = [](IntPoint p, IntPoint q) {
        const std::uint64_t a = std::uint64_t(std::uint32_t(p.x)) << 32 | std::uint32_t(p.y);
        const std::uint64_t b = std::uint64_t(std::uint32_t(q.x)) << 32 | std::uint32_t(q.y);
        return std::pair{std::min(a, b), std::max(a, b)};
    };
    for (const EdgeInsert& e : inserted) {
        onEdge[key(e.from, e.to)].push_back(e.at);
    }
    // Every ring of every cell is rewritten, the new parts included.
    for (Cell& cell : cells) {
        for (auto& polygon : cell.polygons) {
            for (Ring& ring : polygon) {
                Ring out;
                for (std::size_t i = 0; i < ring.size(); ++i) {
                    const IntPoint a = ring[i], b = ring[(i + 1) % ring.size()];
                    out.push_back(a);
                    const auto it = onEdge.find(key(a, b));
                    if (it == onEdge.end()) continue;
                    std::vector<IntPoint> points = it->second;
                    // Points are ordered by their distance from a. A point equal to either end, or
                    // to the vertex just written, is skipped, so a point inserted twice appears
                    // once. Example: the edge (0,0)→(10,0) with (7,0) and (3,0) becomes (0,0),
                    // (3,0), (7,0).
                    std::sort(points.begin(), points.end(), [&](IntPoint p, IntPoint q) {
                        return std::hypot(p.x - a.x, p.y - a.y) < std::hypot(q.x - a.x, q.y - a.y);
                    });
                    for (IntPoint p : points) {
                        if (!(p == a) && !(p == b) && !(p == out.back())) out.push_back(p);
                    }
                }
                ring = std::move(out);
            }
        }
    }
}
