#include "data/colourloader.h"

#include "data/atlastables.h"
#include "data/atlasvalues.h"
#include "data/filestore.h"
#include "data/parseint.h"
#include "platform/randomgenerator.h"

#include <QByteArrayList>

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

namespace {

constexpr int grayPassLimit = 6;
constexpr qint64 jitterRange = 3;
constexpr int paleCentre = 232;

struct RgbValues {
    qint64 red = 0;
    qint64 green = 0;
    qint64 blue = 0;
};

qint64 Channel(qint64 c) {
    return std::clamp<qint64>(c, 0, 255);
}

Color Rgb(qint64 red, qint64 green, qint64 blue) {
    return Color(Channel(red) << 16 | Channel(green) << 8 | Channel(blue));
}

qint64 Red(Color c) {
    return (c >> 16) & 0xFF;
}
qint64 Green(Color c) {
    return (c >> 8) & 0xFF;
}
qint64 Blue(Color c) {
    return c & 0xFF;
}

// A number from -3 to 3 from the application's generator. Without one the start-up ran out of
// order: an error, not a silent private generator.
qint64 Jitter() {
    if (!atlasValues.rng) throw std::logic_error("no random generator before the colour table");
    return atlasValues.rng->InRange(-jitterRange, jitterRange);
}

qint64 GammaCorrected(qint64 c, double gamma) {
    return qint64(255.0 * std::pow(double(Channel(c)) / 255.0, 1.0 / gamma));
}

// The numbers of one line of the colour table, or nothing when the line ends the table.
std::optional<RgbValues> ReadColourLine(QByteArray line) {
    if (!line.contains(',')) return std::nullopt;
    const qsizetype colon = line.indexOf(':');
    if (colon >= 0) line.remove(0, colon + 1);
    const QByteArrayList fields = line.split(',');
    auto field = [&](int i) { return i < fields.size() ? Channel(ParseInt(fields[i])) : 0; };
    return RgbValues{field(0), field(1), field(2)};
}

Color GrayVariant(const RgbValues& c) {
    const qint64 average = (c.red + c.green + c.blue) / 3;
    const qint64 r = average + Jitter();
    const qint64 g = r + Jitter();  // green and blue vary around red, not around the average
    const qint64 b = r + Jitter();
    return MakeColor(r, g, b);  // clamps each channel first
}

// Moves a colour by a random step in each channel, without a second gamma correction.
Color Jittered(Color c) {
    const qint64 r = Red(c) + Jitter();
    const qint64 g = Green(c) + Jitter();
    const qint64 b = Blue(c) + Jitter();
    return Rgb(r, g, b);
}

// One pass over every pair; true when it found a duplicate. A jitter may leave the value as it
// was, so a pass that found one is followed by another.
bool SpreadGrayPass() {
    // Walked by pointer: the indices are the loop's own, and a checked access per comparison made
    // this pass the dearest part of loading the colours.
    Color* const gray = atlas.paletteGray.begin();
    bool found = false;
    for (qint64 a = 1; a < paletteSize; ++a) {
        for (qint64 b = a + 1; b <= paletteSize; ++b) {
            if (gray[b] == whiteColor || gray[b] != gray[a]) continue;
            gray[b] = Jittered(gray[b]);
            found = true;
        }
    }
    return found;
}

}  // namespace

Color MakeColor(qint64 red, qint64 green, qint64 blue) {
    const double gamma = atlasValues.gamma;
    if (std::abs(gamma - 1.0) > 0.001) {
        red = GammaCorrected(red, gamma);
        green = GammaCorrected(green, gamma);
        blue = GammaCorrected(blue, gamma);
    }
    return Rgb(red, green, blue);
}

void SelectRoleColors() {
    AtlasValues& v = atlasValues;
    const bool gray = v.colorScheme > 0;
    v.seaColor = gray ? v.seaColorGray : v.seaColorRGB;
    v.lakeColor = gray ? v.lakeColorGray : v.lakeColorRGB;
    v.coastColor = gray ? v.coastColorGray : v.coastColorRGB;
    v.riverColor = gray ? v.riverColorGray : v.riverColorRGB;
    v.borderColor = gray ? v.borderColorGray : v.borderColorRGB;
}

void MakeRoleColors() {
    AtlasValues& v = atlasValues;
    v.seaColorRGB = MakeColor(48, 112, 160);
    v.seaColorGray = MakeColor(187, 187, 192);
    v.lakeColorRGB = MakeColor(92, 128, 186);
    v.lakeColorGray = MakeColor(212, 212, 214);
    v.coastColorRGB = MakeColor(32, 64, 128);
    v.coastColorGray = MakeColor(92, 92, 93);
    v.riverColorRGB = MakeColor(32, 80, 160);
    v.riverColorGray = MakeColor(92, 92, 93);
    v.borderColorRGB = 0x000000;
    v.borderColorGray = 0x000000;
}

void ReadColourTable() {
    OpenData("clrs.txt");
    bool textEnded = false;
    for (qint64 l = 1; l <= paletteSize; ++l) {
        atlas.paletteRGB[l] = whiteColor;
        atlas.paletteGray[l] = whiteColor;
        // The table ends with the text too, rather than reading it again from its first line.
        if (textEnded) break;
        const std::optional<RgbValues> c = ReadColourLine(ReadLine());
        textEnded = AtEnd();
        if (!c) break;
        atlas.paletteRGB[l] = MakeColor(c->red, c->green, c->blue);
        if (c->red == 255 && c->green == 255 && c->blue == 255) continue;
        atlas.paletteGray[l] = GrayVariant(*c);
    }
    CloseData();
}

void SpreadGrayPalette() {
    for (int pass = 0; pass < grayPassLimit; ++pass) {
        if (!SpreadGrayPass()) return;
    }
}

void MakePalePalette() {
    qint64 k = 1;
    for (int i = -3; i <= 3; ++i) {
        for (int j = -3; j <= 3; ++j) {
            for (int m = -3; m <= 3; ++m) {
                if (k > paletteSize) return;
                atlas.palettePale[k++] = Rgb(paleCentre + i, paleCentre + j, paleCentre + m);
            }
        }
    }
}

void SelectActivePalette() {
    const int scheme = atlasValues.colorScheme;
    for (qint64 l = 1; l <= paletteSize; ++l) {
        Color c = atlas.paletteRGB[l];
        if (scheme == 1 || scheme == 2) c = atlas.paletteGray[l];
        if (scheme == 3 || scheme == 4) c = atlas.palettePale[l];
        if (scheme == 5) {
            const EUmemtype* member = RecordAt(atlas.euMembers, l);
            c = member && member->status ? atlas.paletteRGB[l] : atlas.palettePale[l];
        }
        atlas.palette[l] = c;
    }
}

void LoadColours() {
    MakeRoleColors();
    SelectRoleColors();
    ReadColourTable();
    SpreadGrayPalette();
    MakePalePalette();
    SelectActivePalette();
    atlasValues.landColor = atlas.palette[7];
    atlasValues.labelColor = 0x000000;
    atlasValues.labelDark = MakeColor(32, 32, 32);
}
