#pragma once

#include <QtGlobal>

// A date as whole tenths of a year, Round(10 x date): dates are compared by it, never as doubles.
qint64 TenthsOf(double date);

// The date step of the arrows and the keys: curDate one tenth forward or back, held at maxDate or
// minDate, then the tenth applied to the map. A step the bound holds applies nothing, since the
// stepping would apply the slot of the unchanged date a second time; the field is written all the
// same.
void StepDateOneTenth(bool forward);
