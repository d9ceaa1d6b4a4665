// The main window's time strip and zoom control: thin handlers over the rules of datestep,
// animationcontrol, dateglyphs, zoomcontrol and the date field.

#include "data/atlastables.h"
#include "data/viewstate.h"
#include "engine/enginestate.h"
#include "engine/maprenderer.h"
#include "engine/mapstate.h"
#include "engine/shownmap.h"
#include "mainwindow/animationcontrol.h"
#include "mainwindow/dateentry.h"
#include "mainwindow/dateglyphs.h"
#include "mainwindow/datestep.h"
#include "mainwindow/editdateclass.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/mainwindowvalues.h"
#include "mainwindow/zoomcontrol.h"
#include "pages/narrwin.h"
#include "platform/canvas.h"
#include "platform/clock.h"
#include "platform/graphics.h"
#include "platform/messagebox.h"
#include "platform/picture.h"
#include "platform/screen.h"
#include "platform/timer.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <tuple>
#include <utility>

namespace {

constexpr qint64 messageAlreadyShownJump = 39;
constexpr qint64 messageAlreadyShownGo = 40;
constexpr double sameTypedDate = 0.09;  // a date one tenth away is acted on
constexpr int goPeriod = 1;
constexpr qint64 goStepsPerTick = 25;
constexpr int goSpeedLevel = 8;

double FrameMicroseconds() {
    return 1e6 / ScreenRefreshRate();
}

}  // namespace

void MainWindow::WireTimeControls() {
    TimeCtl->onPaint = [this](Graphics& g) { TimeCtl_Paint(g); };
    TimeCtl->onMouseDown = [this](int x, int y) { return TimeCtl_MouseDown(x, y); };
    EvoTimer->onAction = [this] { EvoTimer_Action(); };
    ZoomCtl->onPaint = [this](Graphics& g) { ZoomCtl_Paint(g); };
    ZoomCtl->onMouseUp = [this](int x, int y) { ZoomCtl_MouseUp(x, y); };

    const std::tuple<Canvas*, std::shared_ptr<Picture>*, DateButton, void (MainWindow::*)(int, int)>
        dateButtons[] = {
            {IncDecCtl, &IncDecCtlPic, DateButton::IncDec, &MainWindow::IncDecCtl_MouseUp},
            {SwapCtl, &SwapCtlPic, DateButton::Swap, &MainWindow::SwapCtl_MouseUp},
            {JmpBtn, &JmpBtnPic, DateButton::Jump, &MainWindow::JmpBtn_MouseUp},
            {GoBtn, &GoBtnPic, DateButton::Go, &MainWindow::GoBtn_MouseUp},
        };
    for (const auto& [control, picture, glyph, mouseUp] : dateButtons) {
        // Copies by name: clang before 16 cannot capture a structured binding.
        control->onPaint = [this, picture = picture, glyph = glyph](Graphics& g) {
            DateButton_Paint(g, *picture, glyph);
        };
        control->onMouseUp = [this, mouseUp = mouseUp](int x, int y) { (this->*mouseUp)(x, y); };
    }
    NewEditDate->focusOnCommit = MapCanvas;
}

void MainWindow::StepDate(bool forward) {
    StepDateOneTenth(forward);
}

void MainWindow::StopAnimation() {
    view.targetDate = view.curDate;
    EvoTimer->SetMode(Timer::Mode::Off);
    TimeCtl->Invalidate();
    RenderMap(engine.mapPicture, true);
    MapCanvas->Invalidate();
    ShowDateAndNarrative();  // the last tick may have left them to its frame
}

void MainWindow::setzoom(qint64 direction) {
    StepZoom(direction);
    RenderMap(engine.mapPicture, true);
    MapCanvas->Invalidate();
    ZoomCtl->Invalidate(true);
}

void MainWindow::ZoomCtl_Paint(Graphics& g) {
    if (!ZoomCtlPic) return;
    zoomx = PaintZoomControl(*ZoomCtlPic, BStatus != 0, view.zoomIndex);
    g.DrawPicture(*ZoomCtlPic, 0, 0);
}

// The release need not lie on the control: it steps by the same comparison.
void MainWindow::ZoomCtl_MouseUp(int x, int) {
    StepZoom(x < zoomx ? 1 : -1);
    ZoomCtl->Invalidate(true);
    RenderMap(engine.mapPicture, true);
    MapCanvas->Invalidate();
    MapCanvas->setFocus();
}

void MainWindow::TimeCtl_Paint(Graphics& g) {
    if (!TimeCtlPic) return;
    const bool running = EvoTimer->RunMode() != Timer::Mode::Off;
    mainValues.speedMarkerX = PaintAnimationControl(*TimeCtlPic, BStatus == 1, running);
    g.DrawPicture(*TimeCtlPic, 0, 0);
}

