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
    : bits(pic.PixelRows()), stride(pic.RowStride()), width(pic.Width()), height(pic.Height()) {}

void DrawLinePixels(Picture& pic, qint64 x1, qint64 y1, qint64 x2, qint64 y2, Color c) {
    DrawLinePixels(PixelCanvas(pic), x1, y1, x2, y2, c);
}

void DrawLinePixels(const PixelCanvas& canvas, qint64 x1, qint64 y1, qint64 x2, qint64 y2,
                    Color c) {
    const auto limit = qint64(pixelLimit);
    x1 = std::clamp(x1, -limit, limit);
    y1 = std::clamp(y1, -limit, limit);
    x2 = std::clamp(x2, -limit, limit);
    y2 = std::clamp(y2, -limit, limit);
    const qint64 w = canvas.width;
    const qint64 h = canvas.height;
    const QRgb value = 0xFF000000u | (c & colorMask);
    auto set = [&](qint64 x, qint64 y) {
        if (x >= 0 && y >= 0 && x < w && y < h) canvas.bits[y * canvas.stride + x] = value;
    };
    const qint64 dx = x2 - x1;
    const qint64 dy = y2 - y1;
    const qint64 n = qint64(double(std::max(std::abs(dx), std::abs(dy))) * 1.01);
    if (n == 0) return set(x1, y1);
    // Only the samples that can land on the picture are visited: a long line far off costs nothing.
    qint64 lo = 0;
    qint64 hi = n;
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
    for (qint64 i = lo; i <= hi; ++i, xs.Next(), ys.Next())
        set(xs.Value(), ys.Value());
}

bool IsLineColor(Color c) {
    return c == atlasValues.borderColor || c == atlasValues.seaColor ||
           c == atlasValues.coastColor || c == atlasValues.riverColor;
}

bool TouchesLine(const Picture& pic, qint64 ax, qint64 ay, qint64 bx, qint64 by) {
    for (int i = 5; i <= 10; ++i) {
        const double t = i / 10.0;
        const qint64 px = TruncatePixel(t * double(ax) + (1 - t) * double(bx));
        const qint64 py = TruncatePixel(t * double(ay) + (1 - t) * double(by));
        if (px < 0 || py < 0 || px >= pic.Width() || py >= pic.Height()) continue;
        if (IsLineColor(pic.GetPixel(int(px), int(py)))) return true;
    }
    return false;
}
