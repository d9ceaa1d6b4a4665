#pragma once

#include <QtGlobal>

#include <algorithm>
#include <vector>

// The span fill of the picture kinds, apart from how a row is searched. Rows gives the searches
// against the colour under the seed: Matches(row, x), FirstOtherRight(row, from, end) and
// FirstMatchRight(row, from, end) (the first x from `from` on, before `end`, or end), and
// FirstOtherLeft(row, from) (the last x at or left of `from`, or -1). The seed lies on the
// picture and its pixel does not hold fill. Returns the box of the pixels it set.
struct FilledBox {
    int left, top, right, bottom;  // inclusive
};

template <typename Pixel, typename Rows>
FilledBox SpanFill(Pixel* bits, qsizetype stride, int w, int h, int x, int y, Pixel fill,
                   const Rows& rows) {
    // Each span remembers the row it came from and its extent there, so that row is looked at
    // again only where the new span reaches beyond the old one.
    struct Span {
        int y, left, right, dy;  // left..right on row y - dy is filled; row y is to be explored
    };
    // Kept from fill to fill: a render makes tens of thousands of small fills.
    static thread_local std::vector<Span> spans;
    spans.clear();
    auto push = [&](int row, int left, int right, int dy) {
        if (row + dy >= 0 && row + dy < h) spans.push_back({row + dy, left, right, dy});
    };
    FilledBox filled{x, y, x, y};
    push(y, x, x, 1);
    push(y + 1, x, x, -1);
    while (!spans.empty()) {
        const Span s = spans.back();
        spans.pop_back();
        Pixel* const row = bits + qsizetype(s.y) * stride;
        int i = s.left;
        int left;
        if (rows.Matches(row, i)) {
            left = rows.FirstOtherLeft(row, i) + 1;
            if (left < s.left) push(s.y, left, s.left - 1, -s.dy);  // around a corner, back
        } else {
            i = rows.FirstMatchRight(row, i + 1, s.right + 1);
            left = i;
        }
        while (i <= s.right) {
            const int end = rows.FirstOtherRight(row, i, w);  // one past the run
            std::fill(row + left, row + end, fill);
            filled = {std::min(filled.left, left), std::min(filled.top, s.y),
                      std::max(filled.right, end - 1), std::max(filled.bottom, s.y)};
            push(s.y, left, end - 1, s.dy);
            if (end > s.right + 1) push(s.y, s.right + 1, end - 1, -s.dy);
            i = rows.FirstMatchRight(row, end + 1, s.right + 1);
            left = i;
        }
    }
    return filled;
}
