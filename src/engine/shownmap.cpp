#include "engine/shownmap.h"

#include "data/atlasvalues.h"
#include "engine/enginestate.h"
#include "engine/pixelboxes.h"
#include "engine/textlayer.h"
#include "engine/viewtransform.h"
#include "platform/picture.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

// Whether both pictures are of the map's size, so that a compose copies pixel for pixel.
bool MapSized(const Picture& shown, const Picture& cache) {
    return shown.Width() == engine.mapWidth && shown.Height() == engine.mapHeight &&
           cache.Width() == engine.mapWidth && cache.Height() == engine.mapHeight;
}

void Forget() {
    ComposedMap& composed = engine.composed;
    composed.known = false;
    composed.textBoxes.Clear();
    composed.cacheChanges.Clear();
}

// What the text layer draws depends on besides the labels, the cities and the view's placement.
std::array<double, 9> TextInputs(const Picture& shown) {
    return {double(engine.mapWidth),
            double(engine.mapHeight),
            double(shown.Width()),
            double(shown.Height()),
            double(display.showCountryNames),
            double(display.showCities),
            double(display.showCityNames),
            double(atlasValues.labelColor),
            double(atlasValues.labelDark)};
}

bool Meet(const PixelBox& a, const PixelBox& b) {
    return a.x1 <= b.x2 && b.x1 <= a.x2 && a.y1 <= b.y2 && b.y1 <= a.y2;
}

// Whether the text drawn last is what the text layer would draw now, over the same pixels: no
// label or city changed, the cities are not drawn (where their names go depends on the pixels
// around them), nothing else the text depends on changed, and no change of mapCache meets it.
bool TextKept(const Picture& shown) {
    const ComposedMap& composed = engine.composed;
    if (composed.textStale || CitiesDrawn() || composed.textInputs != TextInputs(shown) ||
        composed.textPlacement != ViewPlacement() || composed.textBoxes.All() ||
        composed.cacheChanges.All())
        return false;
    const std::vector<PixelBox>& changes = composed.cacheChanges.Boxes();
    if (changes.empty()) return true;
    PixelBox reach = changes.front();
    for (const PixelBox& c : changes)
        reach = {std::min(reach.x1, c.x1), std::min(reach.y1, c.y1), std::max(reach.x2, c.x2),
                 std::max(reach.y2, c.y2)};
    for (const PixelBox& t : composed.textBoxes.Boxes()) {
        if (!Meet(t, reach)) continue;
        for (const PixelBox& c : changes)
            if (Meet(t, c)) return false;
    }
    return true;
}

// Copies what may differ from mapCache: the old text and mapCache's changes, unless that is no
// less than the whole map.
bool CopyChanged(const Picture& cache, Picture& shown, PixelBoxes& boxes) {
    if (CoveredPixels(boxes, engine.mapWidth, engine.mapHeight) >=
        qint64(engine.mapWidth) * qint64(engine.mapHeight))
        return false;
    for (const PixelBox& box : boxes.Boxes())
        CopyBox(cache, shown, box);
    return true;
}

}  // namespace

void CheckComposedMap() {
    const ComposedMap& composed = engine.composed;
    if (!composed.known) return;
    if (!engine.mapPicture || !engine.mapCache ||
        engine.mapPicture->ContentKey() != composed.shownKey ||
        engine.mapCache->ContentKey() != composed.cacheKey ||
        !MapSized(*engine.mapPicture, *engine.mapCache))
        Forget();
}

void KeepCacheChanges() {
    if (engine.composed.known && engine.mapCache)
        engine.composed.cacheKey = engine.mapCache->ContentKey();
}

bool ShownMapCurrent() {
    CheckComposedMap();
    return engine.composed.known && engine.composed.cacheChanges.Empty();
}

void ComposeShownMap(bool placesAsTheyWere) {
    if (!engine.mapPicture || !engine.mapCache) return;
    Picture& shown = *engine.mapPicture;
    const Picture& cache = *engine.mapCache;
    CheckComposedMap();
    ComposedMap& composed = engine.composed;
    if (composed.known && placesAsTheyWere && TextKept(shown) &&
        CopyChanged(cache, shown, composed.cacheChanges)) {
        composed.cacheChanges.Clear();
    } else {
        composed.textBoxes.Add(composed.cacheChanges);
        if (!composed.known || !CopyChanged(cache, shown, composed.textBoxes))
            shown.DrawPicture(cache, 0, 0, engine.mapWidth, engine.mapHeight, 0, 0, cache.Width(),
                              cache.Height());
        composed.textBoxes.Clear();
        composed.cacheChanges.Clear();
        DrawMapText(shown, false, &composed.textBoxes);
        composed.textStale = false;
        composed.textInputs = TextInputs(shown);
        composed.textPlacement = ViewPlacement();
    }
    composed.known = MapSized(shown, cache);
    composed.shownKey = shown.ContentKey();
    composed.cacheKey = cache.ContentKey();
    composed.pending = false;
}

void LeaveComposePending() {
    engine.composed.pending = engine.mapCache != nullptr;
    KeepComposePending();
}

bool ComposePending() {
    const ComposedMap& composed = engine.composed;
    return composed.pending && engine.mapCache &&
           engine.mapCache->ContentKey() == composed.pendingCacheKey;
}

void KeepComposePending() {
    if (engine.composed.pending && engine.mapCache)
        engine.composed.pendingCacheKey = engine.mapCache->ContentKey();
}

bool ComposePendingShownMap() {
    const bool pending = ComposePending();
    engine.composed.pending = false;
    if (pending) ComposeShownMap(true);
    return pending;
}
