/*
 * Runs the program's start-up in App::Event_Open and turns menu commands into calls on a
 * CommandHost. Event_Open sets view defaults, lays the settings file over them, settles the
 * language, loads the text tables, brings the restored view into range, shows the splash and loads
 * the atlas, each step relying on those before it. Menu commands reach App through the name table
 * in RegisterAppMenuHandlers, and each one asks the host to do the window work.
 */
#include "shell/app.h"

#include "data/atlasvalues.h"
#include "data/filestore.h"
#include "data/loadatlasdata.h"
#include "data/loadtexttables.h"
#include "data/viewstate.h"
#include "platform/application.h"
#include "platform/menubar.h"
#include "platform/messagebox.h"
#include "platform/picture.h"
#include "platform/programend.h"
#include "platform/randomgenerator.h"
#include "shell/commandhost.h"
#include "shell/crashmessage.h"
#include "shell/menubarosx.h"
#include "shell/settingsfile.h"
#include "shell/splash.h"

#include <array>
#include <stdexcept>

namespace {

constexpr const char* defaultLanguage = "el";

// The language names a folder of the shipped files, never a path on disk: a code without its
// message table is not a language of the atlas.
bool IsShippedLanguage(const QByteArray& language) {
    return !language.isEmpty() && HasEmbeddedFile(language + "\\saecstr.mit");
}

// Both ends are inclusive; NaN fails both comparisons and so counts as out of range.
bool Within(double value, double low, double high) {
    return value >= low && value <= high;
}

}  // namespace

// Tests replace makeRng before Event_Open to script the generator.
App::App() : makeRng([] { return std::make_unique<SystemRandom>(); }) {}
App::~App() = default;

void App::Event_Open() {
    // atlasValues gets a borrowed pointer, valid as long as this App keeps rng.
    rng = makeRng();  // before any table is loaded
    atlasValues.rng = rng.get();

    // Defaults come first, so that LoadSettings overwrites only what the file holds.
    view.viewMapX = 10500;
    view.viewMapY = 12000;
    view.minDate = 1000.0;
    view.maxDate = 2003.0;
    view.curDate = 1830.9;
    view.altDate = 1938.0;

    fileStore.embeddedFiles.clear();
    RegisterEmbeddedFiles();
    // Set before LoadSettings so a file with no language keeps it, and set again after it when the
    // file names a language that is not shipped.
    atlasValues.language = defaultLanguage;
    const QString settingsProblem = LoadSettings();
    if (!IsShippedLanguage(atlasValues.language)) atlasValues.language = defaultLanguage;
    UseToolkitLanguage(QString::fromLatin1(atlasValues.language));
    // The text tables come first so that their tokens stand first in every slot.
    LoadTextTables();
    // Told in the language read, now that its messages are loaded.
    ShowSettingsProblem(settingsProblem);

    // Set after the settings, so every start has no rotation (cos 1, sin 0) and, below, gamma 1,
    // whatever the file held.
    view.rotationCos = 1.0;
    view.rotationSin = 0.0;
    BringSettingsIntoRange();
    atlasValues.gamma = 1.0;

    // Shown while the atlas files load.
    if (showSplash) showSplash(SplashPicture(atlasValues.language));
    LoadAtlasData();
    ReportDamagedFiles();  // once for all the files, not one message each
    InstallMenuBar(nullptr);
}

CommandHost& App::Host() {
    if (!host) throw std::logic_error("menu command without windows");
    return *host;
}

// The callers pass resolution 1 to 3 and mode 0 for print, 1 for copy and 2 for save. With no
// exporter nothing happens, not even a cursor change; both paths return false.
bool App::ExportMap(int resolution, int mode) {
    MapExport* exporter = Host().Exporter();
    if (!exporter) return false;
    exporter->SetResolution(resolution);
    Host().SetMainCursor(MouseCursor::Wait);
    exporter->SaveMap(mode);
    Host().SetMainCursor(MouseCursor::Arrow);
    return false;
}

