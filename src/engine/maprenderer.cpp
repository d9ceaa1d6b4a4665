#include "engine/maprenderer.h"

#include "data/atlastables.h"
#include "data/atlasvalues.h"
#include "data/viewstate.h"
#include "engine/enginestate.h"
#include "engine/maphost.h"
#include "engine/parsedgeometry.h"
#include "engine/pixelboxes.h"
#include "engine/pixellines.h"
#include "engine/seedpixels.h"
#include "engine/textlayer.h"
#include "engine/viewtransform.h"
#include "platform/indexpicture.h"
#include "platform/picture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace {

constexpr Color pureRed = 0xFF0000;
constexpr Color black = 0x000000;

// The distance from the canvas's edges to the picture's: the canvas shows the map at (-20, -20).
constexpr double canvasInset = 20.0;

struct ScreenPoint {
    double x = 0.0;
    double y = 0.0;
};

ScreenPoint ToScreen(double x, double y) {
    return {MapToScreenRotX(x, y), MapToScreenRotY(x, y)};
}

void NoteFill(const QRect& box, PixelBoxes* filled) {
    if (filled && !box.isEmpty()) filled->Add({box.left(), box.top(), box.right(), box.bottom()});
}

// The 32-bit picture as the geometry passes see it: a colour is its own key, read without the
// alpha byte.
class RgbSurface {
public:
    using Pixel = QRgb;
    using Key = Color;

    explicit RgbSurface(Picture& pic, PixelBoxes* filled = nullptr)
        : pic(pic), grid(pic), filled(filled) {}

    const PixelGrid<QRgb>& Grid() const { return grid; }
    static Key KeyOf(Color c) { return c; }
    static Key AreaKey(qint64 index) { return atlas.palette[index]; }
    static Pixel Ink(Key k) { return 0xFF000000u | (k & colorMask); }
    Key At(qint64 x, qint64 y) const { return grid.bits[y * grid.stride + x] & colorMask; }
    static bool IsLine(Key k) { return IsLineColor(k); }
    void Flood(int x, int y, Key k) { NoteFill(pic.FloodFill(x, y, k), filled); }

private:
    Picture& pic;
    PixelCanvas grid;
    PixelBoxes* filled;
};

// The colours of one render, each given a byte of its own.
class ColourIndex {
public:
    ColourIndex() { entries.fill({noColour, 0}); }

    // Gives c a byte unless it has one. More colours than a byte holds, or a colour beyond 24
    // bits (which the 32-bit picture would not keep as it is), make the index full.
    void Add(Color c) {
        if (c & ~colorMask) {
            full = true;
            return;
        }
        std::size_t at = SlotOf(c);
        while (entries[at].colour != noColour) {
            if (entries[at].colour == c) return;
            at = (at + 1) % entries.size();
        }
        if (count == int(pixels.size())) {
            full = true;
            return;
        }
        entries[at] = {c, quint8(count)};
        pixels[std::size_t(count)] = 0xFF000000u | c;
        line[std::size_t(count)] = IsLineColor(c);
        ++count;
    }

    // Adds the colour of a palette index, which AreaKey then gives.
    void AddArea(qint64 index, Color c) {
        Add(c);
        areaKeys[std::size_t(index)] = KeyOf(c);
    }
    quint8 AreaKey(qint64 index) const { return areaKeys[std::size_t(index)]; }

    bool Full() const { return full; }
    // The byte of a colour that was added (0 for any other).
    quint8 KeyOf(Color c) const {
        for (std::size_t at = SlotOf(c); entries[at].colour != noColour;
             at = (at + 1) % entries.size())
            if (entries[at].colour == c) return entries[at].key;
        return 0;
    }
    bool IsLine(quint8 k) const { return line[k]; }
    const std::array<QRgb, 256>& Pixels() const { return pixels; }

private:
    static constexpr Color noColour = 0xFFFFFFFFu;
    struct Slot {
        Color colour;
        quint8 key;
    };
    static std::size_t SlotOf(Color c) { return std::size_t((c * 0x9E3779B1u) >> 22); }

    std::array<Slot, 1024> entries;  // open addressing, never more than a quarter full
    std::array<QRgb, 256> pixels{};
    std::array<bool, 256> line{};
    std::array<quint8, paletteSize + 1> areaKeys{};
    int count = 0;
    bool full = false;
};

