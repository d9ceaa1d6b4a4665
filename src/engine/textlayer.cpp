#include "engine/textlayer.h"

#include "data/atlastables.h"
#include "data/atlasvalues.h"
#include "data/viewstate.h"
#include "engine/enginestate.h"
#include "engine/pixellines.h"
#include "engine/viewtransform.h"
#include "platform/picture.h"

#include <QHash>
#include <QString>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace {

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
          shadow(Scratch(pic.Width(), pic.Height())),
          columns((pic.Width() + tileSize - 1) / tileSize),
          rows((pic.Height() + tileSize - 1) / tileSize),
          copied(std::size_t(columns) * std::size_t(rows)) {
        shadow.SetTextAntialias(false);
        shadow.BeginTextRun();
        // Taken once: the score reads hundreds of pixels per name.
        shadowBits = shadow.PixelRows();
        shadowStride = shadow.RowStride();
        picBits = reinterpret_cast<const QRgb*>(pic.Image().constBits());
        picStride = pic.RowStride();
    }
    ~ScoreShadow() { shadow.EndTextRun(); }
    ScoreShadow(const ScoreShadow&) = delete;
    ScoreShadow& operator=(const ScoreShadow&) = delete;

    // The shadow, once every tile that the box (x1, y1)-(x2, y2) meets holds its copy: called
    // before the picture there changes.
    Picture& Over(double x1, double y1, double x2, double y2) {
        if (columns == 0 || rows == 0) return shadow;
        const int c2 = TileIndex(x2, columns);
        const int r2 = TileIndex(y2, rows);
        for (int r = TileIndex(y1, rows); r <= r2; ++r)
            for (int c = TileIndex(x1, columns); c <= c2; ++c)
                Copy(c, r);
        return shadow;
    }

    // (x, y) lies on the picture.
    Color Sample(int x, int y) const {
        const bool own = copied[std::size_t(y / tileSize * columns + x / tileSize)];
        const QRgb* const bits = own ? shadowBits : picBits;
        const qsizetype stride = own ? shadowStride : picStride;
        return bits[qsizetype(y) * stride + x] & colorMask;
    }

private:
    static constexpr int tileSize = 64;

    // One scratch picture serves every call: a tile is copied into it before it is read, so
    // nothing of an earlier call shows through.
    static Picture& Scratch(int width, int height) {
        static std::unique_ptr<Picture> scratch;
        if (!scratch || scratch->Width() != width || scratch->Height() != height)
            scratch = Picture::Scratch(width, height);
        return *scratch;
    }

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
        QRgb* const rows = shadow.PixelRows();
        const qsizetype stride = shadow.RowStride();
        for (int row = y; row < y + h; ++row) {
            const QRgb* from = reinterpret_cast<const QRgb*>(pic.Image().constScanLine(row)) + x;
            std::copy(from, from + w, rows + qsizetype(row) * stride + x);
        }
        copied[i] = true;
    }

    const Picture& pic;
    Picture& shadow;
    int columns;
    int rows;
    std::vector<bool> copied;
    const QRgb* shadowBits = nullptr;
    const QRgb* picBits = nullptr;
    qsizetype shadowStride = 0;
    qsizetype picStride = 0;
};

// Draws on the picture and, while city names are placed, keeps the score's shadow in step.
class TextSurface {
public:
    TextSurface(Picture& pic, bool scored) : pic(pic) {
        // The painter first: it has the picture's pixels to itself before the shadow reads them.
        pic.BeginTextRun();
        if (scored) shadow = std::make_unique<ScoreShadow>(pic);
    }
    ~TextSurface() {
        shadow.reset();
        pic.EndTextRun();
    }
    TextSurface(const TextSurface&) = delete;
    TextSurface& operator=(const TextSurface&) = delete;

    void SetForeColor(Color c) { pic.SetForeColor(c); }
    void SetTextFont(const QString& family) {
        pic.SetTextFont(family);
        font = family;
    }
    void SetTextSize(double pixels) {
        pic.SetTextSize(pixels);
        size = pixels;
    }

