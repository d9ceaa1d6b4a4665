#include "mainwindow/windowplacement.h"

#include <gtest/gtest.h>

namespace {

// On 1920 x 1080 the main window is 1152 x 864 with a menu bar of 24, the narrative 672 x 734
// and 43 pixels lower, 20 pixels of content apart.
constexpr QSize mainSize(1152, 888);
constexpr QSize narrativeSize(672, 734);
const QMargins openbox(1, 23, 1, 5);

struct PlacementCase {
    const char* name;
    QRect area;
    QMargins frame;
    QPoint main, narrative;
    bool fits;
};

QRect Framed(QPoint content, QSize size, QMargins frame) {
    return QRect(content, size).marginsAdded(frame);
}

TEST(PlaceWindows, BothFramesLieWithinTheAreaTheNarrativeBeside) {
    const PlacementCase cases[] = {
        {"no frames", {0, 0, 1920, 1080}, {}, {38, 96}, {1210, 139}, true},
        {"framed", {0, 0, 1920, 1080}, openbox, {38, 105}, {1210, 148}, true},
        {"panels left and top", {64, 30, 1856, 1050}, openbox, {70, 120}, {1242, 163}, true},
        // Too narrow for both: the narrative over the main window.
        {"too narrow", {0, 0, 1500, 1080}, openbox, {1, 105}, {827, 148}, false},
        // Smaller than a window: its top left corner inside.
        {"too small", {0, 0, 1000, 700}, openbox, {1, 23}, {327, 23}, false},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.name);
        const WindowPlaces places = PlaceWindows(c.area, mainSize, narrativeSize, 43, 20, c.frame);
        EXPECT_EQ(places.main, c.main);
        EXPECT_EQ(places.narrative, c.narrative);
        if (!c.fits) continue;
        EXPECT_TRUE(c.area.contains(Framed(places.main, mainSize, c.frame)));
        EXPECT_TRUE(c.area.contains(Framed(places.narrative, narrativeSize, c.frame)));
        EXPECT_EQ(places.narrative, places.main + QPoint(mainSize.width() + 20, 43));
    }
}

}  // namespace
