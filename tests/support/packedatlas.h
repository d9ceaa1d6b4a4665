#pragma once

#include "data/atlastables.h"
#include "data/atlasvalues.h"
#include "data/filestore.h"
#include "data/loadatlasdata.h"
#include "data/loadtexttables.h"
#include "data/viewstate.h"
#include "platform/randomgenerator.h"

#include <QByteArray>

// Fresh file store, atlas tables, atlas values and view state.
inline void ResetDataState() {
    ResetFileStore();
    ResetAtlasTables();
    ResetAtlasValues();
    ResetViewState();
}

// Loads the files registered in the start-up's order: language set, text tables, then the atlas
// files. The latest date is left for the loader to set.
inline void LoadRegisteredAtlas(const QByteArray& language, RandomGenerator& rng) {
    atlasValues.rng = &rng;
    atlasValues.language = language;
    atlasValues.gamma = 1.0;
    view.minDate = 1000.0;
    LoadTextTables();
    LoadAtlasData();
}

// Registers the packed files and loads them.
inline void LoadPackedAtlas(const QByteArray& language, RandomGenerator& rng) {
    RegisterEmbeddedFiles();
    LoadRegisteredAtlas(language, rng);
}
