/*
 * Records, copies and restores rectangular regions of a Picture. PixelBoxes collects the boxes
 * something drew on, and AddCovering widens real coordinates by a spare pixel. CopyBox,
 * CoveredPixels and Keep clip each box to the picture before they use it. KeptPixels stores the
 * clipped boxes and their pixels in one flat vector, so Differs and PutBack must walk it in the
 * order Keep filled it.
 */
#include "engine/pixelboxes.h"

#include "engine/pixellines.h"
#include "platform/picture.h"

#include <algorithm>
#include <cmath>

namespace {

// Clamps each corner into 0..width-1 and 0..height-1. A box wholly off the picture comes out with
// x1 > x2 or y1 > y2, and every caller treats that as empty.
PixelBox Clipped(const PixelBox& box, qint64 width, qint64 height) {
    return {std::max<qint64>(box.x1, 0), std::max<qint64>(box.y1, 0), std::min(box.x2, width - 1),
            std::min(box.y2, height - 1)};
}

}  // namespace

void PixelBoxes::AddCovering(double x1, double y1, double x2, double y2) {
    // Floor and ceil take in every pixel that a truncated or rounded point can reach, and the
    // minus and plus one add the spare pixel: x1 3.7 and x2 5.2 give pixels 2 through 7.
    if (std::isnan(x1) || std::isnan(y1) || std::isnan(x2) || std::isnan(y2)) return AddAll();
    Add({TruncatePixel(std::floor(x1)) - 1, TruncatePixel(std::floor(y1)) - 1,
         TruncatePixel(std::ceil(x2)) + 1, TruncatePixel(std::ceil(y2)) + 1});
}

void CopyBox(const Picture& from, Picture& to, const PixelBox& box) {
    const PixelBox r =
        Clipped(box, std::min(from.Width(), to.Width()), std::min(from.Height(), to.Height()));
    if (r.x1 > r.x2) return;
    const QImage& source = from.Image();
    QRgb* const rows = to.PixelRows();
    const qsizetype stride = to.RowStride();
    for (qint64 y = r.y1; y <= r.y2; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(source.constScanLine(int(y)));
        std::copy(row + r.x1, row + r.x2 + 1, rows + y * stride + r.x1);
    }
}

qint64 CoveredPixels(const PixelBoxes& boxes, qint64 width, qint64 height) {
    if (boxes.All()) return width * height;
    qint64 sum = 0;
    for (const PixelBox& box : boxes.Boxes()) {
        const PixelBox r = Clipped(box, width, height);
        if (r.x1 <= r.x2 && r.y1 <= r.y2) sum += (r.x2 - r.x1 + 1) * (r.y2 - r.y1 + 1);
    }
    return sum;
}

void KeptPixels::Keep(const Picture& picture, const PixelBox& box) {
    const PixelBox r = Clipped(box, picture.Width(), picture.Height());
    if (r.x1 > r.x2 || r.y1 > r.y2) return;
    boxes.push_back(r);
    const QImage& image = picture.Image();
    for (qint64 y = r.y1; y <= r.y2; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(int(y)));
        pixels.insert(pixels.end(), row + r.x1, row + r.x2 + 1);
    }
}

KeptPixels KeptPixels::Again(const Picture& picture) const {
    KeptPixels now;
    for (const PixelBox& box : boxes)
        now.Keep(picture, box);
    return now;
}

bool KeptPixels::Differs(const Picture& picture) const {
    const KeptPixels now = Again(picture);
    return now.boxes.size() != boxes.size() || now.pixels != pixels;
}

void KeptPixels::PutBack(Picture& picture) const {
    QRgb* const rows = picture.PixelRows();
    const qsizetype stride = picture.RowStride();
    auto from = pixels.begin();
    for (const PixelBox& box : boxes) {
        const auto width = std::ptrdiff_t(box.x2 - box.x1 + 1);
        // Kept from this picture: only one made smaller since lacks a box.
        const bool inside = box.x2 < picture.Width() && box.y2 < picture.Height();
        // The kept pixels are passed over even when the box is not written, so each later box
        // still reads its own pixels.
        for (qint64 y = box.y1; y <= box.y2; ++y, from += width)
            if (inside) std::copy(from, from + width, rows + y * stride + box.x1);
    }
}
