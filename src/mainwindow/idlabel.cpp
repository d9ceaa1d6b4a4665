/*
 * Names what a press on the map shows. IdentifyAt reads the mapCache pixel and maps a non-sea
 * colour through its palette index to a polity's click-name record. It then looks up the city and
 * the smallest place at the rounded map point and joins them in IdLabelText. IdLabelPlace keeps
 * the label within the view, and FadeLabelPixels blends it into the map step by step.
 */
#include "mainwindow/idlabel.h"

#include "data/atlastables.h"
#include "data/atlasvalues.h"
#include "data/viewstate.h"
#include "engine/clickname.h"
#include "engine/enginestate.h"
#include "engine/viewtransform.h"
#include "platform/picture.h"

#include <cmath>

namespace {

constexpr double cityReach = 25.0;        // city distance sum in map units, exclusive
constexpr double placeAreaLimit = 1.0e9;  // a box this large never wins
constexpr int pictureOffset = 20;         // view pixel to picture pixel
constexpr int canvasTop = 54;             // the map view's top in window coordinates
constexpr int labelLeftMin = 21;
constexpr int labelTopMin = 55;
constexpr int pictureFromWindowY = 34;  // window y to mapPicture y

// The colour of mapCache at a picture pixel; none outside the picture.
std::optional<Color> CacheColour(double px, double py) {
    const Picture* cache = engine.mapCache.get();
    if (!cache) return std::nullopt;
    // Written negated so that a NaN coordinate is refused too; coordinates are truncated to whole
    // pixels.
    if (!(px >= 0 && py >= 0 && px < cache->Width() && py < cache->Height())) return std::nullopt;
    return cache->GetPixel(int(px), int(py));
}

qint64 PaletteIndexOf(Color c) {
    for (qint64 k = 1; k <= paletteSize; ++k)
        if (atlas.palette[k] == c) return k;
    return 0;
}

QByteArray PlaceAt(double mx, double my, Color c) {
    double best = placeAreaLimit;
    QByteArray name;
    for (qint64 i = 1; i <= atlas.places.upperBound && atlas.places[i]; ++i) {
        const placetype& p = *atlas.places[i];
        if (!p.active || !(p.x1 < mx && mx < p.x2 && p.y1 < my && my < p.y2)) continue;
        // A seed off the picture cannot show the clicked colour: the place does not qualify.
        const std::optional<Color> seed =
            CacheColour(std::trunc(MapToScreenRotX(p.xseed, p.yseed)),
                        std::trunc(MapToScreenRotY(p.xseed, p.yseed)));
        if (seed != c) continue;
        const double area = (p.y2 - p.y1) * (p.x2 - p.x1);
        // Strictly smaller only, so of equal boxes the earlier one is kept.
        if (best > area) {
            best = area;
            name = p.name;
        }
    }
    return name;
}

QByteArray CityAt(double mx, double my) {
    const double dateCode = 10 * view.curDate;
    for (qint64 i = 1; i <= atlas.cities.upperBound && atlas.cities[i]; ++i) {
        const citiestype& c = *atlas.cities[i];
        // The first city in table order within a city-block distance under 25 wins, not the
        // nearest: a city at (100, 200) matches a press at (110, 212), as 10 + 12 = 22.
        if (double(c.date1) <= dateCode && dateCode <= double(c.date2) &&
            std::abs(c.x - mx) + std::abs(c.y - my) < cityReach)
            return c.name;
    }
    return {};
}

qsizetype CharacterCount(const QByteArray& utf8) {
    return QString::fromUtf8(utf8).toUcs4().size();
}

}  // namespace

Identification IdentifyAt(int px, int py) {
    const std::optional<Color> c = CacheColour(px, py);
    if (!c) return {};
    if (*c == atlasValues.seaColor) return {Identification::Kind::Sea, {}};
    const qint64 k = PaletteIndexOf(*c);
    const clicknametype* polity = k ? RecordAt(atlas.clickNames, k) : nullptr;
    if (!polity) return {};
    const double mx = std::round(ScreenToMapX(px));
    const double my = std::round(ScreenToMapY(py));
    return {Identification::Kind::Label,
            IdLabelText(CityAt(mx, my), PlaceAt(mx, my, *c), polity->name, atlas.uiText[1])};
}

QByteArray IdLabelText(QByteArray cityName, const QByteArray& placeName, QByteArray clickName,
                       const QByteArray& clickWord) {
    // Only a final "$" goes: cutting any last byte could split a UTF-8 character.
    if (clickName.endsWith('$')) clickName.chop(1);
    QByteArray text = cityName;
    if (!cityName.isEmpty() && !placeName.isEmpty()) text += ", ";
    // A place's leading "^" goes before the join: behind a city name it would cut the place away.
    text += placeName.startsWith('^') ? placeName.mid(1) : placeName;
    if (!text.isEmpty()) {
        text = ClickNameText(text);
        // The bracketed click name is added unless the text already holds its first four bytes or
        // the name is under two characters. For city "Aa", no place and click name "Bbbb$", if
        // ClickNameText's result lacks "Bbbb", it gains " (" + clickWord + "Bbbb)".
        if (!text.contains(clickName.left(4)) && CharacterCount(clickName) >= 2)
            text += " (" + clickWord + clickName + ")";
    } else {
        text = clickName;
    }
    if (text.startsWith(':')) text.remove(0, 1);
    return text;
}

QPoint IdLabelPlace(int x, int y, int width, int canvasWidth) {
    int left = x + pictureOffset + 2;
    if (left < labelLeftMin) left = labelLeftMin;
    // The right limit comes last, so it wins over labelLeftMin for a label wider than the view.
    // With x = 950, width 100 and a view 959 wide, left goes from 972 to 878.
    if (left + width > canvasWidth + pictureOffset - 1)
        left = canvasWidth + pictureOffset - 1 - width;
    int top = y + canvasTop - 21;
    if (top < labelTopMin) top = labelTopMin;
    return {left, top};
}

void FadeLabelPixels(Picture& label, const Picture& map, int left, int top, int width, int height,
                     int F) {
    // The weights (21 - F) / 20 for the map and (F - 1) / 20 for the label add up to 1. F = 20
    // keeps 95% of the label, F = 1 gives the map pixel, and F = 11 mixes map 0 and label 200 to
    // 100.
    auto mix = [F](int m, int l) { return int((21.0 - F) / 20 * m + (F - 1.0) / 20 * l); };
    for (int i = 0; i < width && i < label.Width(); ++i)
        for (int j = 0; j < height && j < label.Height(); ++j) {
            // Window x equals picture x, as the view's left of 20 cancels the picture's inset of
            // 20, while window y lies 34 beyond picture y.
            const int mx = left + i, my = top + j - pictureFromWindowY;
            const Color m = map.Inside(mx, my) ? map.GetPixel(mx, my) : atlasValues.landColor;
            const Color l = label.GetPixel(i, j);
            const int r = mix(int(m >> 16 & 0xFF), int(l >> 16 & 0xFF));
            const int g = mix(int(m >> 8 & 0xFF), int(l >> 8 & 0xFF));
            const int b = mix(int(m & 0xFF), int(l & 0xFF));
            label.SetPixel(i, j, Color(r << 16 | g << 8 | b));
        }
}
