#pragma once

#include <QtGlobal>

class Picture;

// The timer period and the tenths moved per tick of one animation speed.
struct AnimationSpeed {
    int period;  // milliseconds
    qint64 stepsPerTick;
};

// The speed of a level, the level held to 1..8.
AnimationSpeed SpeedOfLevel(qint64 level);

// What a press on the animation control asks of the timer.
enum class AnimationPress {
    Stop,  // switch it off and render the map anew
    Run,   // (re)start it, repeating, at the speed of speedLevel
};

// Applies a press at x (the control's own pixels) to the direction, target and speed; the zones
// depend on whether the animation runs and in which direction. Leaves stepsPerTick set for Run.
AnimationPress PressAnimationControl(int x, bool running);

// The pace of the animation's timer. Its ticks come late when a tick and the event loop take
// longer than the period, and the timer does not make up for those it missed: a tick makes the
// ticks that the clock says are due instead, at least one and at most a frame's worth, so that a
// tick stays short. Of a stall, the last tenth of a second is made up for and the rest let go.
class TickPace {
public:
    // The timer started at now (microseconds) and has made no tick.
    void Start(qint64 now);
    // The ticks that a tick at now makes, of a timer of period milliseconds on a screen showing a
    // frame every frame microseconds; they count as made.
    qint64 Due(qint64 now, int period, double frame);

private:
    qint64 start = 0;
    qint64 made = 0;
};

// One animation tick: up to ticks times stepsPerTick tenths toward targetDate, each applied to
// the map with its compose left for the next frame (ComposePendingShownMap). Dates are compared
// as whole tenths, so the date arrives exactly and never passes the target. True when the date is
// on the target: the timer must stop.
bool AnimationTick(qint64 ticks = 1);

// Draws the animation control into picture and returns the x of the current speed's tick on the
// side of stepForward.
int PaintAnimationControl(Picture& picture, bool lit, bool running);
