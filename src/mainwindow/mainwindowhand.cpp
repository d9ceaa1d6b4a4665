// The map under the hand: the map view's mouse and wheel, the identification label, the
// housekeeping timer, the pan pad, the window buttons, the edge strips and the keys.
#include "data/atlastables.h"
#include "data/atlasvalues.h"
#include "data/viewstate.h"
#include "dialog/maindlg.h"
#include "engine/enginestate.h"
#include "engine/headlinebanner.h"
#include "engine/maprenderer.h"
#include "engine/mapstate.h"
#include "engine/viewtransform.h"
#include "mainwindow/editdateclass.h"
#include "mainwindow/idlabel.h"
#include "mainwindow/keycommands.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/mainwindowvalues.h"
#include "mainwindow/panpad.h"
#include "mainwindow/panpadpictures.h"
#include "pages/narrwin.h"
#include "platform/canvas.h"
#include "platform/checkbox.h"
#include "platform/clock.h"
#include "platform/graphics.h"
#include "platform/keyboardstate.h"
#include "platform/messagebox.h"
#include "platform/picture.h"
#include "platform/programend.h"
#include "platform/timer.h"

#include <cmath>

namespace {

constexpr int pictureOffset = 20;     // view pixel (x, y) shows picture pixel (x+20, y+20)
constexpr double dragDelay = 250000;  // microseconds after a press before a drag counts
constexpr double restDelay = 250000;  // microseconds of a still wheel or size before the render
constexpr float wheelFactor = 1.05f;  // one wheel step; single precision as designed
constexpr float nearestStart = 999.0f;
constexpr int labelTicksShown = 150;
constexpr int labelFadeSteps = 20;
constexpr int labelTicksSea = 10;
constexpr int labelTicksPressed = 7;
constexpr int labelHeight = 22;
constexpr double labelBaseline = 15;
constexpr double labelTextX = 9;
constexpr int labelTextMargin = 20;
constexpr QByteArrayView helpPage = "help.htm#home";

enum class Glyph { Panes, Lines, Question };

// A render waiting on the wheel or the window's size, due once they were still for 250 ms: true
// once, clearing the time.
bool Rested(double& since) {
    if (since <= 0 || std::abs(double(Microseconds()) - since) <= restDelay) return false;
    since = 0;
    return true;
}

}  // namespace

