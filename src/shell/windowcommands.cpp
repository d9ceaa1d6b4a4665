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
#include "shell/settingsfile.h"
#include "shell/splash.h"

#include <algorithm>

MapExport* WindowCommands::Exporter() {
    // The options window cannot export yet; made all the same, hidden, as the export asks.
    MainDlgInstance();
    return nullptr;
}

void WindowCommands::SetMainCursor(MouseCursor shape) {
    MainWindowInstance()->SetMouseCursor(shape);
}

void WindowCommands::SaveSettings() {
    ::SaveSettings();
}

void WindowCommands::Quit() {
    EndProgram(0);
}

// The main window's own zoom step takes this place once it has one.
void WindowCommands::setzoom(int direction) {
    MainWindow* w = MainWindowInstance();
    view.zoomIndex = direction > 0 ? std::min(view.zoomIndex + 1, view.zoomIndexMax)
                                   : std::max(view.zoomIndex - 1, view.zoomIndexMin);
    view.scale = atlas.zoomTable[view.zoomIndex];
    RenderMap(engine.mapPicture, true);
    w->MapCanvas->Invalidate();
    w->ZoomCtl->Invalidate();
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
    NarrWinInstance()->Update("help.htm#home");
}

void WindowCommands::ShowAbout() {
    ShowAboutBox(atlasValues.language);
}
