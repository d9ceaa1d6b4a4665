#include "atlascompile.h"

#include "conicprojection.h"
#include "engine/clickname.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numeric>
#include <optional>
#include <set>
#include <unordered_map>

namespace {

constexpr unsigned landColour = 0xEDE6D2;
// Land held by nobody is an area of its own colour, a shade off the ground: an area in the ground
// colour itself would look unfilled to the redraw, which fills such pixels from their neighbours
// when it mends the seams of a repainted rectangle, and stepping would leave stale colours there.
constexpr unsigned unheldColour = 0xE6DFCA;
constexpr int endOfTime = atlasLastDate + 1;  // the tenth after the last date
constexpr int none = -1;

QString Str(const QByteArray& b) {
    return QString::fromUtf8(b);
}

// ---- Colours ----

struct Lab {
    double l = 0, a = 0, b = 0;
};

Lab ToLab(unsigned c) {
    const auto linear = [](unsigned v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    const double r = linear((c >> 16) & 0xFF), g = linear((c >> 8) & 0xFF), b = linear(c & 0xFF);
    const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
    const auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

unsigned FromHsl(double h, double s, double l) {
    const double c = (1 - std::abs(2 * l - 1)) * s;
    const double hp = h / 60.0;
    const double x = c * (1 - std::abs(std::fmod(hp, 2.0) - 1));
    double r = 0, g = 0, b = 0;
    if (hp < 1)
        r = c, g = x;
    else if (hp < 2)
        r = x, g = c;
    else if (hp < 3)
        g = c, b = x;
    else if (hp < 4)
        g = x, b = c;
    else if (hp < 5)
        r = x, b = c;
    else
        r = c, b = x;
    const double m = l - c / 2;
    const auto ch = [&](double v) {
        return unsigned(std::clamp(std::lround((v + m) * 255), 0L, 255L));
    };
    return ch(r) << 16 | ch(g) << 8 | ch(b);
}

// 255 colours for the polities, far apart from each other and from the ground, the water and
// the roles: soft to middle tones whose gray stays light enough for black labels and borders,
// no strong red, no water blue.
std::vector<unsigned> PolityColours() {
    std::vector<unsigned> candidates;
    for (int h = 0; h < 360; h += 4) {
        for (double s : {0.3, 0.42, 0.54}) {
            for (double l : {0.6, 0.66, 0.72, 0.78, 0.84}) {
                const unsigned c = FromHsl(h, s, l);
                const int gray = int(((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF)) / 3;
                if (gray < 140 || gray > 226) continue;
                if ((h <= 20 || h >= 340) && s > 0.35) continue;              // red
                if (h >= 195 && h <= 235 && (l < 0.7 || s > 0.45)) continue;  // water
                if (ReservedColour(c)) continue;
                candidates.push_back(c);
            }
        }
    }
    std::vector<Lab> lab;
    for (unsigned c : candidates)
        lab.push_back(ToLab(c));
    std::vector<double> nearest(candidates.size(), 1e9);
    const auto take = [&](const Lab& t) {
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            const double d = std::hypot(lab[i].l - t.l, lab[i].a - t.a, lab[i].b - t.b);
            nearest[i] = std::min(nearest[i], d);
        }
    };
    take(ToLab(landColour));
    take(ToLab(unheldColour));
    for (unsigned w : {0x3070A0u, 0x5C80BAu, 0x204080u, 0x2050A0u})
        take(ToLab(w));
    std::vector<unsigned> chosen;
    while (chosen.size() < paletteSize - 2) {
        const std::size_t best =
            std::size_t(std::max_element(nearest.begin(), nearest.end()) - nearest.begin());
        chosen.push_back(candidates[best]);
        take(lab[best]);
        nearest[best] = -1;
    }
    return chosen;
}

// ---- Time ----

// The dates at which anything on the map changes, and per interval between two of them the owner
// of every area and the sovereign of every polity.
struct Timeline {
    std::vector<int> dates;                   // starts of the intervals; dates[0] is 1000.0
    std::vector<std::vector<int>> owner;      // [interval][area]
    std::vector<std::vector<int>> sovereign;  // [interval][polity]
    int End(std::size_t k) const { return k + 1 < dates.size() ? dates[k + 1] : endOfTime; }
    std::size_t IntervalAt(int date) const {
        return std::size_t(std::upper_bound(dates.begin(), dates.end(), date) - dates.begin()) - 1;
    }
};

Timeline MakeTimeline(const AtlasSources& s, const std::vector<OwnerHistory>& areas) {
    std::set<int> dates{atlasFirstDate};
    for (const OwnerHistory& h : areas) {
        for (const auto& [date, owner] : h)
            dates.insert(date);
    }
    for (const SourcePolity& p : s.polities) {
        for (const auto* list : {&p.names, &p.labels}) {
            for (const DatedTexts& t : *list)
                dates.insert(t.date);
        }
        for (const DatedId& o : p.overlords)
            dates.insert(o.date);
    }
    Timeline t;
    t.dates.assign(dates.begin(), dates.end());
    t.owner.assign(t.dates.size(), std::vector<int>(areas.size(), none));
    for (std::size_t a = 0; a < areas.size(); ++a) {
        const OwnerHistory& h = areas[a];
        std::size_t e = 0;
        for (std::size_t k = 0; k < t.dates.size(); ++k) {
            while (e + 1 < h.size() && h[e + 1].first <= t.dates[k])
                ++e;
            if (!h.empty() && h[e].first <= t.dates[k]) t.owner[k][a] = h[e].second;
        }
    }
    t.sovereign.resize(t.dates.size());
    for (std::size_t k = 0; k < t.dates.size(); ++k) {
        t.sovereign[k].resize(s.polities.size());
        for (std::size_t p = 0; p < s.polities.size(); ++p)
            t.sovereign[k][p] = SovereignAt(s, int(p), t.dates[k]);
    }
    return t;
}

// 0 no line, 1 single, 2 double.
int BorderLevel(const Timeline& t, std::size_t k, int a, int b) {
    const int p = t.owner[k][std::size_t(a)], q = t.owner[k][std::size_t(b)];
    if (p == q) return 0;
    if (p == none || q == none) return 1;
    return t.sovereign[k][std::size_t(p)] == t.sovereign[k][std::size_t(q)] ? 1 : 2;
}

// ---- Tenures and palette ----

struct Tenure {
    int polity = 0;
    int from = 0;  // date code
    int to = 0;    // first date code at which it is gone
    int index = 0;
};

struct Palette {
    std::vector<unsigned> colour;  // by palette index 1..256 at 0..255
    std::vector<Tenure> tenures;
    std::vector<std::vector<std::size_t>> ofPolity;  // tenure numbers by polity
    int IndexAt(int polity, int date) const {
        for (std::size_t n : ofPolity[std::size_t(polity)]) {
            if (tenures[n].from <= date && date < tenures[n].to) return tenures[n].index;
        }
        return 0;
    }
};

std::vector<Tenure> MakeTenures(const Timeline& t, std::size_t polityCount,
                                std::size_t& mostAtOnce) {
    std::vector<Tenure> tenures;
    std::vector<int> since(polityCount, -1);
    mostAtOnce = 0;
    for (std::size_t k = 0; k <= t.dates.size(); ++k) {
        std::vector<char> present(polityCount, 0);
        if (k < t.dates.size()) {
            for (int o : t.owner[k]) {
                if (o != none) present[std::size_t(o)] = 1;
            }
            mostAtOnce = std::max<std::size_t>(
                mostAtOnce, std::size_t(std::count(present.begin(), present.end(), 1)));
        }
        const int date = k < t.dates.size() ? t.dates[k] : endOfTime;
        for (std::size_t p = 0; p < polityCount; ++p) {
            if (present[p] && since[p] < 0) since[p] = date;
            if (!present[p] && since[p] >= 0) {
                tenures.push_back({int(p), since[p], date, 0});
                since[p] = -1;
            }
        }
    }
    return tenures;
}

// Pairs of polities whose lands touch, with a date at which they do.
using TouchMap = std::map<std::pair<int, int>, std::vector<int>>;

Palette AssignIndices(const AtlasSources& s, const std::vector<Tenure>& tenures,
                      const TouchMap& touching, QStringList& problems) {
    Palette pal;
    const std::vector<unsigned> colours = PolityColours();
    pal.colour.assign(paletteSize, 0);
    std::vector<int> usable;
    for (int i = 1, c = 0; i <= paletteSize; ++i) {
        if (i == landPaletteIndex) {
            pal.colour[std::size_t(i - 1)] = landColour;
        } else if (i == unheldPaletteIndex) {
            pal.colour[std::size_t(i - 1)] = unheldColour;
        } else {
            pal.colour[std::size_t(i - 1)] = colours[std::size_t(c++)];
            usable.push_back(i);
        }
    }
    std::vector<Lab> lab;
    for (unsigned c : pal.colour)
        lab.push_back(ToLab(c));
    const auto distance = [&](int i, int j) {
        const Lab &x = lab[std::size_t(i - 1)], &y = lab[std::size_t(j - 1)];
        return std::hypot(x.l - y.l, x.a - y.a, x.b - y.b);
    };
    std::map<int, std::set<int>> neighbours;
    for (const auto& [pair, dates] : touching) {
        neighbours[pair.first].insert(pair.second);
        neighbours[pair.second].insert(pair.first);
    }
    pal.tenures = tenures;
    std::vector<std::size_t> order(tenures.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (tenures[a].from != tenures[b].from) return tenures[a].from < tenures[b].from;
        return tenures[a].to - tenures[a].from > tenures[b].to - tenures[b].from;
    });
    pal.ofPolity.assign(s.polities.size(), {});
    std::vector<int> freeFrom(paletteSize + 1, 0);
    for (std::size_t n : order) {
        Tenure& t = pal.tenures[n];
        const SourcePolity& polity = s.polities[std::size_t(t.polity)];
        // Colours of the neighbours on the map while this tenure lasts.
        std::vector<int> taken;
        for (int q : neighbours[t.polity]) {
            for (std::size_t m : pal.ofPolity[std::size_t(q)]) {
                const Tenure& o = pal.tenures[m];
                if (o.from < t.to && t.from < o.to) taken.push_back(o.index);
            }
        }
        int previous = 0;
        for (std::size_t m : pal.ofPolity[std::size_t(t.polity)])
            previous = pal.tenures[m].index;
        int best = 0;
        double bestScore = -1, bestHint = 1e9;
        const Lab hint = ToLab(polity.colour);
        for (int i : usable) {
            if (freeFrom[std::size_t(i)] > t.from) continue;
            double score = 100;
            for (int j : taken)
                score = std::min(score, distance(i, j));
            if (i == previous && score >= 2 * neighbourColourDistance) score = 1000;
            const double h = polity.hasColour ? std::hypot(lab[std::size_t(i - 1)].l - hint.l,
                                                           lab[std::size_t(i - 1)].a - hint.a,
                                                           lab[std::size_t(i - 1)].b - hint.b)
                                              : 0;
            // With a hint: the nearest colour that keeps the neighbours well apart.
            const double enough = 2.5 * neighbourColourDistance;
            const bool better =
                polity.hasColour && score < 1000
                    ? (std::min(score, enough) > std::min(bestScore, enough) ||
                       (std::min(score, enough) == std::min(bestScore, enough) && h < bestHint))
                    : score > bestScore;
            if (best == 0 || better) {
                best = i;
                bestScore = score;
                bestHint = h;
            }
        }
        if (best == 0) {
            problems << QStringLiteral(
                            "no free palette index for %1 at %2: more than 255 "
                            "polities on the map at once")
                            .arg(Str(polity.id), Str(DateText(t.from)));
            continue;
        }
        t.index = best;
        freeFrom[std::size_t(best)] = t.to;
        pal.ofPolity[std::size_t(t.polity)].push_back(n);
    }
    // Mending: the greedy pass could not look ahead, so a stretch whose colour lies close to a
    // neighbour's moves to an index that is free for the whole stretch and lies farther from all
    // of its neighbours.
    const auto overlap = [](const Tenure& a, const Tenure& b) {
        return a.from < b.to && b.from < a.to;
    };
    const auto nearest = [&](std::size_t n, int index) {
        double d = 1000;
        const Tenure& t = pal.tenures[n];
        for (int q : neighbours[t.polity]) {
            for (std::size_t m : pal.ofPolity[std::size_t(q)]) {
                if (pal.tenures[m].index && overlap(t, pal.tenures[m]))
                    d = std::min(d, distance(index, pal.tenures[m].index));
            }
        }
        return d;
    };
    std::vector<std::vector<std::size_t>> onIndex(paletteSize + 1);
    for (std::size_t n = 0; n < pal.tenures.size(); ++n)
        onIndex[std::size_t(pal.tenures[n].index)].push_back(n);
    const double wanted = 2.5 * neighbourColourDistance;
    for (int round = 0; round < 3; ++round) {
        for (std::size_t n : order) {
            Tenure& t = pal.tenures[n];
            if (!t.index) continue;
            const double now = nearest(n, t.index);
            if (now >= wanted) continue;
            int best = t.index;
            double bestScore = now;
            for (int i : usable) {
                const bool free = std::none_of(
                    onIndex[std::size_t(i)].begin(), onIndex[std::size_t(i)].end(),
                    [&](std::size_t m) { return m != n && overlap(t, pal.tenures[m]); });
                if (!free) continue;
                const double score = nearest(n, i);
                if (score > bestScore + 1) {
                    best = i;
                    bestScore = score;
                }
            }
            if (best == t.index) continue;
            auto& old = onIndex[std::size_t(t.index)];
            old.erase(std::find(old.begin(), old.end(), n));
            onIndex[std::size_t(best)].push_back(n);
            t.index = best;
        }
    }
    for (auto& list : pal.ofPolity) {
        std::sort(list.begin(), list.end(), [&](std::size_t a, std::size_t b) {
            return pal.tenures[a].from < pal.tenures[b].from;
        });
    }
    return pal;
}

// ---- Area geometry ----

struct AreaShape {
    double area = 0;
    double cx = 0, cy = 0;  // centroid
    FrameBox box{std::numeric_limits<int>::max(), std::numeric_limits<int>::max(),
                 std::numeric_limits<int>::min(), std::numeric_limits<int>::min()};
    std::vector<const std::vector<Ring>*> polygons;
};

std::vector<AreaShape> AreaShapes(const std::vector<Cell>& cells, std::size_t areaCount) {
    std::vector<AreaShape> shapes(areaCount);
    for (const Cell& cell : cells) {
        AreaShape& s = shapes[std::size_t(cell.polity)];
        for (const auto& polygon : cell.polygons) {
            s.polygons.push_back(&polygon);
            for (const Ring& ring : polygon) {
                for (std::size_t i = 0; i < ring.size(); ++i) {
                    const IntPoint a = ring[i], b = ring[(i + 1) % ring.size()];
                    const double cross = double(a.x) * b.y - double(b.x) * a.y;
                    s.area += cross / 2;
                    s.cx += (a.x + b.x) * cross / 6;
                    s.cy += (a.y + b.y) * cross / 6;
                    s.box.x1 = std::min(s.box.x1, a.x), s.box.y1 = std::min(s.box.y1, a.y);
                    s.box.x2 = std::max(s.box.x2, a.x), s.box.y2 = std::max(s.box.y2, a.y);
                }
            }
        }
    }
    for (AreaShape& s : shapes) {
        if (s.area > 0) s.cx /= s.area, s.cy /= s.area;
    }
    return shapes;
}

bool InsideArea(const AreaShape& s, double x, double y) {
    for (const auto* polygon : s.polygons) {
        if (InsideRings(*polygon, x, y)) return true;
    }
    return false;
}

std::uint64_t EdgeKey(IntPoint a, IntPoint b) {
    if (b.x < a.x || (b.x == a.x && b.y < a.y)) std::swap(a, b);
    // Map units lie within -4096..61439, so that each fits in 16 bits.
    const auto u = [](int v) { return std::uint64_t(std::uint16_t(v + 4096)); };
    return u(a.x) << 48 | u(a.y) << 32 | u(b.x) << 16 | u(b.y);
}

// The deepest point of a part on the grid of whole map units (seeds are whole units): the
// interior points of every step-th row and column, found by the rows' crossings with the rings,
// then finer grids around the best one; a part too thin for the coarse grid is searched on finer
// ones.
struct DeepestUnit {
    IntPoint at;
    double depth = -1;
};

DeepestUnit DeepestUnitPoint(const std::vector<const std::vector<Ring>*>& rings,
                             const FrameBox& box, const LineIndex& lines) {
    DeepestUnit best;
    const auto probe = [&](int x, int y) {
        const double d = lines.Distance(x, y, 1e9);
        if (d > best.depth) best = {{x, y}, d};
    };
    const auto scan = [&](int step, int x1, int y1, int x2, int y2) {
        std::vector<double> crossings;
        for (int y = y1; y <= y2; y += step) {
            crossings.clear();
            for (const auto* polygon : rings) {
                for (const Ring& r : *polygon) {
                    for (std::size_t i = 0, j = r.size() - 1; i < r.size(); j = i++) {
                        const IntPoint a = r[i], b = r[j];
                        if ((a.y > y) != (b.y > y))
                            crossings.push_back(a.x + (y - a.y) * (b.x - a.x) / double(b.y - a.y));
                    }
                }
            }
            std::sort(crossings.begin(), crossings.end());
            for (std::size_t k = 0; k + 1 < crossings.size(); k += 2) {
                const int from = std::max(x1, int(std::floor(crossings[k])) + 1);
                const int to = std::min(x2, int(std::ceil(crossings[k + 1])) - 1);
                if (from > to) continue;
                int probed = 0;
                for (int x = from + (step - (from - x1) % step) % step; x <= to;
                     x += step, ++probed)
                    probe(x, y);
                if (!probed) probe((from + to) / 2, y);
            }
        }
    };
    int step = std::max(1, std::max(box.x2 - box.x1, box.y2 - box.y1) / 16);
    scan(step, box.x1, box.y1, box.x2, box.y2);
    while (best.depth < 0 && step > 1) {
        step = std::max(1, step / 4);
        scan(step, box.x1, box.y1, box.x2, box.y2);
    }
    while (best.depth >= 0 && step > 1) {
        const IntPoint c = best.at;
        const int finer = std::max(1, step / 4);
        scan(finer, c.x - step, c.y - step, c.x + step, c.y + step);
        step = finer;
    }
    return best;
}

// Whether the point lies in a lake (on an island in it) or a lake's shore comes within radius.
bool NearLake(const AtlasGeometry& geometry, IntPoint p, double radius) {
    for (const CoastLine& c : geometry.coasts) {
        if (c.type != 'L') continue;
        if (InsideRings({Ring(c.path.begin(), c.path.end() - 1)}, p.x, p.y)) return true;
        for (std::size_t i = 0; i + 1 < c.path.size(); ++i) {
            const IntPoint a = c.path[i], b = c.path[i + 1];
            if (std::min(a.x, b.x) > p.x + radius || std::max(a.x, b.x) < p.x - radius ||
                std::min(a.y, b.y) > p.y + radius || std::max(a.y, b.y) < p.y - radius) {
                continue;
            }
            const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
            const double t =
                len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0) : 0;
            if (std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy)) < radius) return true;
        }
    }
    return false;
}