// Only installs callbacks, so every control pointer it reads must already be set. The pictures
// need not exist yet: the pan pad and the window buttons look up their picture members when they
// paint.
void MainWindow::WireHandControls() {
    MapCanvas->onMouseDown = [this](int x, int y) { return MapCanvas_MouseDown(x, y); };
    MapCanvas->onMouseDrag = [this](int x, int y) { MapCanvas_MouseDrag(x, y); };
    MapCanvas->onMouseUp = [this](int x, int y) { MapCanvas_MouseUp(x, y); };
    MapCanvas->onMouseWheel = [this](int x, int y, int dx, int dy) {
        return MapCanvas_MouseWheel(x, y, dx, dy);
    };
    MapCanvas->onDoubleClick = [this](int x, int y) { MapCanvas_DoubleClick(x, y); };

    // Paints the shared label picture that ShowIdLabel draws; nothing is drawn while that picture
    // is null.
    IDcanvas->onPaint = [](Graphics& g) {
        if (mainValues.idLabelPicture) g.DrawPicture(*mainValues.idLabelPicture, 0, 0);
    };
    // A press on the label cuts it to 7 ticks, which is already inside the fade phase, so it fades
    // out over the next 7 housekeeping ticks.
    IDcanvas->onMouseUp = [](int, int) { display.idLabelTicks = labelTicksPressed; };

    OtherTimer->onAction = [this] { OtherTimer_Action(); };

    // Until ShowPanPadPicture has copied a sector picture in, the pad paints nothing of its own.
    rollerCanvas->onPaint = [this](Graphics& g) {
        if (rollerPicDrawn && rollerPic) g.DrawPicture(*rollerPic, 0, 0);
    };
    rollerCanvas->onMouseDown = [this](int x, int y) { return rollerCanvas_MouseDown(x, y); };
    rollerCanvas->onMouseUp = [this](int, int) { rollerCanvas_MouseUp(); };
    // Hovering redraws the pad for the sector under the pointer; leaving it redraws sector 0.
    rollerCanvas->onMouseMove = [this](int x, int y) {
        ShowPanPadPicture(PanPadHoverSector(x, y));
    };
    rollerCanvas->onMouseEnter = [this] { rollerCanvas->SetMouseCursor(MouseCursor::Finger); };
    rollerCanvas->onMouseExit = [this] {
        rollerCanvas->SetMouseCursor(MouseCursor::Arrow);
        ShowPanPadPicture(0);
    };

    // Each entry holds the address of the picture member, not the picture, so painting uses
    // whatever picture the member holds at paint time.
    const std::tuple<Canvas*, std::shared_ptr<Picture>*, Glyph> windowButtons[] = {
        {DlgB, &DlgBPic, Glyph::Panes},
        {NarrB, &NarrBPic, Glyph::Lines},
        {HelpB, &HelpBPic, Glyph::Question},
    };
    for (const auto& [button, picture, glyph] : windowButtons) {
        const int frameHeight = glyph == Glyph::Question ? 10 : 9;
        // Copies by name: clang before 16 cannot capture a structured binding.
        button->onPaint = [this, picture = picture, glyph = glyph, frameHeight](Graphics& g) {
            WindowButton_Paint(g, **picture, int(glyph), frameHeight);
        };
    }
    DlgB->onMouseUp = [this](int, int) { DlgB_MouseUp(); };
    NarrB->onMouseUp = [this](int, int) { NarrB_MouseUp(); };
    HelpB->onMouseUp = [this](int, int) { HelpB_MouseUp(); };

    // All four edges share the top edge's handler, which leaves full screen.
    for (Canvas* edge : {topedge, leftedge, rightedge, lowedge})
        edge->onMouseDown = [this](int, int) { return topedge_MouseDown(); };
    // The resize cursors show only in full screen; otherwise the edges keep the cursor they have.
    for (Canvas* edge : {topedge, lowedge})
        edge->onMouseEnter = [this, edge] {
            if (FullScreen()) edge->SetMouseCursor(MouseCursor::ArrowNorthSouth);
        };
    for (Canvas* edge : {leftedge, rightedge})
        edge->onMouseEnter = [this, edge] {
            if (FullScreen()) edge->SetMouseCursor(MouseCursor::ArrowEastWest);
        };
}

// The full render that every view change ends with, then the map view's repaint.
void MainWindow::RenderAndShowMap() {
    RenderMap(engine.mapPicture, true);
    MapCanvas->Invalidate();
}

// Returns true on every path. Identification, zoom centring and colour lookup work in picture
// pixels, hence the offset.
bool MainWindow::MapCanvas_MouseDown(int x, int y) {
    MapCanvas->setFocus();
    lastclick = double(Microseconds());
    const int px = x + pictureOffset, py = y + pictureOffset;
    // While a mouse mode is set (1 is the hand mode entered with alt), a press does nothing more;
    // the mode returns to 0 only after a real drag ends.
    if (mainValues.mouseMode != 0) return true;
    const KeyState keys = MapCanvas->EventKeyState();
    // Control-click moves the view centre to the clicked point and then zooms: in by default, out
    // with shift held.
    if (keys.control) {
        view.viewMapX = ScreenToMapX(px);
        view.viewMapY = ScreenToMapY(py);
        setzoom(keys.shift ? 1 : -1);
        return true;
    }
    if (keys.alt) {
        MapCanvas->SetMouseCursor(MouseCursor::ClosedHand);
        mainValues.mouseMode = 1;
        return true;
    }
    // A press on sea cuts a visible label to at most 10 ticks, which starts its fade at once. A
    // press on nothing leaves the label as it is.
    const Identification found = IdentifyAt(px, py);
    switch (found.kind) {
        case Identification::Kind::Nothing:
            break;
        case Identification::Kind::Sea:
            if (display.idLabelTicks > labelTicksSea) display.idLabelTicks = labelTicksSea;
            break;
        case Identification::Kind::Label:
            ShowIdLabel(found.text, x, y);
            break;
    }
    return true;
}

