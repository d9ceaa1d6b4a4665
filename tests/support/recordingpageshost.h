/*
 * Installs itself as the pages host while it lives. Each SetLocation call adds its four
 * coordinates and its redraw flag at the same index of two parallel vectors, and each narrative
 * scroll reset is counted.
 */
#pragma once

#include "pages/pageshost.h"

#include <array>
#include <vector>

// Records what the pages ask of the other windows, while it lives.
class RecordingPagesHost final : public PagesHost {
public:
    RecordingPagesHost() { InstallPagesHost(this); }
    ~RecordingPagesHost() override { InstallPagesHost(nullptr); }

    void SetLocation(double x1, double y1, double x2, double y2, bool redraw) override {
        locations.push_back({x1, y1, x2, y2});
        redraws.push_back(redraw);
    }
    void ResetNarrativeScroll() override { ++narrativeScrollResets; }

    std::vector<std::array<double, 4>> locations;
    std::vector<bool> redraws;
    int narrativeScrollResets = 0;
};
