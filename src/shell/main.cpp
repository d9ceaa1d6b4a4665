/*
 * Starts the windowed program: installs the platform hooks, builds App with its command host, runs
 * StartProgram and the event loop, then deletes the windows.
 */
#include "data/atlasvalues.h"
#include "dialog/dialogpageshost.h"
#include "dialog/maindlg.h"
#include "mainwindow/mainwindow.h"
#include "pages/narrwin.h"
#include "pages/narrwinpageshost.h"
#include "platform/application.h"
#include "platform/messagebox.h"
#include "platform/programend.h"
#include "platform/widgetmessagebox.h"
#include "shell/app.h"
#include "shell/settingsfile.h"
#include "shell/splash.h"
#include "shell/startprogram.h"
#include "shell/windowcommands.h"

int main(int argc, char** argv) {
    Application application(argc, argv);
    WidgetMessageBox messageBox;
    InstallMessageBox(&messageBox);
    DialogPagesHost pagesHost;
    InstallPagesHost(&pagesHost);
    // Installed before App exists, so errors and messages during start-up already reach these
    // hooks.
    SetUnhandledErrorHandler(Event_UnhandledException);
    MainWindow::SetSettingsSaver(SaveSettings);
    // F10 and a change of language show the splash of the language as the About box does.
    MainWindow::SetSplashShower([] { ShowAboutBox(atlasValues.language); });

    App app;
    CreateAppObject();
    RegisterAppMenuHandlers(app);
    WindowCommands commands;
    app.host = &commands;
    app.showSplash = ShowStartupSplash;
    // A failed start returns 1 without entering the event loop.
    if (!StartProgram(app)) return 1;
    const int code = Application::exec();
    delete ExistingMainWindow();
    delete ExistingMainDlg();
    delete ExistingNarrWin();
    delete ExistingSplash();
    // Uninstalled because pagesHost is a local that is destroyed when main returns.
    InstallPagesHost(nullptr);
    return code;
}
