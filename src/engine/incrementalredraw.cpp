#include "engine/incrementalredraw.h"

#include "data/atlastables.h"
#include "data/atlasvalues.h"
#include "data/viewstate.h"
#include "engine/enginestate.h"
#include "engine/maprenderer.h"
#include "engine/parsedgeometry.h"
#include "engine/pixelboxes.h"
#include "engine/pixellines.h"
#include "engine/viewtransform.h"
#include "platform/picture.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr double zoneMargin = 5.0;       // pixels around a border's box when it is queued
constexpr double markMargin = 5.0;       // further pixels around a queued rectangle when marking
constexpr double redrawGapUnits = 10.0;  // the redraw closes gaps twice as far as the full render

zonetype& RepaintBox(qint64 slot) {
    std::shared_ptr<zonetype>& box = atlas.repaintBoxes[slot];
    if (!box) box = std::make_shared<zonetype>();
    return *box;
}

qint64 RoundPixel(double v) {
    return TruncatePixel(std::round(v));
}

bool StrictlyInside(const zonetype& inner, const zonetype& outer) {
    return inner.x1 > outer.x1 && inner.x2 < outer.x2 && inner.y1 > outer.y1 && inner.y2 < outer.y2;
}

// Whether (x1, y1)-(x2, y2) overlaps rectangle r grown by markMargin on every side.
bool NearZone(double x1, double y1, double x2, double y2, const zonetype& r) {
    return x2 > r.x1 - markMargin && y2 > r.y1 - markMargin && x1 < r.x2 + markMargin &&
           y1 < r.y2 + markMargin;
}

// The queued rectangles filed by the cells of a coarse grid that they meet, so that the test for
// a new rectangle strictly inside a queued one looks only at those that hold its first corner: a
// burst queues thousands. It follows the queue's count; a queue written elsewhere with the same
// count is caught by comparing its last rectangle.
class QueueIndex {
public:
    bool AnyHoldsStrictly(const zonetype& zone) {
        Follow();
        if (filed.empty() || !(zone.x1 >= 0 && zone.y1 >= 0)) return Scan(zone);
        const int c = std::min(CellOf(zone.x1), columns - 1);
        const int r = std::min(CellOf(zone.y1), rows - 1);
        for (const qint64 i : cells[std::size_t(r) * std::size_t(columns) + std::size_t(c)])
            if (StrictlyInside(zone, RepaintBox(i))) return true;
        return false;
    }

private:
    static constexpr double cellSize = 64.0;

    static int CellOf(double v) { return int(std::min(v / cellSize, 1e6)); }

    // Without an index, or for a corner outside the grid: every queued rectangle.
    static bool Scan(const zonetype& zone) {
        for (qint64 i = 1; i <= engine.repaintCount; ++i)
            if (StrictlyInside(zone, RepaintBox(i))) return true;
        return false;
    }

    void Follow() {
        const qint64 count = engine.repaintCount;
        const bool sameGrid = width == engine.mapWidth && height == engine.mapHeight;
        if (!sameGrid || count < qint64(filed.size()) ||
            (!filed.empty() && qint64(filed.size()) <= count &&
             !(filed.back() == RepaintBox(qint64(filed.size()))))) {
            Reset();
        }
        for (qint64 i = qint64(filed.size()) + 1; i <= count; ++i)
            File(i);
    }

    void Reset() {
        width = engine.mapWidth;
        height = engine.mapHeight;
        columns = std::max(CellOf(std::max(width, 0)) + 1, 1);
        rows = std::max(CellOf(std::max(height, 0)) + 1, 1);
        cells.assign(std::size_t(columns) * std::size_t(rows), {});
        filed.clear();
    }

    // A rectangle is filed in every cell it meets, clipped to the grid.
    void File(qint64 i) {
        const zonetype& r = RepaintBox(i);
        filed.push_back(r);
        // One in disorder or with a NaN holds nothing strictly; one left of or above the grid
        // holds no corner on it.
        if (!(r.x1 <= r.x2 && r.y1 <= r.y2 && r.x2 >= 0 && r.y2 >= 0)) return;
        const int c1 = std::min(CellOf(std::max(r.x1, 0.0)), columns - 1);
        const int c2 = std::min(CellOf(r.x2), columns - 1);
        const int r1 = std::min(CellOf(std::max(r.y1, 0.0)), rows - 1);
        const int r2 = std::min(CellOf(r.y2), rows - 1);
        for (int row = r1; row <= r2; ++row)
            for (int c = c1; c <= c2; ++c)
                cells[std::size_t(row) * std::size_t(columns) + std::size_t(c)].push_back(i);
    }

