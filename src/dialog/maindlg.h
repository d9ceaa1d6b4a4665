#pragma once

#include "dialog/maindlghost.h"
#include "platform/window.h"

#include <memory>

class BevelButton;
class Canvas;
class CheckBox;
class Graphics;
class HTMLvu;
class ListBox;
class Picture;
class PopupMenu;
class RadioButton;
class ScrollBar;
class TextLabel;

// The options and query window: the Who, Where and When lists with their descriptions and
// Location buttons, the display switches, Map Full Screen, the region overview and popup, the
// colour schemes and the map export. Made hidden by the map's first render, which publishes the
// visible map rectangle to it.
class MainDlg final : public Window {
public:
    MainDlg();

    // The visible map rectangle in map units, written by every render.
    qint64 vmx1 = 0, vmx2 = 0, vmy1 = 0, vmy2 = 0;
    // The region overview's drag: its start (no drag while vdragx is 0 or less), its last point.
    qint64 vdragx = 0, vdragy = 0;
    qint64 vlastx = 0, vlasty = 0;
    qint64 resolution = 0;  // export: 0 or 1 as displayed, 2 finer, 3 finest
    std::shared_ptr<Picture> VuRegPic;

    // The controls, in the order they are made.
    ListBox* QListBox;
    PopupMenu* Qtype;
    PopupMenu* QSortOrder;
    HTMLvu* QHTML;
    TextLabel* StaticText1;
    TextLabel* StaticText2;
    Canvas* Separator2;
    BevelButton* PushButton2;
    BevelButton* PushButton3;
    Canvas* Canvas1;
    RadioButton* res1;
    RadioButton* res2;
    RadioButton* res3;
    BevelButton* PrintBtn;
    BevelButton* SaveBtn;
    TextLabel* StaticText4;
    BevelButton* ClipBtn;
    CheckBox* CheckBox1;  // Map Full Screen
    Canvas* VuReg;        // the region overview
    Canvas* Separator1;
    CheckBox* CheckBox3;
    CheckBox* CheckBox4;
    CheckBox* CheckBox5;
    CheckBox* CheckBox6;
    PopupMenu* SelectReg;
    TextLabel* StaticText6;
    Canvas* Separator3;
    TextLabel* PriDates;
    Canvas* PopupArrow1;
    ScrollBar* QScroll;
    PopupMenu* SelectCS;

    // Shows the map box on the main map at the finest zoom entry that fits it; renders and
    // repaints the map and the zoom control when redraw is true.
    void SetLocation(double x1, double y1, double x2, double y2, bool redraw);
    // Exports the map: 0 prints, 1 copies to the clipboard, any other value saves a PNG file.
    void SaveMap(int mode);

    void CheckBox1_Action();

    // Read by tests: the sort direction, the selected entry's box, the arrow's facing code.
    bool SortDescending() const { return sortup; }
    qint64 vqx1 = 0, vqy1 = 0, vqx2 = 0, vqy2 = 0;
    int ArrowFacing() const { return arrowFacing; }
    int ExportWidth() const { return int(wid); }
    int ExportHeight() const { return int(ht); }

protected:
    void Event_Open() override;

private:
    void CreateControls();
    void _CreateControls0();
    void _CreateControls1();
    void ConnectHandlers();
    void ApplyCaptions();
    void ApplyFontRule();

    void QListBox_Change();
    void Qtype_Change();
    void QSortOrder_Change();
    void QHTML_Open();
    void PushButton2_Action();
    void PushButton3_Action();
    void VuReg_MouseUp();
    void VuReg_MouseDrag(int x, int y);
    bool VuReg_MouseDown(int x, int y);
    void VuReg_Paint(Graphics& g);
    void CheckBox3_Action();
    void CheckBox4_Action();
    void CheckBox5_Action();
    void CheckBox6_Action();
    void SelectReg_Change();
    void PopupArrow1_MouseUp();
    void PopupArrow1_Paint(Graphics& g);
    void QScroll_ValueChanged();
    void SelectCS_Change();

    void FillQListBox();
    void RefreshMapText();
    void DoQListSort();
    void SetColor();
    void DrawOverviewBoxes(Picture& pic);

    qint64 wid = 0, ht = 0;
    bool sortup = false;
    double aspect = 0.0;
    int arrowFacing = 0;
};

// The one options window, made hidden when there is none.
MainDlg* MainDlgInstance();

// The options window if it exists, without making it.
MainDlg* ExistingMainDlg();
