#pragma once

#include "platform/cursors.h"
#include "shell/mapexport.h"

// What the menu commands ask of the windows; the program's windows implement it, tests record.
class CommandHost {
public:
    virtual ~CommandHost() = default;
    // The options window's export, making the window hidden when there is none; nullptr while
    // that window cannot export.
    virtual MapExport* Exporter() = 0;
    virtual void SetMainCursor(MouseCursor shape) = 0;
    virtual void SaveSettings() = 0;
    virtual void Quit() = 0;
    // One zoom level coarser for a direction above 0, else one finer; renders also at the ends.
    virtual void setzoom(int direction) = 0;
    virtual void FocusMainMap() = 0;
    virtual void ShowNarrative() = 0;  // on the page of the current year
    virtual void ShowOptions() = 0;
    virtual void ShowHelp() = 0;   // the help page at its anchor "home"
    virtual void ShowAbout() = 0;  // the splash window with its timer stopped
};
