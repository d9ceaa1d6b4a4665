#include "shell/startprogram.h"

#include "mainwindow/mainwindow.h"
#include "platform/menubar.h"
#include "shell/app.h"

#include <exception>

bool StartProgram(App& app) {
    try {
        app.Event_Open();
        ShowMenuBarIn(*MainWindowInstance());
    } catch (const std::exception& error) {
        InstallMenuBar(nullptr);
        Event_UnhandledException(QString::fromUtf8(error.what()));
        return false;
    }
    return true;
}
