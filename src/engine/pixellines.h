#pragma once

#include "platform/color.h"

#include <QRgb>
#include <QtGlobal>

class Picture;

// Far beyond any picture, yet small enough that a sample index times a span fits in 64 bits.
inline constexpr double pixelLimit = 1073741824.0;  // 2^30

// A real pixel coordinate as a whole pixel, truncated toward zero. Values far beyond any picture
// are clamped first, so that damaged geometry cannot overflow the conversion. Inline: every
// point of every line goes through it.
inline qint64 TruncatePixel(double v) {
    if (!(v > -pixelLimit)) return v != v ? 0 : -qint64(pixelLimit);  // NaN gives 0
    if (!(v < pixelLimit)) return qint64(pixelLimit);
    return qint64(v);
}

// A picture's pixels and size, taken once for a run of lines.
template <typename Pixel>
struct PixelGrid {
    Pixel* bits;
    qsizetype stride;  // pixels from one row to the next
    qint64 width;
    qint64 height;
};

struct PixelCanvas : PixelGrid<QRgb> {
    explicit PixelCanvas(Picture& pic);
};

// Sets the pixels of the straight line from (x1, y1) to (x2, y2), both ends included, to value.
// Its diagonal steps touch only at corners, so that a 4-connected fill stays on one side. Pixels
// off the picture are skipped. Made for QRgb and quint8 pixels.
template <typename Pixel>
void SetLinePixels(const PixelGrid<Pixel>& grid, qint64 x1, qint64 y1, qint64 x2, qint64 y2,
                   Pixel value);

// The same in colour c on a 32-bit picture.
void DrawLinePixels(const PixelCanvas& canvas, qint64 x1, qint64 y1, qint64 x2, qint64 y2, Color c);
void DrawLinePixels(Picture& pic, qint64 x1, qint64 y1, qint64 x2, qint64 y2, Color c);

// Whether c is a line colour: border, sea, coast or river as the colour roles stand now. Lakes,
// land and areas are not.
bool IsLineColor(Color c);

// True when lineAt(x, y) holds for one of six samples of the half of the segment next to
// (ax, ay), from its midpoint to (ax, ay) itself, that lies within width by height.
template <typename LineAt>
bool TouchesLineWhere(qint64 width, qint64 height, qint64 ax, qint64 ay, qint64 bx, qint64 by,
                      const LineAt& lineAt) {
    for (int i = 5; i <= 10; ++i) {
        const double t = i / 10.0;
        const qint64 px = TruncatePixel(t * double(ax) + (1 - t) * double(bx));
        const qint64 py = TruncatePixel(t * double(ay) + (1 - t) * double(by));
        if (px < 0 || py < 0 || px >= width || py >= height) continue;
        if (lineAt(px, py)) return true;
    }
    return false;
}

// True when a line colour lies on one of six samples of the half of the segment next to (ax, ay),
// from its midpoint to (ax, ay) itself.
bool TouchesLine(const Picture& pic, qint64 ax, qint64 ay, qint64 bx, qint64 by);
