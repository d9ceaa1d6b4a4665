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

// The painter's place for a glyph within a pixel across, from the fraction of the pixel in 64ths:
// with a 64th added, in quarters (the last 64th goes to the next pixel's first quarter, 4).
constexpr int PlaceInPixel(int fraction) {
    return (fraction + 1) >> 4;
}
// The first and the last fraction of a place.
constexpr int FirstFraction(int place) {
    int fraction = 0;
    while (fraction < 63 && PlaceInPixel(fraction) < place)
        ++fraction;
    return fraction;
}
constexpr int LastFraction(int place) {
    int fraction = 63;
    while (fraction > 0 && PlaceInPixel(fraction) > place)
        --fraction;
    return fraction;
}
static_assert(PlaceInPixel(14) == 0 && PlaceInPixel(15) == 1 && PlaceInPixel(63) == 4);
static_assert(FirstFraction(1) == 15 && LastFraction(3) == 62 && FirstFraction(4) == 63);

// Varied in every byte, the alpha too: a shadow's clear pixels have none.
QRgb CheckBackground(int x, int y) {
    return quint32(x) * 0x9E2B6D3Fu + quint32(y) * 0x611D0F95u;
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
    const int fraction = x64 & 63;
    const std::size_t slot =
        std::size_t(glyph) * placesInPixel + std::size_t(PlaceInPixel(fraction));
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

    // One picture, one painter: the glyph in white on black for its coverage, then in a colour
    // over a varied background at the first and the last place within a pixel that share the
    // mask, each in a panel of its own.
    const int place = PlaceInPixel(fraction);
    const int checks[] = {FirstFraction(place), LastFraction(place)};
    QImage panels(3 * w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(panels.scanLine(y));
        std::fill(row, row + w, 0xFF000000u);
        for (int x = 0; x < w; ++x)
            row[w + x] = row[2 * w + x] = CheckBackground(x, y);
    }
    {
        QGlyphRun run;
        run.setRawFont(font);
        run.setGlyphIndexes({glyph});
        run.setPositions({QPointF()});
        QPainter painter(&panels);
        painter.setRenderHint(QPainter::TextAntialiasing, antialias);
        painter.setPen(QColor::fromRgb(0xFFFFFFu));
        painter.drawGlyphRun(QPointF(originX + fraction / 64.0, originY), run);
        painter.setPen(QColor::fromRgb(checkColour));
        for (int k = 0; k < 2; ++k)
            painter.drawGlyphRun(QPointF((k + 1) * w + originX + checks[k] / 64.0, originY), run);
    }

    // Each pixel's grey is its coverage.
    int x1 = w, y1 = h, x2 = -1, y2 = -1;
    for (int y = 0; y < h; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(panels.constScanLine(y));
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
            const QRgb* row = reinterpret_cast<const QRgb*>(panels.constScanLine(y1 + y)) + x1;
            for (int x = 0; x < mask.width; ++x)
                mask.coverage[std::size_t(y) * std::size_t(mask.stride) + std::size_t(x)] =
                    uchar(row[x] & 0xFF);
        }
    }

    // The painter's pixels are the mask's blend, or the painter blends otherwise here (a gamma
    // step, coloured glyphs, other places within a pixel) and keeps the text.
    std::vector<QRgb> blended(std::size_t(w) * std::size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            blended[std::size_t(y) * std::size_t(w) + std::size_t(x)] = CheckBackground(x, y);
    Blend(mask, originX + mask.left, originY + mask.top, checkColour, blended.data(), w, w, h);
    for (int y = 0; y < h; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(panels.constScanLine(y));
        const QRgb* want = blended.data() + std::size_t(y) * std::size_t(w);
        for (int k = 1; k <= 2; ++k)
            if (std::memcmp(row + k * w, want, std::size_t(w) * sizeof(QRgb)) != 0) return entry;
    }
    entry.usable = true;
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
