#include "mainwindow/mainwindow.h"

#include "data/atlastables.h"
#include "data/viewstate.h"
#include "dialog/maindlg.h"
#include "engine/enginestate.h"
#include "engine/maprenderer.h"
#include "engine/mapstate.h"
#include "mainwindow/editdateclass.h"
#include "mainwindow/mainwindowvalues.h"
#include "mainwindow/panpadpictures.h"
#include "mainwindow/windowplacement.h"
#include "pages/narrwin.h"
#include "platform/bevelbutton.h"
#include "platform/canvas.h"
#include "platform/checkbox.h"
#include "platform/clock.h"
#include "platform/graphics.h"
#include "platform/picture.h"
#include "platform/popupmenu.h"
#include "platform/programend.h"
#include "platform/screen.h"
#include "platform/textlabel.h"
#include "platform/timer.h"

#include <QPointer>

namespace {

QPointer<MainWindow> instance;
std::function<void()> settingsSaver;
std::function<void()> splashShower;

constexpr Color panPadKeyColour = 0x101010;  // takes the strip's colour at opening
constexpr int canvasInset = 20;              // the map view shows mapPicture at (-20, -20)
constexpr Color windowBackground = 0x202020;
constexpr int bannerHeight = 100;
constexpr double bannerTextSize = 16;
constexpr int otherTimerPeriod = 32;
constexpr int evoTimerDesignPeriod = 3600;
constexpr double narrativeDrop = 0.05;   // of the main window's height, below its top
constexpr int narrativeGap = 20;         // from the main window's right edge
constexpr int windowManagerWait = 2000;  // milliseconds for a window manager to frame the window

constexpr Locks LT{true, true, false, false};
constexpr Locks LTR{true, true, true, false};
constexpr Locks TR{false, true, true, false};
constexpr Locks LB{true, false, false, true};
constexpr Locks LRB{true, false, true, true};
constexpr Locks LTRB{true, true, true, true};
constexpr Locks LTB{true, true, false, true};
constexpr Locks TRB{false, true, true, true};
constexpr Locks none{};

// The design rectangle and locks of each shown or hidden control, at the window's 1000 x 600.
struct ControlDesign {
    QRect rect;
    Locks locks;
};

// The glyph colour of the drawn buttons: white while the pointer rests on one of them.
Color GlyphColour(int bStatus) {
    return bStatus == 1 ? 0xFFFFFF : mainValues.glyphColor;
}

}  // namespace

MainWindow::MainWindow() {
    Layout();
    CreateControls();
    InstallMapHost(this);  // before anything can compute a map state
    InstallMainDlgHost(this);
}

MainWindow::~MainWindow() {
    if (&Host() == this) InstallMapHost(nullptr);
    InstallMainDlgHost(nullptr);
}

void MainWindow::SetSettingsSaver(std::function<void()> saver) {
    settingsSaver = std::move(saver);
}

void MainWindow::SetSplashShower(std::function<void()> shower) {
    splashShower = std::move(shower);
}

void MainWindow::SaveSettingsNow() {
    if (settingsSaver) settingsSaver();
}

void MainWindow::ShowSplash() {
    if (splashShower) splashShower();
}

void MainWindow::Layout() {
    WindowDesign design;
    design.width = 1000;
    design.height = 600;
    design.minWidth = 450;
    design.minHeight = 200;
    design.maxWidth = 10000;
    design.maxHeight = 6000;
    design.title = QStringLiteral("Saeculora");
    design.background = windowBackground;
    ApplyDesign(design);
}

void MainWindow::CreateControls() {
    _CreateControls0();
    WireTimeControls();
    WireHandControls();
}