// The separate parts of an area: its polygons (with their cells) joined where they share an edge.
using AreaPolygons = std::vector<std::pair<const std::vector<Ring>*, const Cell*>>;

std::vector<std::vector<std::size_t>> AreaParts(const AreaPolygons& polygons) {
    std::vector<std::size_t> parent(polygons.size());
    std::iota(parent.begin(), parent.end(), 0);
    const auto find = [&](std::size_t x) {
        while (parent[x] != x)
            x = parent[x] = parent[parent[x]];
        return x;
    };
    std::unordered_map<std::uint64_t, std::size_t> edgeOwner;
    for (std::size_t i = 0; i < polygons.size(); ++i) {
        for (const Ring& r : *polygons[i].first) {
            for (std::size_t e = 0; e < r.size(); ++e) {
                const std::uint64_t key = EdgeKey(r[e], r[(e + 1) % r.size()]);
                const auto [it, fresh] = edgeOwner.try_emplace(key, i);
                if (!fresh) parent[find(i)] = find(it->second);
            }
        }
    }
    std::map<std::size_t, std::vector<std::size_t>> byRoot;
    for (std::size_t i = 0; i < polygons.size(); ++i)
        byRoot[find(i)].push_back(i);
    std::vector<std::vector<std::size_t>> parts;
    for (auto& [root, members] : byRoot)
        parts.push_back(std::move(members));
    return parts;
}

