/*
 * Turns clicks on the animation strip into a direction, target date and speed level, paces timer
 * ticks, steps the timeline toward the target and paints the strip. PressAnimationControl writes
 * display.speedLevel and mainValues.stepsPerTick, which AnimationTick and PaintAnimationControl
 * then read; view.stepForward is shared by all three. Every step leaves its compose pending, so
 * the caller composes once per frame rather than once per tenth.
 */
#include "mainwindow/animationcontrol.h"

#include "data/viewstate.h"
#include "engine/datedisplay.h"
#include "engine/enginestate.h"
#include "engine/timelinestepping.h"
#include "mainwindow/datestep.h"
#include "mainwindow/mainwindowvalues.h"
#include "platform/picture.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array<AnimationSpeed, 8> speedTable{{
    {3000, 1},
    {1000, 1},
    {400, 1},
    {150, 1},
    {60, 1},
    {15, 1},
    {15, 10},
    {1, 10},
}};

// Go to start and go to end jump to the top level; a play press starts at playLevel.
constexpr int speedLevels = 8;
constexpr int playLevel = 3;
// Microseconds of ticks missed that the timer makes up for; a longer stall is let go.
constexpr double madeUpFor = 100'000;

struct Line {
    int x1, y1, x2, y2;
};

// The five glyphs: go to start, play backward, stop, play forward, go to end.
constexpr std::array<Line, 26> glyphLines{{
    {0, 8, 0, 16},     {5, 8, 5, 16},   {4, 9, 4, 15},    {3, 10, 3, 14},   {2, 11, 2, 13},
    {1, 12, 2, 12},    {12, 8, 12, 16}, {11, 9, 11, 15},  {10, 10, 10, 14}, {9, 11, 9, 13},
    {8, 12, 9, 12},    {47, 8, 47, 16}, {48, 8, 48, 16},  {52, 8, 52, 16},  {53, 8, 53, 16},
    {88, 8, 88, 16},   {89, 9, 89, 15}, {90, 10, 90, 14}, {91, 11, 91, 13}, {92, 12, 91, 12},
    {95, 8, 95, 16},   {96, 9, 96, 15}, {97, 10, 97, 14}, {98, 11, 98, 13}, {99, 12, 98, 12},
    {100, 8, 100, 16},
}};

// The forward side's ticks sit at 56, 60, … 84, right of the stop glyph; the backward side mirrors
// them at 43, 39, … 15.
int TickX(bool forwardSide, int i) {
    return forwardSide ? 52 + 4 * i : 47 - 4 * i;
}

void DrawTick(Picture& p, int x) {
    p.DrawLine(x, 10, x, 14);
    p.DrawLine(x + 1, 10, x + 1, 14);
}

}  // namespace

// Levels outside 1..8 are clamped, so level 0 reads the first entry and level 9 the last.
AnimationSpeed SpeedOfLevel(qint64 level) {
    return speedTable[std::clamp<qint64>(level, 1, speedLevels) - 1];
}

// While running, the glyph of the present direction becomes part of a speed zone: running forward,
// a is 13 and b is 94, so x from 55 to 94 changes speed instead of restarting forward play.
AnimationPress PressAnimationControl(int x, bool running) {
    const int a = !running ? 45 : view.stepForward ? 13 : 6;
    const int b = !running ? 54 : view.stepForward ? 94 : 87;
    const qint64 cur = TenthsOf(view.curDate);
    int& level = display.speedLevel;
    if (x <= 6) {
        view.stepForward = false;
        view.targetDate = view.minDate;
        level = speedLevels;
    } else if (x <= a) {
        view.stepForward = false;
        // A target already passed in the new direction, or one beyond the range, is replaced by
        // the range's end.
        if (TenthsOf(view.targetDate) >= cur || TenthsOf(view.targetDate) < TenthsOf(view.minDate))
            view.targetDate = view.minDate;
        level = playLevel;
    } else if (x >= 46 && x <= 54) {
        view.stepForward = false;
        return AnimationPress::Stop;
    } else if (x > b && x <= 94) {
        view.stepForward = true;
        if (TenthsOf(view.targetDate) <= cur || TenthsOf(view.targetDate) > TenthsOf(view.maxDate))
            view.targetDate = view.maxDate;
        level = playLevel;
    } else if (x > 94) {
        view.stepForward = true;
        view.targetDate = view.maxDate;
        level = speedLevels;
    } else {
        // Farther from the stop glyph is faster, on either side.
        const bool beyondMarker = x > mainValues.speedMarkerX;
        // Running forward with the marker at 64, a press at 70 raises the level and one at 60
        // lowers it.
        level += (beyondMarker == view.stepForward) ? 1 : -1;
    }
    level = std::clamp(level, 1, speedLevels);
    mainValues.stepsPerTick = SpeedOfLevel(level).stepsPerTick;
    return AnimationPress::Run;
}