// Acts on the press; the release only repaints.
bool MainWindow::TimeCtl_MouseDown(int x, int) {
    const bool running = EvoTimer->RunMode() != Timer::Mode::Off;
    if (PressAnimationControl(x, running) == AnimationPress::Stop) {
        EvoTimer->SetMode(Timer::Mode::Off);
        RenderMap(engine.mapPicture, true);
        MapCanvas->Invalidate();
        ShowDateAndNarrative();  // the last tick may have left them to its frame
        return true;
    }
    RunAnimation(SpeedOfLevel(display.speedLevel).period);
    TimeCtl->Invalidate();
    return true;
}

// Restarts the timer, so that the first tick comes one period later.
void MainWindow::RunAnimation(int period) {
    EvoTimer->SetMode(Timer::Mode::Off);
    EvoTimer->SetPeriod(period);
    EvoTimer->SetMode(Timer::Mode::Multiple);
    animationPace.Start(Microseconds());
}

// A tick's steps are shown, the map composed, the canvas and date field repainted and the
// narrative moved, once a frame of the screen: ticks that come faster than frames leave them to a
// later tick. Doing so after every step, as a single step does, would take most of each
// millisecond tick of the fastest speed.
void MainWindow::EvoTimer_Action() {
    animationTicking = true;
    const bool arrived =
        AnimationTick(animationPace.Due(Microseconds(), EvoTimer->Period(), FrameMicroseconds()));
    animationTicking = false;
    if (arrived) {
        EvoTimer->SetMode(Timer::Mode::Off);
        TimeCtl->Invalidate();
    }
    if (arrived || AnimationFrameDue()) ShowAnimationFrame(arrived);
}

// Whether the next tick would come a frame or more after the last frame shown.
bool MainWindow::AnimationFrameDue() const {
    return double(Microseconds() - animationFrameAt) + 1000.0 * EvoTimer->Period() >=
           FrameMicroseconds();
}

void MainWindow::ShowAnimationFrame(bool arrived) {
    if (ComposePendingShownMap() || arrived) MapCanvas->Invalidate();
    ShowDateAndNarrative();
    animationFrameAt = Microseconds();
}

// The narrative's moves are made in the order asked, so that it ends where they would have left
// it one by one (an anchor missing from its page leaves the page where the move before put it);
// together, its scroll bar is repainted once. A narrative closed since follows no more.
void MainWindow::ShowDateAndNarrative() {
    NewEditDate->Invalidate();
    for (const QByteArray& address : std::exchange(narrativeMoves, {}))
        if (display.narrWinOpen) NarrWinInstance()->Update(address);
}

void MainWindow::DateButton_Paint(Graphics& g, const std::shared_ptr<Picture>& picture,
                                  DateButton button) {
    if (!picture) return;
    PaintDateButton(*picture, button, BStatus == 1);
    g.DrawPicture(*picture, 0, 0);
}

// The edges count: a release on the last row or column still steps. The upper 8 rows step
// forward. The highlight stays while the pointer rests on the arrows.
void MainWindow::IncDecCtl_MouseUp(int x, int y) {
    if (x < 0 || x > IncDecCtl->Width() || y < 0 || y > IncDecCtl->Height()) return;
    StepDate(y < 8);
}

// Only a release strictly inside swaps; every release clears the highlight.
void MainWindow::SwapCtl_MouseUp(int x, int y) {
    if (x > 0 && x < SwapCtl->Width() && y > 0 && y < SwapCtl->Height()) {
        std::swap(view.curDate, view.altDate);
        RefreshMapForDate();
    }
    BStatus = 0;
    SwapCtl->Invalidate();
}

// The typed date, held within the range: the stepping has no tenth outside it.
double MainWindow::TypedTarget() const {
    return std::clamp(DateFieldValue(NewEditDate->EditText), view.minDate, view.maxDate);
}

// Acts wherever the button is released.
void MainWindow::JmpBtn_MouseUp(int, int) {
    BStatus = 0;
    JmpBtn->Invalidate();
    view.targetDate = TypedTarget();
    if (std::abs(view.targetDate - view.curDate) < sameTypedDate) {
        ShowMessage(QString::fromUtf8(atlas.uiText[messageAlreadyShownJump]));
        return;
    }
    view.curDate = view.targetDate;  // a running animation ends at its next tick
    JmpBtn->Invalidate();
    RefreshMapForDate();
}

// Animates to the typed date at the highest speed, 25 tenths a tick.
void MainWindow::GoBtn_MouseUp(int, int) {
    BStatus = 0;
    GoBtn->Invalidate();
    view.targetDate = TypedTarget();
    if (std::abs(view.targetDate - view.curDate) < sameTypedDate) {
        ShowMessage(QString::fromUtf8(atlas.uiText[messageAlreadyShownGo]));
        return;
    }
    view.stepForward = view.targetDate > view.curDate;
    display.speedLevel = goSpeedLevel;
    mainValues.stepsPerTick = goStepsPerTick;
    RunAnimation(goPeriod);
    TimeCtl->setFocus();
    TimeCtl->Invalidate();
}
