#include "engine/enginestate.h"

#include "platform/picture.h"

EngineState engine;
DisplaySwitches display;

void ResetEngineState() {
    engine = EngineState();
    display = DisplaySwitches();
}
