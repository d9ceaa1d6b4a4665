#pragma once

#include <QtGlobal>

struct zonetype;

// Evaluates the whole map state at curDate from the histories of the atlas tables: clamps and
// rounds the date, rebuilds the active borders and areas, sets place names, click names and
// memberships (and the palette in colour scheme 5), then moves the narrative. Draws nothing.
void ComputeMapState();

// After a jump of curDate: evaluates the state, renders the map with its caches and has the map
// canvas repainted.
void RefreshMapForDate();

// Rebuilds the active borders and areas at dateCode from their histories. A list keeps the lowest
// ids it can hold; when it first leaves some out, one message tells how many, and it is told
// again only after the list has held all again.
void ComputeActiveLists(qint64 dateCode);

// Fills borderBoxes(slot) from the box text of border |borderId|.
void SetBorderBox(qint64 slot, qint64 borderId);

// The box record of a border slot. The loader creates them all; one is made here only when the
// table was filled by other means.
zonetype& BorderBoxAt(qint64 slot);

// Moves the narrative window, while it follows the date, to the page of the whole year.
void UpdateNarrative();