// A byte picture as the geometry passes see it: the keys are the bytes of a colour index.
class IndexSurface {
public:
    using Pixel = quint8;
    using Key = quint8;

    IndexSurface(IndexPicture& pic, const ColourIndex& colours)
        : pic(pic),
          colours(colours),
          grid{pic.PixelRows(), pic.RowStride(), pic.Width(), pic.Height()} {}

    const PixelGrid<quint8>& Grid() const { return grid; }
    Key KeyOf(Color c) const { return colours.KeyOf(c); }
    Key AreaKey(qint64 index) const { return colours.AreaKey(index); }
    static Pixel Ink(Key k) { return k; }
    Key At(qint64 x, qint64 y) const { return grid.bits[y * grid.stride + x]; }
    bool IsLine(Key k) const { return colours.IsLine(k); }
    void Flood(int x, int y, Key k) { pic.FloodFill(x, y, k); }

private:
    IndexPicture& pic;
    const ColourIndex& colours;
    PixelGrid<quint8> grid;
};

// Whether no sample of the segment, nor of its copies one pixel left or up, can truncate onto
// the picture.
template <typename Pixel>
bool SegmentOffPicture(const PixelGrid<Pixel>& grid, ScreenPoint a, ScreenPoint b) {
    return std::max(a.x, b.x) <= -1.0 || std::max(a.y, b.y) <= -1.0 ||
           std::min(a.x, b.x) >= double(grid.width) + 1.0 ||
           std::min(a.y, b.y) >= double(grid.height) + 1.0;
}

// Whether no segment of the polyline, its ends moved by up to margin - 1 pixels, can reach the
// picture. The box of its corners holds every point's screen position up to rounding, which the
// margin covers.
template <typename Pixel>
bool LineOffPicture(const PixelGrid<Pixel>& grid, const Polyline& line, double margin) {
    const ScreenPoint corners[] = {ToScreen(line.x1, line.y1), ToScreen(line.x2, line.y1),
                                   ToScreen(line.x1, line.y2), ToScreen(line.x2, line.y2)};
    double x1 = corners[0].x, x2 = x1, y1 = corners[0].y, y2 = y1;
    for (const ScreenPoint& p : corners) {
        x1 = std::min(x1, p.x), x2 = std::max(x2, p.x);
        y1 = std::min(y1, p.y), y2 = std::max(y2, p.y);
    }
    return x2 <= -margin || y2 <= -margin || x1 >= double(grid.width) + margin ||
           y1 >= double(grid.height) + margin;
}

struct PixelPoint {
    qint64 x = 0;
    qint64 y = 0;
};

// Draws the segments of a polyline one after another in one colour. A segment that stays on the
// pixel where the last one ended sets nothing new and is skipped: seen from afar most are such.
template <typename Pixel>
class SegmentPen {
public:
    SegmentPen(const PixelGrid<Pixel>& grid, Pixel ink) : grid(grid), ink(ink) {}

    void Draw(ScreenPoint a, ScreenPoint b) {
        Draw(PixelPoint{TruncatePixel(a.x), TruncatePixel(a.y)},
             PixelPoint{TruncatePixel(b.x), TruncatePixel(b.y)});
    }

    void Draw(PixelPoint a, PixelPoint b) {
        if (DrawShort(a, b)) return;
        if (drawn && a.x == b.x && a.y == b.y && b.x == last.x && b.y == last.y) return;
        SetLinePixels(grid, a.x, a.y, b.x, b.y, ink);
        drawn = true;
        last = b;
    }

    // Draws a step of at most one pixel each way with both ends on the picture, the most of a
    // map seen whole, by setting its two ends; returns false for any other segment. Such a step
    // lies on the picture, and setting a pixel that this pen has set does no harm.
    bool DrawShort(PixelPoint a, PixelPoint b) {
        const bool small = quint64(b.x - a.x + 1) <= 2 && quint64(b.y - a.y + 1) <= 2;
        if (!(int(small) & int(OnGrid(a)) & int(OnGrid(b)))) return false;
        grid.bits[a.y * grid.stride + a.x] = ink;
        grid.bits[b.y * grid.stride + b.x] = ink;
        drawn = true;
        last = b;
        return true;
    }

private:
    bool OnGrid(PixelPoint p) const {
        return quint64(p.x) < quint64(grid.width) && quint64(p.y) < quint64(grid.height);
    }

