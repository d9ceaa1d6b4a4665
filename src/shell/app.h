#pragma once

#include <QString>

#include <functional>
#include <memory>

class CommandHost;
class Picture;
class RandomGenerator;

// The application object: its open step sets the default view, restores the last one from the
// settings file and loads the atlas, in the order the loaders depend on.
class App {
public:
    App();
    ~App();

    void Event_Open();

    // The menu commands; each returns false. The windows they act on come from host.
    bool _EditCopy_Action();
    bool _FileQuit_Action();
    bool _HelpAbout_Action();
    bool _HelpUsing_Action();
    bool _PrintMapAsDisplayed_Action();
    bool _PrintMapFiner_Action();
    bool _PrintMapFinest_Action();
    bool _SaveMapAsDisplayed_Action();
    bool _SaveMapFiner_Action();
    bool _SaveMapFinest_Action();
    bool _WindowMainMap_Action();
    bool _WindowNarrate_Action();
    bool _WindowOptions_Action();
    bool _WindowZoomIn_Action();
    bool _WindowZoomOut_Action();
    bool _WindowPrefs_Action();

    CommandHost* host = nullptr;  // not owned

    // Makes the random generator; tests script it.
    std::function<std::unique_ptr<RandomGenerator>()> makeRng;
    // Shows the splash picture (nullptr when it cannot be read) while the atlas files load.
    std::function<void(std::shared_ptr<Picture>)> showSplash;

private:
    CommandHost& Host();
    bool ExportMap(int resolution, int mode);

    std::unique_ptr<RandomGenerator> rng;
};

// Installs the menu bar on the application object, as making it does.
void CreateAppObject();

// Binds the menu items' internal names to app's command handlers.
void RegisterAppMenuHandlers(App& app);

// The range rules: a restored view centre, date or zoom index outside its range falls back.
void BringSettingsIntoRange();

// The text message shown for an error that nothing caught; the program then ends without saving.
void Event_UnhandledException(const QString& details);
