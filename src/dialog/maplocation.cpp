/*
 * Converts between map units and region-overview pixels, and fits the main view to a map box. All
 * four conversions pass through TruncToInt, so no real result reaches a conversion outside the
 * 32-bit range. FitViewToBox writes the view's centre, scale and zoomIndex. It tries zoomTable
 * entries in index order, writing view.scale before each BoxFits test.
 */
#include "dialog/maplocation.h"

#include "data/atlastables.h"
#include "data/viewstate.h"
#include "engine/viewtransform.h"

#include <algorithm>
#include <cmath>
#include <limits>

// Not a number gives 0, 3e9 gives 2147483647 and -2.7 gives -2.
qint64 TruncToInt(double v) {
    constexpr double lowest = std::numeric_limits<qint32>::min();
    constexpr double highest = std::numeric_limits<qint32>::max();
    if (std::isnan(v)) return 0;
    if (v <= lowest) return qint64(lowest);
    if (v >= highest) return qint64(highest);
    return qint64(std::trunc(v));
}

// For example, vux(0) = trunc(1900 / 132) = 14, and unvux(14) = 14 × 132 − 1900 = −52, so a round
// trip can move a point by up to one pixel's span.
qint64 vux(double x) {
    return TruncToInt((x - overviewLeft) / overviewUnitsX);
}

qint64 vuy(double y) {
    return TruncToInt((y - overviewTop) / overviewUnitsY);
}

qint64 unvux(qint64 x) {
    return TruncToInt(double(x) * overviewUnitsX + overviewLeft);
}

qint64 unvuy(qint64 y) {
    return TruncToInt(double(y) * overviewUnitsY + overviewTop);
}

namespace {

constexpr double fitMargin = 40.0;

bool BoxFits(double x1, double y1, double x2, double y2, int width, int height) {
    return MapToScreenX(x1) > -fitMargin && MapToScreenX(x2) < width + fitMargin &&
           MapToScreenY(y1) > -fitMargin && MapToScreenY(y2) < height + fitMargin;
}

}  // namespace

void FitViewToBox(double x1, double y1, double x2, double y2, int width, int height) {
    const double centreX = (x1 + x2) / 2;
    const double centreY = (y1 + y2) / 2;
    // A real that is not finite would reach the view, the zoom and the settings file.
    if (!std::isfinite(centreX) || !std::isfinite(centreY) || !std::isfinite(x2 - x1) ||
        !std::isfinite(y2 - y1))
        return;
    view.viewMapX = centreX;
    view.viewMapY = centreY;
    // Held inside the table, whatever a settings file or a test left in the limits.
    const qint64 first = std::clamp<qint64>(view.zoomIndexMin, 1, atlas.zoomTable.size() - 1);
    // Clamped to at least first, so the loop runs at least once and chosen is a valid entry.
    const qint64 last = std::clamp<qint64>(view.zoomIndexMax, first, atlas.zoomTable.size() - 1);
    // Kept when no entry in range fits the box.
    qint64 chosen = last;
    for (qint64 i = first; i <= last; ++i) {
        view.scale = atlas.zoomTable[i];
        if (BoxFits(x1, y1, x2, y2, width, height)) {
            chosen = i;
            break;
        }
    }
    view.scale = atlas.zoomTable[chosen];
    view.zoomIndex = chosen;
}
