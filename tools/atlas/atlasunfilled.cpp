/*
 * Lists the patches of ground colour that rendering leaves unfilled. For each region of
 * atlas.regionBoxes it renders the view centred on the region's box at every zoom entry with
 * RenderLoadedAtlas. It then flood-fills the ground pixels of engine.mapCache inside the frame and
 * keeps the patches that are large enough and clear of the picture's edge. These are merged per
 * square of map units, keeping the largest, marked as water when no cell contains them, and sorted
 * largest first.
 */
#include "atlasunfilled.h"

#include "atlasrender.h"
#include "data/atlastables.h"
#include "data/atlasvalues.h"
#include "engine/enginestate.h"
#include "engine/viewtransform.h"
#include "platform/picture.h"
#include "seedplacer.h"

#include <algorithm>
#include <map>

namespace {

// Turning points across the range: the land's parts change with the owners, the water's not.
constexpr double patchDates[] = {1000.0, 1250.0, 1453.4, 1648.8, 1815.5, 1914.5, 1990.8, 2003.0};

// True when the point lies in some polygon of any cell, as InsideRings judges that polygon's
// rings.
bool OnLand(const std::vector<Cell>& cells, double x, double y) {
    return std::any_of(cells.begin(), cells.end(), [&](const Cell& c) {
        return std::any_of(c.polygons.begin(), c.polygons.end(),
                           [&](const auto& rings) { return InsideRings(rings, x, y); });
    });
}

// The 4-connected patches of ground pixels inside the frame in the picture of the areas.
std::vector<UnfilledPatch> GroundPatches(const Picture& picture, const FrameBox& frame,
                                         const QString& view) {
    const int w = picture.Width(), h = picture.Height();
    const Color ground = atlasValues.landColor;
    // Pixels are marked when pushed, not when popped, so each one is counted once.
    std::vector<char> seen(std::size_t(w) * std::size_t(h), 0);
    std::vector<UnfilledPatch> patches;
    std::vector<std::pair<int, int>> stack;
    // Strict bounds: a pixel whose map point lies on the frame's border counts as outside.
    const auto inFrame = [&](int x, int y) {
        const double mx = ScreenToMapX(x), my = ScreenToMapY(y);
        return mx > frame.x1 && my > frame.y1 && mx < frame.x2 && my < frame.y2;
    };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::size_t i = std::size_t(y) * std::size_t(w) + std::size_t(x);
            // Row-major scanning makes a patch's start its topmost pixel, the leftmost in that
            // row.
            if (seen[i] || picture.GetPixel(x, y) != ground || !inFrame(x, y)) continue;
            int count = 0;
            bool edge = false;
            seen[i] = 1;
            stack.assign(1, {x, y});
            while (!stack.empty()) {
                const auto [px, py] = stack.back();
                stack.pop_back();
                ++count;
                // Touching any picture border marks the whole patch, whatever its size.
                edge = edge || px == 0 || py == 0 || px == w - 1 || py == h - 1;
                for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                    const int nx = px + dx, ny = py + dy;
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                    const std::size_t j = std::size_t(ny) * std::size_t(w) + std::size_t(nx);
                    if (seen[j] || picture.GetPixel(nx, ny) != ground || !inFrame(nx, ny))
                        continue;
                    seen[j] = 1;
                    stack.push_back({nx, ny});
                }
            }
            // A patch that the picture's edge cuts off is left to the seeds' spacing.
            if (count < unfilledPatchPixels || edge) continue;
            patches.push_back(
                {{int(ScreenToMapX(x + 0.5)), int(ScreenToMapY(y + 0.5))}, count, false, view});
        }
    }
    return patches;
}

}  // namespace

std::vector<UnfilledPatch> FindUnfilledPatches(const std::vector<Cell>& cells,
                                               const FrameBox& frame, int width, int height) {
    // The entries finer than the zoom control's are shown only by the exports, twice or four
    // times the canvas in size.
    const auto times = [](std::size_t entry) { return entry < 3 ? 4 : entry < 6 ? 2 : 1; };
    // One patch per place: those within a cell of this many map units are one.
    constexpr int place = 256;
    std::map<std::pair<int, int>, UnfilledPatch> byPlace;
    std::size_t rendered = 0;
    for (qint64 r = 1; r <= atlas.regionBoxes.upperBound; ++r) {
        const QByteArrayList f = atlas.regionBoxes[r].simplified().split(' ');
        if (f.size() < 4) continue;
        const double x = (f[0].toDouble() + f[2].toDouble()) / 2;
        const double y = (f[1].toDouble() + f[3].toDouble()) / 2;
        for (std::size_t e = 0; e < std::size(zoomEntries); ++e) {
            const double scale = zoomEntries[e];
            // One counter runs over all regions and entries, so the dates cycle: with 22 entries,
            // the second region's first view takes index 22 mod 8 = 6, the date 1990.8.
            const double date = patchDates[rendered++ % std::size(patchDates)];
            const int w = width * times(e), h = height * times(e);
            RenderLoadedAtlas(date, {x, y, w / 2.0, h / 2.0, scale}, w, h, {0, false});
            const QString view = QStringLiteral("%1 at scale %2 in %3")
                                     .arg(QString::fromUtf8(atlas.regionNames[r].trimmed()))
                                     .arg(scale)
                                     .arg(date, 0, 'f', 1);
            // GroundPatches reads the picture that the render just left in engine.mapCache, so it
            // must follow RenderLoadedAtlas.
            for (UnfilledPatch& p : GroundPatches(*engine.mapCache, frame, view)) {
                // A patch at (10500, 12000) falls in square (41, 46).
                const std::pair key{p.at.x / place, p.at.y / place};
                const auto [it, added] = byPlace.try_emplace(key, p);
                // A later patch replaces the kept one only when it is strictly larger, so ties
                // keep the earlier view.
                if (!added && p.pixels > it->second.pixels) it->second = p;
            }
        }
    }
    std::vector<UnfilledPatch> out;
    for (auto& [key, p] : byPlace) {
        p.water = !OnLand(cells, p.at.x, p.at.y);
        out.push_back(std::move(p));
    }
    // std::sort is not stable: patches of equal size come out in no set order.
    std::sort(out.begin(), out.end(),
              [](const UnfilledPatch& a, const UnfilledPatch& b) { return a.pixels > b.pixels; });
    return out;
}

QStringList UnfilledPatchLines(const std::vector<UnfilledPatch>& patches) {
    QStringList lines;
    for (const UnfilledPatch& p : patches) {
        lines << QStringLiteral("unfilled %1: %2 pixels near map %3,%4 (%5)")
                     .arg(p.water ? QStringLiteral("water") : QStringLiteral("land"))
                     .arg(p.pixels)
                     .arg(p.at.x)
                     .arg(p.at.y)
                     .arg(p.view);
    }
    return lines;
}
