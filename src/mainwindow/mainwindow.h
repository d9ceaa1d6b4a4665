#pragma once

#include "dialog/maindlg.h"
#include "engine/maphost.h"
#include "platform/window.h"

#include <functional>
#include <memory>

class BevelButton;
class Canvas;
class CheckBox;
enum class DateButton;
class EditDateClass;
class Graphics;
class Picture;
class PopupMenu;
class TextLabel;
class Timer;

// The main window: the control strip across the top, the map view, the headline strip under it
// and the timers. It is the map engine's host and the options window's.
class MainWindow final : public Window, public MapHost, public MainDlgHost {
public:
    MainWindow();
    ~MainWindow() override;

    // The controls, in creation order; each later one lies above those before it.
    Canvas* CtlCanvas;
    EditDateClass* NewEditDate;
    Canvas* TimeCtl;
    Canvas* ZoomCtl;
    Canvas* IncDecCtl;
    Canvas* SwapCtl;
    Canvas* JmpBtn;
    Canvas* GoBtn;
    Canvas* DlgB;
    Canvas* NarrB;
    Canvas* HelpB;
    Canvas* rollerCanvas;
    PopupMenu* EditingMenu;
    CheckBox* CheckBox1;
    BevelButton* SaveBtn;
    TextLabel* StaticText1;
    Timer* OtherTimer;
    Timer* EvoTimer;
    Canvas* MapCanvas;
    Canvas* IDcanvas;
    Canvas* topedge;
    Canvas* leftedge;
    Canvas* rightedge;
    Canvas* lowedge;
    Canvas* Head;

    // One picture per drawn control, made at its size when the window opens.
    std::shared_ptr<Picture> TimeCtlPic, ZoomCtlPic, IncDecCtlPic, SwapCtlPic, JmpBtnPic, GoBtnPic,
        DlgBPic, NarrBPic, HelpBPic, rollerPic;
    int saveLeft = 0;  // the place before full screen
    int saveTop = 0;
    int BStatus = 0;  // 1 while the pointer is over a drawn button: white glyphs
    bool diddrag = false;

    // The commands the keys and the menu share with the controls.
    void StepDate(bool forward);     // one tenth forward or back, held at the ends of the range
    void StopAnimation();            // stops at the date shown and renders the map anew
    void setzoom(qint64 direction);  // one level out when direction > 0, else in

    // Moves this window and the narrative beside it wholly within the screen's available area,
    // once a window manager has framed it: at the end of the opening, and again when the menu
    // bar makes the window taller.
    void PlaceOnScreen();

    // Runs at every orderly end, before the program ends.
    static void SetSettingsSaver(std::function<void()> saver);
    // Shows the splash picture of the current language until a click or a key.
    static void SetSplashShower(std::function<void()> shower);

    // MapHost: what the map engine asks of the windows.
    int CanvasWidth() override;
    int CanvasHeight() override;
    void InvalidateCanvas() override;
    void RefreshCanvas() override;
    void HideIdLabel() override;
    void ShowDateText(const QString& text) override;
    void InvalidateHeadline() override;
    void PublishVisibleRect(qint64 vmx1, qint64 vmy1, qint64 vmx2, qint64 vmy2) override;
    void UpdateNarrativePage(const QByteArray& address) override;

    // MainDlgHost: what the options window asks of this window.
    Window& MainFrame() override { return *this; }
    void SavePlace(int left, int top) override;
    int SavedLeft() override { return saveLeft; }
    int SavedTop() override { return saveTop; }
    void HideNarrative() override;
    void InvalidateZoomControl() override;

protected:
    void Event_Open() override;
    void Event_Close() override;
    void Event_Resized() override;
    bool Event_KeyDown(const QString& key) override;

private:
    void Layout();
    void CreateControls();
    void _CreateControls0();
    void CreatePictures(int screenWidth, int screenHeight);
    void PlaceNarrative(int screenWidth);
    void RecolourPanPad();

    // Handlers shared by several controls.
    void StandardArrow(Canvas* control);
    void DrawnButton_MouseEnter(Canvas* button);
    void DrawnButton_MouseExit(Canvas* button);
    void DrawnButton_Paint(Graphics& g, const std::shared_ptr<Picture>& picture);

    // The map under the hand: map view, label, housekeeping, pan pad, window buttons, edges.
    void WireHandControls();
    void RenderAndShowMap();
    bool MapCanvas_MouseDown(int x, int y);
    void MapCanvas_MouseDrag(int x, int y);
    void MapCanvas_MouseUp(int x, int y);
    bool MapCanvas_MouseWheel(int x, int y, int horizontal, int vertical);
    void ShowWheelPreview();
    void MapCanvas_DoubleClick(int x, int y);
    void ShowIdLabel(const QByteArray& text, int x, int y);
    void FadeIDLabelStep();
    void OtherTimer_Action();
    void ShowPanPadPicture(int sector);
    void PanBy(int dx, int dy);
    bool rollerCanvas_MouseDown(int x, int y);
    void rollerCanvas_MouseUp();
    void WindowButton_Paint(Graphics& g, Picture& picture, int glyph, int frameHeight);
    void DlgB_MouseUp();
    void NarrB_MouseUp();
    void HelpB_MouseUp();
    void ShowHelpPage();
    bool topedge_MouseDown();
    void SaveSettingsNow();
    void ShowSplash();
    bool rollerPicDrawn = false;  // until then the pad shows its neutral backdrop

    // The time strip and the zoom control.
    void WireTimeControls();
    void ZoomCtl_Paint(Graphics& g);
    void ZoomCtl_MouseUp(int x, int y);
    void TimeCtl_Paint(Graphics& g);
    bool TimeCtl_MouseDown(int x, int y);
    void EvoTimer_Action();
    void RunAnimation(int period);
    void DateButton_Paint(Graphics& g, const std::shared_ptr<Picture>& picture, DateButton button);
    void IncDecCtl_MouseUp(int x, int y);
    void SwapCtl_MouseUp(int x, int y);
    void JmpBtn_MouseUp(int x, int y);
    void GoBtn_MouseUp(int x, int y);
    double TypedTarget() const;

    void CtlCanvas_Paint(Graphics& g);
    void MapCanvas_Paint(Graphics& g);
    void Head_Paint(Graphics& g);

    qint64 rollerdx = 0, rollerdy = 0;
    qint64 zoomx = 0;
    qint64 lastdragx = 0, lastdragy = 0;
    double lastclick = 0.0;
    bool resetmouse = false;
    bool allowresize = false;
};

// The one main window, made and opened at the first call.
MainWindow* MainWindowInstance();

// The main window if it exists, without making it.
MainWindow* ExistingMainWindow();
