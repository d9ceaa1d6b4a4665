#include "engine/incrementalredraw.h"

#include "data/atlastables.h"
#include "data/atlasvalues.h"
#include "data/viewstate.h"
#include "engine/enginestate.h"
#include "engine/maprenderer.h"
#include "engine/parsedgeometry.h"
#include "engine/pixellines.h"
#include "engine/viewtransform.h"
#include "platform/picture.h"

#include <algorithm>
#include <cmath>
#include <memory>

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

void RestoreZones(Picture& cache) {
    if (!engine.baseCache) return;
    for (qint64 i = 1; i <= engine.repaintCount; ++i) {
        const zonetype& r = RepaintBox(i);
        const int x = int(r.x1);
        const int y = int(r.y1);
        const int w = int(r.x2 - r.x1) + 1;
        const int h = int(r.y2 - r.y1) + 1;
        cache.DrawPicture(*engine.baseCache, x, y, w, h, x, y, w, h);
    }
}

void MarkBordersNearZones() {
    for (qint64 k = 1; k <= ActiveBorderCount(); ++k) {
        const zonetype* b = RecordAt(atlas.borderBoxes, k);
        if (atlas.borderDirty[k] || !b) continue;
        const double sx1 = MapToScreenX(b->x1);
        const double sy1 = MapToScreenY(b->y1);
        const double sx2 = MapToScreenX(b->x2);
        const double sy2 = MapToScreenY(b->y2);
        for (qint64 i = 1; i <= engine.repaintCount; ++i) {
            if (NearZone(sx1, sy1, sx2, sy2, RepaintBox(i))) {
                atlas.borderDirty[k] = true;
                engine.bordersChanged = true;
                break;
            }
        }
    }
}

bool SeedNearZones(const SeedPoint& seed) {
    if (!(view.scale * seed.size > 0.05)) return false;
    const double px = MapToScreenRotX(seed.x, seed.y);
    const double py = MapToScreenRotY(seed.x, seed.y);
    for (qint64 i = 1; i <= engine.repaintCount; ++i)
        if (NearZone(px, py, px, py, RepaintBox(i))) return true;
    return false;
}

void MarkAreasNearZones() {
    for (qint64 m = 1; m <= ActivePointCount(); ++m) {
        if (atlas.pointDirty[m]) continue;
        const std::vector<SeedPoint>& seeds = AreaSeeds(atlas.activePoints[m]);
        if (std::any_of(seeds.begin(), seeds.end(), SeedNearZones)) {
            atlas.pointDirty[m] = true;
            engine.pointsChanged = true;
        }
    }
}

void DrawMarkedBorders(Picture& cache) {
    const double gap = GapClosingLength(redrawGapUnits);
    for (qint64 j = 1; j <= ActiveBorderCount(); ++j) {
        if (!atlas.borderDirty[j]) continue;
        const zonetype* b = RecordAt(atlas.borderBoxes, j);
        if (b && BorderBoxMeets(*b, engine.mapWidth, engine.mapHeight) &&
            DrawBorder(cache, atlas.activeBorders[j], gap, atlasValues.borderColor))
            engine.needFullRedraw = true;
        atlas.borderDirty[j] = false;
    }
    engine.bordersChanged = false;
}

void FillMarkedAreas(Picture& cache) {
    for (qint64 i = 1; i <= ActivePointCount(); ++i) {
        if (!atlas.pointDirty[i]) continue;
        const qint64 index = atlas.activePointValue[i];
        // As in the full render: index 0 (an area value "00") names no polity.
        if (IsPaletteIndex(index) &&
            FillAreaSeeds(cache, atlas.activePoints[i], atlas.palette[index], engine.mapWidth,
                          engine.mapHeight))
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
    for (qint64 i = 1; i <= engine.repaintCount; ++i)
        if (StrictlyInside(zone, RepaintBox(i))) return;
    if (engine.repaintCount >= atlas.repaintBoxes.upperBound) {
        // A full queue becomes one rectangle over the whole map, which holds every other.
        engine.repaintCount = 1;
        RepaintBox(1).set(zonetype{0.0, 0.0, width, height});
        return;
    }
    RepaintBox(++engine.repaintCount).set(zone);
}

void RedrawDirtyRects() {
    Picture* cache = engine.mapCache.get();
    if (cache) {
        if (engine.repaintCount > 0) {
            RestoreZones(*cache);
            MarkBordersNearZones();
            MarkAreasNearZones();
        }
        if (engine.bordersChanged) DrawMarkedBorders(*cache);
        if (engine.pointsChanged) FillMarkedAreas(*cache);
        for (qint64 i = 1; i <= engine.repaintCount; ++i)
            if (RepairSeams(*cache, RepaintBox(i))) engine.needFullRedraw = true;
    } else {
        // Without a map to draw on, the marks are consumed all the same.
        std::fill(atlas.borderDirty.begin(), atlas.borderDirty.end(), false);
        std::fill(atlas.pointDirty.begin(), atlas.pointDirty.end(), false);
    }
    engine.bordersChanged = false;
    engine.pointsChanged = false;
    engine.repaintCount = 0;
}