bool App::_EditCopy_Action() {
    return ExportMap(1, 1);
}
bool App::_PrintMapAsDisplayed_Action() {
    return ExportMap(1, 0);
}
bool App::_PrintMapFiner_Action() {
    return ExportMap(2, 0);
}
bool App::_PrintMapFinest_Action() {
    return ExportMap(3, 0);
}
bool App::_SaveMapAsDisplayed_Action() {
    return ExportMap(1, 2);
}
bool App::_SaveMapFiner_Action() {
    return ExportMap(2, 2);
}
bool App::_SaveMapFinest_Action() {
    return ExportMap(3, 2);
}

bool App::_FileQuit_Action() {
    // The settings are saved before the host is asked to quit.
    Host().SaveSettings();
    Host().Quit();
    return false;
}

bool App::_HelpAbout_Action() {
    Host().ShowAbout();
    return false;
}

bool App::_HelpUsing_Action() {
    Host().ShowHelp();
    return false;
}

bool App::_WindowMainMap_Action() {
    Host().FocusMainMap();
    return false;
}

bool App::_WindowNarrate_Action() {
    Host().ShowNarrative();
    return false;
}

bool App::_WindowOptions_Action() {
    Host().ShowOptions();
    return false;
}

bool App::_WindowPrefs_Action() {
    return _WindowOptions_Action();
}

bool App::_WindowZoomIn_Action() {
    // -1 is one zoom level finer and 1 one coarser.
    Host().setzoom(-1);
    return false;
}

bool App::_WindowZoomOut_Action() {
    Host().setzoom(1);
    return false;
}

void CreateAppObject() {
    InstallMenuBar(menuBarOSXInstance());
}

void RegisterAppMenuHandlers(App& app) {
    using Handler = bool (App::*)();
    struct Binding {
        const char* name;
        Handler handler;
    };
    // Menu item names mapped to handlers; WindowPrefs opens the same options window as
    // WindowOptions.
    static constexpr std::array<Binding, 16> bindings = {{
        {"EditCopy", &App::_EditCopy_Action},
        {"FileQuit", &App::_FileQuit_Action},
        {"HelpAbout", &App::_HelpAbout_Action},
        {"HelpUsing", &App::_HelpUsing_Action},
        {"PrintMapAsDisplayed", &App::_PrintMapAsDisplayed_Action},
        {"PrintMapFiner", &App::_PrintMapFiner_Action},
        {"PrintMapFinest", &App::_PrintMapFinest_Action},
        {"SaveMapAsDisplayed", &App::_SaveMapAsDisplayed_Action},
        {"SaveMapFiner", &App::_SaveMapFiner_Action},
        {"SaveMapFinest", &App::_SaveMapFinest_Action},
        {"WindowMainMap", &App::_WindowMainMap_Action},
        {"WindowNarrate", &App::_WindowNarrate_Action},
        {"WindowOptions", &App::_WindowOptions_Action},
        {"WindowZoomIn", &App::_WindowZoomIn_Action},
        {"WindowZoomOut", &App::_WindowZoomOut_Action},
        {"WindowPrefs", &App::_WindowPrefs_Action},
    }};
    for (const Binding& b : bindings)
        BindMenuHandler(QString::fromLatin1(b.name), [&app, h = b.handler] { return (app.*h)(); });
}

void BringSettingsIntoRange() {
    // Example: viewMapX 40000 falls back to 10500, curDate 900 with minDate 1000 becomes 1010, and
    // zoomIndex 1 becomes 13.
    if (!Within(view.viewMapX, -5000, 37000)) view.viewMapX = 10500.0;
    if (!Within(view.viewMapY, -1000, 37000)) view.viewMapY = 12000.0;
    if (!Within(view.curDate, view.minDate, view.maxDate)) view.curDate = view.minDate + 10;
    if (view.zoomIndex < 2 || view.zoomIndex > 30) view.zoomIndex = 13;
}

void Event_UnhandledException(const QString& details) {
    ShowMessage(CrashMessage(details));
    EndProgram(1);  // not through the windows' close events, which would save the settings
}