// The largest size of the seeds that lie in a part, 0 for none.
int LargestSeedIn(const AreaPolygons& polygons, const std::vector<std::size_t>& part,
                  const std::vector<Seed>& seeds) {
    int largest = 0;
    for (const Seed& seed : seeds) {
        if (seed.size <= largest) continue;
        for (std::size_t i : part) {
            if (InsideRings(*polygons[i].first, seed.x, seed.y)) {
                largest = seed.size;
                break;
            }
        }
    }
    return largest;
}

// Every separate part of an area needs a seed of its own, or a change of colour would leave it in
// the colour before. The seed placer misses some; each gets one at its deepest whole point. A
// part also needs a seed as large as its depth allows, or it stays unfilled where the view is too
// coarse for its smaller seeds though it is pixels deep there (a seed of size s is used only above
// scale 0.05 / s; the program zooms to 0.05 and 0.01 exactly): its deepest point gets the largest
// size that keeps it off the lines at every scale where it is used (LargestLandSize), at least 1.
// A part thinner than 20 map units is filled from scale 0.05 on, where its seed can fall on its
// outline and fill nothing. A part with no whole point a map unit off every line is covered by its outline
// at every scale of the program and needs no seed. What cannot be seeded all the same goes to
// problems, named by its cells.
PartSeeding SeedEveryPart(const std::vector<Cell>& cells, const AtlasGeometry& geometry,
                          SeedPlan& plan, QStringList& problems) {
    PartSeeding counts;
    const LineIndex lines(geometry);
    std::map<int, AreaPolygons> byArea;
    for (const Cell& c : cells) {
        for (const auto& polygon : c.polygons)
            byArea[c.polity].push_back({&polygon, &c});
    }
    for (const auto& [area, polygons] : byArea) {
        AreaSeeds& seeds = plan.areas[std::size_t(area)];
        for (const std::vector<std::size_t>& members : AreaParts(polygons)) {
            const int largest = LargestSeedIn(polygons, members, seeds.seeds);
            std::vector<const std::vector<Ring>*> rings;
            FrameBox box{std::numeric_limits<int>::max(), std::numeric_limits<int>::max(),
                         std::numeric_limits<int>::min(), std::numeric_limits<int>::min()};
            for (std::size_t i : members) {
                rings.push_back(polygons[i].first);
                for (const IntPoint& p : polygons[i].first->front()) {
                    box.x1 = std::min(box.x1, p.x), box.y1 = std::min(box.y1, p.y);
                    box.x2 = std::max(box.x2, p.x), box.y2 = std::max(box.y2, p.y);
                }
            }
            // A part whose seeds are as large as any depth within it allows needs none.
            if (largest > 0 &&
                LargestLandSize(std::min(box.x2 - box.x1, box.y2 - box.y1) / 2.0) <= largest) {
                continue;
            }
            const DeepestUnit best = DeepestUnitPoint(rings, box, lines);
            const int size = std::max(1, LargestLandSize(best.depth));
            if (largest >= size) continue;
            if (best.depth < 1) {
                ++counts.outlineOnly;
                continue;
            }
            const bool inside = std::any_of(rings.begin(), rings.end(), [&](const auto* r) {
                return InsideRings(*r, best.at.x, best.at.y);
            });
            if (!inside) {
                const Cell& cell = *polygons[members.front()].second;
                problems << QStringLiteral("%1/%2: a part of its land near %3,%4 has no seed")
                                .arg(Str(cell.country), Str(cell.name))
                                .arg(best.at.x)
                                .arg(best.at.y);
                continue;
            }
            // A thin part in a lake or by one gets none: where its seed missed the part at a
            // coarse scale it could land on the lake, which an area fill does not stop.
            if (best.depth < thinLandDepth && NearLake(geometry, best.at, thinLandDepth)) {
                ++counts.byLake;
                continue;
            }
            seeds.seeds.push_back({best.at.x, best.at.y, size});
            ++(largest > 0 ? counts.larger : counts.added);
            if (best.depth < thinLandDepth) ++counts.thin;
        }
    }
    return counts;
}

