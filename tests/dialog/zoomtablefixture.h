#pragma once

#include "data/atlastables.h"
#include "data/viewstate.h"

#include <array>

// zoomTable as the main window builds it, with the zoom steps' range 7 to 22.
inline void FillZoomTable() {
    constexpr std::array base{1.0, 0.8, 0.64, 0.5, 0.4, 0.33, 0.26, 0.21, 0.17, 0.13};
    for (int i = 0; i < 10; ++i) {
        atlas.zoomTable[i + 1] = base[std::size_t(i)];
        atlas.zoomTable[i + 11] = base[std::size_t(i)] / 10;
        atlas.zoomTable[i + 21] = base[std::size_t(i)] / 100;
    }
    view.zoomIndexMin = 7;
    view.zoomIndexMax = 22;
}
