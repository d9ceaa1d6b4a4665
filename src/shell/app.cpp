#include "shell/app.h"

#include "data/atlasvalues.h"
#include "data/filestore.h"
#include "data/loadatlasdata.h"
#include "data/loadtexttables.h"
#include "data/viewstate.h"
#include "platform/randomgenerator.h"

App::App() = default;
App::~App() = default;

void App::Event_Open() {
    rng = std::make_unique<SystemRandom>();  // before any table is loaded
    atlasValues.rng = rng.get();

    view.viewMapX = 10500;
    view.viewMapY = 12000;
    view.curDate = 1830.9;
    view.altDate = 1938.0;
    view.minDate = 1000.0;
    view.maxDate = 2003.0;

    fileStore.embeddedFiles.clear();
    RegisterEmbeddedFiles();
    atlasValues.language = "el";
    // The text tables come first so that their tokens stand first in every slot.
    LoadTextTables();

    view.rotationCos = 1.0;
    view.rotationSin = 0.0;
    atlasValues.gamma = 1.0;
    LoadAtlasData();
}
