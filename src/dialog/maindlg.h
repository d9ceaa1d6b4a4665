#pragma once

#include "dialog/maindlghost.h"
#include "platform/window.h"

class Canvas;
class CheckBox;

// The options and query window. Made hidden by the map's first render, which publishes the
// visible map rectangle to it.
class MainDlg final : public Window {
public:
    MainDlg();

    // The visible map rectangle in map units, written by every render.
    qint64 vmx1 = 0, vmy1 = 0, vmx2 = 0, vmy2 = 0;

    Canvas* VuReg;        // the region overview
    CheckBox* CheckBox1;  // Map Full Screen

    void CheckBox1_Action();

protected:
    void Event_Open() override;
};

// The one options window, made hidden when there is none.
MainDlg* MainDlgInstance();

// The options window if it exists, without making it.
MainDlg* ExistingMainDlg();