// ---- Labels ----

// Grows with the land, so that a label shows (at 18 x scale x size above 8 pixels) once the land
// is some 70 pixels across, room for a short name.
int FontSize(double area) {
    return std::clamp(int(std::lround(std::sqrt(std::max(area, 0.0)) / 150)), 1, 99);
}

bool Within(const FrameBox& inner, const FrameBox& outer) {
    return inner.x1 >= outer.x1 && inner.y1 >= outer.y1 && inner.x2 <= outer.x2 &&
           inner.y2 <= outer.y2;
}

double Overlap(const FrameBox& a, const FrameBox& b) {
    const double w = std::min(a.x2, b.x2) - std::max(a.x1, b.x1);
    const double h = std::min(a.y2, b.y2) - std::max(a.y1, b.y1);
    return w > 0 && h > 0 ? w * h : 0;
}

void Widen(FrameBox& box, const FrameBox& by) {
    box.x1 = std::min(box.x1, by.x1), box.y1 = std::min(box.y1, by.y1);
    box.x2 = std::max(box.x2, by.x2), box.y2 = std::max(box.y2, by.y2);
}

struct Placement {
    int anchor = -1;  // area under the label
    IntPoint label;
    FrameBox box;
    int fontsize = 1;
    double partArea = 0;
    bool fits = false;       // the label stands wholly on the land of its part
    std::vector<int> part;  // the areas it was placed in
    Texts text;             // the label it was placed for
    bool inFrame = true;    // its box lies inside the frame; a label that cannot is not shown
};

class LabelPlacer {
public:
    LabelPlacer(const std::vector<AreaShape>& shapes, const SeedPlan& seeds,
                const std::vector<std::vector<int>>& adjacent, const FrameBox& frame)
        : shapes_(shapes), seeds_(seeds), adjacent_(adjacent), frame_(frame) {}

    // The home part of held, the areas whose group is the polity: of its connected parts the one
    // with the most land-years, each area's land times the tenths it has been held (weight).
    std::vector<int> HomePart(const std::vector<int>& group, int polity,
                              const std::vector<int>& held,
                              const std::vector<double>& weight) const {
        std::set<int> seen;
        std::vector<int> best;
        double bestArea = -1;
        for (int start : held) {
            if (seen.count(start)) continue;
            std::vector<int> part{start}, stack{start};
            seen.insert(start);
            double area = 0;
            while (!stack.empty()) {
                const int a = stack.back();
                stack.pop_back();
                area += shapes_[std::size_t(a)].area * weight[std::size_t(a)];
                for (int b : adjacent_[std::size_t(a)]) {
                    if (group[std::size_t(b)] == polity && seen.insert(b).second) {
                        part.push_back(b);
                        stack.push_back(b);
                    }
                }
            }
            if (area > bestArea) {
                bestArea = area;
                best = std::move(part);
            }
        }
        std::sort(best.begin(), best.end());
        return best;
    }

    // A label in the part (sorted areas): at the middle of its land where it stands wholly on
    // that land there, else at the nearest point where it does, at its size or down to two
    // thirds of it; where it fits nowhere, at the middle (or the deepest point of the area
    // nearest to it when the middle lies off the land), moved into the frame.
    Placement Place(const std::vector<int>& part, const Texts* text) const {
        Placement p;
        p.part = part;
        double cx = 0, cy = 0;
        p.box = {std::numeric_limits<int>::max(), std::numeric_limits<int>::max(),
                 std::numeric_limits<int>::min(), std::numeric_limits<int>::min()};
        for (int a : part) {
            const AreaShape& s = shapes_[std::size_t(a)];
            p.partArea += s.area;
            cx += s.cx * s.area;
            cy += s.cy * s.area;
            Widen(p.box, s.box);
        }
        if (p.partArea > 0) cx /= p.partArea, cy /= p.partArea;
        p.fontsize = FontSize(p.partArea);
        p.anchor = AreaAt(part, cx, cy);
        p.label = {int(std::lround(cx)), int(std::lround(cy))};
        if (p.anchor < 0) {
            // The middle lies outside the land: the deepest point of the area nearest to it.
            double best = 1e18;
            for (int a : part) {
                const AreaSeeds& s = seeds_.areas[std::size_t(a)];
                if (s.seeds.empty()) continue;
                const double d = std::hypot(s.label.x - cx, s.label.y - cy) - 4 * s.labelDepth;
                if (d < best) {
                    best = d;
                    p.anchor = a;
                    p.label = s.label;
                }
            }
        }
        if (!text || (*text)[0] == "-" || p.anchor < 0) return p;
        const IntPoint middle{int(std::lround(cx)), int(std::lround(cy))};
        const int largest = p.fontsize < 3 ? p.fontsize + 1 : p.fontsize;
        const int smallest = std::max(1, (p.fontsize + 1) / 2);
        // A smaller label fits wherever a larger one does: where the smallest fits nowhere, no
        // size does.
        const bool fitsSomewhere = Fits(part, *text, p.label, smallest) ||
                                   NearestPoint(p, *text, smallest, middle).has_value();
        for (int size = largest; fitsSomewhere && size >= smallest; --size) {
            if (Fits(part, *text, p.label, size)) {
                p.fontsize = size;
                p.fits = true;
                return p;
            }
            if (const std::optional<IntPoint> at = NearestPoint(p, *text, size, middle)) {
                p.label = *at;
                p.anchor = AreaAt(part, at->x, at->y);
                p.fontsize = size;
                p.fits = true;
                return p;
            }
        }
        // It fits nowhere: where most of it stands on the land, inside the frame.
        if (const std::optional<IntPoint> at = MostOnLand(p, *text, middle)) {
            p.label = *at;
            p.anchor = AreaAt(part, at->x, at->y);
        } else {
            p.inFrame = false;
        }
        return p;
    }

