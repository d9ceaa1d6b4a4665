/*
 * Holds the single engine state and display switches. The count accessors cap the stored counts at
 * each list's upperBound, so loops stay inside the tables.
 */
#include "engine/enginestate.h"

#include "data/atlastables.h"
#include "platform/picture.h"

#include <algorithm>

EngineState engine;
DisplaySwitches display;

qint64 ActiveBorderCount() {
    return std::min(engine.activeBorderCount, atlas.activeBorders.upperBound);
}

qint64 ActivePointCount() {
    return std::min(engine.activePointCount, atlas.activePoints.upperBound);
}

void ResetEngineState() {
    engine = EngineState();
    display = DisplaySwitches();
}
