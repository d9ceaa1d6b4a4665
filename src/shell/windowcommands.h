/*
 * Declares the CommandHost that the menu commands go through, with each override acting on one of
 * the program's windows, on the settings file or on the program end.
 */
#pragma once

#include "shell/commandhost.h"

// The menu commands carried out on the program's windows.
class WindowCommands final : public CommandHost {
public:
    MapExport* Exporter() override;
    void SetMainCursor(MouseCursor shape) override;
    void SaveSettings() override;
    void Quit() override;
    void setzoom(int direction) override;
    void FocusMainMap() override;
    void ShowNarrative() override;
    void ShowOptions() override;
    void ShowHelp() override;
    void ShowAbout() override;
};
