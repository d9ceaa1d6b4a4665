#include "engine/maprenderer.h"

#include "data/atlastables.h"
#include "data/atlasvalues.h"
#include "data/viewstate.h"
#include "engine/enginestate.h"
#include "engine/maphost.h"
#include "engine/parsedgeometry.h"
#include "engine/pixellines.h"
#include "engine/textlayer.h"
#include "engine/viewtransform.h"
#include "platform/picture.h"

#include <algorithm>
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

// Whether no sample of the segment, nor of its copies one pixel left or up, can truncate onto
// the picture.
bool SegmentOffPicture(const PixelCanvas& canvas, ScreenPoint a, ScreenPoint b) {
    return std::max(a.x, b.x) <= -1.0 || std::max(a.y, b.y) <= -1.0 ||
           std::min(a.x, b.x) >= double(canvas.width) + 1.0 ||
           std::min(a.y, b.y) >= double(canvas.height) + 1.0;
}

// Whether no segment of the polyline, its ends moved by up to margin - 1 pixels, can reach the
// picture. The box of its corners holds every point's screen position up to rounding, which the
// margin covers.
bool LineOffPicture(const PixelCanvas& canvas, const Polyline& line, double margin) {
    const ScreenPoint corners[] = {ToScreen(line.x1, line.y1), ToScreen(line.x2, line.y1),
                                   ToScreen(line.x1, line.y2), ToScreen(line.x2, line.y2)};
    double x1 = corners[0].x, x2 = x1, y1 = corners[0].y, y2 = y1;
    for (const ScreenPoint& p : corners) {
        x1 = std::min(x1, p.x), x2 = std::max(x2, p.x);
        y1 = std::min(y1, p.y), y2 = std::max(y2, p.y);
    }
    return x2 <= -margin || y2 <= -margin || x1 >= double(canvas.width) + margin ||
           y1 >= double(canvas.height) + margin;
}

// Draws the segments of a polyline one after another in one colour. A segment that stays on the
// pixel where the last one ended sets nothing new and is skipped: seen from afar most are such.
class SegmentPen {
public:
    SegmentPen(const PixelCanvas& canvas, Color c) : canvas(canvas), c(c) {}

    void Draw(ScreenPoint a, ScreenPoint b) {
        const qint64 ax = TruncatePixel(a.x), ay = TruncatePixel(a.y);
        const qint64 bx = TruncatePixel(b.x), by = TruncatePixel(b.y);
        if (drawn && ax == bx && ay == by && bx == lastX && by == lastY) return;
        DrawLinePixels(canvas, ax, ay, bx, by, c);
        drawn = true;
        lastX = bx;
        lastY = by;
    }

private:
    const PixelCanvas& canvas;
    Color c;
    bool drawn = false;
    qint64 lastX = 0, lastY = 0;
};