    int width = -1, height = -1;
    int columns = 1, rows = 1;
    std::vector<std::vector<qint64>> cells;
    std::vector<zonetype> filed;
};

QueueIndex queueIndex;

PixelBox ZoneBox(qint64 slot) {
    const zonetype& r = RepaintBox(slot);
    return {TruncatePixel(r.x1), TruncatePixel(r.y1), TruncatePixel(r.x2), TruncatePixel(r.y2)};
}

// Copies the base layer into each queued rectangle: a burst queues hundreds. Keeps in before,
// when given, what the rectangles held before any was restored.
void RestoreZones(Picture& cache, PixelBoxes& changed, KeptPixels* before) {
    if (!engine.baseCache) return;
    const Picture& base = *engine.baseCache;
    for (qint64 i = 1; before && i <= engine.repaintCount; ++i)
        before->Keep(cache, ZoneBox(i));
    for (qint64 i = 1; i <= engine.repaintCount; ++i) {
        CopyBox(base, cache, ZoneBox(i));
        changed.Add(ZoneBox(i));
    }
}

// The queued rectangles, grown by markMargin, for the marking. A few are tested one after
// another; a burst is filed by the cells of a coarse grid over the picture that they meet, so
// that the marking tests a box only against the rectangles near it. Either way a box is near
// exactly the rectangles that NearZone accepts: one it overlaps shares a cell with it.
class ZoneGrid {
public:
    ZoneGrid() {
        for (qint64 i = 1; i <= engine.repaintCount; ++i) {
            const zonetype& r = RepaintBox(i);
            zones.push_back(&r);
            reach = {std::min(reach.x1, r.x1 - markMargin), std::min(reach.y1, r.y1 - markMargin),
                     std::max(reach.x2, r.x2 + markMargin), std::max(reach.y2, r.y2 + markMargin)};
        }
        if (qint64(zones.size()) <= listedZones) return;
        // Queued rectangles are clipped to 0..mapWidth and 0..mapHeight; grown they reach
        // markMargin beyond.
        columns = CellOf(engine.mapWidth + markMargin) + 1;
        rows = CellOf(engine.mapHeight + markMargin) + 1;
        cells.resize(std::size_t(columns) * std::size_t(rows));
        for (qint64 i = 1; i <= engine.repaintCount; ++i) {
            const zonetype& r = RepaintBox(i);
            ForEachCell(r.x1 - markMargin, r.y1 - markMargin, r.x2 + markMargin, r.y2 + markMargin,
                        [&](std::vector<qint64>& cell) { cell.push_back(i); });
        }
    }

    // Whether the box (x1, y1)-(x2, y2) overlaps a grown rectangle that near(rectangle) accepts.
    template <typename Near>
    bool AnyNear(double x1, double y1, double x2, double y2, Near near) {
        // A box near a grown rectangle overlaps their union, as NearZone tests it.
        if (!(x2 > reach.x1 && y2 > reach.y1 && x1 < reach.x2 && y1 < reach.y2)) return false;
        if (cells.empty()) {
            for (const zonetype* r : zones)
                if (NearZone(x1, y1, x2, y2, *r) && near(*r)) return true;
            return false;
        }
        bool found = false;
        // The cells of the box with its corners in order; the test itself takes it as given.
        ForEachCell(
            std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2),
            [&](const std::vector<qint64>& cell) {
                for (qint64 i : cell)
                    if (!found && NearZone(x1, y1, x2, y2, RepaintBox(i)) && near(RepaintBox(i)))
                        found = true;
            });
        return found;
    }

