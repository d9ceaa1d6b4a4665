#pragma once

#include <QString>

// The date code of curDate: ten times the date, rounded to the nearest whole number, so that a
// date held a little below its tenth still names its own tenth.
qint64 CurrentDateCode();

// The date field's text of a date in whole tenths: the year, a point and the tenths digit.
QString DateText(double date);

// Rounds curDate to whole tenths, stores it back and writes it into the date field.
void ShowDate();