    // Whether the label at stands wholly on the land of the part and inside the frame: the
    // middle, the corners and a grid half a letter's height apart over its box lie on the land.
    bool Fits(const std::vector<int>& part, const Texts& text, IntPoint at, int fontsize) const {
        return OnLand(part, text, at, fontsize, true) == 1;
    }

    // The share of the label's grid (Fits) on the land of the part, -1 when its box crosses the
    // frame; with stopEarly, 0 as soon as a point lies off the land.
    double OnLand(const std::vector<int>& part, const Texts& text, IntPoint at, int fontsize,
                  bool stopEarly) const {
        const FrameBox b = LabelBox(text, at, fontsize);
        if (!Within(b, frame_)) return -1;
        const double step = 9.0 * fontsize;
        const int nx = std::max(1, int(std::ceil((b.x2 - b.x1) / step)));
        const int ny = std::max(1, int(std::ceil((b.y2 - b.y1) / step)));
        // The middle and the corners first: most places that do not fit fail there.
        std::vector<std::pair<double, double>> points{{at.x, at.y}, {b.x1, b.y1}, {b.x2, b.y1},
                                                      {b.x1, b.y2}, {b.x2, b.y2}};
        for (int i = 0; i <= nx; ++i) {
            for (int j = 0; j <= ny; ++j)
                points.push_back({b.x1 + (b.x2 - b.x1) * double(i) / nx,
                                  b.y1 + (b.y2 - b.y1) * double(j) / ny});
        }
        int on = 0;
        for (const auto& [x, y] : points) {
            if (AreaAt(part, x, y, false) >= 0) {
                ++on;
            } else if (stopEarly) {
                return 0;
            }
        }
        return double(on) / double(points.size());
    }

    // The point of the placement's part nearest to from where the label fits: of the deepest
    // points of the part's areas and a grid over the part some sixty points across.
    std::optional<IntPoint> NearestPoint(const Placement& p, const Texts& text, int fontsize,
                                         IntPoint from) const {
        for (const auto& [distance, c] : Candidates(p, fontsize, from, 60)) {
            if (Fits(p.part, text, c, fontsize)) return c;
        }
        return std::nullopt;
    }

    // The point of the part where the most of the label lies on the land, its box inside the
    // frame; the nearest to from of those.
    std::optional<IntPoint> MostOnLand(const Placement& p, const Texts& text, IntPoint from) const {
        std::optional<IntPoint> best;
        double most = -1;
        for (const auto& [distance, c] : Candidates(p, p.fontsize, from, 30)) {
            const double share = OnLand(p.part, text, c, p.fontsize, false);
            if (share > most) {
                most = share;
                best = c;
            }
        }
        return most >= 0 ? best : std::nullopt;
    }

