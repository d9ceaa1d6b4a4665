// The animation control's press zones, its speed table and its painted ticks, without a window.

#include "data/viewstate.h"
#include "engine/enginestate.h"
#include "mainwindow/animationcontrol.h"
#include "mainwindow/mainwindowvalues.h"
#include "platform/picture.h"
#include "support/rgbtext.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The three colours differ from one another and from white, so each pixel check below tells a lit
// tick, an unlit tick, a glyph and the background apart.
constexpr Color glyph = 0xB0B0B0;
constexpr Color tickOff = 0x804040;
constexpr Color strip = 0x202020;

class AnimationControlTest : public testing::Test {
protected:
    // Each test starts from a range of 1000 to 2003 with the current date at 1830.9; the press
    // cases judge every kept or dropped target against these three dates.
    void SetUp() override {
        ResetViewState();
        ResetEngineState();
        ResetMainWindowValues();
        mainValues.glyphColor = glyph;
        mainValues.speedTickOffColor = tickOff;
        mainValues.stripBackColor = strip;
        view.minDate = 1000.0;
        view.maxDate = 2003.0;
        view.curDate = 1830.9;
    }

    // The marker follows the last paint, as in the window.
    void Paint(bool running) {
        Picture p(101, 25);
        // The press cases below tell faster from slower by the side of this marker, so each press
        // must follow a paint at the same level and direction.
        mainValues.speedMarkerX = PaintAnimationControl(p, false, running);
    }
};

// The fields up to x are the state before the press; press, forward, target and level are what the
// press must leave.
struct PressCase {
    const char* name;
    bool running;
    bool forwardBefore;
    int levelBefore;
    double targetBefore;
    int x;
    AnimationPress press;
    bool forward;
    double target;
    int level;
};

