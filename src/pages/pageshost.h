#pragma once

// What the page viewer and the link commands ask of the other windows. The shell installs the one
// that reaches them; tests install a recorder. Without one installed, every request does nothing.
class PagesHost {
public:
    virtual ~PagesHost() = default;

    // The options window's SetLocation: centres the main map on the box (corners taken as they
    // come) and chooses its zoom entry; renders and repaints only when redraw is true.
    virtual void SetLocation(double x1, double y1, double x2, double y2, bool redraw) {
        (void)x1, (void)y1, (void)x2, (void)y2, (void)redraw;
    }

    // Sets the narrative window's scroll bar to 0, creating that window when there is none.
    virtual void ResetNarrativeScroll() {}
};

// Installs host (not owned); nullptr restores the host that does nothing.
void InstallPagesHost(PagesHost* host);

PagesHost& Pages();
