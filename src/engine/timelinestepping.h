#pragma once

// How a step shows a change: at once, the shown map recomposed and the canvas repainted before
// the step returns; or at the next frame, the compose left pending for the caller to make
// (ComposePendingShownMap) when the screen can show it, as the animation does at speeds where
// steps come faster than frames.
enum class StepShown { AtOnce, AtNextFrame };

// Moves the map one tenth of a year: the caller has set stepForward and moved curDate by a
// tenth. Applies the change tokens of the tenth between the old and the new date to the active
// lists, places, memberships, click names, banner and narrative, repaints what changed in
// mapCache, recomposes and repaints the shown map (or leaves that pending) when a pixel, or a
// label or city that the text layer draws, changed, and writes the date field. A compose left
// pending by earlier steps stays what those steps would have shown.
void StepTimeline(StepShown shown = StepShown::AtOnce);
