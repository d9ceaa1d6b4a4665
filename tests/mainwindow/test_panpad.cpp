/*
 * Checks the pan pad's geometry: which sector from 0 to 8 a point gives for a press and for a
 * hover, and the pixel step each sector makes.
 */
#include "mainwindow/panpad.h"

#include <gtest/gtest.h>

namespace {

struct SectorCase {
    const char* name;
    QPoint at;
    int press, hover;
};

// The press ring reaches slightly farther than the hover ring, and near a boundary the two may
// choose neighbouring sectors, so each point is checked with both.
TEST(PanPad, SectorsOfPressAndHover) {
    const SectorCase cases[] = {
        {"centre", {27, 27}, 0, 0},
        {"in the hole, distance 4", {30, 30}, 0, 0},
        {"corner, distance 38", {0, 0}, 0, 0},
        {"east on the ring's edge, distance 23", {50, 27}, 1, 1},
        {"straight above, distance 23", {27, 4}, 7, 7},
        {"south", {27, 45}, 3, 3},
        {"west", {9, 27}, 5, 5},
        {"south-east", {40, 40}, 2, 2},
        {"south-west", {14, 40}, 4, 4},
        {"north-west", {14, 14}, 6, 6},
        {"north-east", {40, 14}, 8, 8},
        {"distance just over 23.5: on the ring for a press only", {50, 32}, 1, 0},
        {"angle value -0.12: press east, hover north-east", {39, 22}, 1, 8},
        {"angle value between -136 and -135", {7, 19}, 6, 5},
    };
    for (const SectorCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PanPadPressSector(c.at.x(), c.at.y()), c.press);
        EXPECT_EQ(PanPadHoverSector(c.at.x(), c.at.y()), c.hover);
    }
}

// Each step points opposite the sector's direction, 20 pixels per axis; east gives (-20, 0), north
// (0, 20), and sectors 0 and 9 give none.
TEST(PanPad, StepsTakeTheSectorsDirectionOffTheView) {
    EXPECT_EQ(PanPadStep(0), QPoint(0, 0));
    EXPECT_EQ(PanPadStep(1), QPoint(-20, 0));
    EXPECT_EQ(PanPadStep(2), QPoint(-20, -20));
    EXPECT_EQ(PanPadStep(7), QPoint(0, 20));
    EXPECT_EQ(PanPadStep(8), QPoint(-20, 20));
    EXPECT_EQ(PanPadStep(9), QPoint(0, 0));
}

}  // namespace