void TickPace::Start(qint64 now) {
    start = now;
    made = 0;
}

// With period 15 and frame 16667: most is 1 and kept 6; at 200 ms after Start, elapsed is 13, due
// is 1, and made jumps to 7, dropping the backlog beyond 6 ticks. Due returns at least 1 even
// before a tick is due.
qint64 TickPace::Due(qint64 now, int period, double frame) {
    const double periodMicroseconds = 1000.0 * std::max(period, 1);
    const qint64 elapsed = qint64(double(now - start) / periodMicroseconds);
    const qint64 most = std::max<qint64>(1, qint64(frame / periodMicroseconds));
    const qint64 kept = qint64(madeUpFor / periodMicroseconds);
    const qint64 due = std::clamp<qint64>(elapsed - made, 1, most);
    made = std::max(made + due, elapsed - kept);
    return due;
}

bool AnimationTick(qint64 ticks) {
    const qint64 target = TenthsOf(view.targetDate);
    if (TenthsOf(view.curDate) == target) return true;
    const bool forward = TenthsOf(view.curDate) < target;
    // StepTimeline reads stepForward to decide which tenth to apply and whether to undo it.
    view.stepForward = forward;
    bool arrived = false;
    // Stops at the target even when ticks allow more steps.
    for (qint64 n = 0; n < ticks * mainValues.stepsPerTick && !arrived; ++n) {
        view.curDate += forward ? 0.1 : -0.1;
        StepTimeline(StepShown::AtNextFrame);
        arrived = TenthsOf(view.curDate) == target;
    }
    ShowDate();
    return arrived;
}

int PaintAnimationControl(Picture& p, bool lit, bool running) {
    const int w = p.Width();
    const int h = p.Height();
    p.SetForeColor(mainValues.stripBackColor);
    p.FillRect(0, 0, w, h);
    p.SetForeColor(lit ? 0xFFFFFF : mainValues.glyphColor);
    p.DrawLine(0, 0, w - 1, 0);
    p.DrawLine(0, h - 1, w - 1, h - 1);
    for (const Line& l : glyphLines)
        p.DrawLine(l.x1, l.y1, l.x2, l.y2);

    const bool forwardSide = view.stepForward;
    int markerX = TickX(forwardSide, std::clamp(display.speedLevel, 1, speedLevels));
    p.SetForeColor(running ? mainValues.glyphColor : mainValues.speedTickOffColor);
    for (int i = 1; i <= speedLevels; ++i) {
        // Ticks up to the speed level take the running colour; the rest, and the whole opposite
        // side, are drawn in the off colour.
        if (i == display.speedLevel) markerX = TickX(forwardSide, i);
        if (i == display.speedLevel + 1) p.SetForeColor(mainValues.speedTickOffColor);
        DrawTick(p, TickX(forwardSide, i));
    }
    p.SetForeColor(mainValues.speedTickOffColor);
    for (int i = 1; i <= speedLevels; ++i)
        DrawTick(p, TickX(!forwardSide, i));
    return markerX;
}
