#include "platform/glyphmasks.h"

#include <QColor>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The painter draws glyphs from masks up to this size in pixels, or what its variable asks for.
constexpr int defaultMaskedSize = 64;
// A glyph's mask is the same for each of these places within a pixel across.
constexpr int placesInPixel = 5;
constexpr quint32 maxGlyph = 0xFFFF;
constexpr int maxLearnSide = 1024;
// Masks kept for all fonts together before the store starts again.
constexpr qsizetype maxStoreBytes = qsizetype(64) << 20;
// The colour and background a learnt mask is checked with.
constexpr QRgb checkColour = 0xFF3C7A1Eu;

// x times a / 255 in each byte, rounded as the painter rounds it.
inline QRgb ByteMul(QRgb x, uint a) {
    quint64 t = ((quint64(x) | (quint64(x) << 24)) & 0x00FF00FF00FF00FFull) * a;
    t = (t + ((t >> 8) & 0x00FF00FF00FF00FFull) + 0x0080008000800080ull) >> 8;
    t &= 0x00FF00FF00FF00FFull;
    return QRgb(t) | QRgb(t >> 24);
}

#ifdef __SSE2__
// ByteMul on two pixels spread to 16 bits a byte.
inline __m128i ByteMul16(__m128i x, __m128i a) {
    __m128i t = _mm_mullo_epi16(x, a);
    t = _mm_add_epi16(t, _mm_srli_epi16(t, 8));
    t = _mm_add_epi16(t, _mm_set1_epi16(0x80));
    return _mm_srli_epi16(t, 8);
}

// Two pixels d, spread to 16 bits a byte, with the pen blended over them at their coverages a.
inline __m128i BlendPair(__m128i d, __m128i pen, __m128i a) {
    const __m128i s = ByteMul16(pen, a);
    __m128i alpha = _mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3));
    alpha = _mm_shufflehi_epi16(alpha, _MM_SHUFFLE(3, 3, 3, 3));
    return _mm_add_epi16(s, ByteMul16(d, _mm_sub_epi16(_mm_set1_epi16(255), alpha)));
}
#endif

// Varied in every byte, the alpha too: a shadow's clear pixels have none.
QRgb CheckBackground(int x, int y) {
    return quint32(x) * 0x9E2B6D3Fu + quint32(y) * 0x611D0F95u;
}

// Whether the two hold the same 32 bits in every pixel (QImage's own comparison skips alpha).
bool SameBits(const QImage& a, const QImage& b) {
    for (int y = 0; y < a.height(); ++y)
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y),
                        std::size_t(a.width()) * sizeof(QRgb)) != 0)
            return false;
    return true;
}

}  // namespace

std::shared_ptr<GlyphMasks> GlyphMasks::Of(const QRawFont& font, bool antialias) {
    static const double maskedSize = [] {
        const int wanted = qEnvironmentVariableIntValue("QT_MAX_CACHED_GLYPH_SIZE");
        return double(wanted != 0 ? wanted : defaultMaskedSize);
    }();
    if (!font.isValid()) return nullptr;
    const double size = font.pixelSize();
    if (!(size * size <= maskedSize * maskedSize)) return nullptr;
    static std::vector<std::shared_ptr<GlyphMasks>> store;
    qsizetype bytes = 0;
    for (const std::shared_ptr<GlyphMasks>& masks : store) {
        if (masks->font == font && masks->antialias == antialias) return masks;
        bytes += masks->bytes;
    }
    if (bytes > maxStoreBytes) store.clear();  // texts keep the masks they hold
    store.push_back(std::make_shared<GlyphMasks>(font, antialias));
    return store.back();
}

const GlyphMasks::Mask* GlyphMasks::Find(quint32 glyph, int x64) {
    if (glyph > maxGlyph) return nullptr;
    // The painter's place for a glyph: the fraction of the pixel, plus a 64th, in quarters.
    const int fraction = x64 & 63;
    const std::size_t slot = std::size_t(glyph) * placesInPixel + std::size_t((fraction + 1) >> 4);
    if (slot >= byGlyph.size()) byGlyph.resize((std::size_t(glyph) + 1) * placesInPixel, nullptr);
    const Entry*& entry = byGlyph[slot];
    if (!entry) {
        entries.push_back(Learn(glyph, fraction));
        entry = &entries.back();
        bytes += qsizetype(sizeof(Entry)) + qsizetype(entry->mask.coverage.size());
    }
    return entry->usable ? &entry->mask : nullptr;
}