    // The deepest points of the part's areas and a grid over the part, nearest to from first.
    std::vector<std::pair<double, IntPoint>> Candidates(const Placement& p, int fontsize,
                                                        IntPoint from, int across) const {
        std::vector<std::pair<double, IntPoint>> candidates;
        const auto add = [&](IntPoint c) {
            if (AreaAt(p.part, c.x, c.y) < 0) return;
            candidates.push_back({std::hypot(c.x - from.x, c.y - from.y), c});
        };
        for (int a : p.part) {
            if (!seeds_.areas[std::size_t(a)].seeds.empty()) add(seeds_.areas[std::size_t(a)].label);
        }
        const int extent = std::max(p.box.x2 - p.box.x1, p.box.y2 - p.box.y1);
        const int step = std::max({1, 9 * fontsize, extent / across});
        for (int y = p.box.y1 + step / 2; y < p.box.y2; y += step) {
            for (int x = p.box.x1 + step / 2; x < p.box.x2; x += step)
                add({x, y});
        }
        std::stable_sort(candidates.begin(), candidates.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        return candidates;
    }

    // Moves a label that covers others (shown) to the point of its part (Candidates) that covers
    // them least, the nearest such to where it stands; a label that fits its land keeps to the
    // points where it does.
    void KeepApart(Placement& p, const Texts& text, const std::vector<FrameBox>& shown) const {
        const auto covered = [&](IntPoint at) {
            const FrameBox box = LabelBox(text, at, p.fontsize);
            double sum = 0;
            for (const FrameBox& other : shown)
                sum += Overlap(box, other);
            return sum;
        };
        double least = covered(p.label);
        if (least == 0) return;
        for (const auto& [distance, c] : Candidates(p, p.fontsize, p.label, 30)) {
            const double cover = covered(c);
            if (cover < least && (p.fits ? Fits(p.part, text, c, p.fontsize)
                                         : Within(LabelBox(text, c, p.fontsize), frame_))) {
                least = cover;
                p.anchor = AreaAt(p.part, c.x, c.y);
                p.label = c;
                if (least == 0) return;
            }
        }
    }

    bool InsideFrame(const Texts& text, IntPoint at, int fontsize) const {
        return Within(LabelBox(text, at, fontsize), frame_);
    }

    IntPoint SeedUnder(const Placement& p) const {
        const AreaSeeds& s = seeds_.areas[std::size_t(p.anchor)];
        const auto it =
            std::max_element(s.seeds.begin(), s.seeds.end(),
                             [](const Seed& a, const Seed& b) { return a.size < b.size; });
        return it == s.seeds.end() ? p.label : IntPoint{it->x, it->y};
    }

private:
    // The area of the part under a point (with seeds, when seeded), or -1.
    int AreaAt(const std::vector<int>& part, double x, double y, bool seeded = true) const {
        for (int a : part) {
            const AreaShape& s = shapes_[std::size_t(a)];
            if (x < s.box.x1 || x > s.box.x2 || y < s.box.y1 || y > s.box.y2) continue;
            if (InsideArea(s, x, y))
                return seeded && seeds_.areas[std::size_t(a)].seeds.empty() ? -1 : a;
        }
        return -1;
    }

    const std::vector<AreaShape>& shapes_;
    const SeedPlan& seeds_;
    const std::vector<std::vector<int>>& adjacent_;
    FrameBox frame_;
};

// What is wrong with a label where it stands: its box crosses the frame, or it stands off its
// land where it would fit on it.
QStringList LabelProblems(const LabelPlacer& placer, const Placement& place, const Texts& text,
                          const QByteArray& id, int date) {
    const auto where = [&] {
        return QStringLiteral("label \"%1\" of %2 at %3 (%4,%5)")
            .arg(Str(JoinLabelLines(text[0])), Str(id), Str(DateText(date)))
            .arg(place.label.x)
            .arg(place.label.y);
    };
    if (!placer.InsideFrame(text, place.label, place.fontsize))
        return {where() + QStringLiteral(" crosses the frame")};
    if (placer.Fits(place.part, text, place.label, place.fontsize)) return {};
    if (const std::optional<IntPoint> at =
            placer.NearestPoint(place, text, place.fontsize, place.label)) {
        return {where() + QStringLiteral(" stands off its land, which it fits at %1,%2")
                              .arg(at->x)
                              .arg(at->y)};
    }
    return {};
}

// The realms at interval k: the first overlord up each area's chain that holds no land itself
// (held: the areas of each polity) takes the area as a member's land; never a client or a crown
// outside it.
void FindRealms(const AtlasSources& s, const Timeline& t, std::size_t k,
                const std::vector<std::vector<int>>& held, std::vector<int>& realmOf,
                std::vector<std::vector<int>>& realmHeld) {
    for (auto& r : realmHeld)
        r.clear();
    realmOf.assign(t.owner[k].size(), none);
    for (std::size_t a = 0; a < t.owner[k].size(); ++a) {
        realmOf[a] = RealmAt(s, t.owner[k][a], t.dates[k],
                             [&](int q) { return !held[std::size_t(q)].empty(); });
        if (realmOf[a] != none) realmHeld[std::size_t(realmOf[a])].push_back(int(a));
    }
}

void AppendEntry(QByteArray& list, const QByteArray& entry) {
    if (!list.isEmpty()) list += ' ';
    list += entry;
}

// ---- The Where list ----

// A polity under one of its names: the stretches of time [from, to) in which it is on the map
// under that name, its own land or, as a realm, its members'.
struct NameStretches {
    int polity = 0;
    const DatedTexts* name = nullptr;
    std::vector<std::pair<int, int>> stretches;
};

// The areas of each polity at interval k, and of each realm whose head holds none.
void LandAt(const AtlasSources& s, const Timeline& t, std::size_t k,
            std::vector<std::vector<int>>& held, std::vector<std::vector<int>>& realmHeld) {
    held.assign(s.polities.size(), {});
    realmHeld.resize(s.polities.size());
    for (std::size_t a = 0; a < t.owner[k].size(); ++a) {
        if (t.owner[k][a] != none) held[std::size_t(t.owner[k][a])].push_back(int(a));
    }
    std::vector<int> realmOf;
    FindRealms(s, t, k, held, realmOf, realmHeld);
}

std::vector<NameStretches> NamesOnTheMap(const AtlasSources& s, const Timeline& t) {
    std::vector<NameStretches> rows;
    std::map<std::pair<int, QByteArray>, std::size_t> rowOf;
    std::vector<std::vector<int>> held, realmHeld;
    for (std::size_t k = 0; k < t.dates.size(); ++k) {
        LandAt(s, t, k, held, realmHeld);
        for (std::size_t p = 0; p < s.polities.size(); ++p) {
            if (held[p].empty() && realmHeld[p].empty()) continue;
            const DatedTexts* name = TextsAt(s.polities[p].names, t.dates[k]);
            if (!name) continue;
            const auto [at, added] = rowOf.try_emplace({int(p), name->text[0]}, rows.size());
            if (added) rows.push_back({int(p), name, {}});
            auto& stretches = rows[at->second].stretches;
            if (!stretches.empty() && stretches.back().second == t.dates[k]) {
                stretches.back().second = t.End(k);
            } else {
                stretches.emplace_back(t.dates[k], t.End(k));
            }
        }
    }
    return rows;
}

// The date within the stretches nearest to the middle of their span as the list gives it,
// where the map goes when the user asks for the place at its date.
int RepresentativeDate(const std::vector<std::pair<int, int>>& stretches, int from, int to) {
    const int middle = std::clamp((from + to) / 2, atlasFirstDate, atlasLastDate);
    int best = stretches.front().first, distance = std::numeric_limits<int>::max();
    for (const auto& [start, end] : stretches) {
        const int date = std::clamp(middle, start, end - 1);
        if (std::abs(date - middle) < distance) {
            best = date;
            distance = std::abs(date - middle);
        }
    }
    return best;
}

// The box of a polity's land at interval k (its members' land, when it holds none itself),
// leaving out the smallest pieces that together make less than a tenth of it: a far islet or
// fortress would zoom the view out past the land it belongs to.
FrameBox ExtentAt(const AtlasSources& s, const Timeline& t, std::size_t k, int polity,
                  const std::vector<AreaShape>& shapes) {
    std::vector<std::vector<int>> held, realmHeld;
    LandAt(s, t, k, held, realmHeld);
    std::vector<int> land = held[std::size_t(polity)];
    if (land.empty()) land = realmHeld[std::size_t(polity)];
    const auto areaOf = [&](int a) { return std::max(shapes[std::size_t(a)].area, 0.0); };
    std::sort(land.begin(), land.end(), [&](int a, int b) { return areaOf(a) > areaOf(b); });
    double total = 0, taken = 0;
    for (int a : land)
        total += areaOf(a);
    FrameBox box = shapes[std::size_t(land.front())].box;
    for (int a : land) {
        if (taken >= 0.9 * total) break;
        taken += areaOf(a);
        Widen(box, shapes[std::size_t(a)].box);
    }
    return box;
}

// Where two rows would show one name in a language, each names its years: "(1541–1570)", or
// "(1991–)" while it lasts, after a "^", which the map and the click names leave out.
void TellApart(std::vector<PlaceRecord>& rows) {
    for (std::size_t l = 0; l < sourceLanguageCount; ++l) {
        std::map<QByteArray, int> uses;
        for (const PlaceRecord& r : rows)
            ++uses[r.text[l]];
        for (PlaceRecord& r : rows) {
            if (uses[r.text[l]] < 2) continue;
            const QByteArray end = r.to > atlasLastDate ? QByteArray() : DateText(r.to).left(4);
            r.text[l] += "^(" + DateText(r.from).left(4) + "\u2013" + end + ')';
        }
    }
}

// One row of the Where list per polity and name, after the places of the map: its name, its time
// on the map under that name (open while it lasts at the atlas's end), and the box of its land at
// the date in the middle. Never on the map, so its label and seed are the middle of the box.
void AddListedPlaces(const AtlasSources& s, const Timeline& t, const std::vector<AreaShape>& shapes,
                     const std::set<int>& labelled, AtlasContent& content) {
    std::vector<NameStretches> names = NamesOnTheMap(s, t);
    std::stable_sort(names.begin(), names.end(), [](const auto& a, const auto& b) {
        return a.polity < b.polity;
    });
    std::vector<PlaceRecord> rows;
    for (const NameStretches& n : names) {
        PlaceRecord r;
        r.text = n.name->text;
        r.from = n.stretches.front().first;
        r.to = n.stretches.back().second > atlasLastDate ? openEndDate
                                                         : n.stretches.back().second - 1;
        const int date = RepresentativeDate(n.stretches, r.from, r.to);
        r.box = ExtentAt(s, t, t.IntervalAt(date), n.polity, shapes);
        r.label = r.seed = {(r.box.x1 + r.box.x2) / 2, (r.box.y1 + r.box.y2) / 2};
        rows.push_back(r);
    }
    TellApart(rows);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const SourcePolity& polity = s.polities[std::size_t(names[i].polity)];
        content.polityRows.push_back({polity.id, int(content.places.size() + 1),
                                      labelled.count(names[i].polity) > 0});
        content.places.push_back(rows[i]);
    }
}

}  // namespace

FrameBox LabelBox(const std::array<QByteArray, 3>& text, IntPoint at, int fontsize) {
    qsizetype longest = 0, lines = 1;
    for (const QByteArray& t : text) {
        const QList<QByteArray> parts = t.split(']');
        lines = std::max(lines, parts.size());
        for (const QByteArray& line : parts)
            longest = std::max(longest, QString::fromUtf8(line).size());
    }
    const double size = 18.0 * fontsize, spread = double(lines - 1) * 1.15 * size / 2;
    const int halfWidth = int(std::ceil(double(longest) * size / 4));
    return {at.x - halfWidth, at.y - int(std::ceil(spread + 0.8 * size)), at.x + halfWidth,
            at.y + int(std::ceil(spread + 0.25 * size))};
}

QStringList IndexClashes(const std::vector<IndexUse>& uses, const AtlasSources& sources) {
    QStringList problems;
    std::map<int, std::vector<const IndexUse*>> byIndex;
    for (const IndexUse& u : uses)
        byIndex[u.index].push_back(&u);
    for (auto& [index, list] : byIndex) {
        std::sort(list.begin(), list.end(),
                  [](const IndexUse* a, const IndexUse* b) { return a->from < b->from; });
        const IndexUse* longest = nullptr;  // of those before, the one that lasts longest
        for (const IndexUse* use : list) {
            if (longest && use->from < longest->to && longest->polity != use->polity) {
                const IndexUse& a = *longest;
                const IndexUse& b = *use;
                problems << QStringLiteral("%1 and %2 share palette index %3 at %4")
                                .arg(Str(sources.polities[std::size_t(a.polity)].id),
                                     Str(sources.polities[std::size_t(b.polity)].id))
                                .arg(index)
                                .arg(Str(DateText(b.from)));
            }
            if (!longest || use->to > longest->to) longest = use;
        }
    }
    return problems;
}