    const PixelGrid<Pixel>& grid;
    Pixel ink;
    bool drawn = false;
    PixelPoint last;
};

// The points of a polyline on the screen and their pixels, worked out in one pass.
struct ProjectedLine {
    std::vector<ScreenPoint> at;
    std::vector<PixelPoint> pixel;

    void Project(const std::vector<MapPoint>& points) {
        const MapToScreenRot screen;
        at.resize(points.size());
        pixel.resize(points.size());
        for (std::size_t i = 0; i < points.size(); ++i) {
            const ScreenPoint s{screen.X(points[i].x, points[i].y),
                                screen.Y(points[i].x, points[i].y)};
            at[i] = s;
            pixel[i] = {TruncatePixel(s.x), TruncatePixel(s.y)};
        }
    }
};

// Lengthens a free end of a segment by ext pixels, away from its other end, so that it meets the
// line it stops short of. An end with a line on its half of the segment is not free.
template <typename Surface>
void CloseGap(const Surface& surface, ScreenPoint& end, ScreenPoint other, double ext) {
    const auto& grid = surface.Grid();
    if (TouchesLineWhere(grid.width, grid.height, TruncatePixel(end.x), TruncatePixel(end.y),
                         TruncatePixel(other.x), TruncatePixel(other.y),
                         [&](qint64 x, qint64 y) { return surface.IsLine(surface.At(x, y)); }))
        return;
    const double dx = end.x - other.x;
    const double dy = end.y - other.y;
    const double length = std::sqrt(dx * dx + dy * dy);
    if (length > 0.001) {
        end.x = end.x + ext * dx / length;
        end.y = end.y + ext * dy / length;
    }
}

// The colour of a geographic feature by the type letter after the head's first comma, or none
// for a feature that is never drawn.
std::optional<Color> FeatureColor(const QByteArray& head) {
    const qsizetype comma = head.indexOf(',');
    const qsizetype at = comma < 0 ? 0 : comma + 1;
    const char letter = at < head.size() ? head[at] : '\0';
    switch (letter) {
        case 'C':
        case 'I':
        case 'L':
            return atlasValues.coastColor;
        case 'R':
            return atlasValues.riverColor;
        case 'E':
            return atlasValues.colorScheme == 0 ? atlasValues.seaColor : atlasValues.coastColor;
        case 'X':
            return std::nullopt;
        default:
            return pureRed;  // an unknown kind shows up instead of vanishing
    }
}

template <typename Surface>
void DrawGeographicFeatures(Surface& surface) {
    const auto& grid = surface.Grid();
    // Read without writing, so that the tables keep their versions (CurrentBaseKey).
    const AtlasTables& tables = atlas;
    for (qint64 i = 0; i <= tables.geoPath.upperBound; ++i) {
        if (tables.geoPath[i].size() <= 1) continue;
        const std::optional<Color> c = FeatureColor(tables.geoHead[i]);
        if (!c) {
            atlas.geoPath[i].clear();  // every later render skips it at once
            continue;
        }
        const Polyline& line = GeoLine(i);
        if (line.points.empty() || LineOffPicture(grid, line, 2.0)) continue;
        SegmentPen pen(grid, surface.Ink(surface.KeyOf(*c)));
        static thread_local ProjectedLine projected;
        projected.Project(line.points);
        for (std::size_t j = 1; j < line.points.size(); ++j)
            if (!pen.DrawShort(projected.pixel[j - 1], projected.pixel[j]) &&
                !SegmentOffPicture(grid, projected.at[j - 1], projected.at[j]))
                pen.Draw(projected.pixel[j - 1], projected.pixel[j]);
    }
}