    // width and height are the text's TextWidth and TextHeight.
    void DrawText(const QString& text, double x, double baselineY, double width, double height) {
        if (shadow) {
            // Generous bounds: a glyph may reach beyond its advance and its line.
            const double h = height;
            Picture& scored = shadow->Over(x - h, baselineY - 2 * h, x + width + h, baselineY + h);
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

struct MeasuredLine {
    QString text;
    double width = 0.0;
};

// Names and labels as text with their widths, and the line height, for each text size, kept from
// call to call: measuring a text shapes it, which costs more than drawing it. Each is measured
// while the surface has that size. The map's pictures carry the engine's own text settings, the
// family and the size, and no other.
class TextMeasures {
public:
    const MeasuredLine& Name(const TextSurface& surface, double size, const QByteArray& utf8) {
        QHash<QByteArray, MeasuredLine>& names = At(size).names;
        auto it = names.find(utf8);
        if (it == names.end()) {
            ++entries;
            it = names.insert(utf8, Measure(surface, utf8));
        }
        return *it;
    }

    // The lines of a place's label.
    const std::vector<MeasuredLine>& Label(const TextSurface& surface, double size,
                                           const QByteArray& name) {
        QHash<QByteArray, std::vector<MeasuredLine>>& labels = At(size).labels;
        auto it = labels.find(name);
        if (it == labels.end()) {
            std::vector<MeasuredLine> lines;
            for (const QByteArray& line : MapLabelLines(name))
                lines.push_back(Measure(surface, line));
            ++entries;
            it = labels.insert(name, std::move(lines));
        }
        return *it;
    }

    // Called before a layer is drawn, never while one holds what the others return: a bound on
    // the memory, whatever the atlas holds.
    void Trim() {
        if (entries <= maxEntries) return;
        bySize.clear();
        entries = 0;
    }

    double Height(const TextSurface& surface, double size) {
        Bucket& bucket = At(size);
        if (bucket.height < 0) bucket.height = surface.TextHeight();
        return bucket.height;
    }

private:
    struct Bucket {
        QHash<QByteArray, MeasuredLine> names;
        QHash<QByteArray, std::vector<MeasuredLine>> labels;
        double height = -1.0;
    };
    static constexpr int maxEntries = 100000;

    Bucket& At(double size) { return bySize[size]; }

    static MeasuredLine Measure(const TextSurface& surface, const QByteArray& utf8) {
        QString text = QString::fromUtf8(utf8);
        const double width = surface.TextWidth(text);
        return {std::move(text), width};
    }

    std::map<double, Bucket> bySize;
    int entries = 0;
};

TextMeasures measures;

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
        const std::vector<MeasuredLine>& lines = measures.Label(surface, size, place->name);
        const double lh = std::trunc(measures.Height(surface, size));
        // The middle of the lines lies on the anchor.
        double y = sy - (double(qsizetype(lines.size()) - 1) * lh) / 2;
        for (const MeasuredLine& line : lines) {
            const double half = line.width / 2;
            const double x = sx - half;
            if (x < w && sx + half > 0 && y < h && y + lh > 0 && !line.text.isEmpty())
                surface.DrawText(line.text, x, y, line.width, measures.Height(surface, size));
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
    const double nameSize = std::min(std::trunc(60 * view.scale), maxCityNameSize);
    surface.SetTextSize(nameSize);
    const double nameHeight = std::trunc(measures.Height(surface, nameSize));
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
        const MeasuredLine& name = measures.Name(surface, nameSize, city->name);
        const NameOffset at =
            ChooseNameOffset([&](qint64 x, qint64 y) { return surface.Sample(x, y); }, sx, sy,
                             std::trunc(name.width), nameHeight);
        surface.DrawText(name.text, sx + at.dx, sy + at.dy, name.width,
                         measures.Height(surface, nameSize));
    }
}

}  // namespace

NameOffset CityNameOffset(const Picture& pic, double sx, double sy, double w, double h) {
    return ChooseNameOffset([&](qint64 x, qint64 y) { return PixelOrBlack(pic, x, y); }, sx, sy, w,
                            h);
}

QList<QByteArray> MapLabelLines(const QByteArray& name) {
    QByteArray text = name;
    const qsizetype hidden = text.indexOf('^', 1);
    if (hidden >= 1) text.truncate(hidden);
    if (text.startsWith('^')) text.remove(0, 1);
    if (text.startsWith(':')) text.remove(0, 1);
    return text.split(']');
}

void DrawMapText(Picture& pic, bool usePicSize) {
    if (!display.showCountryNames && !display.showCities) return;
    const double w = usePicSize ? pic.Width() : engine.mapWidth;
    const double h = usePicSize ? pic.Height() : engine.mapHeight;
    const bool placesNames = display.showCities && display.showCityNames &&
                             view.scale >= minCityScale && RecordAt(atlas.cities, 1);
    measures.Trim();
    TextSurface surface(pic, placesNames);
    surface.SetForeColor(atlasValues.labelColor);
    surface.SetTextFont(QStringLiteral("Times"));
    if (display.showCountryNames) DrawPlaceLabels(surface, w, h);
    if (display.showCities) DrawCities(surface, w, h);
}
