#include "mainwindow/windowplacement.h"

#include <gtest/gtest.h>

namespace {

struct PlacementCase {
    const char* name;
    QRect area;
    QSize main, narrative;
    QMargins frame;
    QPoint expectedMain, expectedNarrative;
};

QRect Framed(QPoint content, QSize size, QMargins frame) {
    return QRect(content, size).marginsAdded(frame);
}

// On 1920 x 1080 the main window is 1152 x 864 with a menu bar of 24, the narrative 672 x 734
// and 43 pixels lower, 20 pixels of content apart; the frames are openbox's.
TEST(PlaceWindows, BothFramesLieWithinTheAreaTheNarrativeBeside) {
    const QMargins openbox(1, 23, 1, 5);
    const PlacementCase cases[] = {
        {"no frames", {0, 0, 1920, 1080}, {1152, 888}, {672, 734}, {}, {38, 96}, {1210, 139}},
        {"a window manager's frames, centred", {0, 0, 1920, 1080}, {1152, 888}, {672, 734},
         openbox, {38, 105}, {1210, 148}},
        {"panels at the left and the top", {64, 30, 1856, 1050}, {1152, 888}, {672, 734}, openbox,
         {70, 120}, {1242, 163}},
        {"too narrow for both: the narrative over the main window", {0, 0, 1500, 1080},
         {1152, 888}, {672, 734}, openbox, {1, 105}, {827, 148}},
        {"too small for the main window: its corner inside", {0, 0, 1000, 700}, {1152, 888},
         {672, 734}, openbox, {1, 23}, {327, 23}},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.name);
        const WindowPlaces places = PlaceWindows(c.area, c.main, c.narrative, 43, 20, c.frame);
        EXPECT_EQ(places.main, c.expectedMain);
        EXPECT_EQ(places.narrative, c.expectedNarrative);
        if (c.area.width() >= 1900) {
            EXPECT_TRUE(c.area.contains(Framed(places.main, c.main, c.frame)));
            EXPECT_TRUE(c.area.contains(Framed(places.narrative, c.narrative, c.frame)));
            EXPECT_EQ(places.narrative.x(), places.main.x() + c.main.width() + 20);
            EXPECT_EQ(places.narrative.y(), places.main.y() + 43);
        }
    }
}

}  // namespace