template <typename Surface>
void FillWater(Surface& surface) {
    const double lastX = double(surface.Grid().width - 1);
    const double lastY = double(surface.Grid().height - 1);
    const auto coast = surface.KeyOf(atlasValues.coastColor);
    for (qint64 m = 1; m <= atlas.waterSeeds.upperBound; ++m) {
        const WaterSeed water = WaterSeedAt(m);
        if (water.kind == WaterSeed::End) break;
        if (water.kind == WaterSeed::Malformed) continue;
        const SeedPoint& seed = water.seed;
        const bool lake = seed.size < 0;
        const auto fill = surface.KeyOf(lake ? atlasValues.lakeColor : atlasValues.seaColor);
        const double size = lake ? -seed.size : seed.size;
        const ScreenPoint s = ToScreen(seed.x, seed.y);
        if (!(s.x >= 0 && s.x <= lastX && s.y >= 0 && s.y <= lastY && view.scale * size > 0.1))
            continue;
        const int px = int(s.x);
        const int py = int(s.y);
        const auto here = surface.At(px, py);
        if (here != fill && here != coast) surface.Flood(px, py, fill);
    }
}

template <typename Surface>
bool DrawBorderOn(Surface& surface, qint64 borderId, double gapLength, typename Surface::Key key) {
    const Polyline& line = BorderLine(borderId);
    const std::vector<MapPoint>& points = line.points;
    if (points.size() < 2) return false;
    // A free end may grow by gapLength; a double border adds a copy one pixel off.
    const auto& grid = surface.Grid();
    if (LineOffPicture(grid, line, gapLength + 2.0)) return true;
    const bool thick = borderId < 0 && view.scale > 0.03;
    const std::size_t last = points.size() - 1;
    const auto ink = surface.Ink(key);
    SegmentPen pen(grid, ink), leftPen(grid, ink), upPen(grid, ink);
    static thread_local ProjectedLine projected;
    projected.Project(points);
    for (std::size_t j = 1; j <= last; ++j) {
        ScreenPoint start = projected.at[j - 1];
        ScreenPoint end = projected.at[j];
        const bool closing = gapLength > 0 && (j == 1 || j == last);
        if (!closing && !thick && pen.DrawShort(projected.pixel[j - 1], projected.pixel[j]))
            continue;
        if (closing && j == 1) CloseGap(surface, start, end, gapLength);
        if (closing && j == last) CloseGap(surface, end, start, gapLength);
        if (SegmentOffPicture(grid, start, end)) continue;
        if (closing)
            pen.Draw(start, end);
        else
            pen.Draw(projected.pixel[j - 1], projected.pixel[j]);
        if (thick) {
            leftPen.Draw(ScreenPoint{start.x - 1, start.y}, ScreenPoint{end.x - 1, end.y});
            upPen.Draw(ScreenPoint{start.x, start.y - 1}, ScreenPoint{end.x, end.y - 1});
        }
    }
    return true;
}

// Fills an area from each of its seed pixels that is not yet in its colour nor on a line. The
// pixels are asked for from memory at once: the seeds of a render are scattered over the whole
// picture, and reading them one by one waits for each.
template <typename Surface>
bool FillSeeds(Surface& surface, const std::vector<SeedPixel>& pixels, typename Surface::Key key) {
    const auto& grid = surface.Grid();
    for (const SeedPixel& p : pixels)
        __builtin_prefetch(grid.bits + p.y * grid.stride + p.x);
    bool filled = false;
    for (const SeedPixel& p : pixels) {
        const auto here = surface.At(p.x, p.y);
        if (here == key || surface.IsLine(here)) continue;
        surface.Flood(p.x, p.y, key);
        filled = true;
    }
    return filled;
}

// How many borders or areas ahead their scattered entries are asked for.
constexpr qint64 prefetchDistance = 8;

template <typename Surface>
void DrawBorders(Surface& surface) {
    const double gap = GapClosingLength(5.0);
    const qint64 count = ActiveBorderCount();
    const auto key = surface.KeyOf(black);
    const double w = double(surface.Grid().width), h = double(surface.Grid().height);
    for (qint64 k = 1; k <= count; ++k) {
        if (k + 2 * prefetchDistance <= count) {
            PrefetchBorderLine(atlas.activeBorders[k + 2 * prefetchDistance], false);
            __builtin_prefetch(RecordAt(atlas.borderBoxes, k + 2 * prefetchDistance));
        }
        if (k + prefetchDistance <= count)
            PrefetchBorderLine(atlas.activeBorders[k + prefetchDistance], true);
        const zonetype* box = RecordAt(atlas.borderBoxes, k);
        if (!box || !BorderBoxMeets(*box, w, h)) continue;
        DrawBorderOn(surface, atlas.activeBorders[k], gap, key);
    }
}

