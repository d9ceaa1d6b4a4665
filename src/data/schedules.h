#pragma once

#include <QByteArrayView>

#include <cmath>

// The schedules common to all languages, read from the top level of the file store after the
// language tables: they fill clickNames, the places' evodata and yearPage and file the
// click-name, place-name, headline and narrative tokens in timeline.

// The four schedules and the year pages, in their fixed order.
void LoadSchedules();

void LoadClickNames();         // "cnam1.txt": line n is palette index n
void LoadPlaceNames();         // "dnam1.txt": each line names its place
void LoadHeadlineSchedule();   // "head1.txt"
void BuildYearPages();         // yearPage for the years 1000 to 2033
void LoadNarrativeSchedule();  // "hta1.txt"

// The whole year whose narrative page a jump to the date shows: the date rounded.
inline qint64 NarrativeYear(double date) {
    return std::llround(date);
}

// The headline table entry of a headline number of the schedule.
qint64 HeadlineIndex(qint64 headlineNumber);
