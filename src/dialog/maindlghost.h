#pragma once

class Window;

// What the options window asks of the main window, which installs itself.
class MainDlgHost {
public:
    virtual ~MainDlgHost() = default;
    virtual Window& MainFrame() = 0;                // full screen, menu bar, position
    virtual void SavePlace(int left, int top) = 0;  // saveLeft, saveTop
    virtual int SavedLeft() = 0;
    virtual int SavedTop() = 0;
    virtual void HideNarrative() = 0;
    virtual void InvalidateZoomControl() {}
};

// Installs host (not owned); nullptr when the main window goes.
void InstallMainDlgHost(MainDlgHost* host);
