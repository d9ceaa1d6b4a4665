// A plain copy of the map renderer as it was before it was made fast: pixel by pixel through
// Picture's accessors, a scanline fill that rescans every row, every geometry walked. The tests
// render through it and through the engine and compare every pixel.

#include "engine/referencerenderer.h"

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

#include <QPoint>
#include <QString>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace reference {
namespace {

// Far beyond any picture, yet small enough that a sample index times a span fits in 64 bits.
constexpr double pixelLimit = 1073741824.0;  // 2^30

// The samples v0 + i * d / n of one coordinate, from a first i on, each truncated toward zero.
// Kept as a whole part and a remainder in n-ths, so that no sample is divided or rounded: the
// quotient (i / n) * d would give 26.999... for 27 of 99 and leave a hole that a fill leaks
// through.
class SampleWalk {
public:
    SampleWalk(qint64 v0, qint64 d, qint64 n, qint64 i)
        : v0(v0), d(d), n(n), whole(i * d / n), rest(i * d % n) {
        if (rest < 0) {  // the remainder counts upward from the whole part below
            rest += n;
            --whole;
        }
    }
    qint64 Value() const {
        const qint64 w = v0 + whole;
        return w < 0 && rest != 0 ? w + 1 : w;
    }
    // |d| <= n, so one step moves the whole part by one at most.
    void Next() {
        rest += d;
        if (rest >= n) {
            rest -= n;
            ++whole;
        } else if (rest < 0) {
            rest += n;
            --whole;
        }
    }

private:
    qint64 v0, d, n, whole, rest;
};

// The range of i in 0..n whose sample v0 + (i / n) * d can truncate into 0..size-1, widened by
// a margin for rounding; the exact test is made per sample.
void ClipSamples(qint64 v0, qint64 d, qint64 n, qint64 size, qint64& lo, qint64& hi) {
    if (d == 0) {
        if (v0 < 0 || v0 >= size) hi = -1;
        return;
    }
    // Truncation toward zero puts every value in (-1, size) on the picture.
    double f1 = (-1.0 - double(v0)) / double(d);
    double f2 = (double(size) - double(v0)) / double(d);
    if (f1 > f2) std::swap(f1, f2);
    const double top = double(n) + 2.0;
    lo = std::max(lo, qint64(std::clamp(std::floor(f1 * double(n)) - 2.0, -2.0, top)));
    hi = std::min(hi, qint64(std::clamp(std::ceil(f2 * double(n)) + 2.0, -2.0, top)));
}

void PlainLinePixels(Picture& pic, qint64 x1, qint64 y1, qint64 x2, qint64 y2, Color c) {
    const auto limit = qint64(pixelLimit);
    x1 = std::clamp(x1, -limit, limit);
    y1 = std::clamp(y1, -limit, limit);
    x2 = std::clamp(x2, -limit, limit);
    y2 = std::clamp(y2, -limit, limit);
    const qint64 dx = x2 - x1;
    const qint64 dy = y2 - y1;
    const qint64 n = qint64(double(std::max(std::abs(dx), std::abs(dy))) * 1.01);
    if (n == 0) {
        pic.SetPixel(int(std::clamp<qint64>(x1, -1, pic.Width())),
                     int(std::clamp<qint64>(y1, -1, pic.Height())), c);
        return;
    }
    // Only the samples that can land on the picture are visited: a long line far off costs nothing.
    qint64 lo = 0;
    qint64 hi = n;
    const qint64 w = pic.Width();
    const qint64 h = pic.Height();
    const bool inside = std::min(x1, x2) >= 0 && std::max(x1, x2) < w && std::min(y1, y2) >= 0 &&
                        std::max(y1, y2) < h;
    if (!inside) {
        ClipSamples(x1, dx, n, w, lo, hi);
        ClipSamples(y1, dy, n, h, lo, hi);
        lo = std::max<qint64>(lo, 0);
        hi = std::min(hi, n);
    }
    SampleWalk xs(x1, dx, n, lo);
    SampleWalk ys(y1, dy, n, lo);
    for (qint64 i = lo; i <= hi; ++i, xs.Next(), ys.Next()) {
        const qint64 x = xs.Value();
        const qint64 y = ys.Value();
        if (x >= 0 && y >= 0 && x < w && y < h) pic.SetPixel(int(x), int(y), c);
    }
}

bool PlainTouchesLine(const Picture& pic, qint64 ax, qint64 ay, qint64 bx, qint64 by) {
    for (int i = 5; i <= 10; ++i) {
        const double t = i / 10.0;
        const qint64 px = TruncatePixel(t * double(ax) + (1 - t) * double(bx));
        const qint64 py = TruncatePixel(t * double(ay) + (1 - t) * double(by));
        if (px < 0 || py < 0 || px >= pic.Width() || py >= pic.Height()) continue;
        if (IsLineColor(pic.GetPixel(int(px), int(py)))) return true;
    }
    return false;
}

void FloodFill(Picture& pic, int x, int y, Color c) {
    const Color target = pic.GetPixel(x, y);
    if (!pic.Inside(x, y) || target == c) return;
    const int w = pic.Width();
    const int h = pic.Height();
    auto matches = [&](int px, int py) { return pic.GetPixel(px, py) == target; };
    std::vector<QPoint> seeds{QPoint(x, y)};
    while (!seeds.empty()) {
        const QPoint p = seeds.back();
        seeds.pop_back();
        if (!matches(p.x(), p.y())) continue;
        int left = p.x();
        int right = p.x();
        while (left > 0 && matches(left - 1, p.y()))
            --left;
        while (right < w - 1 && matches(right + 1, p.y()))
            ++right;
        for (int i = left; i <= right; ++i)
            pic.SetPixel(i, p.y(), c);
        for (int ny : {p.y() - 1, p.y() + 1}) {
            if (ny < 0 || ny >= h) continue;
            bool inRun = false;
            for (int i = left; i <= right; ++i) {
                const bool m = matches(i, ny);
                if (m && !inRun) seeds.emplace_back(i, ny);
                inRun = m;
            }
        }
    }
}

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
bool SegmentOffPicture(const Picture& pic, ScreenPoint a, ScreenPoint b) {
    return std::max(a.x, b.x) <= -1.0 || std::max(a.y, b.y) <= -1.0 ||
           std::min(a.x, b.x) >= pic.Width() + 1.0 || std::min(a.y, b.y) >= pic.Height() + 1.0;
}

void DrawSegment(Picture& pic, ScreenPoint a, ScreenPoint b, Color c) {
    PlainLinePixels(pic, TruncatePixel(a.x), TruncatePixel(a.y), TruncatePixel(b.x),
                    TruncatePixel(b.y), c);
}

// Lengthens a free end of a segment by ext pixels, away from its other end, so that it meets the
// line it stops short of. An end with a line on its half of the segment is not free.
void CloseGap(const Picture& pic, ScreenPoint& end, ScreenPoint other, double ext) {
    if (PlainTouchesLine(pic, TruncatePixel(end.x), TruncatePixel(end.y), TruncatePixel(other.x),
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

double PlainGapLength(double mapUnits) {
    return display.closeBorderGaps && view.scale > 0.08 ? mapUnits * view.scale : 0.0;
}

bool PlainBoxMeets(const zonetype& box, double width, double height) {
    return MapToScreenX(box.x2) > 0 && MapToScreenY(box.y2) > 0 && MapToScreenX(box.x1) < width &&
           MapToScreenY(box.y1) < height;
}

bool PlainDrawBorder(Picture& pic, qint64 borderId, double gapLength, Color c) {
    const std::vector<MapPoint>& points = BorderPoints(borderId);
    if (points.size() < 2) return false;
    const bool thick = borderId < 0 && view.scale > 0.03;
    const std::size_t last = points.size() - 1;
    ScreenPoint start = ToScreen(points[0].x, points[0].y);
    for (std::size_t j = 1; j <= last; ++j) {
        ScreenPoint end = ToScreen(points[j].x, points[j].y);
        if (gapLength > 0 && j == 1) CloseGap(pic, start, end, gapLength);
        if (gapLength > 0 && j == last) CloseGap(pic, end, start, gapLength);
        if (!SegmentOffPicture(pic, start, end)) {
            DrawSegment(pic, start, end, c);
            if (thick) {
                DrawSegment(pic, {start.x - 1, start.y}, {end.x - 1, end.y}, c);
                DrawSegment(pic, {start.x, start.y - 1}, {end.x, end.y - 1}, c);
            }
        }
        start = end;
    }
    return true;
}

bool PlainFillAreaSeeds(Picture& pic, qint64 pointId, Color c, double maxX, double maxY) {
    bool filled = false;
    for (const SeedPoint& seed : AreaSeeds(pointId)) {
        const ScreenPoint s = ToScreen(seed.x, seed.y);
        if (!(s.x >= 0 && s.x <= maxX && s.y >= 0 && s.y <= maxY && view.scale * seed.size > 0.05))
            continue;
        const qint64 px = TruncatePixel(s.x);
        const qint64 py = TruncatePixel(s.y);
        if (px >= pic.Width() || py >= pic.Height()) continue;
        const Color here = pic.GetPixel(int(px), int(py));
        if (here == c || IsLineColor(here)) continue;
        FloodFill(pic, int(px), int(py), c);
        filled = true;
    }
    return filled;
}

void DrawGeographicFeatures(Picture& pic) {
    for (qint64 i = 0; i <= atlas.geoPath.upperBound; ++i) {
        if (atlas.geoPath[i].size() <= 1) continue;
        const std::optional<Color> c = FeatureColor(atlas.geoHead[i]);
        if (!c) {
            atlas.geoPath[i].clear();  // every later render skips it at once
            continue;
        }
        const std::vector<MapPoint>& points = GeoPoints(i);
        for (std::size_t j = 1; j < points.size(); ++j) {
            const ScreenPoint a = ToScreen(points[j - 1].x, points[j - 1].y);
            const ScreenPoint b = ToScreen(points[j].x, points[j].y);
            if (!SegmentOffPicture(pic, a, b)) DrawSegment(pic, a, b, *c);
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
        if (here != fill && here != atlasValues.coastColor) FloodFill(pic, px, py, fill);
    }
}

void DrawBorders(Picture& pic) {
    const double gap = PlainGapLength(5.0);
    const qint64 count = ActiveBorderCount();
    for (qint64 k = 1; k <= count; ++k) {
        const zonetype* box = RecordAt(atlas.borderBoxes, k);
        if (!box || !PlainBoxMeets(*box, pic.Width(), pic.Height())) continue;
        PlainDrawBorder(pic, atlas.activeBorders[k], gap, black);
    }
}

void FillAreas(Picture& pic) {
    const qint64 count = ActivePointCount();
    for (qint64 l = 1; l <= count; ++l) {
        const qint64 index = atlas.activePointValue[l];
        if (!IsPaletteIndex(index)) continue;
        PlainFillAreaSeeds(pic, atlas.activePoints[l], atlas.palette[index], pic.Width() - 1,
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

// The text layer as it was, with a shadow picture per call copied tile by tile.

constexpr double maxLabelSize = 36.0;
constexpr double minLabelSize = 8.0;  // labels are drawn from the next size up
constexpr double maxCityNameSize = 12.0;
constexpr double minCityScale = 0.1;
constexpr Color scoreStartColor = 0x010101;
constexpr int emptyScore = 1;  // a candidate over one plain colour
constexpr int worstScore = 256;
constexpr qint64 crossLimit = 1 << 20;

bool OnPicture(const Picture& pic, qint64 x, qint64 y) {
    return x >= 0 && y >= 0 && x < pic.Width() && y < pic.Height();
}

// Outside the picture the score reads black, which counts like a border.
Color PixelOrBlack(const Picture& pic, qint64 x, qint64 y) {
    return OnPicture(pic, x, y) ? pic.GetPixel(int(x), int(y)) : 0;
}

// The picture as the clutter score sees it: as it was before the text layer, with the text of
// this call drawn without antialiasing, so that smoothing never decides where a name goes. Only
// the tiles under drawn text are copied into it; elsewhere the picture itself is read.
class ScoreShadow {
public:
    explicit ScoreShadow(const Picture& pic)
        : pic(pic),
          shadow(Picture::Scratch(pic.Width(), pic.Height())),
          columns((pic.Width() + tileSize - 1) / tileSize),
          rows((pic.Height() + tileSize - 1) / tileSize),
          copied(std::size_t(columns) * std::size_t(rows)) {
        shadow->SetTextAntialias(false);
    }

    // The shadow, once every tile that the box (x1, y1)-(x2, y2) meets holds its copy: called
    // before the picture there changes.
    Picture& Over(double x1, double y1, double x2, double y2) {
        if (columns == 0 || rows == 0) return *shadow;
        const int c2 = TileIndex(x2, columns);
        const int r2 = TileIndex(y2, rows);
        for (int r = TileIndex(y1, rows); r <= r2; ++r)
            for (int c = TileIndex(x1, columns); c <= c2; ++c)
                Copy(c, r);
        return *shadow;
    }

    // (x, y) lies on the picture.
    Color Sample(int x, int y) const {
        const bool own = copied[std::size_t(y / tileSize * columns + x / tileSize)];
        return own ? shadow->GetPixel(x, y) : pic.GetPixel(x, y);
    }

private:
    static constexpr int tileSize = 64;

    static int TileIndex(double v, int count) {
        return int(std::clamp(std::floor(v / tileSize), 0.0, double(count - 1)));
    }

    void Copy(int c, int r) {
        const std::size_t i = std::size_t(r * columns + c);
        if (copied[i]) return;
        const int x = c * tileSize;
        const int y = r * tileSize;
        const int w = std::min(tileSize, pic.Width() - x);
        const int h = std::min(tileSize, pic.Height() - y);
        shadow->DrawPicture(pic, x, y, w, h, x, y, w, h);
        copied[i] = true;
    }

    const Picture& pic;
    std::unique_ptr<Picture> shadow;
    int columns;
    int rows;
    std::vector<bool> copied;
};

// Draws on the picture and, while city names are placed, keeps the score's shadow in step.
class TextSurface {
public:
    TextSurface(Picture& pic, bool scored) : pic(pic) {
        if (scored) shadow = std::make_unique<ScoreShadow>(pic);
    }

    void SetForeColor(Color c) { pic.SetForeColor(c); }
    void SetTextFont(const QString& family) {
        pic.SetTextFont(family);
        font = family;
    }
    void SetTextSize(double pixels) {
        pic.SetTextSize(pixels);
        size = pixels;
    }

    void DrawText(const QString& text, double x, double baselineY) {
        if (shadow) {
            // Generous bounds: a glyph may reach beyond its advance and its line.
            const double h = pic.TextHeight();
            Picture& scored =
                shadow->Over(x - h, baselineY - 2 * h, x + pic.TextWidth(text) + h, baselineY + h);
            scored.SetForeColor(pic.ForeColor());
            scored.SetTextFont(font);
            scored.SetTextSize(size);
            scored.DrawText(text, x, baselineY);
        }
        pic.DrawText(text, x, baselineY);
    }

    // The crosses are short lines near the picture; the bound only keeps damaged values in range.
    void DrawLine(qint64 x1, qint64 y1, qint64 x2, qint64 y2) {
        auto bound = [](qint64 v) { return int(qBound<qint64>(-crossLimit, v, crossLimit)); };
        const int bx1 = bound(x1), by1 = bound(y1), bx2 = bound(x2), by2 = bound(y2);
        if (shadow) {
            Picture& scored = shadow->Over(std::min(bx1, bx2), std::min(by1, by2),
                                           std::max(bx1, bx2), std::max(by1, by2));
            scored.SetForeColor(pic.ForeColor());
            scored.DrawLine(bx1, by1, bx2, by2);
        }
        pic.DrawLine(bx1, by1, bx2, by2);
    }

    double TextWidth(const QString& text) const { return pic.TextWidth(text); }
    double TextHeight() const { return pic.TextHeight(); }

    // The colour that the clutter score reads at a pixel.
    Color Sample(qint64 x, qint64 y) const {
        if (!shadow) return PixelOrBlack(pic, x, y);
        return OnPicture(pic, x, y) ? shadow->Sample(int(x), int(y)) : 0;
    }

private:
    Picture& pic;
    std::unique_ptr<ScoreShadow> shadow;
    // Text is drawn only after this call has set both the font and the size.
    QString font;
    double size = 0.0;
};

void DrawPlaceLabels(TextSurface& surface, double w, double h) {
    for (qint64 i = 1; i <= atlas.places.upperBound; ++i) {
        const placetype* place = RecordAt(atlas.places, i);
        if (!place) break;
        if (!place->active) continue;
        const double wanted = 18.0 * view.scale * double(place->fontsize);
        const double size = wanted >= maxLabelSize ? maxLabelSize : std::round(wanted);
        if (!(size > minLabelSize)) continue;
        surface.SetTextSize(size);

        const double sx = MapToScreenRotX(place->xlab, place->ylab);
        const double sy = MapToScreenRotY(place->xlab, place->ylab);
        const QList<QByteArray> lines = MapLabelLines(place->name);
        const double lh = std::trunc(surface.TextHeight());
        // The middle of the lines lies on the anchor.
        double y = sy - (double(lines.size() - 1) * lh) / 2;
        for (const QByteArray& line : lines) {
            const QString text = QString::fromUtf8(line);
            const double half = surface.TextWidth(text) / 2;
            const double x = sx - half;
            if (x < w && sx + half > 0 && y < h && y + lh > 0 && !text.isEmpty())
                surface.DrawText(text, x, y);
            y += lh;
        }
    }
}

// How busy the picture is under a name whose baseline starts at (bx, by); sample(x, y) gives
// the colour of a whole pixel.
template <typename Sampler>
int ClutterScore(const Sampler& sample, double bx, double by, double w, double h) {
    int score = 0;
    Color previous = scoreStartColor;
    const double top = by - 0.7 * h;
    for (double y = top; y <= top + 0.75 * h; y += 4) {
        for (double x = bx; x <= bx + w; x += 2) {
            const Color c = sample(TruncatePixel(x), TruncatePixel(y));
            if (c != previous) ++score;
            if (c == atlasValues.borderColor) ++score;
            if (c == atlasValues.labelDark) ++score;
            previous = c;
        }
    }
    return score;
}

template <typename Sampler>
NameOffset ChooseNameOffset(const Sampler& sample, double sx, double sy, double w, double h) {
    const std::array<NameOffset, 4> candidates{{
        {std::trunc(h / 3), std::trunc(h / 3)},         // right of the cross
        {std::trunc(-w / 2), std::trunc(h)},            // below, centred
        {std::trunc(-(w + h / 3)), std::trunc(h / 3)},  // left of the cross
        {std::trunc(-w / 2), std::trunc(-h / 3)},       // above, centred
    }};
    auto score = [&](const NameOffset& at) {
        return ClutterScore(sample, sx + at.dx, sy + at.dy, w, h);
    };
    const int first = score(candidates[0]);
    if (first == emptyScore) return candidates[0];
    std::size_t choice = 0;
    int best = worstScore;
    for (std::size_t c = 0; c < candidates.size(); ++c) {
        const int s = c == 0 ? first : score(candidates[c]);
        if (s < best) {  // ties go to the earlier position
            best = s;
            choice = c;
        }
    }
    return candidates[choice];
}

void DrawCities(TextSurface& surface, double w, double h) {
    surface.SetForeColor(atlasValues.labelDark);
    const double arm = std::round(6 * view.scale);
    surface.SetTextSize(std::min(std::trunc(60 * view.scale), maxCityNameSize));
    // The date in tenths, rounded: a step that adds 0.1 can land just below the new date code.
    const double today = std::round(10 * view.curDate);
    for (qint64 i = 1; i <= atlas.cities.upperBound && view.scale >= minCityScale; ++i) {
        const citiestype* city = RecordAt(atlas.cities, i);
        if (!city) break;
        if (!(double(city->date1) <= today && today <= double(city->date2))) continue;
        const double sx = MapToScreenRotX(city->x, city->y);
        const double sy = MapToScreenRotY(city->x, city->y);
        if (!(-200 < sx && sx < w + 200 && -50 < sy && sy < h + 50)) continue;
        surface.DrawLine(TruncatePixel(sx - arm), TruncatePixel(sy), TruncatePixel(sx + arm),
                         TruncatePixel(sy));
        surface.DrawLine(TruncatePixel(sx), TruncatePixel(sy - arm), TruncatePixel(sx),
                         TruncatePixel(sy + arm));
        if (!display.showCityNames) continue;
        const QString name = QString::fromUtf8(city->name);
        const NameOffset at =
            ChooseNameOffset([&](qint64 x, qint64 y) { return surface.Sample(x, y); }, sx, sy,
                             std::trunc(surface.TextWidth(name)), std::trunc(surface.TextHeight()));
        surface.DrawText(name, sx + at.dx, sy + at.dy);
    }
}

// The text layer as it was before it was made fast.
void DrawMapTextPlain(Picture& pic, bool usePicSize) {
    if (!display.showCountryNames && !display.showCities) return;
    const double w = usePicSize ? pic.Width() : engine.mapWidth;
    const double h = usePicSize ? pic.Height() : engine.mapHeight;
    const bool placesNames = display.showCities && display.showCityNames &&
                             view.scale >= minCityScale && RecordAt(atlas.cities, 1);
    TextSurface surface(pic, placesNames);
    surface.SetForeColor(atlasValues.labelColor);
    surface.SetTextFont(QStringLiteral("Times"));
    if (display.showCountryNames) DrawPlaceLabels(surface, w, h);
    if (display.showCities) DrawCities(surface, w, h);
}

}  // namespace

void RenderMap(const std::shared_ptr<Picture>& picture, bool withCaches) {
    // Held here: a render from inside this one may replace the picture the caller passed.
    const std::shared_ptr<Picture> held = picture;
    if (!held) return;
    Picture& pic = *held;

    display.idLabelTicks = 0;
    Host().HideIdLabel();

    pic.SetForeColor(atlasValues.landColor);
    pic.FillRect(0, 0, pic.Width(), pic.Height());
    DrawGeographicFeatures(pic);
    FillWater(pic);
    if (withCaches) StoreCache(engine.baseCache, pic);
    DrawBorders(pic);
    FillAreas(pic);
    if (withCaches) StoreCache(engine.mapCache, pic);
    DrawMapTextPlain(pic, true);
    PublishVisibleRect();
}

}  // namespace reference
