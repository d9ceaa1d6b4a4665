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

// One animation tick: up to stepsPerTick tenths toward targetDate, each applied to the map with
// its compose left for the next frame (ComposePendingShownMap). Dates are compared as whole
// tenths, so the date arrives exactly and never passes the target. True when the date is on the
// target: the timer must stop.
bool AnimationTick();

// Draws the animation control into picture and returns the x of the current speed's tick on the
// side of stepForward.
int PaintAnimationControl(Picture& picture, bool lit, bool running);