GlyphMasks::Entry GlyphMasks::Learn(quint32 glyph, int fraction) const {
    Entry entry;
    // Room for the glyph's box and more, so that any ink it has shows inside a clear edge.
    const double size = std::max(font.pixelSize(), 1.0);
    const double pad = 4 + size / 4;
    const QRectF area = font.boundingRect(glyph)
                            .united(QRectF(-size, -1.5 * size, 3 * size, 2.5 * size))
                            .adjusted(-pad, -pad, pad, pad);
    const int originX = -int(std::floor(area.left()));
    const int originY = -int(std::floor(area.top()));
    const int w = int(std::ceil(area.right())) + originX;
    const int h = int(std::ceil(area.bottom())) + originY;
    if (w > maxLearnSide || h > maxLearnSide) return entry;

    QGlyphRun run;
    run.setRawFont(font);
    run.setGlyphIndexes({glyph});
    run.setPositions({QPointF()});
    const QPointF at(originX + fraction / 64.0, originY);
    auto draw = [&](QImage& image, QRgb pen) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing, antialias);
        painter.setPen(QColor::fromRgb(pen));
        painter.drawGlyphRun(at, run);
    };

    // White on black: each pixel's grey is its coverage.
    QImage white(w, h, QImage::Format_RGB32);
    white.fill(0xFF000000u);
    draw(white, 0xFFFFFFFFu);
    int x1 = w, y1 = h, x2 = -1, y2 = -1;
    for (int y = 0; y < h; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(white.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb p = row[x] & 0xFFFFFFu;
            if (p == 0) continue;
            if (p != (p & 0xFF) * 0x010101u) return entry;  // not a grey: not a plain mask
            if (x == 0 || y == 0 || x == w - 1 || y == h - 1) return entry;  // may reach beyond
            x1 = std::min(x1, x);
            y1 = std::min(y1, y);
            x2 = std::max(x2, x);
            y2 = std::max(y2, y);
        }
    }
    Mask& mask = entry.mask;
    if (x2 >= 0) {
        mask.left = x1 - originX;
        mask.top = y1 - originY;
        mask.width = x2 - x1 + 1;
        mask.height = y2 - y1 + 1;
        mask.stride = (mask.width + 3) & ~3;
        mask.coverage.resize(std::size_t(mask.stride) * std::size_t(mask.height));
        for (int y = 0; y < mask.height; ++y) {
            const QRgb* row = reinterpret_cast<const QRgb*>(white.constScanLine(y1 + y)) + x1;
            for (int x = 0; x < mask.width; ++x)
                mask.coverage[std::size_t(y) * std::size_t(mask.stride) + std::size_t(x)] =
                    uchar(row[x] & 0xFF);
        }
    }

    // The painter's pixels of a colour over a varied background are the mask's blend, or the
    // painter blends otherwise here (a gamma step, coloured glyphs) and keeps the text.
    QImage painted(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(painted.scanLine(y));
        for (int x = 0; x < w; ++x)
            row[x] = CheckBackground(x, y);
    }
    QImage blended = painted.copy();
    draw(painted, checkColour);
    Blend(mask, originX + mask.left, originY + mask.top, checkColour,
          reinterpret_cast<QRgb*>(blended.bits()), blended.bytesPerLine() / qsizetype(sizeof(QRgb)),
          w, h);
    entry.usable = SameBits(painted, blended);
    return entry;
}

void GlyphMasks::Blend(const Mask& mask, int x, int y, QRgb colour, QRgb* rows, qsizetype stride,
                       int width, int height) {
    const int c1 = std::max(0, -x);
    const int c2 = std::min(mask.width, width - x);
    const int r1 = std::max(0, -y);
    const int r2 = std::min(mask.height, height - y);
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    const __m128i pen = _mm_unpacklo_epi8(_mm_set1_epi32(int(colour)), zero);
#endif
    for (int r = r1; r < r2; ++r) {
        const uchar* coverage = mask.coverage.data() + std::size_t(r) * std::size_t(mask.stride);
        QRgb* to = rows + qsizetype(y + r) * stride + x;
        int c = c1;
#ifdef __SSE2__
        // Past its width a row's coverage is 0, which leaves a pixel as it is.
        for (; c < c2 && c + 4 <= mask.stride && c + 4 <= width - x; c += 4) {
            quint32 four;
            std::memcpy(&four, coverage + c, sizeof four);
            if (four == 0) continue;
            __m128i a = _mm_cvtsi32_si128(int(four));
            a = _mm_unpacklo_epi8(a, a);
            a = _mm_unpacklo_epi16(a, a);
            __m128i* at = reinterpret_cast<__m128i*>(to + c);
            const __m128i d = _mm_loadu_si128(at);
            const __m128i low =
                BlendPair(_mm_unpacklo_epi8(d, zero), pen, _mm_unpacklo_epi8(a, zero));
            const __m128i high =
                BlendPair(_mm_unpackhi_epi8(d, zero), pen, _mm_unpackhi_epi8(a, zero));
            _mm_storeu_si128(at, _mm_packus_epi16(low, high));
        }
#endif
        for (; c < c2; ++c) {
            // Coverage 0 and 255 come out as the painter's own cases: the pixel kept, the colour.
            const QRgb s = ByteMul(colour, coverage[c]);
            to[c] = s + ByteMul(to[c], 255 - (s >> 24));
        }
    }
}
