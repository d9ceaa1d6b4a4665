#include "shell/app.h"

#include "data/atlasvalues.h"
#include "data/filestore.h"
#include "data/loadatlasdata.h"
#include "data/loadtexttables.h"
#include "data/viewstate.h"
#include "platform/messagebox.h"
#include "platform/picture.h"
#include "platform/programend.h"
#include "platform/randomgenerator.h"
#include "shell/crashmessage.h"
#include "shell/settingsfile.h"

namespace {

constexpr const char* defaultLanguage = "el";

// The language names a folder of the shipped files, never a path on disk: a code without its
// message table is not a language of the atlas.
bool IsShippedLanguage(const QByteArray& language) {
    return !language.isEmpty() && HasEmbeddedFile(language + "\\saecstr.mit");
}

bool Within(double value, double low, double high) {
    return value >= low && value <= high;
}

}  // namespace

App::App() : makeRng([] { return std::make_unique<SystemRandom>(); }) {}
App::~App() = default;

void App::Event_Open() {
    rng = makeRng();  // before any table is loaded
    atlasValues.rng = rng.get();

    view.viewMapX = 10500;
    view.viewMapY = 12000;
    view.minDate = 1000.0;
    view.maxDate = 2003.0;
    view.curDate = 1830.9;
    view.altDate = 1938.0;

    fileStore.embeddedFiles.clear();
    RegisterEmbeddedFiles();
    atlasValues.language = defaultLanguage;
    LoadSettings();
    if (!IsShippedLanguage(atlasValues.language)) atlasValues.language = defaultLanguage;
    // The text tables come first so that their tokens stand first in every slot.
    LoadTextTables();

    view.rotationCos = 1.0;
    view.rotationSin = 0.0;
    BringSettingsIntoRange();
    atlasValues.gamma = 1.0;

    // Shown while the atlas files load.
    std::shared_ptr<Picture> splash =
        LoadEmbeddedPicture("kyv-" + atlasValues.language + "-full.png");
    if (showSplash) showSplash(std::move(splash));
    LoadAtlasData();
}

void BringSettingsIntoRange() {
    if (!Within(view.viewMapX, -5000, 37000)) view.viewMapX = 10500.0;
    if (!Within(view.viewMapY, -1000, 37000)) view.viewMapY = 12000.0;
    if (!Within(view.curDate, view.minDate, view.maxDate)) view.curDate = view.minDate + 10;
    if (view.zoomIndex < 2 || view.zoomIndex > 30) view.zoomIndex = 13;
}

void Event_UnhandledException(const QString& details) {
    ShowMessage(CrashMessage(details));
    EndProgram(1);  // not through the windows' close events, which would save the settings
}