void MainWindow::ShowIdLabel(const QByteArray& text, int x, int y) {
    // Empty text hides the label: it gets width 0 and its fade stops.
    if (text.isEmpty()) {
        IDcanvas->SetWidth(0);
        display.idLabelTicks = 0;
        return;
    }
    const QString shown = QString::fromUtf8(text);
    mainValues.idLabelPicture->SetTextFont(QStringLiteral("Verdana"));
    // The label is 20 pixels wider than its text; for example, text 100 pixels wide gives 120.
    const int width = int(labelTextMargin + mainValues.idLabelPicture->TextWidth(shown));
    // A long name (a polity with its full title) would be cut off at the picture's edge.
    if (width > mainValues.idLabelPicture->Width()) {
        // The picture only ever grows. The new picture needs the font set again.
        mainValues.idLabelPicture =
            std::make_shared<Picture>(width, mainValues.idLabelPicture->Height());
        mainValues.idLabelPicture->SetTextFont(QStringLiteral("Verdana"));
    }
    Picture& label = *mainValues.idLabelPicture;
    label.SetForeColor(mainValues.stripBackColor);
    label.FillRect(0, 0, label.Width(), label.Height());
    label.SetForeColor(mainValues.pressedColor);
    label.DrawText(shown, labelTextX, labelBaseline);
    IDcanvas->hide();
    IDcanvas->SetWidth(width);
    label.SetForeColor(mainValues.glyphColor);
    // The border is drawn at the canvas's size after the resize, so it frames the text width, not
    // the possibly wider picture.
    label.DrawRect(0, 0, IDcanvas->Width(), IDcanvas->Height());
    const QPoint place = IdLabelPlace(x, y, IDcanvas->Width(), MapCanvas->Width());
    IDcanvas->move(place);
    // Not raised: the edge strips, made after it, stay above a label wider than the map view.
    IDcanvas->show();
    IDcanvas->Invalidate();
    // Restarts the countdown at 150 housekeeping ticks. The first 130 only count down; the last 20
    // fade.
    display.idLabelTicks = labelTicksShown;
}

void MainWindow::FadeIDLabelStep() {
    // One housekeeping tick. F counts down; each of the final 20 steps blends the label with the
    // map picture beneath it, and at F = 1 the canvas collapses to width 0.
    const int F = display.idLabelTicks;
    if (F <= 0) return;
    if (F > labelFadeSteps) {
        display.idLabelTicks = F - 1;
        return;
    }
    if (mainValues.idLabelPicture && engine.mapPicture)
        FadeLabelPixels(*mainValues.idLabelPicture, *engine.mapPicture, IDcanvas->Left(),
                        IDcanvas->Top(), IDcanvas->Width(), labelHeight, F);
    IDcanvas->Invalidate();
    if (F == 1) IDcanvas->SetWidth(0);
    display.idLabelTicks = F - 1;
}

void MainWindow::MapCanvas_MouseDrag(int x, int y) {
    // Pointer moves within 250 ms of the press are ignored, so a slightly shaky click does not
    // move the map.
    if (double(Microseconds()) - lastclick < dragDelay) return;
    // The first counted move records the start and copies the rendered map to the scratch picture.
    // Every later move shifts that copy rather than the already shifted map.
    if (lastdragx == 0 && lastdragy == 0) {
        diddrag = false;
        lastdragx = x;
        lastdragy = y;
        mainValues.scratchPicture->DrawPicture(*engine.mapPicture, 0, 0);
    }
    if (mainValues.mouseMode != 0 && mainValues.mouseMode != 1) return;
    IDcanvas->SetWidth(0);
    display.idLabelTicks = 0;
    // No movement means nothing to redraw, and the drag flag stays unset.
    if (x == lastdragx && y == lastdragy) return;
    diddrag = true;
    Picture& map = *engine.mapPicture;
    // Land fills the map first, so the strips the shifted copy no longer covers show land.
    map.SetForeColor(atlasValues.landColor);
    map.FillRect(0, 0, map.Width(), map.Height());
    map.DrawPicture(*mainValues.scratchPicture, int(x - lastdragx), int(y - lastdragy));
    MapCanvas->Invalidate();
}

void MainWindow::MapCanvas_MouseUp(int x, int y) {
    if (diddrag) {
        // Converts the drag's start and end to map coordinates and moves the view by their
        // difference, against the pointer, so the map follows the hand. Only then is a full render
        // made.
        view.viewMapX = view.viewMapX + ScreenToMapX(double(lastdragx)) - ScreenToMapX(x);
        view.viewMapY = view.viewMapY + ScreenToMapY(double(lastdragy)) - ScreenToMapY(y);
        RenderMap(engine.mapPicture, true);
        lastdragx = 0;
        lastdragy = 0;
        diddrag = false;
        mainValues.mouseMode = 0;
        MapCanvas->Invalidate();
    } else {
        lastdragx = 0;
        lastdragy = 0;
    }
}

