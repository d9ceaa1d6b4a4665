#pragma once

#include "data/viewstate.h"
#include "dialog/maindlg.h"
#include "engine/enginestate.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/mainwindowvalues.h"
#include "pages/narrwin.h"
#include "platform/programend.h"
#include "platform/screen.h"
#include "shell/app.h"
#include "shell/settingsfile.h"
#include "support/enginefixture.h"
#include "support/scriptedrandom.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// The whole program's state made fresh, the settings file in a folder of its own, and the
// windows closed again at the end.
class ProgramTest : public testing::Test {
protected:
    void SetUp() override {
        ResetAllState();
        ResetMainWindowValues();
        ResetProgramEnding();
        UseSettingsFolder(settingsFolder.path());
        InjectScreenSize(QSize(1920, 1080));
        app.makeRng = [] { return std::make_unique<SeededRandom>(); };
    }
    void TearDown() override {
        delete ExistingMainWindow();
        delete ExistingMainDlg();
        delete ExistingNarrWin();
        InjectScreenSize(std::nullopt);
        InjectAvailableArea(std::nullopt);
        UseSettingsFolder({});
        ResetProgramEnding();
        MainWindow::SetSettingsSaver(nullptr);
        SetUnhandledErrorHandler(nullptr);
    }

    // The open step on the test atlas, then the main window as the program opens it.
    MainWindow* OpenProgram() {
        app.Event_Open();
        return MainWindowInstance();
    }

    QString SettingsPath() const { return settingsFolder.filePath(settingsFileNames[0]); }

    QTemporaryDir settingsFolder;
    App app;
};