void MainWindow::_CreateControls0() {
    // Every control is a direct child of the window, in this order, so that positions are window
    // coordinates and the label over the map is not clipped by it.
    auto canvas = [this](Canvas*& c, ControlDesign d, bool takesFocus) {
        c = new Canvas();
        c->SetTakesFocus(takesFocus);
        PlaceControl(c, d.rect, d.locks);
        return c;
    };
    canvas(CtlCanvas, {{0, 0, 998, 54}, LTR}, false);
    CtlCanvas->onPaint = [this](Graphics& g) { CtlCanvas_Paint(g); };
    CtlCanvas->onMouseEnter = [this] { StandardArrow(CtlCanvas); };
    CtlCanvas->onMouseDown = [](int, int) { return false; };

    NewEditDate = new EditDateClass();
    NewEditDate->SetTakesFocus(true);
    PlaceControl(NewEditDate, {21, 14, 60, 22}, none);
    NewEditDate->Event_Open();  // a control opens before its window
    NewEditDate->onMouseEnter = [this] { NewEditDate->SetMouseCursor(MouseCursor::IBeam); };
    NewEditDate->onMouseExit = [this] { StandardArrow(NewEditDate); };

    struct DrawnButton {
        Canvas*& control;
        ControlDesign design;
        bool takesFocus;
        std::shared_ptr<Picture>& picture;
    };
    const DrawnButton buttons[] = {
        {TimeCtl, {{120, 14, 101, 25}, LT}, true, TimeCtlPic},
        {ZoomCtl, {{835, 14, 98, 25}, TR}, true, ZoomCtlPic},
        {IncDecCtl, {{10, 18, 11, 22}, none}, true, IncDecCtlPic},
        {SwapCtl, {{36, 39, 28, 14}, none}, true, SwapCtlPic},
        {JmpBtn, {{88, 14, 20, 12}, none}, true, JmpBtnPic},
        {GoBtn, {{88, 26, 20, 12}, none}, true, GoBtnPic},
        {DlgB, {{807, 30, 16, 12}, TR}, true, DlgBPic},
        {NarrB, {{807, 10, 16, 12}, TR}, true, NarrBPic},
        {HelpB, {{782, 19, 16, 13}, TR}, false, HelpBPic},
    };
    for (const DrawnButton& b : buttons) {
        Canvas* c = canvas(b.control, b.design, b.takesFocus);
        std::shared_ptr<Picture>* picture = &b.picture;
        c->onPaint = [this, picture](Graphics& g) { DrawnButton_Paint(g, *picture); };
        c->onMouseEnter = [this, c] { DrawnButton_MouseEnter(c); };
        c->onMouseExit = [this, c] { DrawnButton_MouseExit(c); };
        // Takes the click, so that the release reaches the button, which acts on it.
        c->onMouseDown = [](int, int) { return true; };
    }
    ZoomCtl->SetTransparent(false);
    // The animation control only repaints on the release; it acts on the press.
    TimeCtl->onMouseUp = [this](int, int) { TimeCtl->Invalidate(); };

    canvas(rollerCanvas, {{946, 0, 54, 54}, TR}, true);
    rollerCanvas->SetBackdrop(PanPadPicture(0));

    // Four controls that are never shown.
    EditingMenu = new PopupMenu();
    EditingMenu->setFont(FontOf(QStringLiteral("System"), 12));
    for (const char* row :
         {"mNormal", "mDrag", "mZoom", "3", "CollectPoints", "5 -these-", "6 -reserved-",
          "7 -for later-", "8", "9", "SelectingBorder", "EditingBorder", "SelectingPaints",
          "EditingPaints", "SelectingGeo", "EditingGeo"})
        EditingMenu->AddRow(QString::fromLatin1(row));
    EditingMenu->SetListIndex(0);
    EditingMenu->hide();
    PlaceControl(EditingMenu, {71, 576, 120, 19}, LB);
    EditingMenu->onChange = [this] { mainValues.mouseMode = EditingMenu->ListIndex(); };

    CheckBox1 = new CheckBox(QStringLiteral("Chk"));
    CheckBox1->setFont(FontOf(QStringLiteral("System"), 12));
    CheckBox1->hide();
    PlaceControl(CheckBox1, {209, 577, 35, 18}, LB);
    CheckBox1->onAction = [this] { mainValues.hiddenCheckFlag = CheckBox1->Value(); };

    SaveBtn = new BevelButton(QStringLiteral("---"));
    SaveBtn->setFocusPolicy(Qt::NoFocus);
    SaveBtn->hide();
    PlaceControl(SaveBtn, {21, 578, 32, 17}, LB);

    StaticText1 = new TextLabel();
    StaticText1->setFont(FontOf(QStringLiteral("Arial"), 10));
    StaticText1->SetTextColor(0xFFFFFF);
    StaticText1->hide();
    PlaceControl(StaticText1, {256, 578, 723, 14}, LRB);

    OtherTimer = new Timer(this);
    OtherTimer->SetPeriod(otherTimerPeriod);
    OtherTimer->SetMode(Timer::Mode::Multiple);
    EvoTimer = new Timer(this);
    EvoTimer->SetPeriod(evoTimerDesignPeriod);

    canvas(MapCanvas, {{20, 54, 959, 515}, LTRB}, true);
    MapCanvas->SetPaintsWhole(true);
    MapCanvas->onPaint = [this](Graphics& g) { MapCanvas_Paint(g); };

    canvas(IDcanvas, {{244, 54, 100, 22}, none}, false);
    IDcanvas->hide();
    IDcanvas->onMouseDown = [](int, int) { return true; };

    const std::pair<Canvas**, ControlDesign> edges[] = {
        {&topedge, {{0, 0, 1000, 3}, LTR}},
        {&leftedge, {{0, 3, 3, 594}, LTB}},
        {&rightedge, {{998, 3, 3, 594}, TRB}},
        {&lowedge, {{0, 597, 1000, 3}, LRB}},
    };
    for (const auto& [edge, design] : edges) {
        Canvas* c = canvas(*edge, design, false);
        c->onMouseExit = [this, c] { StandardArrow(c); };
    }

    canvas(Head, {{15, 571, 969, 24}, LRB}, false);
    Head->onPaint = [this](Graphics& g) { Head_Paint(g); };
}

