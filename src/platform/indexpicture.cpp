#include "platform/indexpicture.h"

#include "platform/picture.h"
#include "platform/spanfill.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

// The row searches of the span fill over bytes, sixteen at a time where the processor allows it.
class IndexRows {
public:
    explicit IndexRows(quint8 target) : target(target) {
#ifdef __SSE2__
        pattern = _mm_set1_epi8(char(target));
#endif
    }

    bool Matches(const quint8* row, int x) const {
        return row[x] == target;
    }

    int FirstOtherRight(const quint8* row, int from, int end) const {
        int x = from;
#ifdef __SSE2__
        for (; x + 16 <= end; x += 16) {
            const unsigned bits = MatchBits(row, x);
            if (bits != 0xFFFF) return x + std::countr_one(bits);
        }
#endif
        while (x < end && row[x] == target)
            ++x;
        return x;
    }

    int FirstMatchRight(const quint8* row, int from, int end) const {
        int x = from;
#ifdef __SSE2__
        for (; x + 16 <= end; x += 16) {
            const unsigned bits = MatchBits(row, x);
            if (bits != 0) return x + std::countr_zero(bits);
        }
#endif
        while (x < end && row[x] != target)
            ++x;
        return x < end ? x : end;
    }

    int FirstOtherLeft(const quint8* row, int from) const {
        int x = from;
#ifdef __SSE2__
        for (; x >= 15; x -= 16) {
            const unsigned bits = MatchBits(row, x - 15);
            if (bits != 0xFFFF) return x - std::countl_one(bits << 16);
        }
#endif
        while (x >= 0 && row[x] == target)
            --x;
        return x;
    }

private:
#ifdef __SSE2__
    unsigned MatchBits(const quint8* row, int x) const {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
        return unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(pixels, pattern)));
    }
    __m128i pattern;
#endif
    quint8 target;
};

#ifdef __SSE2__
// The sixteen colours of sixteen bytes, four to a vector: one pass for each distinct byte, so that
// a group of one or two colours, the most of a map, costs a few steps.
void ColoursOf(const quint8* from, const std::array<QRgb, 256>& colours, __m128i c[4]) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    c[0] = c[1] = c[2] = c[3] = _mm_setzero_si128();
    unsigned left = 0xFFFF;
    do {
        const quint8 value = from[std::countr_zero(left)];
        const __m128i same = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(char(value)));
        const __m128i colour = _mm_set1_epi32(int(colours[value]));
        const __m128i low = _mm_unpacklo_epi8(same, same);
        const __m128i high = _mm_unpackhi_epi8(same, same);
        c[0] = _mm_or_si128(c[0], _mm_and_si128(_mm_unpacklo_epi16(low, low), colour));
        c[1] = _mm_or_si128(c[1], _mm_and_si128(_mm_unpackhi_epi16(low, low), colour));
        c[2] = _mm_or_si128(c[2], _mm_and_si128(_mm_unpacklo_epi16(high, high), colour));
        c[3] = _mm_or_si128(c[3], _mm_and_si128(_mm_unpackhi_epi16(high, high), colour));
        left &= ~unsigned(_mm_movemask_epi8(same));
    } while (left != 0);
}
#endif

// One row into count target rows. Sixty-four equal bytes, common on a map, are one colour.
template <int count>
void ExpandRow(const quint8* from, int width, QRgb* const* to,
               const std::array<QRgb, 256>& colours) {
    int x = 0;
#ifdef __SSE2__
    for (; x + 64 <= width; x += 64) {
        const __m128i* in = reinterpret_cast<const __m128i*>(from + x);
        const __m128i first = _mm_set1_epi8(char(from[x]));
        const __m128i same =
            _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi8(_mm_loadu_si128(in), first),
                                        _mm_cmpeq_epi8(_mm_loadu_si128(in + 1), first)),
                          _mm_and_si128(_mm_cmpeq_epi8(_mm_loadu_si128(in + 2), first),
                                        _mm_cmpeq_epi8(_mm_loadu_si128(in + 3), first)));
        if (_mm_movemask_epi8(same) == 0xFFFF) {
            const __m128i c = _mm_set1_epi32(int(colours[from[x]]));
            for (int t = 0; t < count; ++t) {
                auto* out = reinterpret_cast<__m128i*>(to[t] + x);
                for (int k = 0; k < 16; ++k)
                    _mm_storeu_si128(out + k, c);
            }
            continue;
        }
        for (int part = 0; part < 64; part += 16) {
            __m128i c[4];
            ColoursOf(from + x + part, colours, c);
            for (int t = 0; t < count; ++t) {
                auto* out = reinterpret_cast<__m128i*>(to[t] + x + part);
                for (int k = 0; k < 4; ++k)
                    _mm_storeu_si128(out + k, c[k]);
            }
        }
    }
    for (; x + 16 <= width; x += 16) {
        __m128i c[4];
        ColoursOf(from + x, colours, c);
        for (int t = 0; t < count; ++t) {
            auto* out = reinterpret_cast<__m128i*>(to[t] + x);
            for (int k = 0; k < 4; ++k)
                _mm_storeu_si128(out + k, c[k]);
        }
    }
#endif
    for (; x < width; ++x) {
        const QRgb c = colours[from[x]];
        for (int t = 0; t < count; ++t)
            to[t][x] = c;
    }
}

}  // namespace

IndexPicture::IndexPicture(int width, int height)
    : width(std::max(width, 0)),
      height(std::max(height, 0)),
      pixels(std::make_unique_for_overwrite<quint8[]>(std::size_t(this->width) *
                                                      std::size_t(this->height))) {}

void IndexPicture::Fill(quint8 value) {
    std::memset(pixels.get(), value, std::size_t(width) * std::size_t(height));
}

void IndexPicture::CopyFrom(const IndexPicture& source) {
    if (source.width != width || source.height != height) return;
    std::memcpy(pixels.get(), source.pixels.get(), std::size_t(width) * std::size_t(height));
}

void IndexPicture::FloodFill(int x, int y, quint8 value) {
    if (!Inside(x, y)) return;
    const quint8 target = GetPixel(x, y);
    if (target == value) return;
    SpanFill(pixels.get(), RowStride(), width, height, x, y, value, IndexRows(target));
}

void IndexPicture::ExpandInto(std::span<Picture* const> targets,
                              const std::array<QRgb, 256>& colours) const {
    constexpr std::size_t most = 2;
    QRgb* rows[most];
    qsizetype strides[most];
    std::size_t count = 0;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        Picture* t = targets[i];
        if (!t || t->Width() != width || t->Height() != height) continue;
        if (count == most) {  // the rest in a pass of their own
            ExpandInto(targets.subspan(i), colours);
            break;
        }
        rows[count] = t->PixelRows();
        strides[count] = t->RowStride();
        ++count;
    }
    for (int y = 0; y < height && count > 0; ++y) {
        const quint8* from = pixels.get() + qsizetype(y) * width;
        QRgb* to[most];
        for (std::size_t t = 0; t < count; ++t)
            to[t] = rows[t] + qsizetype(y) * strides[t];
        if (count == 1)
            ExpandRow<1>(from, width, to, colours);
        else
            ExpandRow<2>(from, width, to, colours);
    }
#ifdef __SSE2__
    _mm_sfence();  // the streamed writes are seen before any later read
#endif
}
