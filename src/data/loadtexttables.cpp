/*
 * Language tables load before the schedules, which are read after them.
 */
#include "data/loadtexttables.h"

#include "data/schedules.h"
#include "data/texttables.h"

void LoadTextTables() {
    LoadLanguageTables();
    LoadSchedules();
}