TEST_F(AnimationControlTest, PressZonesFollowTheState) {
    // Traced from the rows: stopped, columns 0 to 6 go to the start, 7 to 45 play backward, 46 to
    // 54 stop, 55 to 94 play forward, and 95 on go to the end. Running, a press on or beyond the
    // marker on the running side is faster, between it and the stop glyph slower, and the opposite
    // glyph reverses at level 3. A target of 0, one equal to curDate, or one past maxDate is
    // replaced by the end the press runs to.
    const PressCase cases[] = {
        {"stopped: go to start at 0", false, false, 4, 0.0, 0, AnimationPress::Run, false, 1000.0,
         8},
        {"stopped: go to start at 6", false, true, 4, 0.0, 6, AnimationPress::Run, false, 1000.0,
         8},
        {"stopped: play backward, initial target", false, false, 4, 0.0, 7, AnimationPress::Run,
         false, 1000.0, 3},
        {"stopped: play backward keeps a target behind", false, false, 4, 1500.0, 45,
         AnimationPress::Run, false, 1500.0, 3},
        {"stopped: play backward drops the target curDate", false, false, 4, 1830.9, 20,
         AnimationPress::Run, false, 1000.0, 3},
        {"stopped: stop at 46", false, true, 4, 1900.0, 46, AnimationPress::Stop, false, 1900.0, 4},
        {"stopped: stop at 54", false, false, 4, 1900.0, 54, AnimationPress::Stop, false, 1900.0,
         4},
        {"stopped: play forward, initial target", false, false, 4, 0.0, 55, AnimationPress::Run,
         true, 2003.0, 3},
        {"stopped: play forward keeps a target ahead", false, false, 4, 1900.0, 94,
         AnimationPress::Run, true, 1900.0, 3},
        {"stopped: play forward drops a target past maxDate", false, false, 4, 2100.0, 60,
         AnimationPress::Run, true, 2003.0, 3},
        {"stopped: go to end at 95", false, false, 4, 0.0, 95, AnimationPress::Run, true, 2003.0,
         8},
        {"stopped: play backward keeps minDate", false, false, 3, 1000.0, 7, AnimationPress::Run,
         false, 1000.0, 3},
        {"backward at 3: on the marker, faster", true, false, 3, 1000.0, 35, AnimationPress::Run,
         false, 1000.0, 4},
        {"backward at 3: play backward glyph, faster", true, false, 3, 1000.0, 10,
         AnimationPress::Run, false, 1000.0, 4},
        {"backward at 3: right of the marker, slower", true, false, 3, 1000.0, 36,
         AnimationPress::Run, false, 1000.0, 2},
        {"backward at 3: beyond the stop glyph, slower", true, false, 3, 1000.0, 87,
         AnimationPress::Run, false, 1000.0, 2},
        {"backward: stop", true, false, 3, 1000.0, 50, AnimationPress::Stop, false, 1000.0, 3},
        {"backward: play forward reverses at 3", true, false, 6, 1000.0, 88, AnimationPress::Run,
         true, 2003.0, 3},
        {"forward: play backward reverses at 3", true, true, 6, 2003.0, 13, AnimationPress::Run,
         false, 1000.0, 3},
        {"forward at 3: left column of tick 3, slower", true, true, 3, 2003.0, 64,
         AnimationPress::Run, true, 2003.0, 2},
        {"forward at 3: one tick farther out, faster", true, true, 3, 2003.0, 68,
         AnimationPress::Run, true, 2003.0, 4},
        {"forward at 3: play forward glyph, faster", true, true, 3, 2003.0, 94, AnimationPress::Run,
         true, 2003.0, 4},
        {"forward at 3: beyond the stop glyph, slower", true, true, 3, 2003.0, 14,
         AnimationPress::Run, true, 2003.0, 2},
        {"forward: go to end", true, true, 3, 1900.0, 100, AnimationPress::Run, true, 2003.0, 8},
        {"forward at 8: faster holds at 8", true, true, 8, 2003.0, 90, AnimationPress::Run, true,
         2003.0, 8},
        {"forward at 1: slower holds at 1", true, true, 1, 2003.0, 20, AnimationPress::Run, true,
         2003.0, 1},
    };
    // The same fixture serves every row, so each row sets direction, level and target itself
    // instead of inheriting the previous row's result.
    for (const PressCase& c : cases) {
        SCOPED_TRACE(c.name);
        view.stepForward = c.forwardBefore;
        display.speedLevel = c.levelBefore;
        view.targetDate = c.targetBefore;
        Paint(c.running);
        EXPECT_EQ(PressAnimationControl(c.x, c.running), c.press);
        EXPECT_EQ(view.stepForward, c.forward);
        EXPECT_EQ(view.targetDate, c.target);
        EXPECT_EQ(display.speedLevel, c.level);
        // Only a run sets the pace; after a stop the steps per tick are left as they were.
        if (c.press == AnimationPress::Run) {
            EXPECT_EQ(mainValues.stepsPerTick, SpeedOfLevel(c.level).stepsPerTick);
        }
    }
}

TEST_F(AnimationControlTest, EightSpeeds) {
    // Levels 6 and 7 share the 15 ms period and differ only in steps per tick, so the two fastest
    // levels move ten steps a tick.
    const AnimationSpeed expected[] = {{3000, 1}, {1000, 1}, {400, 1}, {150, 1},
                                       {60, 1},   {15, 1},   {15, 10}, {1, 10}};
    for (int level = 1; level <= 8; ++level) {
        SCOPED_TRACE(level);
        EXPECT_EQ(SpeedOfLevel(level).period, expected[level - 1].period);
        EXPECT_EQ(SpeedOfLevel(level).stepsPerTick, expected[level - 1].stepsPerTick);
    }
}

struct PaceCase {
    const char* name;
    // A frame of 1e6 / 60 microseconds holds 16 whole periods of 1 ms, which is where the 16s in
    // the stall row come from.
    int period;                  // milliseconds
    std::vector<qint64> ticks;   // when each tick comes, microseconds after the start
    std::vector<qint64> due;     // the ticks that each makes
};

