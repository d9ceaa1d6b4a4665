#include "engine/textlayer.h"

#include "data/atlastables.h"
#include "data/atlasvalues.h"
#include "data/viewstate.h"
#include "engine/enginestate.h"
#include "engine/pixellines.h"
#include "engine/viewtransform.h"
#include "platform/picture.h"

#include <QString>

#include <array>
#include <cmath>
#include <memory>

namespace {

constexpr double maxLabelSize = 36.0;
constexpr double minLabelSize = 8.0;  // labels are drawn from the next size up
constexpr double maxCityNameSize = 12.0;
constexpr double minCityScale = 0.1;
constexpr Color scoreStartColor = 0x010101;
constexpr int emptyScore = 1;  // a candidate over one plain colour
constexpr int worstScore = 256;
constexpr qint64 crossLimit = 1 << 20;

// Draws on the picture and, while city names are placed, also on a copy without antialiasing
// that the clutter score reads, so that smoothing never decides where a name goes.
class TextSurface {
public:
    TextSurface(Picture& pic, bool scored) : pic(pic) {
        if (!scored) return;
        shadow = std::make_unique<Picture>(pic.Width(), pic.Height());
        shadow->DrawPicture(pic, 0, 0);
        shadow->SetTextAntialias(false);
    }

    void SetForeColor(Color c) {
        pic.SetForeColor(c);
        if (shadow) shadow->SetForeColor(c);
    }
    void SetTextFont(const QString& family) {
        pic.SetTextFont(family);
        if (shadow) shadow->SetTextFont(family);
    }
    void SetTextSize(double pixels) {
        pic.SetTextSize(pixels);
        if (shadow) shadow->SetTextSize(pixels);
    }
    void DrawText(const QString& text, double x, double baselineY) {
        pic.DrawText(text, x, baselineY);
        if (shadow) shadow->DrawText(text, x, baselineY);
    }
    // The crosses are short lines near the picture; the bound only keeps damaged values in range.
    void DrawLine(qint64 x1, qint64 y1, qint64 x2, qint64 y2) {
        auto bound = [](qint64 v) { return int(qBound<qint64>(-crossLimit, v, crossLimit)); };
        pic.DrawLine(bound(x1), bound(y1), bound(x2), bound(y2));
        if (shadow) shadow->DrawLine(bound(x1), bound(y1), bound(x2), bound(y2));
    }
    double TextWidth(const QString& text) const { return pic.TextWidth(text); }
    double TextHeight() const { return pic.TextHeight(); }

    // The picture that the clutter score reads.
    const Picture& Scored() const { return shadow ? *shadow : pic; }

private:
    Picture& pic;
    std::unique_ptr<Picture> shadow;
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

// Outside the picture a sample reads black, which counts like a border.
Color Sample(const Picture& pic, double x, double y) {
    const qint64 px = TruncatePixel(x);
    const qint64 py = TruncatePixel(y);
    if (px < 0 || py < 0 || px >= pic.Width() || py >= pic.Height()) return 0;
    return pic.GetPixel(int(px), int(py));
}

// How busy the picture is under a name whose baseline starts at (bx, by).
int ClutterScore(const Picture& pic, double bx, double by, double w, double h) {
    int score = 0;
    Color previous = scoreStartColor;
    const double top = by - 0.7 * h;
    for (double y = top; y <= top + 0.75 * h; y += 4) {
        for (double x = bx; x <= bx + w; x += 2) {
            const Color c = Sample(pic, x, y);
            if (c != previous) ++score;
            if (c == atlasValues.borderColor) ++score;
            if (c == atlasValues.labelDark) ++score;
            previous = c;
        }
    }
    return score;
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
        const NameOffset at = CityNameOffset(surface.Scored(), sx, sy,
                                             std::trunc(surface.TextWidth(name)),
                                             std::trunc(surface.TextHeight()));
        surface.DrawText(name, sx + at.dx, sy + at.dy);
    }
}

}  // namespace

NameOffset CityNameOffset(const Picture& pic, double sx, double sy, double w, double h) {
    const std::array<NameOffset, 4> candidates{{
        {std::trunc(h / 3), std::trunc(h / 3)},         // right of the cross
        {std::trunc(-w / 2), std::trunc(h)},            // below, centred
        {std::trunc(-(w + h / 3)), std::trunc(h / 3)},  // left of the cross
        {std::trunc(-w / 2), std::trunc(-h / 3)},       // above, centred
    }};
    const int first = ClutterScore(pic, sx + candidates[0].dx, sy + candidates[0].dy, w, h);
    if (first == emptyScore) return candidates[0];
    std::size_t choice = 0;
    int best = worstScore;
    for (std::size_t c = 0; c < candidates.size(); ++c) {
        const int score = c == 0 ? first
                                 : ClutterScore(pic, sx + candidates[c].dx, sy + candidates[c].dy,
                                                w, h);
        if (score < best) {  // ties go to the earlier position
            best = score;
            choice = c;
        }
    }
    return candidates[choice];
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
    TextSurface surface(pic, placesNames);
    surface.SetForeColor(atlasValues.labelColor);
    surface.SetTextFont(QStringLiteral("Times"));
    if (display.showCountryNames) DrawPlaceLabels(surface, w, h);
    if (display.showCities) DrawCities(surface, w, h);
}