private:
    // Up to this many rectangles the grid costs more to build than it saves.
    static constexpr qint64 listedZones = 16;

    static constexpr double cellSize = 32.0;
    static constexpr double origin = -markMargin - 1.0;

    static int CellOf(double v) {
        return int(std::floor((std::clamp(v, origin, 1e9) - origin) / cellSize));
    }

    template <typename Visit>
    void ForEachCell(double x1, double y1, double x2, double y2, Visit visit) {
        if (!(x2 >= origin && y2 >= origin)) return;  // also for NaN
        const int c1 = std::min(CellOf(x1), columns - 1), c2 = std::min(CellOf(x2), columns - 1);
        const int r1 = std::min(CellOf(y1), rows - 1), r2 = std::min(CellOf(y2), rows - 1);
        for (int r = r1; r <= r2; ++r)
            for (int c = c1; c <= c2; ++c)
                visit(cells[std::size_t(r) * std::size_t(columns) + std::size_t(c)]);
    }

    std::vector<const zonetype*> zones;
    zonetype reach{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
                   -std::numeric_limits<double>::infinity(),
                   -std::numeric_limits<double>::infinity()};  // the grown rectangles' union
    int columns = 0;
    int rows = 0;
    std::vector<std::vector<qint64>> cells;
};

void MarkBordersNearZones(ZoneGrid& zones) {
    const qint64 count = ActiveBorderCount();
    for (qint64 k = 1; k <= count; ++k) {
        const zonetype* b = RecordAt(atlas.borderBoxes, k);
        if (atlas.borderDirty[k] || !b) continue;
        const double sx1 = MapToScreenX(b->x1);
        const double sy1 = MapToScreenY(b->y1);
        const double sx2 = MapToScreenX(b->x2);
        const double sy2 = MapToScreenY(b->y2);
        if (zones.AnyNear(sx1, sy1, sx2, sy2, [](const zonetype&) { return true; })) {
            atlas.borderDirty[k] = true;
            engine.bordersChanged = true;
        }
    }
}

// The screen box of a box in map units, grown by a pixel so that it holds every point's own
// screen position whatever the rounding.
zonetype ScreenBoxOf(double x1, double y1, double x2, double y2) {
    const double xs[] = {MapToScreenRotX(x1, y1), MapToScreenRotX(x2, y1), MapToScreenRotX(x1, y2),
                         MapToScreenRotX(x2, y2)};
    const double ys[] = {MapToScreenRotY(x1, y1), MapToScreenRotY(x2, y1), MapToScreenRotY(x1, y2),
                         MapToScreenRotY(x2, y2)};
    const auto [xMin, xMax] = std::minmax_element(std::begin(xs), std::end(xs));
    const auto [yMin, yMax] = std::minmax_element(std::begin(ys), std::end(ys));
    return {*xMin - 1.0, *yMin - 1.0, *xMax + 1.0, *yMax + 1.0};
}

// An area is near a rectangle when one of its seeds large enough at this scale is. The box of
// all its seeds, kept from parsing, finds the rectangles worth testing seed by seed; the largest
// size tells at once whether any seed is large enough.
void MarkAreasNearZones(ZoneGrid& zones) {
    const bool positiveScale = view.scale > 0;
    std::vector<std::pair<double, double>> points;
    for (qint64 m = 1; m <= ActivePointCount(); ++m) {
        if (atlas.pointDirty[m]) continue;
        const AreaSeedList& area = AreaSeedsWithBox(atlas.activePoints[m]);
        if (area.seeds.empty()) continue;
        if (positiveScale && !(view.scale * area.maxSize > 0.05)) continue;
        bool measured = false;
        auto seedNear = [&](const zonetype& r) {
            if (!measured) {
                points.clear();
                for (const SeedPoint& seed : area.seeds)
                    if (view.scale * seed.size > 0.05)
                        points.emplace_back(MapToScreenRotX(seed.x, seed.y),
                                            MapToScreenRotY(seed.x, seed.y));
                measured = true;
            }
            return std::any_of(points.begin(), points.end(), [&](const auto& p) {
                return NearZone(p.first, p.second, p.first, p.second, r);
            });
        };
        const zonetype box = ScreenBoxOf(area.x1, area.y1, area.x2, area.y2);
        if (zones.AnyNear(box.x1, box.y1, box.x2, box.y2, seedNear)) {
            atlas.pointDirty[m] = true;
            engine.pointsChanged = true;
        }
    }
}

// The pixels a border can set: the screen box of its points, grown by the gap closed at either
// end and the pixel of the double line's copies.
void NoteBorderPixels(qint64 borderId, double gap, PixelBoxes& changed) {
    const Polyline& line = BorderLine(borderId);
    if (line.points.empty()) return;
    const zonetype box = ScreenBoxOf(line.x1, line.y1, line.x2, line.y2);
    changed.AddCovering(box.x1 - gap - 1.0, box.y1 - gap - 1.0, box.x2 + gap, box.y2 + gap);
}