// Lengthens a free end of a segment by ext pixels, away from its other end, so that it meets the
// line it stops short of. An end with a line on its half of the segment is not free.
void CloseGap(const Picture& pic, ScreenPoint& end, ScreenPoint other, double ext) {
    if (TouchesLine(pic, TruncatePixel(end.x), TruncatePixel(end.y), TruncatePixel(other.x),
                    TruncatePixel(other.y)))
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

void DrawGeographicFeatures(Picture& pic) {
    const PixelCanvas canvas(pic);
    for (qint64 i = 0; i <= atlas.geoPath.upperBound; ++i) {
        if (atlas.geoPath[i].size() <= 1) continue;
        const std::optional<Color> c = FeatureColor(atlas.geoHead[i]);
        if (!c) {
            atlas.geoPath[i].clear();  // every later render skips it at once
            continue;
        }
        const Polyline& line = GeoLine(i);
        if (line.points.empty() || LineOffPicture(canvas, line, 2.0)) continue;
        SegmentPen pen(canvas, *c);
        ScreenPoint a = ToScreen(line.points[0].x, line.points[0].y);
        for (std::size_t j = 1; j < line.points.size(); ++j) {
            const ScreenPoint b = ToScreen(line.points[j].x, line.points[j].y);
            if (!SegmentOffPicture(canvas, a, b)) pen.Draw(a, b);
            a = b;
        }
    }
}

void FillWater(Picture& pic) {
    const double lastX = pic.Width() - 1;
    const double lastY = pic.Height() - 1;
    for (qint64 m = 1; m <= atlas.waterSeeds.upperBound; ++m) {
        const WaterSeed water = WaterSeedAt(m);
        if (water.kind == WaterSeed::End) break;
        if (water.kind == WaterSeed::Malformed) continue;
        const SeedPoint& seed = water.seed;
        const bool lake = seed.size < 0;
        const Color fill = lake ? atlasValues.lakeColor : atlasValues.seaColor;
        const double size = lake ? -seed.size : seed.size;
        const ScreenPoint s = ToScreen(seed.x, seed.y);
        if (!(s.x >= 0 && s.x <= lastX && s.y >= 0 && s.y <= lastY && view.scale * size > 0.1))
            continue;
        const int px = int(s.x);
        const int py = int(s.y);
        const Color here = pic.GetPixel(px, py);
        if (here != fill && here != atlasValues.coastColor) pic.FloodFill(px, py, fill);
    }
}

void DrawBorders(Picture& pic) {
    const double gap = GapClosingLength(5.0);
    const qint64 count = ActiveBorderCount();
    for (qint64 k = 1; k <= count; ++k) {
        const zonetype* box = RecordAt(atlas.borderBoxes, k);
        if (!box || !BorderBoxMeets(*box, pic.Width(), pic.Height())) continue;
        DrawBorder(pic, atlas.activeBorders[k], gap, black);
    }
}

void FillAreas(Picture& pic) {
    const qint64 count = ActivePointCount();
    for (qint64 l = 1; l <= count; ++l) {
        const qint64 index = atlas.activePointValue[l];
        if (!IsPaletteIndex(index)) continue;
        FillAreaSeeds(pic, atlas.activePoints[l], atlas.palette[index], pic.Width() - 1,
                      pic.Height() - 1);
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
    const Polyline& line = BorderLine(borderId);
    const std::vector<MapPoint>& points = line.points;
    if (points.size() < 2) return false;
    // A free end may grow by gapLength; a double border adds a copy one pixel off.
    const PixelCanvas canvas(pic);
    if (LineOffPicture(canvas, line, gapLength + 2.0)) return true;
    const bool thick = borderId < 0 && view.scale > 0.03;
    const std::size_t last = points.size() - 1;
    SegmentPen pen(canvas, c), leftPen(canvas, c), upPen(canvas, c);
    ScreenPoint start = ToScreen(points[0].x, points[0].y);
    for (std::size_t j = 1; j <= last; ++j) {
        ScreenPoint end = ToScreen(points[j].x, points[j].y);
        if (gapLength > 0 && j == 1) CloseGap(pic, start, end, gapLength);
        if (gapLength > 0 && j == last) CloseGap(pic, end, start, gapLength);
        if (!SegmentOffPicture(canvas, start, end)) {
            pen.Draw(start, end);
            if (thick) {
                leftPen.Draw({start.x - 1, start.y}, {end.x - 1, end.y});
                upPen.Draw({start.x, start.y - 1}, {end.x, end.y - 1});
            }
        }
        start = end;
    }
    return true;
}

bool FillAreaSeeds(Picture& pic, qint64 pointId, Color c, double maxX, double maxY) {
    // The seeds on the picture first, each pixel asked for from memory at once: the seeds of a
    // render are scattered over the whole picture, and reading them one by one waits for each.
    static thread_local std::vector<qsizetype> at;
    at.clear();
    const PixelCanvas canvas(pic);
    for (const SeedPoint& seed : AreaSeeds(pointId)) {
        const ScreenPoint s = ToScreen(seed.x, seed.y);
        if (!(s.x >= 0 && s.x <= maxX && s.y >= 0 && s.y <= maxY && view.scale * seed.size > 0.05))
            continue;
        const qint64 px = TruncatePixel(s.x);
        const qint64 py = TruncatePixel(s.y);
        if (px >= canvas.width || py >= canvas.height) continue;
        at.push_back(qsizetype(py) * canvas.stride + qsizetype(px));
        __builtin_prefetch(canvas.bits + at.back());
    }
    bool filled = false;
    for (const qsizetype i : at) {
        const Color here = canvas.bits[i] & colorMask;
        if (here == c || IsLineColor(here)) continue;
        pic.FloodFill(int(i % canvas.stride), int(i / canvas.stride), c);
        filled = true;
    }
    return filled;
}

bool RepairSeams(Picture& pic, const zonetype& rect) {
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
            pic.FloodFill(int(x), int(y), outside);
        else
            pic.FloodFill(int(ox), int(oy), inside);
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
    return {view.viewMapX,    view.viewMapY,    view.viewScreenX, view.viewScreenY, view.scale,
            view.rotationCos, view.rotationSin, pic.Width(),      pic.Height(),     a.landColor,
            a.seaColor,       a.lakeColor,      a.coastColor,     a.riverColor,     a.colorScheme};
}

void Render(const std::shared_ptr<Picture>& picture, bool withCaches, bool baseReusable) {
    // Held here: a render from inside this one may replace the picture the caller passed.
    const std::shared_ptr<Picture> held = picture;
    if (!held) return;
    Picture& pic = *held;

    display.idLabelTicks = 0;
    Host().HideIdLabel();

    const std::shared_ptr<Picture> base = engine.baseCache;
    const BaseLayerKey key = CurrentBaseKey(pic);
    if (baseReusable && base && base.get() != &pic && engine.baseCacheKey == key &&
        engine.baseCacheDrawn.lock() == base) {
        pic.DrawPicture(*base, 0, 0);
    } else {
        pic.SetForeColor(atlasValues.landColor);
        pic.FillRect(0, 0, pic.Width(), pic.Height());
        DrawGeographicFeatures(pic);
        FillWater(pic);
        if (withCaches) {
            StoreCache(base, pic);
            engine.baseCacheDrawn = base;
            engine.baseCacheKey = base && base.get() != &pic && base->Width() == pic.Width() &&
                                          base->Height() == pic.Height()
                                      ? std::optional(key)
                                      : std::nullopt;
        }
    }
    DrawBorders(pic);
    FillAreas(pic);
    if (withCaches) StoreCache(engine.mapCache, pic);
    DrawMapText(pic, true);
    PublishVisibleRect();
}

}  // namespace

void RenderMap(const std::shared_ptr<Picture>& picture, bool withCaches) {
    Render(picture, withCaches, false);
}

void RenderMapForNewDate(const std::shared_ptr<Picture>& picture) {
    Render(picture, true, true);
}