bool MainWindow::MapCanvas_MouseWheel(int, int, int, int vertical) {
    // The horizontal wheel is ignored. Every path returns false.
    if (vertical == 0) return false;
    const double f = wheelFactor;
    // The preview is drawn from the last map that something other than the wheel drew, at the
    // scale it was drawn at: it keeps to the rendered map's place however many steps it shows.
    if (engine.mapPicture->ContentKey() != mainValues.wheelPreviewKey ||
        mainValues.wheelBaseScale <= 0) {
        mainValues.scratchPicture->DrawPicture(*engine.mapPicture, 0, 0);
        mainValues.wheelBaseScale = view.scale;
    }
    mainValues.wheelZoomTime = double(Microseconds());
    // Scale goes up 5% only while it stays under zoomTable[zoomIndexMin], and down only while it
    // stays above zoomTable[zoomIndexMax]. For example, scale 2.0 becomes 2.1 on a negative step.
    if (vertical < 0) {
        if (atlas.zoomTable[view.zoomIndexMin] > f * view.scale) view.scale = f * view.scale;
    } else if (view.scale / f > atlas.zoomTable[view.zoomIndexMax]) {
        view.scale = view.scale / f;
    }
    // Picks the table index nearest in ratio, |entry/scale − 1|. With scale 2.1 and entries 2 and
    // 2.5, the differences are about 0.048 and 0.19, so the entry 2 wins; a tie keeps the lower
    // index.
    float best = nearestStart;
    qint64 index = 0;
    for (qint64 i = view.zoomIndexMin; i <= view.zoomIndexMax; ++i) {
        const float d = float(std::abs(atlas.zoomTable[i] / view.scale - 1));
        if (best > d) {
            best = d;
            index = i;
        }
    }
    ShowWheelPreview();
    // The zoom control shows the nearest level at once; the full render waits until the wheel has
    // rested.
    view.zoomIndex = index;
    ZoomCtl->Invalidate();
    MapCanvas->Invalidate();
    return false;
}

// The preview's map scaled about the view centre (viewScreenX, viewScreenY), where a render at
// the new scale puts it; land where it does not reach.
void MainWindow::ShowWheelPreview() {
    Picture& map = *engine.mapPicture;
    // k is the scale relative to the snapshot's. With base 2, scale 2.1 and centre (400, 300), k
    // is 1.05 and the copy is drawn at (−20, −15), 1.05 times the map's size. When k < 1 the copy
    // is smaller, hence the land fill first.
    const double k = view.scale / mainValues.wheelBaseScale;
    const double cx = view.viewScreenX, cy = view.viewScreenY;
    if (k < 1) {
        map.SetForeColor(atlasValues.landColor);
        map.FillRect(0, 0, map.Width(), map.Height());
    }
    map.DrawPictureScaled(*mainValues.scratchPicture, cx - cx * k, cy - cy * k, map.Width() * k,
                          map.Height() * k);
    // Recording the key marks the map as wheel-drawn, so the next step scales the same snapshot
    // again rather than this preview.
    mainValues.wheelPreviewKey = map.ContentKey();
}

void MainWindow::MapCanvas_DoubleClick(int x, int y) {
    const int px = x + pictureOffset, py = y + pictureOffset;
    // Finds the palette index (1 to paletteSize) of the cached colour at the clicked picture
    // pixel; k stays 0 when no entry matches or the point lies outside.
    const Picture* cache = engine.mapCache.get();
    qint64 k = 0;
    // Outside the picture (a view larger than the screen) there is no colour.
    if (cache && cache->Inside(px, py)) {
        const Color c = cache->GetPixel(px, py);
        for (qint64 i = 1; i <= paletteSize && !k; ++i)
            if (atlas.palette[i] == c) k = i;
    }
    const int scheme = atlasValues.colorScheme;
    // Only schemes 2 and 4 react. The found entry toggles between its muted colour (grey for 2,
    // pale for 4) and its full colour, then the map renders again.
    if (scheme != 2 && scheme != 4) return;
    const Color muted = scheme == 2 ? atlas.paletteGray[k] : atlas.palettePale[k];
    atlas.palette[k] = atlas.palette[k] == muted ? atlas.paletteRGB[k] : muted;
    RenderAndShowMap();
    diddrag = false;
}

