/*
 * Carries out the CommandHost commands by calling into the program's window singletons: the main
 * window, the narrative window and the options dialog. Map exports go through one function-local
 * DialogExport, which forwards the resolution and the save mode to the options dialog.
 */
#include "shell/windowcommands.h"

#include "data/atlastables.h"
#include "data/atlasvalues.h"
#include "data/viewstate.h"
#include "dialog/maindlg.h"
#include "engine/enginestate.h"
#include "engine/maprenderer.h"
#include "engine/mapstate.h"
#include "mainwindow/mainwindow.h"
#include "pages/narrwin.h"
#include "platform/canvas.h"
#include "platform/programend.h"
#include "shell/mapexport.h"
#include "shell/settingsfile.h"
#include "shell/splash.h"

#include <algorithm>

namespace {

// The options window's export as the menu commands ask for it.
class DialogExport final : public MapExport {
public:
    // Only stores the value on the dialog; nothing is exported until SaveMap is called.
    void SetResolution(int resolution) override { MainDlgInstance()->resolution = resolution; }
    void SaveMap(int mode) override { MainDlgInstance()->SaveMap(mode); }
};

}  // namespace

MapExport* WindowCommands::Exporter() {
    // A single static instance that lives for the whole run; callers must not delete the returned
    // pointer.
    static DialogExport exporter;
    return &exporter;
}

void WindowCommands::SetMainCursor(MouseCursor shape) {
    MainWindowInstance()->SetMouseCursor(shape);
}

// The global-scope qualifier reaches the settings file's SaveSettings rather than this method
// itself.
void WindowCommands::SaveSettings() {
    ::SaveSettings();
}

void WindowCommands::Quit() {
    EndProgram(0);
}

// The main window's own zoom step takes this place once it has one.
void WindowCommands::setzoom(int direction) {
    MainWindowInstance()->setzoom(direction);
}

void WindowCommands::FocusMainMap() {
    MainWindowInstance()->SetFocus();
}

void WindowCommands::ShowNarrative() {
    NarrWinInstance()->Show();
    NarrWinInstance()->SetFocus();
    display.narrWinOpen = true;
    UpdateNarrative();
}

void WindowCommands::ShowOptions() {
    MainDlgInstance()->Show();
    MainDlgInstance()->SetFocus();
    MainWindowInstance()->DlgB->Invalidate(false);
}

void WindowCommands::ShowHelp() {
    NarrWinInstance()->Show();
    display.narrWinOpen = true;
    // Help opens in the narrative window at the home anchor of the help page; unlike
    // ShowNarrative, it does not give that window focus.
    NarrWinInstance()->Update("help.htm#home");
}

void WindowCommands::ShowAbout() {
    ShowAboutBox(atlasValues.language);
}
