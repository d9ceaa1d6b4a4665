#include "shell/startprogram.h"

#include "mainwindow/mainwindow.h"
#include "platform/menubar.h"
#include "shell/app.h"
#include "shell/splash.h"

#include <exception>

bool StartProgram(App& app) {
    try {
        app.Event_Open();
        ShowMenuBarIn(*MainWindowInstance());
        MainWindowInstance()->PlaceOnScreen();
        // The windows opened at the end of the start cover the splash that waits for its click.
        if (Splash* splash = ExistingSplash(); splash && splash->isVisible()) splash->raise();
    } catch (const std::exception& error) {
        InstallMenuBar(nullptr);
        Event_UnhandledException(QString::fromUtf8(error.what()));
        return false;
    }
    return true;
}