void MainWindow::Event_Open() {
    BuildZoomTable();
    view.scale = atlas.zoomTable[view.zoomIndex];
    view.zoomIndexMin = 7;
    view.zoomIndexMax = 22;

    ZoomCtl->SetWidth(68);
    StaticText1->resize(0, StaticText1->height());
    EvoTimer->SetMode(Timer::Mode::Off);
    EvoTimer->SetPeriod(1);

    display.speedLevel = 4;
    mainValues.glyphColor = 0xB0B0B0;
    mainValues.pressedColor = 0xFDFDFD;
    mainValues.speedTickOffColor = 0x804040;
    mainValues.stripBackColor = 0x202020;
    engine.stripBackColor = mainValues.stripBackColor;

    NewEditDate->BackColor = mainValues.stripBackColor;
    NewEditDate->LineColor = mainValues.stripBackColor;
    NewEditDate->TextColor = mainValues.pressedColor;

    display.showCountryNames = true;
    display.showCities = true;
    display.showCityNames = true;
    display.showHeadlines = true;
    display.closeBorderGaps = true;

    BuildBannerFade(mainValues.stripBackColor, mainValues.pressedColor);
    IDcanvas->SetWidth(0);
    mainValues.idLabelPicture = std::make_shared<Picture>(500, 50);

    const QSize screen = ScreenSize();
    CreatePictures(screen.width(), screen.height());

    SetWidth(int(0.6 * screen.width()));
    SetHeight(int(0.8 * screen.height()));
    view.viewScreenX = MapCanvas->Width() / 2.0;
    view.viewScreenY = MapCanvas->Height() / 2.0;

    display.narrWinOpen = true;
    PlaceNarrative(screen.width());

    ComputeMapState();
    RenderMap(engine.mapPicture, true);
    MapCanvas->setFocus();
    allowresize = true;
    RecolourPanPad();
    PlaceOnScreen();
}