// A tick makes the ticks due by the clock, at least one and at most a frame's worth (16.7 ms);
// of a stall, the last tenth of a second is made up for.
TEST_F(AnimationControlTest, ATickMakesTheTicksDueByTheClock) {
    // In the late row, period 1 ms: at 3200 µs three periods are due and one is made, so 2; at
    // 6500 µs six are due and four made, so 2.
    const PaceCase cases[] = {
        {"on time", 1, {1000, 2000, 3000}, {1, 1, 1}},
        {"late ticks make up the missed", 1, {1600, 3200, 4000, 6500}, {1, 2, 1, 2}},
        {"early or without time, one", 1, {0, 400, 900, 2000}, {1, 1, 1, 1}},
        {"after a stall of 0.3 s, a frame's worth a tick until 0.1 s is made up, the rest let go",
         1,
         {1000, 301'000, 301'000, 301'000, 301'000, 301'000, 301'000, 301'000, 301'000, 301'000},
         {1, 16, 16, 16, 16, 16, 16, 16, 4, 1}},
        {"just short of two periods late, one", 1, {1000, 2999}, {1, 1}},
        {"a period longer than a frame: one a tick", 15, {15'000, 60'000, 75'000}, {1, 1, 1}},
        {"a period of a third of a frame", 5, {5000, 30'000}, {1, 3}},
    };
    for (const PaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        TickPace pace;
        // The start is far from zero so that no result can depend on an absolute time of zero.
        pace.Start(7'000'000);
        std::vector<qint64> due;
        for (const qint64 at : c.ticks)
            due.push_back(pace.Due(7'000'000 + at, c.period, 1e6 / 60));
        EXPECT_EQ(due, c.due);
    }
}

struct TickCase {
    const char* name;
    bool running;
    bool forward;
    int level;
    // Columns were picked from the painted ticks; traced from the rows, forward tick n starts at
    // 52 + 4n and backward ticks go leftward from 43 in steps of 4.
    int x;  // a column of a tick
    Color colour;
    int markerX;
};

// Running, ticks 1 to speedLevel of the running side are lit; stopped, all are unlit and the
// marker still follows speedLevel on the side of stepForward.
TEST_F(AnimationControlTest, TicksShowTheSpeedAndTheDirection) {
    const TickCase cases[] = {
        {"running forward at 3: tick 3 lit", true, true, 3, 64, glyph, 64},
        {"running forward at 3: tick 4 unlit", true, true, 3, 68, tickOff, 64},
        {"running forward at 3: backward tick 1 unlit", true, true, 3, 43, tickOff, 64},
        {"running backward at 8: tick 8 lit", true, false, 8, 16, glyph, 15},
        {"running backward at 1: tick 1 lit", true, false, 1, 43, glyph, 43},
        {"running backward at 1: tick 2 unlit", true, false, 1, 39, tickOff, 43},
        {"stopped: tick 1 unlit", false, true, 4, 57, tickOff, 68},
        {"stopped backward: marker on the backward side", false, false, 4, 31, tickOff, 31},
    };
    for (const TickCase& c : cases) {
        SCOPED_TRACE(c.name);
        view.stepForward = c.forward;
        display.speedLevel = c.level;
        Picture p(101, 25);
        EXPECT_EQ(PaintAnimationControl(p, false, c.running), c.markerX);
        // Rows 10 and 14 are inside the tick and row 9 is above it; two columns to the right, row
        // 12 is background, so a tick is narrower than two columns.
        EXPECT_EQ(Rgb(p.GetPixel(c.x, 10)), Rgb(c.colour));
        EXPECT_EQ(Rgb(p.GetPixel(c.x, 14)), Rgb(c.colour));
        EXPECT_EQ(Rgb(p.GetPixel(c.x, 9)), Rgb(strip));
        EXPECT_EQ(Rgb(p.GetPixel(c.x + 2, 12)), Rgb(strip));
    }
    // The glyphs and the frame; white while lit.
    Picture p(101, 25);
    PaintAnimationControl(p, false, false);
    // The four corners of the two outer glyphs and the top and bottom edges of the frame at column
    // 50 are all painted in the glyph colour.
    for (auto [x, y] : {std::pair{0, 8}, {47, 16}, {53, 8}, {100, 16}, {50, 0}, {50, 24}})
        EXPECT_EQ(Rgb(p.GetPixel(x, y)), Rgb(glyph)) << x << "," << y;
    EXPECT_EQ(Rgb(p.GetPixel(50, 12)), Rgb(strip));
    // With the second argument true the glyphs turn white, while the speed ticks keep their unlit
    // colour.
    PaintAnimationControl(p, true, false);
    EXPECT_EQ(Rgb(p.GetPixel(12, 8)), "#FFFFFF");
    EXPECT_EQ(Rgb(p.GetPixel(15, 10)), Rgb(tickOff)) << "the ticks do not light up";
}

}  // namespace
