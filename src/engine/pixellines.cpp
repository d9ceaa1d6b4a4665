#include "engine/pixellines.h"

#include "data/atlasvalues.h"
#include "platform/picture.h"

#include <algorithm>
#include <cmath>

namespace {

// The samples v0 + i * d / n of one coordinate, from a first i on, each truncated toward zero.
// Kept as a whole part and a remainder in n-ths, so that no sample is divided or rounded: the
// quotient (i / n) * d would give 26.999... for 27 of 99 and leave a hole that a fill leaks
// through.
class SampleWalk {
public:
    SampleWalk(qint64 v0, qint64 d, qint64 n, qint64 i)
        : v0(v0), d(d), n(n), whole(i == 0 ? 0 : i * d / n), rest(i == 0 ? 0 : i * d % n) {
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

}  // namespace

PixelCanvas::PixelCanvas(Picture& pic)
    : PixelGrid<QRgb>{pic.PixelRows(), pic.RowStride(), pic.Width(), pic.Height()} {}

void DrawLinePixels(Picture& pic, qint64 x1, qint64 y1, qint64 x2, qint64 y2, Color c) {
    DrawLinePixels(PixelCanvas(pic), x1, y1, x2, y2, c);
}

void DrawLinePixels(const PixelCanvas& canvas, qint64 x1, qint64 y1, qint64 x2, qint64 y2,
                    Color c) {
    SetLinePixels<QRgb>(canvas, x1, y1, x2, y2, 0xFF000000u | (c & colorMask));
}

template <typename Pixel>
void SetLinePixels(const PixelGrid<Pixel>& grid, qint64 x1, qint64 y1, qint64 x2, qint64 y2,
                   Pixel value) {
    const auto limit = qint64(pixelLimit);
    x1 = std::clamp(x1, -limit, limit);
    y1 = std::clamp(y1, -limit, limit);
    x2 = std::clamp(x2, -limit, limit);
    y2 = std::clamp(y2, -limit, limit);
    const qint64 w = grid.width;
    const qint64 h = grid.height;
    const qint64 dx = x2 - x1;
    const qint64 dy = y2 - y1;
    const qint64 n = qint64(double(std::max(std::abs(dx), std::abs(dy))) * 1.01);
    const bool inside = std::min(x1, x2) >= 0 && std::max(x1, x2) < w && std::min(y1, y2) >= 0 &&
                        std::max(y1, y2) < h;
    if (inside) {
        // Every sample lies between the ends: no test per pixel, and the walk moves a pointer.
        Pixel* p = grid.bits + y1 * grid.stride + x1;
        *p = value;
        qint64 rx = 0, ry = 0;
        for (qint64 i = 1; i <= n; ++i) {
            rx += dx;
            if (rx >= n) {
                rx -= n;
                ++p;
            } else if (rx < 0) {
                rx += n;
                --p;
            }
            ry += dy;
            if (ry >= n) {
                ry -= n;
                p += grid.stride;
            } else if (ry < 0) {
                ry += n;
                p -= grid.stride;
            }
            *p = value;
        }
        return;
    }
    auto set = [&](qint64 x, qint64 y) {
        if (x >= 0 && y >= 0 && x < w && y < h) grid.bits[y * grid.stride + x] = value;
    };
    if (n == 0) return set(x1, y1);
    // Only the samples that can land on the picture are visited: a long line far off costs nothing.
    qint64 lo = 0;
    qint64 hi = n;
    ClipSamples(x1, dx, n, w, lo, hi);
    ClipSamples(y1, dy, n, h, lo, hi);
    lo = std::max<qint64>(lo, 0);
    hi = std::min(hi, n);
    SampleWalk xs(x1, dx, n, lo);
    SampleWalk ys(y1, dy, n, lo);
    for (qint64 i = lo; i <= hi; ++i, xs.Next(), ys.Next())
        set(xs.Value(), ys.Value());
}

template void SetLinePixels<QRgb>(const PixelGrid<QRgb>&, qint64, qint64, qint64, qint64, QRgb);
template void SetLinePixels<quint8>(const PixelGrid<quint8>&, qint64, qint64, qint64, qint64,
                                    quint8);

bool IsLineColor(Color c) {
    return c == atlasValues.borderColor || c == atlasValues.seaColor ||
           c == atlasValues.coastColor || c == atlasValues.riverColor;
}

bool TouchesLine(const Picture& pic, qint64 ax, qint64 ay, qint64 bx, qint64 by) {
    return TouchesLineWhere(pic.Width(), pic.Height(), ax, ay, bx, by, [&](qint64 x, qint64 y) {
        return IsLineColor(pic.GetPixel(int(x), int(y)));
    });
}
