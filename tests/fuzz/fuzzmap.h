#pragma once

#include "fuzzsupport.h"

#include "dialog/maplocation.h"
#include "engine/enginestate.h"
#include "engine/parsedgeometry.h"
#include "pages/pageshost.h"
#include "platform/picture.h"

#include <cmath>
#include <memory>

// For the targets that follow links on the test atlas: a pages host that fits the view to a region
// box as the options window does, and the test atlas loaded once with its whole map on a small
// picture.

// Whatever box a region or an entry holds, the view stays finite.
inline void ExpectFiniteView(const char* where) {
    if (!std::isfinite(view.viewMapX) || !std::isfinite(view.viewMapY) ||
        !std::isfinite(view.scale))
        InvariantBroken(where, view.zoomIndex);
}

class CheckingPagesHost final : public PagesHost {
public:
    void SetLocation(double x1, double y1, double x2, double y2, bool) override {
        FitViewToBox(x1, y1, x2, y2, engine.mapWidth, engine.mapHeight);
        ExpectFiniteView("a region box that moved the view to no number");
    }
};

// The map pictures at width x height and the view that shows the whole test atlas on them.
inline void UseTestMap(int width, int height) {
    engine.mapWidth = width, engine.mapHeight = height;
    engine.mapPicture = std::make_shared<Picture>(width, height, 0xFFFFFF);
    engine.mapCache = std::make_shared<Picture>(width, height, 0xFFFFFF);
    engine.baseCache = std::make_shared<Picture>(width, height, 0xFFFFFF);
    view.viewMapX = 2000, view.viewMapY = 1500, view.scale = 0.036 * width / 160;
    view.viewScreenX = width / 2.0, view.viewScreenY = height / 2.0;
    view.curDate = 1550.0;
}

inline void LoadTestMapOnce() {
    static FixedRandom rng;
    static bool loaded = [] {
        UseTestAtlasWith({});
        ResetEngineState();
        ResetParsedGeometry();
        LoadFreshAtlas(rng);
        UseTestMap(160, 120);
        return true;
    }();
    (void)loaded;
}