void MainWindow::OtherTimer_Action() {
    if (engine.bannerState >= 1) AnimateHeadline();
    if (display.idLabelTicks >= 1) FadeIDLabelStep();
    // Both run, so that each clears its time; the map is rendered once.
    const bool wheelRested = Rested(mainValues.wheelZoomTime);
    const bool sizeRested = Rested(mainValues.resizeTime);
    if (wheelRested || sizeRested) RenderAndShowMap();
    // Cursor hints follow the modifier keys each tick: an open hand for alt (unless a hand drag is
    // under way) and magnifiers for control. The arrow returns once the keys are released.
    const KeyState keys = KeyStateNow();
    if (keys.alt && mainValues.mouseMode != 1) {
        MapCanvas->SetMouseCursor(MouseCursor::OpenHand);
        resetmouse = true;
    } else if (keys.control) {
        MapCanvas->SetMouseCursor(keys.shift ? MouseCursor::MagnifySmaller
                                             : MouseCursor::MagnifyLarger);
        resetmouse = true;
    } else if (resetmouse && mainValues.mouseMode != 1) {
        MapCanvas->SetMouseCursor(MouseCursor::Arrow);
    }
}

void MainWindow::ShowPanPadPicture(int sector) {
    // Copies the sector's picture into the pad's picture when both exist; the repaint is asked for
    // either way.
    const std::shared_ptr<Picture> picture = PanPadPicture(sector);
    if (rollerPic && picture) {
        rollerPic->DrawPicture(*picture, 0, 0);
        rollerPicDrawn = true;
    }
    rollerCanvas->Invalidate();
}

// Fills the strip of mapPicture that a move of the view by (dx, dy) pixels uncovers, and moves the
// view; the render that follows draws the whole picture anew.
void MainWindow::PanBy(int dx, int dy) {
    // For example, dx = 10 fills the left 10-pixel column with land, and at scale 2 moves the view
    // centre 5 map units left. rollerdx and rollerdy keep the running opposite of the steps until
    // the pad is released.
    Picture& map = *engine.mapPicture;
    const int W = map.Width(), H = map.Height();
    map.SetForeColor(atlasValues.landColor);
    if (dx > 0) map.FillRect(0, 0, dx, H);
    if (dy > 0) map.FillRect(0, 0, W, dy);
    if (dx < 0) map.FillRect(W + dx, 0, -dx, H);
    if (dy < 0) map.FillRect(0, H + dy, W, -dy);
    rollerdx -= dx;
    rollerdy -= dy;
    view.viewMapX = view.viewMapX - dx / view.scale;
    view.viewMapY = view.viewMapY - dy / view.scale;
}

bool MainWindow::rollerCanvas_MouseDown(int x, int y) {
    // Each press makes one step of the pressed sector. Until release the view shows the map with
    // the uncovered strip filled; the render happens on release.
    const int sector = PanPadPressSector(x, y);
    ShowPanPadPicture(sector);
    const QPoint step = PanPadStep(sector);
    PanBy(step.x(), step.y());
    MapCanvas->Invalidate();
    rollerCanvas->Invalidate();
    return true;
}

void MainWindow::rollerCanvas_MouseUp() {
    // Release shows sector 0 again, clears the accumulated offsets and renders the map at the
    // moved view.
    ShowPanPadPicture(0);
    rollerdx = 0;
    rollerdy = 0;
    RenderAndShowMap();
    rollerCanvas->Invalidate();
}

