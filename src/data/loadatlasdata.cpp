/*
 * Calls each atlas loader once, in a fixed sequence, then sets view.maxDate to latestDate.
 */
#include "data/loadatlasdata.h"

#include "data/colourloader.h"
#include "data/geometryloader.h"
#include "data/viewstate.h"

namespace {

constexpr double latestDate = 2003.0;

}  // namespace

void LoadAtlasData() {
    LoadColours();
    LoadMemberships();
    LoadGeographicFeatures();
    LoadBorders();
    LoadWaterSeeds();
    LoadAreas();
    CreateBoxRecords();
    view.maxDate = latestDate;
}