void DrawMarkedBorders(Picture& cache, PixelBoxes& changed) {
    const double gap = GapClosingLength(redrawGapUnits);
    for (qint64 j = 1; j <= ActiveBorderCount(); ++j) {
        if (!atlas.borderDirty[j]) continue;
        const zonetype* b = RecordAt(atlas.borderBoxes, j);
        if (b && BorderBoxMeets(*b, engine.mapWidth, engine.mapHeight) &&
            DrawBorder(cache, atlas.activeBorders[j], gap, atlasValues.borderColor)) {
            engine.needFullRedraw = true;
            NoteBorderPixels(atlas.activeBorders[j], gap, changed);
        }
        atlas.borderDirty[j] = false;
    }
    engine.bordersChanged = false;
}

void FillMarkedAreas(Picture& cache, PixelBoxes& changed) {
    for (qint64 i = 1; i <= ActivePointCount(); ++i) {
        if (!atlas.pointDirty[i]) continue;
        const qint64 index = atlas.activePointValue[i];
        // As in the full render: index 0 (an area value "00") names no polity.
        if (IsPaletteIndex(index) &&
            FillAreaSeeds(cache, atlas.activePoints[i], atlas.palette[index], engine.mapWidth,
                          engine.mapHeight, &changed))
            engine.needFullRedraw = true;
        atlas.pointDirty[i] = false;
    }
    engine.pointsChanged = false;
}

}  // namespace

void AddDirtyZone(qint64 slot) {
    const zonetype* b = RecordAt(atlas.borderBoxes, slot);
    if (!b) return;
    const double width = engine.mapWidth;
    const double height = engine.mapHeight;
    zonetype zone{double(RoundPixel(MapToScreenX(b->x1))) - zoneMargin,
                  double(RoundPixel(MapToScreenY(b->y1))) - zoneMargin,
                  double(RoundPixel(MapToScreenX(b->x2))) + zoneMargin,
                  double(RoundPixel(MapToScreenY(b->y2))) + zoneMargin};
    if (zone.x2 < 0 || zone.y2 < 0 || zone.x1 > width || zone.y1 > height) return;
    // Clipped to mapWidth and mapHeight themselves: one column and row past the last pixel.
    zone = {std::max(zone.x1, 0.0), std::max(zone.y1, 0.0), std::min(zone.x2, width),
            std::min(zone.y2, height)};
    if (queueIndex.AnyHoldsStrictly(zone)) return;
    if (engine.repaintCount >= atlas.repaintBoxes.upperBound) {
        // A full queue becomes one rectangle over the whole map, which holds every other.
        engine.repaintCount = 1;
        RepaintBox(1).set(zonetype{0.0, 0.0, width, height});
        return;
    }
    RepaintBox(++engine.repaintCount).set(zone);
}

void RedrawDirtyRects(PixelBoxes* changed, KeptPixels* restoredFrom) {
    Picture* cache = engine.mapCache.get();
    if (cache) {
        PixelBoxes unused;
        PixelBoxes& noted = changed ? *changed : unused;
        if (engine.repaintCount > 0) {
            RestoreZones(*cache, noted, restoredFrom);
            ZoneGrid zones;
            MarkBordersNearZones(zones);
            MarkAreasNearZones(zones);
        }
        if (engine.bordersChanged) DrawMarkedBorders(*cache, noted);
        if (engine.pointsChanged) FillMarkedAreas(*cache, noted);
        for (qint64 i = 1; i <= engine.repaintCount; ++i)
            if (RepairSeams(*cache, RepaintBox(i), &noted)) engine.needFullRedraw = true;
    } else {
        DropDirtyMarks();  // without a map to draw on, the marks are consumed all the same
    }
    engine.bordersChanged = false;
    engine.pointsChanged = false;
    engine.repaintCount = 0;
}

void DropDirtyMarks() {
    std::fill(atlas.borderDirty.begin(), atlas.borderDirty.end(), false);
    std::fill(atlas.pointDirty.begin(), atlas.pointDirty.end(), false);
    engine.bordersChanged = false;
    engine.pointsChanged = false;
    engine.repaintCount = 0;
}