void MainWindow::CreatePictures(int sw, int sh) {
    const std::pair<Canvas*, std::shared_ptr<Picture>*> drawn[] = {
        {TimeCtl, &TimeCtlPic},     {ZoomCtl, &ZoomCtlPic}, {IncDecCtl, &IncDecCtlPic},
        {SwapCtl, &SwapCtlPic},     {JmpBtn, &JmpBtnPic},   {GoBtn, &GoBtnPic},
        {DlgB, &DlgBPic},           {NarrB, &NarrBPic},     {HelpB, &HelpBPic},
        {rollerCanvas, &rollerPic},
    };
    for (const auto& [control, picture] : drawn)
        *picture = std::make_shared<Picture>(control->Width(), control->Height());

    engine.mapPicture = std::make_shared<Picture>(sw, sh);
    mainValues.scratchPicture = std::make_shared<Picture>(sw, sh);
    engine.mapCache = std::make_shared<Picture>(sw, sh);
    engine.baseCache = std::make_shared<Picture>(sw, sh);
    engine.mapWidth = engine.mapPicture->Width();
    engine.mapHeight = engine.mapPicture->Height();
    // In the strip's colour, as the window's own colour would show through an empty banner.
    engine.bannerPicture = std::make_shared<Picture>(sw, bannerHeight, mainValues.stripBackColor);
    engine.bannerPicture->SetTextFont(QStringLiteral("Times"));
    engine.bannerPicture->SetTextSize(bannerTextSize);
}

// Beside the main window, each value read after the one before was set.
void MainWindow::PlaceNarrative(int sw) {
    NarrWinInstance()->SetTop(int(Top() + narrativeDrop * Height()));
    NarrWinInstance()->SetWidth(int(0.35 * sw));
    NarrWinInstance()->SetHeight(int(0.85 * Height()));
    NarrWinInstance()->SetLeft(Left() + Width() + narrativeGap);
}

// The platform's placement knows nothing of the narrative, and a window manager may still be
// placing the window when the opening reads its top.
void MainWindow::PlaceOnScreen() {
    WaitUntilShown(windowManagerWait);
    const QMargins frame = FrameMargins();
    NarrWin* narrative = NarrWinInstance();
    const WindowPlaces places = PlaceWindows(AvailableArea(), size(), narrative->size(),
                                             int(narrativeDrop * Height()), narrativeGap, frame);
    SetLeft(places.main.x());
    SetTop(places.main.y());
    narrative->SetTop(places.narrative.y());
    narrative->SetLeft(places.narrative.x());
}

// The pictures' key colour takes the strip's colour, within the neutral picture's bounds.
void MainWindow::RecolourPanPad() {
    const std::shared_ptr<Picture> neutral = PanPadPicture(0);
    if (!neutral) return;
    for (int n = 0; n < panPadPictureCount; ++n) {
        const std::shared_ptr<Picture> p = PanPadPicture(n);
        if (!p) continue;
        for (int y = 0; y < neutral->Height(); ++y)
            for (int x = 0; x < neutral->Width(); ++x)
                if (p->Inside(x, y) && p->GetPixel(x, y) == panPadKeyColour)
                    p->SetPixel(x, y, mainValues.stripBackColor);
    }
    rollerCanvas->Invalidate();
}

void MainWindow::Event_Close() {
    SaveSettingsNow();
    EndProgram(0);
}

// The window system reports every step of a resize: the map view shows the last map, which
// covers the whole screen, until the housekeeping timer renders once the size has rested.
void MainWindow::Event_Resized() {
    if (!allowresize) return;
    IDcanvas->hide();
    mainValues.resizeTime = double(Microseconds());
    Invalidate();
    MapCanvas->Invalidate();
}

void MainWindow::StandardArrow(Canvas* control) {
    control->SetMouseCursor(MouseCursor::Arrow);
}