template <typename Surface>
void FillAreas(Surface& surface) {
    const qint64 count = ActivePointCount();
    const auto& grid = surface.Grid();
    const SeedView seedView =
        CurrentSeedView(double(grid.width - 1), double(grid.height - 1), grid.width, grid.height);
    // At a view seen before most areas have their seed pixels kept; at a new one their seeds
    // are projected.
    const auto prefetch = seedView.fresh ? PrefetchAreaSeeds : PrefetchAreaSeedPixels;
    for (qint64 l = 1; l <= count; ++l) {
        if (l + 2 * prefetchDistance <= count)
            prefetch(atlas.activePoints[l + 2 * prefetchDistance], false);
        if (l + prefetchDistance <= count) prefetch(atlas.activePoints[l + prefetchDistance], true);
        const qint64 index = atlas.activePointValue[l];
        if (!IsPaletteIndex(index)) continue;
        FillSeeds(surface, AreaSeedPixels(atlas.activePoints[l], seedView), surface.AreaKey(index));
    }
}

void StoreCache(const std::shared_ptr<Picture>& cache, const Picture& pic) {
    if (cache && cache.get() != &pic) cache->DrawPicture(pic, 0, 0);
}

void PublishVisibleRect() {
    MapHost& host = Host();
    const double right = host.CanvasWidth() + canvasInset;
    const double bottom = host.CanvasHeight() + canvasInset;
    host.PublishVisibleRect(
        TruncatePixel(ScreenToMapX(canvasInset)), TruncatePixel(ScreenToMapY(canvasInset)),
        TruncatePixel(ScreenToMapX(right)), TruncatePixel(ScreenToMapY(bottom)));
}

}  // namespace

double GapClosingLength(double mapUnits) {
    return display.closeBorderGaps && view.scale > 0.08 ? mapUnits * view.scale : 0.0;
}

bool BorderBoxMeets(const zonetype& box, double width, double height) {
    return MapToScreenX(box.x2) > 0 && MapToScreenY(box.y2) > 0 && MapToScreenX(box.x1) < width &&
           MapToScreenY(box.y1) < height;
}

bool DrawBorder(Picture& pic, qint64 borderId, double gapLength, Color c) {
    RgbSurface surface(pic);
    return DrawBorderOn(surface, borderId, gapLength, c);
}

bool FillAreaSeeds(Picture& pic, qint64 pointId, Color c, double maxX, double maxY,
                   PixelBoxes* filled) {
    RgbSurface surface(pic, filled);
    const auto& grid = surface.Grid();
    return FillSeeds(
        surface, AreaSeedPixels(pointId, CurrentSeedView(maxX, maxY, grid.width, grid.height)), c);
}

bool RepairSeams(Picture& pic, const zonetype& rect, PixelBoxes* noted) {
    const qint64 x1 = TruncatePixel(rect.x1);
    const qint64 y1 = TruncatePixel(rect.y1);
    const qint64 x2 = TruncatePixel(rect.x2);
    const qint64 y2 = TruncatePixel(rect.y2);
    const qint64 w = pic.Width();
    const qint64 h = pic.Height();
    bool filled = false;
    auto excluded = [](Color c) { return c == pureRed || IsLineColor(c); };
    // Each pair is read when it is visited, so it sees the fills made before it.
    auto mend = [&](qint64 x, qint64 y, qint64 ox, qint64 oy) {
        if (x < 0 || y < 0 || x >= w || y >= h || ox < 0 || oy < 0 || ox >= w || oy >= h) return;
        const Color inside = pic.GetPixel(int(x), int(y));
        const Color outside = pic.GetPixel(int(ox), int(oy));
        if (inside == outside || excluded(inside) || excluded(outside)) return;
        if (inside == atlasValues.landColor)
            NoteFill(pic.FloodFill(int(x), int(y), outside), noted);
        else
            NoteFill(pic.FloodFill(int(ox), int(oy), inside), noted);
        filled = true;
    };
    // Pairs off the picture are skipped, so the walks need not go beyond it.
    const qint64 xFrom = std::max<qint64>(x1, 0);
    const qint64 xTo = std::min(x2, w - 1);
    const qint64 yFrom = std::max<qint64>(y1 + 1, 0);
    const qint64 yTo = std::min(y2, h - 1);
    for (qint64 x = xFrom; x <= xTo; ++x)
        mend(x, y1, x, y1 - 1);
    for (qint64 y = yFrom; y <= yTo; ++y)
        mend(x2, y, x2 + 1, y);
    for (qint64 x = xFrom; x <= xTo; ++x)
        mend(x, y2, x, y2 + 1);
    for (qint64 y = yFrom; y <= yTo; ++y)
        mend(x1, y, x1 - 1, y);
    return filled;
}

