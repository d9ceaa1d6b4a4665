/*
 * Maps colour scheme numbers to rows of the scheme popup and back, and names each scheme's
 * overview picture. An out-of-range number gives -1, or else the first picture.
 */
#include "dialog/colorschemes.h"

#include <array>

namespace {

// Rows set only schemes 0, 2, 4 and 5. For example, scheme 1 shows row 1, and choosing row 1 sets
// scheme 2.
constexpr std::array schemeOfRow{0, 2, 4, 5};
constexpr std::array rowOfScheme{0, 1, 1, 2, 2, 3};
constexpr std::array<QByteArrayView, 6> overviewOfScheme{"vureg1.png", "vureg2.png", "vureg2.png",
                                                         "vureg3.png", "vureg3.png", "vureg4.png"};

}  // namespace

int SchemeRowOf(int colorScheme) {
    if (colorScheme < 0 || colorScheme >= int(rowOfScheme.size())) return -1;
    return rowOfScheme[std::size_t(colorScheme)];
}

int SchemeOfRow(int row) {
    if (row < 0 || row >= int(schemeOfRow.size())) return -1;
    return schemeOfRow[std::size_t(row)];
}

QByteArrayView OverviewPictureName(int colorScheme) {
    if (colorScheme < 0 || colorScheme >= int(overviewOfScheme.size())) return overviewOfScheme[0];
    return overviewOfScheme[std::size_t(colorScheme)];
}
