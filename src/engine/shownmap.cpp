#include "engine/shownmap.h"

#include "engine/enginestate.h"
#include "engine/pixelboxes.h"
#include "engine/textlayer.h"
#include "platform/picture.h"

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

// Copies what may differ from mapCache: the old text and mapCache's changes, unless that is no
// less than the whole map.
bool CopyChanged(const Picture& cache, Picture& shown) {
    PixelBoxes& boxes = engine.composed.textBoxes;
    boxes.Add(engine.composed.cacheChanges);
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

void ComposeShownMap() {
    if (!engine.mapPicture || !engine.mapCache) return;
    Picture& shown = *engine.mapPicture;
    const Picture& cache = *engine.mapCache;
    CheckComposedMap();
    ComposedMap& composed = engine.composed;
    if (!composed.known || !CopyChanged(cache, shown))
        shown.DrawPicture(cache, 0, 0, engine.mapWidth, engine.mapHeight, 0, 0, cache.Width(),
                          cache.Height());
    composed.textBoxes.Clear();
    composed.cacheChanges.Clear();
    DrawMapText(shown, false, &composed.textBoxes);
    composed.known = MapSized(shown, cache);
    composed.shownKey = shown.ContentKey();
    composed.cacheKey = cache.ContentKey();
}
