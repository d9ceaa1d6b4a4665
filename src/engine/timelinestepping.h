#pragma once

// Moves the map one tenth of a year: the caller has set stepForward and moved curDate by a
// tenth. Applies the change tokens of the tenth between the old and the new date to the active
// lists, places, memberships, click names, banner and narrative, repaints what changed in
// mapCache, recomposes and repaints the shown map when a pixel, or a label or city that the text
// layer draws, changed, and writes the date field.
void StepTimeline();