void MainWindow::WindowButton_Paint(Graphics& g, Picture& picture, int glyph, int frameHeight) {
    // One hover flag serves all three buttons. The shared picture is cleared and redrawn in full
    // on every paint before being copied to the button.
    const bool hover = BStatus == 1;
    picture.SetForeColor(mainValues.stripBackColor);
    picture.FillRect(0, 0, picture.Width(), picture.Height());
    picture.SetForeColor(hover ? 0xFFFFFF : mainValues.glyphColor);
    picture.DrawRect(0, 1, 13, frameHeight);
    picture.DrawLine(0, 0, hover ? 12 : 1, 0);
    switch (Glyph(glyph)) {
        case Glyph::Panes:
            picture.DrawLine(6, 1, 6, 9);
            picture.DrawLine(0, 5, 12, 5);
            break;
        case Glyph::Lines:
            picture.DrawLine(2, 3, 9, 3);
            picture.DrawLine(2, 5, 8, 5);
            picture.DrawLine(2, 7, 9, 7);
            break;
        case Glyph::Question:
            for (const QPoint p : {QPoint(6, 3), QPoint(5, 4), QPoint(7, 4), QPoint(7, 5),
                                   QPoint(6, 6), QPoint(6, 8)})
                picture.SetPixel(p.x(), p.y(), picture.ForeColor());
            break;
    }
    g.DrawPicture(picture, 0, 0);
}

void MainWindow::DlgB_MouseUp() {
    DlgB->Invalidate();
    MainDlgInstance()->Show();
    MainDlgInstance()->SetFocus();
    // The hover flag is cleared so that the repaint shows the normal glyph colour.
    BStatus = 0;
    DlgB->Invalidate();
}

void MainWindow::NarrB_MouseUp() {
    NarrWinInstance()->Show();
    NarrWinInstance()->SetFocus();
    display.narrWinOpen = true;
    UpdateNarrative();
    BStatus = 0;
    NarrB->Invalidate();
}

void MainWindow::ShowHelpPage() {
    // Shared by the help button and the help key: opens the narrative window on the help page
    // rather than the narrative of the map.
    NarrWinInstance()->Show();
    display.narrWinOpen = true;
    NarrWinInstance()->Update(helpPage.toByteArray());
}

void MainWindow::HelpB_MouseUp() {
    BStatus = 0;
    ShowHelpPage();
    HelpB->Invalidate(true);
}

// A click at an edge in full screen leaves it; the click is never taken.
bool MainWindow::topedge_MouseDown() {
    // Returns false on every path. Leaving full screen also shows the menu bar and unticks the
    // options window's full-screen box. The old place comes back only if a top of at least 1 was
    // saved.
    if (!FullScreen()) return false;
    SetFullScreen(false);
    SetMenuBarVisible(true);
    MainDlgInstance()->CheckBox1->SetValue(false);
    if (saveTop >= 1) {
        SetTop(saveTop);
        SetLeft(saveLeft);
    }
    return false;
}

bool MainWindow::Event_KeyDown(const QString& key) {
    // While the date editor has focus it gets every key, and none acts on the map.
    if (NewEditDate->editfocus) return true;
    const KeyCommand command = KeyCommandFor(key);
    // Starts as the current language, so only the three language keys can change it.
    QByteArray newLanguage = atlasValues.language;
    switch (command) {
        case KeyCommand::DateForward:
            StepDate(true);
            break;
        case KeyCommand::DateBack:
            StepDate(false);
            break;
        case KeyCommand::Stop:
            StopAnimation();
            break;
        case KeyCommand::ZoomIn:
            setzoom(-1);
            break;
        case KeyCommand::ZoomOut:
            setzoom(1);
            break;
        case KeyCommand::LanguageEn:
        case KeyCommand::LanguageDe:
        case KeyCommand::LanguageEl:
            newLanguage = LanguageOf(command);
            break;
        case KeyCommand::Help:
            ShowHelpPage();
            break;
        case KeyCommand::Splash:
            ShowSplash();
            break;
        case KeyCommand::FullScreen: {
            CheckBox* box = MainDlgInstance()->CheckBox1;
            box->SetValue(!box->Value());
            break;
        }
        default:
            break;
    }
    // A new language is stored and saved, and the program ends after the splash and a message.
    if (newLanguage != atlasValues.language) {
        atlasValues.language = newLanguage;
        ShowSplash();
        SaveSettingsNow();
        ShowMessage(QString::fromUtf8(atlas.uiText[64]));
        EndProgram(0);
    }
    // Only the pan commands give a non-null offset. A key pan renders at once, unlike the pad,
    // which waits for release.
    const QPoint pan = PanOffsetOf(command);
    if (!pan.isNull()) {
        PanBy(pan.x(), pan.y());
        RenderAndShowMap();
    }
    return true;
}
