/*
 * Holds an 8-bit index picture as packed rows of bytes. It can fill it whole, copy it, flood fill
 * a run of equal bytes through SpanFill with IndexRows as the row search, and expand it to 32-bit
 * Pictures through a 256-entry colour table. Each expansion pass writes up to two targets, so
 * every source row is read once for both. Rows expand with AVX2 when the processor reports it at
 * run time, and with a plain loop otherwise and for the tail.
 */
#include "platform/indexpicture.h"

#include "platform/picture.h"
#include "platform/pixelmemory.h"
#include "platform/spanfill.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

// The row searches of the span fill over bytes, sixteen at a time where the processor allows it.
class IndexRows {
public:
    // The pattern holds the target in all sixteen bytes, so one compare tests sixteen pixels.
    explicit IndexRows(quint8 target) : target(target) {
#ifdef __SSE2__
        pattern = _mm_set1_epi8(char(target));
#endif
    }

    bool Matches(const quint8* row, int x) const {
        return row[x] == target;
    }

    // Returns the first index from from onward whose byte differs from the target, or end when all
    // match.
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

    // Returns the first index holding the target, or end when none does.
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

    // Returns the first index leftward from from whose byte differs, or -1. A block ends at x, and
    // x >= 15 keeps its start at or above 0. Shifting by 16 puts x's bit on top, so countl_one
    // counts matches going left. Example: x = 20, bytes 20 and 19 match, 18 does not, so the
    // result is 18.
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
    // Bit i is set when row[x + i] equals the target.
    unsigned MatchBits(const quint8* row, int x) const {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
        return unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(pixels, pattern)));
    }
    __m128i pattern;
#endif
    quint8 target;
};

// One row into count target rows, a pixel at a time.
template <int count>
void ExpandRowPlain(const quint8* from, int width, QRgb* const* to,
                    const std::array<QRgb, 256>& colours) {
    for (int x = 0; x < width; ++x) {
        const QRgb c = colours[from[x]];
        for (int t = 0; t < count; ++t)
            to[t][x] = c;
    }
}

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define SAECULORA_WIDE_EXPAND 1
// The same thirty-two pixels at a time: a group of equal bytes, the most of a map, as one colour,
// any other group looked up eight at a time.
template <int count>
__attribute__((target("avx2"))) void ExpandRowWide(const quint8* from, int width, QRgb* const* to,
                                                   const std::array<QRgb, 256>& colours) {
    const int* table = reinterpret_cast<const int*>(colours.data());
    int x = 0;
    // Takes thirty-two bytes at a time; any remainder under 32 goes to the plain loop.
    for (; x + 32 <= width; x += 32) {
        const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + x));
        const __m256i first = _mm256_set1_epi8(char(from[x]));
        // A mask of -1 means all 32 bytes equal the first, so one broadcast colour covers them in
        // four stores of eight pixels.
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi8(bytes, first)) == -1) {
            const __m256i c = _mm256_set1_epi32(int(colours[from[x]]));
            for (int t = 0; t < count; ++t) {
                auto* out = reinterpret_cast<__m256i*>(to[t] + x);
                for (int k = 0; k < 4; ++k)
                    _mm256_storeu_si256(out + k, c);
            }
            continue;
        }
        for (int k = 0; k < 4; ++k) {
            const __m128i eight =
                _mm_loadl_epi64(reinterpret_cast<const __m128i*>(from + x + 8 * k));
            // Eight bytes, zero-extended to 32-bit indices, gather eight colours, with scale 4
            // being the size of one table entry.
            const __m256i c = _mm256_i32gather_epi32(table, _mm256_cvtepu8_epi32(eight), 4);
            for (int t = 0; t < count; ++t)
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(to[t] + x + 8 * k), c);
        }
    }
    QRgb* rest[count];
    for (int t = 0; t < count; ++t)
        rest[t] = to[t] + x;
    ExpandRowPlain<count>(from + x, width - x, rest, colours);
}
#endif

template <int count>
void ExpandRow(const quint8* from, int width, QRgb* const* to,
               const std::array<QRgb, 256>& colours) {
#ifdef SAECULORA_WIDE_EXPAND
    // The processor check runs once per instantiation and is kept in the static.
    static const bool wide = __builtin_cpu_supports("avx2");
    if (wide) return ExpandRowWide<count>(from, width, to, colours);
#endif
    ExpandRowPlain<count>(from, width, to, colours);
}

}  // namespace

// Negative sizes clamp to zero. pixels reads memory, so memory must be constructed first, which
// depends on member declaration order.
IndexPicture::IndexPicture(int width, int height)
    : width(std::max(width, 0)),
      height(std::max(height, 0)),
      memory(std::make_unique<PixelMemory>(std::size_t(this->width) * std::size_t(this->height),
                                           true)),
      pixels(memory->Data()) {}

IndexPicture::~IndexPicture() = default;

void IndexPicture::Fill(quint8 value) {
    std::memset(pixels, value, std::size_t(width) * std::size_t(height));
}

void IndexPicture::CopyFrom(const IndexPicture& source) {
    // A source of another size leaves this picture unchanged.
    if (source.width != width || source.height != height) return;
    std::memcpy(pixels, source.pixels, std::size_t(width) * std::size_t(height));
}

void IndexPicture::FloodFill(int x, int y, quint8 value) {
    if (!Inside(x, y)) return;
    const quint8 target = GetPixel(x, y);
    // Filling with the value the region already holds would change nothing, so the call returns at
    // once.
    if (target == value) return;
    SpanFill(pixels, RowStride(), width, height, x, y, value, IndexRows(target));
}

void IndexPicture::ExpandInto(std::span<Picture* const> targets,
                              const std::array<QRgb, 256>& colours) const {
    constexpr std::size_t most = 2;
    QRgb* rows[most];
    qsizetype strides[most];
    std::size_t count = 0;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        Picture* t = targets[i];
        // Null targets, and targets whose size differs from this picture, are skipped.
        if (!t || t->Width() != width || t->Height() != height) continue;
        // A third usable target hands itself and all later targets to a recursive call, which
        // again takes two at a time. With five usable targets, the passes cover 2, 2 and 1
        // targets, and the later ones are written first.
        if (count == most) {  // the rest in a pass of their own
            ExpandInto(targets.subspan(i), colours);
            break;
        }
        rows[count] = t->PixelRowsToOverwrite();
        strides[count] = t->RowStride();
        ++count;
    }
    ExpandRows(rows, strides, count, colours);
}

void IndexPicture::ExpandInto(QRgb* rows, qsizetype stride,
                              const std::array<QRgb, 256>& colours) const {
    ExpandRows(&rows, &stride, 1, colours);
}

void IndexPicture::ExpandRows(QRgb* const* rows, const qsizetype* strides, std::size_t count,
                              const std::array<QRgb, 256>& colours) const {
    constexpr std::size_t most = 2;
    // With no usable targets, the loop does nothing.
    for (int y = 0; y < height && count > 0; ++y) {
        const quint8* from = pixels + qsizetype(y) * width;
        QRgb* to[most];
        for (std::size_t t = 0; t < count && t < most; ++t)
            to[t] = rows[t] + qsizetype(y) * strides[t];
        // count is 1 or 2 here, and selects the one-row or two-row expansion.
        if (count == 1)
            ExpandRow<1>(from, width, to, colours);
        else
            ExpandRow<2>(from, width, to, colours);
    }
}