namespace {

BaseLayerKey CurrentBaseKey(const Picture& pic) {
    const AtlasValues& a = atlasValues;
    return {ViewPlacement(),
            pic.Width(),
            pic.Height(),
            a.landColor,
            a.seaColor,
            a.lakeColor,
            a.coastColor,
            a.riverColor,
            a.colorScheme,
            atlas.geoHead.Version(),
            atlas.geoPath.Version(),
            atlas.waterSeeds.Version()};
}

// The byte pictures kept from render to render: the one the geometry is drawn on, the base layer
// as it was last stored in a base cache, which a render for a new date starts from, and a spare
// to draw on while a picture still waits on the one drawn last. The base cache and the map cache
// wait on these to turn them into colours when first read; a byte picture that a picture waits
// on (it has more than one owner) is never drawn on.
struct IndexedLayers {
    std::shared_ptr<IndexPicture> work;
    std::shared_ptr<IndexPicture> spare;
    std::shared_ptr<IndexPicture> base;
    std::weak_ptr<Picture> baseCache;  // the base cache it was stored in; none: no base kept
    BaseLayerKey baseKey{};
};
IndexedLayers indexed;

// The colours a render can draw. Those of the base layer come first, in an order that the base
// layer's key decides, so that a base layer kept from an earlier render means the same colours.
ColourIndex RenderColours() {
    const AtlasValues& a = atlasValues;
    ColourIndex colours;
    for (const Color c :
         {a.landColor, a.coastColor, a.riverColor, a.seaColor, a.lakeColor, pureRed})
        colours.Add(c);
    colours.Add(black);
    std::array<bool, paletteSize + 1> used{};
    const qint64 count = ActivePointCount();
    for (qint64 l = 1; l <= count; ++l) {
        const qint64 index = atlas.activePointValue[l];
        if (IsPaletteIndex(index)) used[std::size_t(index)] = true;
    }
    for (qint64 index = 1; index <= paletteSize; ++index)
        if (used[std::size_t(index)]) colours.AddArea(index, atlas.palette[index]);
    return colours;
}

// Notes what the base layer just drawn on pic, and stored in base, was drawn for.
void RecordBase(const std::shared_ptr<Picture>& base, const Picture& pic) {
    const BaseLayerKey key = CurrentBaseKey(pic);
    engine.baseCacheDrawn = base;
    engine.baseCacheKey =
        base && base.get() != &pic && base->Width() == pic.Width() && base->Height() == pic.Height()
            ? std::optional(key)
            : std::nullopt;
}

bool SameSize(const std::shared_ptr<Picture>& cache, const Picture& pic) {
    return !cache || (cache->Width() == pic.Width() && cache->Height() == pic.Height());
}

// The geometry drawn on the picture itself: for more colours than a byte holds, or a base
// layer that only the base cache holds.
void DrawGeometryInColour(Picture& pic, bool withCaches, bool fromBase) {
    const std::shared_ptr<Picture> base = engine.baseCache;
    if (fromBase) {
        pic.DrawPicture(*base, 0, 0);
    } else {
        pic.SetForeColor(atlasValues.landColor);
        pic.FillRect(0, 0, pic.Width(), pic.Height());
        RgbSurface surface(pic);
        DrawGeographicFeatures(surface);
        FillWater(surface);
        if (withCaches) {
            StoreCache(base, pic);
            RecordBase(base, pic);
            indexed.baseCache.reset();
        }
    }
    RgbSurface surface(pic);
    DrawBorders(surface);
    FillAreas(surface);
    if (withCaches) StoreCache(engine.mapCache, pic);
}

// p made a byte picture of w by h that no picture waits on: one still waited on is left to the
// pictures that wait, and a new one made.
IndexPicture& Unshared(std::shared_ptr<IndexPicture>& p, int w, int h) {
    if (!p || p.use_count() > 1 || p->Width() != w || p->Height() != h)
        p = std::make_shared<IndexPicture>(w, h);
    return *p;
}

// The byte picture for a render with caches to draw on. A map cache that the window replaced may
// still wait on the one drawn last: the spare is taken then.
std::shared_ptr<IndexPicture> WorkPicture(int w, int h) {
    if (indexed.work.use_count() > 1) std::swap(indexed.work, indexed.spare);
    Unshared(indexed.work, w, h);
    return indexed.work;
}

// The geometry drawn on a byte picture, a quarter of the memory for the fills to walk, and
// turned into colours once at the end.
void DrawGeometryIndexed(Picture& pic, bool withCaches, bool fromBase, const ColourIndex& colours) {
    const int w = pic.Width(), h = pic.Height();
    const std::shared_ptr<Picture>& cache = engine.mapCache;
    // Drawn over whole at the end: the bytes it waits on may be drawn on instead.
    if (withCaches && cache && cache.get() != &pic) cache->DropPending();
    // An export draws on one of its own: seldom, and of its own size.
    const std::shared_ptr<IndexPicture> drawn =
        withCaches ? WorkPicture(w, h) : std::make_shared<IndexPicture>(w, h);
    IndexPicture& work = *drawn;
    IndexSurface surface(work, colours);
    const std::shared_ptr<Picture> base = engine.baseCache;
    if (fromBase) {
        work.CopyFrom(*indexed.base);
    } else {
        work.Fill(colours.KeyOf(atlasValues.landColor));
        DrawGeographicFeatures(surface);
        FillWater(surface);
        if (withCaches) {
            RecordBase(base, pic);
            indexed.baseCache.reset();
            // Set only for a base cache of the picture's size, other than the picture.
            if (engine.baseCacheKey) {
                base->DropPending();  // it waits on the copy below next
                Unshared(indexed.base, w, h).CopyFrom(work);
                base->ExpandLater(indexed.base, colours.Pixels());
                indexed.baseCache = base;
                indexed.baseKey = *engine.baseCacheKey;
            }
        }
    }
    DrawBorders(surface);
    FillAreas(surface);
    Picture* const target[] = {&pic};
    work.ExpandInto(target, colours.Pixels());
    if (withCaches && cache && cache.get() != &pic) cache->ExpandLater(drawn, colours.Pixels());
    if (withCaches && cache && cache == base) indexed.baseCache.reset();  // now holds the map
}

}  // namespace

void RenderMap(const std::shared_ptr<Picture>& picture, bool withCaches) {
    // Held here: a render from inside this one may replace the picture the caller passed.
    const std::shared_ptr<Picture> held = picture;
    if (!held) return;
    Picture& pic = *held;

    display.idLabelTicks = 0;
    Host().HideIdLabel();

    const std::shared_ptr<Picture> base = engine.baseCache;
    const BaseLayerKey key = CurrentBaseKey(pic);
    const bool fromBase = base && base.get() != &pic && engine.baseCacheKey == key &&
                          engine.baseCacheDrawn.lock() == base;
    const ColourIndex colours = RenderColours();
    // A cache of another size is drawn on in part, as the picture's copy would be.
    const bool indexable =
        !colours.Full() && (!withCaches || (SameSize(base, pic) && SameSize(engine.mapCache, pic)));
    const bool baseIndexed =
        indexed.base && indexed.baseCache.lock() == base && indexed.baseKey == key;
    if (indexable && (!fromBase || baseIndexed))
        DrawGeometryIndexed(pic, withCaches, fromBase, colours);
    else
        DrawGeometryInColour(pic, withCaches, fromBase);
    DrawMapText(pic, true);
    PublishVisibleRect();
}