double ColourDistance(unsigned a, unsigned b) {
    const Lab x = ToLab(a), y = ToLab(b);
    return std::hypot(x.l - y.l, x.a - y.a, x.b - y.b);
}

CompileCounts CompileHistory(const CompileInput& in, AtlasContent& content, QStringList& problems) {
    CompileCounts counts;
    std::vector<Cell>& cells = *in.cells;
    const AtlasSources& s = *in.sources;
    // Areas: the cells with one history.
    std::map<OwnerHistory, int> areaOf;
    std::vector<OwnerHistory> areas;
    for (std::size_t c = 0; c < cells.size(); ++c) {
        const OwnerHistory& h = (*in.owners)[c];
        const auto [it, added] = areaOf.try_emplace(h, int(areas.size()));
        if (added) areas.push_back(h);
        cells[c].polity = it->second;
    }
    counts.areas = areas.size();
    content.geometry = BuildAtlasGeometry(cells, in.frame, in.lineTolerance, in.smallestIsland);
    content.seeds = PlaceSeeds(cells, areas.size(), content.geometry, in.spacing);
    const Timeline t = MakeTimeline(s, areas);
    counts.changeDates = t.dates.size();

    // Borders and who touches whom.
    TouchMap touching;
    std::vector<std::vector<int>> adjacent(areas.size());
    std::vector<int> bordersAt(t.dates.size() + 1, 0);
    content.borderEvents.clear();
    for (const BorderChain& b : content.geometry.borders) {
        adjacent[std::size_t(b.polityA)].push_back(b.polityB);
        adjacent[std::size_t(b.polityB)].push_back(b.polityA);
        QByteArray events;
        int level = 0;
        for (std::size_t k = 0; k < t.dates.size(); ++k) {
            const int now = BorderLevel(t, k, b.polityA, b.polityB);
            if (now > 0) ++bordersAt[k];
            const int p = t.owner[k][std::size_t(b.polityA)],
                      q = t.owner[k][std::size_t(b.polityB)];
            if (p != q && p != none && q != none) {
                auto& dates = touching[{std::min(p, q), std::max(p, q)}];
                if (dates.empty() || dates.back() != t.dates[k]) dates.push_back(t.dates[k]);
            }
            if (now == level) continue;
            static constexpr char kinds[3][3] = {{0, 'i', 's'}, {'o', 0, 'u'}, {'k', 'd', 0}};
            AppendEntry(events, kinds[level][now] + QByteArray::number(t.dates[k]));
            level = now;
        }
        content.borderEvents.push_back(events);
    }
    counts.borders = content.geometry.borders.size();
    counts.mostBordersAtOnce = std::size_t(*std::max_element(bordersAt.begin(), bordersAt.end()));
    for (auto& list : adjacent) {
        std::sort(list.begin(), list.end());
        list.erase(std::unique(list.begin(), list.end()), list.end());
    }

    // Palette indices by stretch of presence on the map.
    const std::vector<Tenure> tenures =
        MakeTenures(t, s.polities.size(), counts.mostPolitiesAtOnce);
    counts.tenures = tenures.size();
    const Palette pal = AssignIndices(s, tenures, touching, problems);
    content.palette = pal.colour;
    counts.closestNeighbours = 1000;
    for (const auto& [pair, dates] : touching) {
        for (int date : dates) {
            const int i = pal.IndexAt(pair.first, date), j = pal.IndexAt(pair.second, date);
            if (!i || !j) continue;
            const double d =
                ColourDistance(pal.colour[std::size_t(i - 1)], pal.colour[std::size_t(j - 1)]);
            counts.closestNeighbours = std::min(counts.closestNeighbours, d);
            if (d < neighbourColourDistance) {
                problems << QStringLiteral("%1 and %2 touch at %3 in colours only %4 apart")
                                .arg(Str(s.polities[std::size_t(pair.first)].id),
                                     Str(s.polities[std::size_t(pair.second)].id),
                                     Str(DateText(date)))
                                .arg(d, 0, 'f', 1);
            }
            if (d < 2 * neighbourColourDistance) {
                ++counts.closePairs;
                break;
            }
        }
    }
    std::vector<IndexUse> uses;
    for (const Tenure& tenure : pal.tenures)
        uses.push_back({tenure.polity, tenure.index, tenure.from, tenure.to});
    problems += IndexClashes(uses, s);

    // Area values: the palette index of the owner, the ground for none.
    content.areaHistory.assign(areas.size(), {});
    for (std::size_t a = 0; a < areas.size(); ++a) {
        QByteArray last;
        for (const auto& [date, owner] : areas[a]) {
            const QByteArray value =
                QByteArray::number(owner == none ? unheldPaletteIndex : pal.IndexAt(owner, date));
            if (value == last) continue;
            AppendEntry(content.areaHistory[a], QByteArray::number(date) + ',' + value);
            last = value;
        }
    }
    counts.parts = SeedEveryPart(cells, content.geometry, content.seeds, problems);
    // Labels in the home part of each polity's land, and the click names.
    const std::vector<AreaShape> shapes = AreaShapes(cells, areas.size());
    const LabelPlacer placer(shapes, content.seeds, adjacent, in.frame);
    content.places.clear();
    content.polityRows.clear();
    std::map<std::tuple<int, QByteArray, int, int, int>, std::size_t> labelPlace;
    std::vector<Placement> current(s.polities.size());
    std::vector<long> open(s.polities.size(), -1);  // the place shown now
    const auto close = [&](int p, int date) {
        if (open[std::size_t(p)] < 0) return;
        PlaceRecord& r = content.places[std::size_t(open[std::size_t(p)])];
        AppendEntry(r.evodata, 'o' + QByteArray::number(date));
        r.to = date - 1;  // shown up to the tenth before
        open[std::size_t(p)] = -1;
    };
    std::map<std::pair<int, int>, std::size_t> namePlace;  // click names, never on the map
    std::vector<std::vector<int>> held(s.polities.size()), realmHeld(s.polities.size());
    std::vector<int> realmOf(areas.size());
    // How long each area has been held by its owner of the date, in tenths over all its stretches
    // and one more: the weight of its land when the home part of a polity is chosen, so that a
    // land held for centuries stays home after a few years of occupation.
    std::vector<std::vector<std::pair<int, int>>> heldTenths(areas.size());  // owner, tenths
    std::vector<double> heldFor(areas.size(), 1);
    std::size_t realmLabels = 0;
    std::unordered_map<std::size_t, FrameBox> placeBoxes;  // text boxes of the label places
    for (std::size_t k = 0; k < t.dates.size(); ++k) {
        const int date = t.dates[k];
        for (auto& h : held)
            h.clear();
        for (std::size_t a = 0; a < areas.size(); ++a) {
            auto& tenths = heldTenths[a];
            const auto of = [&](int owner) -> int& {
                for (auto& [o, n] : tenths) {
                    if (o == owner) return n;
                }
                return tenths.emplace_back(owner, 0).second;
            };
            if (k > 0) of(t.owner[k - 1][a]) += date - t.dates[k - 1];
            heldFor[a] = 1 + of(t.owner[k][a]);
            if (t.owner[k][a] != none) held[std::size_t(t.owner[k][a])].push_back(int(a));
        }
        // A realm whose head holds no land of its own (an empire of principalities) is labelled
        // over the land of its members, never over a client or a crown outside it.
        FindRealms(s, t, k, held, realmOf, realmHeld);
        // Realms last, so that their labels can keep clear of their members' labels.
        for (std::size_t n = 0; n < 2 * s.polities.size(); ++n) {
            const std::size_t p = n % s.polities.size();
            const bool realm = held[p].empty() && !realmHeld[p].empty();
            if (realm != (n >= s.polities.size())) continue;
            if (held[p].empty() && !realm) {
                close(int(p), date);
                current[p] = {};
                continue;
            }
            const std::vector<int> part =
                realm ? placer.HomePart(realmOf, int(p), realmHeld[p], heldFor)
                      : placer.HomePart(t.owner[k], int(p), held[p], heldFor);
            Placement& place = current[p];
            const DatedTexts* label = LabelAt(s.polities[p], date);
            const Texts* text = label && label->text[0] != "-" ? &label->text : nullptr;
            // The label stays where it is while its part is the same; when the part changes, while
            // its area is still in it, the part has not grown or shrunk by a quarter and the
            // label still stands wholly on its land.
            const bool sameText = text ? place.text == *text : place.text[0].isEmpty();
            bool keep = place.anchor >= 0 && sameText && place.part == part;
            if (!keep && place.anchor >= 0 && sameText && place.fits &&
                std::find(part.begin(), part.end(), place.anchor) != part.end() &&
                std::abs(place.partArea - [&] {
                    double sum = 0;
                    for (int a : part)
                        sum += shapes[std::size_t(a)].area;
                    return sum;
                }()) < 0.25 * place.partArea &&
                placer.Fits(part, *text, place.label, place.fontsize)) {
                keep = true;
                place.part = part;
            }
            const IntPoint before = place.label;
            if (!keep) {
                place = placer.Place(part, text);
                if (text) place.text = *text;
            }
            if (realm && text && place.anchor >= 0) {
                // The labels shown now where this one could stand.
                const FrameBox half = LabelBox(*text, {0, 0}, place.fontsize);
                const FrameBox reach{place.box.x1 + half.x1, place.box.y1 + half.y1,
                                     place.box.x2 + half.x2, place.box.y2 + half.y2};
                std::vector<FrameBox> shown;
                for (std::size_t q = 0; q < s.polities.size(); ++q) {
                    if (open[q] < 0 || q == p) continue;
                    const auto [box, fresh] = placeBoxes.try_emplace(std::size_t(open[q]));
                    if (fresh) {
                        const PlaceRecord& r = content.places[std::size_t(open[q])];
                        box->second = LabelBox(r.text, r.label, r.fontsize);
                    }
                    if (Overlap(box->second, reach) > 0) shown.push_back(box->second);
                }
                placer.KeepApart(place, *text, shown);
            }
            if (text && place.anchor >= 0 && place.inFrame && (!keep || place.label.x != before.x ||
                                              place.label.y != before.y)) {
                problems += LabelProblems(placer, place, *text, s.polities[p].id, date);
            }
            const DatedTexts* name = realm ? nullptr : TextsAt(s.polities[p].names, date);
            if (name) {
                const int nameNumber = int(name - s.polities[p].names.data());
                const auto [at, added] =
                    namePlace.try_emplace({int(p), nameNumber}, content.places.size());
                if (added) {
                    PlaceRecord r;
                    r.text = name->text;
                    r.label = place.label;
                    r.seed = place.anchor >= 0 ? placer.SeedUnder(place) : place.label;
                    r.box = place.box;
                    r.from = date;
                    content.places.push_back(r);
                }
                content.places[at->second].to = t.End(k) - 1;
            }
            if (!text || place.anchor < 0 || !place.inFrame) {
                close(int(p), date);
                continue;
            }
            const auto key = std::make_tuple(
                int(p), label->text[0] + '|' + label->text[1] + '|' + label->text[2], place.label.x,
                place.label.y, place.fontsize);
            const auto [it, added] = labelPlace.try_emplace(key, content.places.size());
            if (added) {
                realmLabels += realm ? 1 : 0;
                PlaceRecord r;
                r.text = label->text;
                r.label = place.label;
                r.seed = placer.SeedUnder(place);
                r.box = place.box;
                r.fontsize = place.fontsize;
                r.from = date;
                r.to = date;
                content.places.push_back(r);
            }
            if (open[p] == long(it->second)) continue;
            close(int(p), date);
            PlaceRecord& r = content.places[it->second];
            AppendEntry(r.evodata, 'i' + QByteArray::number(date));
            r.to = atlasLastDate;
            open[p] = long(it->second);
        }
    }
    counts.namePlaces = namePlace.size();
    counts.realmLabels = realmLabels;
    counts.labelPlaces = content.places.size() - counts.namePlaces;
    // The labels and click names are left out of the Where list, which has a row of its own for
    // each polity and name: a leading "^" that the map and the click names drop.
    for (PlaceRecord& r : content.places) {
        for (QByteArray& text : r.text)
            text.prepend('^');
    }
    std::set<int> labelled;
    for (const auto& [key, place] : labelPlace)
        labelled.insert(std::get<0>(key));
    content.clickNames.assign(paletteSize, {});
    std::vector<std::vector<std::pair<int, QByteArray>>> clickEntries(paletteSize);
    for (const Tenure& tenure : pal.tenures) {
        if (!tenure.index) continue;
        const SourcePolity& polity = s.polities[std::size_t(tenure.polity)];
        for (std::size_t k = t.IntervalAt(tenure.from);
             k < t.dates.size() && t.dates[k] < tenure.to; ++k) {
            const DatedTexts* name = TextsAt(polity.names, t.dates[k]);
            const auto it = namePlace.find({tenure.polity, int(name - polity.names.data())});
            if (it == namePlace.end()) continue;
            const QByteArray ref = "p" + QByteArray::number(qint64(it->second + 1));
            auto& entries = clickEntries[std::size_t(tenure.index - 1)];
            if (entries.empty() || entries.back().second != ref)
                entries.emplace_back(t.dates[k], ref);
        }
    }
    for (std::size_t i = 0; i < clickEntries.size(); ++i) {
        for (const auto& [date, ref] : clickEntries[i])
            AppendEntry(content.clickNames[i], QByteArray::number(date) + ',' + ref);
    }
    // Labels that are not polities.
    for (const MapLabelDef& l : s.labels) {
        PlaceRecord r;
        r.text = l.text;
        const MapPoint m = ProjectToMap(l.at.lon, l.at.lat);
        r.label = r.seed = {int(std::lround(m.x)), int(std::lround(m.y))};
        r.box = {r.label.x, r.label.y, r.label.x, r.label.y};
        r.fontsize = l.size;
        r.from = l.from;
        r.to = l.to;
        r.evodata = 'i' + QByteArray::number(l.from);
        if (l.to < atlasLastDate) AppendEntry(r.evodata, 'o' + QByteArray::number(l.to + 1));
        content.places.push_back(r);
    }
    AddListedPlaces(s, t, shapes, labelled, content);
    counts.listedPlaces = content.polityRows.size();
    // Memberships by palette index.
    content.memberships.assign(paletteSize, {});
    std::vector<std::vector<std::pair<int, char>>> member(paletteSize);
    for (const Tenure& tenure : pal.tenures) {
        const int eu = s.polities[std::size_t(tenure.polity)].eu;
        if (!tenure.index || !eu || eu >= tenure.to) continue;
        auto& list = member[std::size_t(tenure.index - 1)];
        list.emplace_back(std::max(eu, tenure.from), 'i');
        if (tenure.to <= atlasLastDate) list.emplace_back(tenure.to, 'o');
    }
    for (std::size_t i = 0; i < member.size(); ++i) {
        std::sort(member[i].begin(), member[i].end());
        for (const auto& [date, kind] : member[i])
            AppendEntry(content.memberships[i], kind + QByteArray::number(date));
    }
    return counts;
}
