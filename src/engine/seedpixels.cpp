/*
 * Works out, for each area, the screen pixels its seeds fall on, and keeps them until the view or
 * the seed text changes. CurrentSeedView gives each distinct view a stamp, matched on the exact
 * bits of its transform and bounds. AreaSeedPixels projects an area's parsed seeds again when its
 * entry holds another stamp or its text no longer shares the kept buffer. A view's stamp must
 * therefore come from CurrentSeedView before its pixels are asked for.
 */
#include "engine/seedpixels.h"

#include "data/atlastables.h"
#include "engine/parsedgeometry.h"
#include "engine/pixellines.h"
#include "engine/samebuffer.h"

#include <QByteArray>

#include <array>
#include <bit>
#include <utility>

namespace {

using ViewBits = std::array<quint64, 11>;

// Bits rather than doubles are compared, so a view matches only an identical one, and a NaN field
// still matches its own repeat.
ViewBits BitsOf(const SeedView& v) {
    const MapToScreenRot& s = v.screen;
    return {std::bit_cast<quint64>(s.mapX),
            std::bit_cast<quint64>(s.mapY),
            std::bit_cast<quint64>(s.screenX),
            std::bit_cast<quint64>(s.screenY),
            std::bit_cast<quint64>(s.scale),
            std::bit_cast<quint64>(s.cos),
            std::bit_cast<quint64>(s.sin),
            std::bit_cast<quint64>(v.maxX),
            std::bit_cast<quint64>(v.maxY),
            quint64(v.width),
            quint64(v.height)};
}

// The last two views asked for: a jump and the steps after it fill with bounds of their own.
struct KnownView {
    ViewBits bits{};
    quint64 stamp = 0;
};
std::array<KnownView, 2> knownViews;
quint64 lastStamp = 0;

struct Entry {
    QByteArray source;  // the seed text the pixels were worked out from
    quint64 stamp = 0;  // of their view; 0 for none
    std::vector<SeedPixel> pixels;
};
std::vector<Entry> entries;  // by area id
const std::vector<SeedPixel> noPixels;

void Project(const AreaSeedList& list, const SeedView& view, std::vector<SeedPixel>& pixels) {
    pixels.clear();
    const MapToScreenRot& screen = view.screen;
    // Seen from afar most seeds are too small to count, many areas all of theirs.
    const double scale = screen.scale;
    // An area whose largest seed covers no more than 0.05 pixels is skipped whole: at scale 0.01,
    // a largest size of 4 gives 0.04 and no pixels.
    if (scale >= 0 && !(scale * list.maxSize > 0.05)) return;
    for (const SeedPoint& seed : list.seeds) {
        if (!(scale * seed.size > 0.05)) continue;
        const double x = screen.X(seed.x, seed.y);
        const double y = screen.Y(seed.x, seed.y);
        // The test is written negated so that a NaN coordinate is dropped too.
        if (!(x >= 0 && x <= view.maxX && y >= 0 && y <= view.maxY)) continue;
        const qint64 px = TruncatePixel(x);
        const qint64 py = TruncatePixel(y);
        // A point within maxX or maxY may still truncate to a pixel at width or height or beyond,
        // so the whole pixel is tested again.
        if (px >= view.width || py >= view.height) continue;
        pixels.push_back({int(px), int(py)});
    }
}

}  // namespace

SeedView CurrentSeedView(double maxX, double maxY, qint64 width, qint64 height) {
    SeedView view;
    view.maxX = maxX;
    view.maxY = maxY;
    view.width = width;
    view.height = height;
    const ViewBits bits = BitsOf(view);
    for (const KnownView& known : knownViews) {
        if (known.stamp != 0 && known.bits == bits) {
            view.stamp = known.stamp;
            view.fresh = false;
            return view;
        }
    }
    // The older of the two gives way.
    KnownView& replaced = knownViews[0].stamp < knownViews[1].stamp ? knownViews[0] : knownViews[1];
    // Stamps only grow and start at 1, so 0 stays free to mean that an entry has no view.
    replaced = {bits, ++lastStamp};
    view.stamp = replaced.stamp;
    return view;
}

const std::vector<SeedPixel>& AreaSeedPixels(qint64 pointId, const SeedView& view) {
    if (!atlas.pointSeeds.Contains(pointId)) return noPixels;
    if (entries.empty()) entries.resize(std::size_t(atlas.pointSeeds.size()));
    const QByteArray& text = std::as_const(atlas.pointSeeds)[pointId];
    Entry& entry = entries[std::size_t(pointId)];
    // Either a new view or a rewritten seed text makes the kept pixels stale; the text is compared
    // by buffer, which the kept copy holds alive.
    if (entry.stamp != view.stamp || !SameText(entry.source, text)) {
        Project(AreaSeedsWithBox(pointId), view, entry.pixels);
        entry.source = text;
        entry.stamp = view.stamp;
    }
    return entry.pixels;
}

void PrefetchAreaSeedPixels(qint64 pointId, bool pixels) {
    if (!atlas.pointSeeds.Contains(pointId) || entries.empty()) return;
    const Entry& entry = entries[std::size_t(pointId)];
    if (pixels) {
        __builtin_prefetch(entry.pixels.data());
        return;
    }
    __builtin_prefetch(std::as_const(atlas.pointSeeds).begin() + pointId);
    __builtin_prefetch(&entry);
    // The last byte of the entry is fetched too, since an entry may straddle two cache lines.
    __builtin_prefetch(reinterpret_cast<const char*>(&entry) + sizeof(entry) - 1);
}
