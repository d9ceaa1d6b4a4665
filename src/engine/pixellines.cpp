#include "engine/pixellines.h"

#include "data/atlasvalues.h"
#include "platform/picture.h"

#include <algorithm>
#include <cmath>

namespace {

// Far beyond any picture, yet small enough that spans and products stay exact in 64 bits.
constexpr double pixelLimit = 1099511627776.0;  // 2^40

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

qint64 TruncatePixel(double v) {
    if (!(v > -pixelLimit)) return v != v ? 0 : -qint64(pixelLimit);  // NaN gives 0
    if (!(v < pixelLimit)) return qint64(pixelLimit);
    return qint64(v);
}

void DrawLinePixels(Picture& pic, qint64 x1, qint64 y1, qint64 x2, qint64 y2, Color c) {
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
    ClipSamples(x1, dx, n, pic.Width(), lo, hi);
    ClipSamples(y1, dy, n, pic.Height(), lo, hi);
    lo = std::max<qint64>(lo, 0);
    hi = std::min(hi, n);
    const double fdx = double(dx);
    const double fdy = double(dy);
    const double fn = double(n);
    qint64 lastX = -1;
    qint64 lastY = -1;
    for (qint64 i = lo; i <= hi; ++i) {
        // i * d / n, not (i / n) * d: the latter gives 26.999... for 27 of 99 and leaves a hole
        // in the line that a fill leaks through.
        const auto x = qint64(double(x1) + double(i) * fdx / fn);
        const auto y = qint64(double(y1) + double(i) * fdy / fn);
        if (x == lastX && y == lastY) continue;  // neighbouring samples of a long line coincide
        lastX = x;
        lastY = y;
        if (x >= 0 && y >= 0 && x < pic.Width() && y < pic.Height()) pic.SetPixel(int(x), int(y), c);
    }
}

bool TouchesLine(const Picture& pic, qint64 ax, qint64 ay, qint64 bx, qint64 by) {
    for (int i = 5; i <= 10; ++i) {
        const double t = i / 10.0;
        const qint64 px = TruncatePixel(t * double(ax) + (1 - t) * double(bx));
        const qint64 py = TruncatePixel(t * double(ay) + (1 - t) * double(by));
        if (px < 0 || py < 0 || px >= pic.Width() || py >= pic.Height()) continue;
        const Color c = pic.GetPixel(int(px), int(py));
        if (c == atlasValues.borderColor || c == atlasValues.seaColor ||
            c == atlasValues.coastColor || c == atlasValues.riverColor)
            return true;
    }
    return false;
}