void MainWindow::DrawnButton_MouseEnter(Canvas* button) {
    button->SetMouseCursor(MouseCursor::Finger);
    BStatus = 1;
    button->Invalidate(button == ZoomCtl || button == HelpB);
}

void MainWindow::DrawnButton_MouseExit(Canvas* button) {
    button->SetMouseCursor(MouseCursor::Arrow);
    BStatus = 0;
    button->Invalidate(button == ZoomCtl || button == HelpB);
}

// Composed in the button's own picture, then shown in one piece. The glyph is the button's own.
void MainWindow::DrawnButton_Paint(Graphics& g, const std::shared_ptr<Picture>& picture) {
    if (!picture) return;
    picture->SetForeColor(mainValues.stripBackColor);
    picture->FillRect(0, 0, picture->Width(), picture->Height());
    picture->SetForeColor(GlyphColour(BStatus));
    g.DrawPicture(*picture, 0, 0);
}

void MainWindow::CtlCanvas_Paint(Graphics& g) {
    g.SetForeColor(mainValues.stripBackColor);
    g.FillRect(0, 0, Width(), Height());
}

// The canvas paints all of itself, so that nothing beneath it is painted first at every frame of
// an animation: the window's colour where the map does not reach.
void MainWindow::MapCanvas_Paint(Graphics& g) {
    int right = 0, bottom = 0;
    if (engine.mapPicture) {
        g.DrawPicture(*engine.mapPicture, -canvasInset, -canvasInset);
        right = engine.mapPicture->Width() - canvasInset;
        bottom = engine.mapPicture->Height() - canvasInset;
    }
    const int w = MapCanvas->Width(), h = MapCanvas->Height();
    g.SetForeColor(windowBackground);
    g.FillRect(right, 0, w - right, h);
    g.FillRect(0, bottom, std::min(right, w), h - bottom);
}

void MainWindow::Head_Paint(Graphics& g) {
    if (engine.bannerPicture) g.DrawPicture(*engine.bannerPicture, 0, 0);
}

int MainWindow::CanvasWidth() {
    return MapCanvas->Width();
}

int MainWindow::CanvasHeight() {
    return MapCanvas->Height();
}

void MainWindow::InvalidateCanvas() {
    MapCanvas->Invalidate();
}

void MainWindow::RefreshCanvas() {
    MapCanvas->Refresh();
}

void MainWindow::HideIdLabel() {
    IDcanvas->SetWidth(0);
}

void MainWindow::ShowDateText(const QString& text) {
    NewEditDate->EditText = text;
    if (!animationTicking) NewEditDate->Invalidate();
}

void MainWindow::InvalidateHeadline() {
    Head->Invalidate();
}

void MainWindow::PublishVisibleRect(qint64 vmx1, qint64 vmy1, qint64 vmx2, qint64 vmy2) {
    MainDlg* dialog = MainDlgInstance();
    dialog->vmx1 = vmx1;
    dialog->vmy1 = vmy1;
    dialog->vmx2 = vmx2;
    dialog->vmy2 = vmy2;
    dialog->VuReg->Invalidate(true);
    // A region shown without its own redraw (a link command) chose a new level for this render.
    ZoomCtl->Invalidate();
}

void MainWindow::UpdateNarrativePage(const QByteArray& address) {
    if (animationTicking)
        narrativeMoves.push_back(address);
    else
        NarrWinInstance()->Update(address);
}

void MainWindow::InvalidateZoomControl() {
    ZoomCtl->Invalidate();
}

void MainWindow::SavePlace(int left, int top) {
    saveLeft = left;
    saveTop = top;
}

void MainWindow::HideNarrative() {
    if (NarrWin* narrative = NarrWinInstance()) narrative->hide();
    display.narrWinOpen = false;
}

MainWindow* MainWindowInstance() {
    if (!instance) {
        instance = new MainWindow();
        instance->Open();
    }
    return instance.data();
}

MainWindow* ExistingMainWindow() {
    return instance.data();
}
