#include "data/atlastables.h"
#include "data/atlasvalues.h"
#include "data/viewstate.h"
#include "engine/enginestate.h"
#include "mainwindow/editdateclass.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/mainwindowvalues.h"
#include "mainwindow/panpadpictures.h"
#include "pages/narrwin.h"
#include "platform/bevelbutton.h"
#include "platform/canvas.h"
#include "platform/checkbox.h"
#include "platform/picture.h"
#include "platform/popupmenu.h"
#include "platform/programend.h"
#include "platform/textlabel.h"
#include "platform/timer.h"
#include "support/programstate.h"
#include "support/rgbtext.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEnterEvent>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using MainWindowTest = ProgramTest;

std::string Text(QRect r) {
    return QStringLiteral("%1,%2 %3x%4")
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height())
        .toStdString();
}

struct OpeningCase {
    const char* name;
    QSize screen;
    QSize window;
    QSize canvas;
    double viewScreenX, viewScreenY;
    int narrTopBelow;  // narrative top less the main window's top
    QSize narrative;
};

// The window takes 60 % by 80 % of the screen, the pictures the whole screen, and the narrative
// window stands 20 pixels to its right; every fraction is cut off.
TEST_F(MainWindowTest, OpensSizedToTheScreen) {
    const OpeningCase cases[] = {
        {"1920 x 1080", {1920, 1080}, {1152, 864}, {1111, 779}, 555.5, 389.5, 43, {672, 734}},
        {"1440 x 900", {1440, 900}, {864, 720}, {823, 635}, 411.5, 317.5, 36, {503, 612}},
        {"1366 x 768", {1366, 768}, {819, 614}, {778, 529}, 389, 264.5, 30, {478, 521}},
    };
    for (const OpeningCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        InjectScreenSize(c.screen);
        MainWindow* w = OpenProgram();
        EXPECT_EQ(QSize(w->Width(), w->Height()), c.window);
        EXPECT_EQ(w->MapCanvas->size(), c.canvas);
        EXPECT_EQ(view.viewScreenX, c.viewScreenX);
        EXPECT_EQ(view.viewScreenY, c.viewScreenY);
        NarrWin* n = ExistingNarrWin();
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->Top() - w->Top(), c.narrTopBelow);
        EXPECT_EQ(QSize(n->Width(), n->Height()), c.narrative);
        EXPECT_EQ(n->Left(), w->Left() + w->Width() + 20);
        for (const auto& picture :
             {engine.mapPicture, engine.mapCache, engine.baseCache, mainValues.scratchPicture})
            EXPECT_EQ(picture->Image().size(), c.screen);
        EXPECT_EQ(engine.bannerPicture->Image().size(), QSize(c.screen.width(), 100));
        EXPECT_EQ(QSize(engine.mapWidth, engine.mapHeight), c.screen);
        EXPECT_EQ(w->ZoomCtlPic->Width(), 68);
    }
}

// Both windows, in their frames, lie within the part of the screen that the desktop leaves to
// windows, wherever the platform first put them, and the narrative stands beside the main window.
TEST_F(MainWindowTest, BothWindowsOpenWithinTheAvailableArea) {
    const std::pair<const char*, QRect> cases[] = {
        {"the whole screen", {0, 0, 1920, 1080}},
        {"panels at the left and the top", {64, 30, 1856, 1050}},
        {"a panel at the bottom", {0, 0, 1920, 1000}},
    };
    for (const auto& [name, area] : cases) {
        SCOPED_TRACE(name);
        TearDown();
        SetUp();
        InjectAvailableArea(area);
        MainWindow* w = OpenProgram();
        NarrWin* n = ExistingNarrWin();
        EXPECT_TRUE(area.contains(w->frameGeometry())) << Text(w->frameGeometry());
        EXPECT_TRUE(area.contains(n->frameGeometry())) << Text(n->frameGeometry());
        EXPECT_EQ(n->Top() - w->Top(), 43);
        EXPECT_EQ(n->Left(), w->Left() + w->Width() + 20);
    }
}

// Installed before the first map state: a late host would lose the first date text.
TEST_F(MainWindowTest, TheFirstMapReachesTheWindow) {
    MainWindow* w = OpenProgram();
    EXPECT_EQ(&Host(), static_cast<MapHost*>(w));
    EXPECT_EQ(w->NewEditDate->EditText, "1830.9");
    EXPECT_EQ(view.scale, atlas.zoomTable[13]);
    EXPECT_EQ(atlas.zoomTable[13], 0.64 / 10);
    EXPECT_EQ(atlas.zoomTable[25], 0.4 / 100);
    EXPECT_EQ(atlas.zoomTable[0], 0.0);
    EXPECT_EQ(view.zoomIndexMin, 7);
    EXPECT_EQ(view.zoomIndexMax, 22);
    EXPECT_EQ(Rgb(atlas.bannerFade[1]), "#363636");
    EXPECT_EQ(Rgb(atlas.bannerFade[5]), "#8F8F8F");
    EXPECT_EQ(Rgb(atlas.bannerFade[10]), "#FDFDFD");
    EXPECT_EQ(atlas.bannerFade[0], 0u);
    EXPECT_TRUE(display.narrWinOpen);
    EXPECT_EQ(ExistingNarrWin()->PageName(), atlas.yearPage[1831]);
    EXPECT_EQ(ExistingNarrWin()->Anchor(), "18310");
    MainDlg* dialog = ExistingMainDlg();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_LT(dialog->vmx1, dialog->vmx2);
    EXPECT_LT(dialog->vmy1, dialog->vmy2);
    EXPECT_EQ(w->focusWidget(), w->MapCanvas);
    EXPECT_EQ(w->OtherTimer->RunMode(), Timer::Mode::Multiple);
    EXPECT_EQ(w->OtherTimer->Period(), 32);
    EXPECT_EQ(w->EvoTimer->RunMode(), Timer::Mode::Off);
    EXPECT_EQ(display.speedLevel, 4);
    // The map view shows mapPicture at (-20, -20).
    const QImage shown = w->MapCanvas->grab().toImage();
    EXPECT_EQ(Rgb(shown.pixel(100, 80) & colorMask), Rgb(engine.mapPicture->GetPixel(120, 100)));
}

struct LayoutCase {
    const char* name;
    QSize size;
    QRect mapCanvas, head, roller, zoom, dlgB, narrB, helpB, strip, lowedge, rightedge;
};

TEST_F(MainWindowTest, ControlsFollowTheWindowsSize) {
    const LayoutCase cases[] = {
        {"design size",
         {1000, 600},
         {20, 54, 959, 515},
         {15, 571, 969, 24},
         {946, 0, 54, 54},
         {835, 14, 68, 25},
         {807, 30, 16, 12},
         {807, 10, 16, 12},
         {782, 19, 16, 13},
         {0, 0, 998, 54},
         {0, 597, 1000, 3},
         {998, 3, 3, 594}},
        {"1152 x 864",
         {1152, 864},
         {20, 54, 1111, 779},
         {15, 835, 1121, 24},
         {1098, 0, 54, 54},
         {987, 14, 68, 25},
         {959, 30, 16, 12},
         {959, 10, 16, 12},
         {934, 19, 16, 13},
         {0, 0, 1150, 54},
         {0, 861, 1152, 3},
         {1150, 3, 3, 858}},
        {"minimum size",
         {450, 200},
         {20, 54, 409, 115},
         {15, 171, 419, 24},
         {396, 0, 54, 54},
         {285, 14, 68, 25},
         {257, 30, 16, 12},
         {257, 10, 16, 12},
         {232, 19, 16, 13},
         {0, 0, 448, 54},
         {0, 197, 450, 3},
         {448, 3, 3, 194}},
    };
    MainWindow* w = OpenProgram();
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        w->SetWidth(c.size.width());
        w->SetHeight(c.size.height());
        EXPECT_EQ(w->MapCanvas->geometry(), c.mapCanvas);
        EXPECT_EQ(w->Head->geometry(), c.head);
        EXPECT_EQ(w->rollerCanvas->geometry(), c.roller);
        EXPECT_EQ(w->ZoomCtl->geometry(), c.zoom);
        EXPECT_EQ(w->DlgB->geometry(), c.dlgB);
        EXPECT_EQ(w->NarrB->geometry(), c.narrB);
        EXPECT_EQ(w->HelpB->geometry(), c.helpB);
        EXPECT_EQ(w->CtlCanvas->geometry(), c.strip);
        EXPECT_EQ(w->lowedge->geometry(), c.lowedge);
        EXPECT_EQ(w->rightedge->geometry(), c.rightedge);
        EXPECT_EQ(w->TimeCtl->geometry(), QRect(120, 14, 101, 25));
        EXPECT_EQ(w->NewEditDate->geometry(), QRect(21, 14, 60, 22));
        EXPECT_EQ(w->topedge->geometry(), QRect(0, 0, c.size.width(), 3));
        // Unlocked: the date buttons and the label stay where the design put them.
        EXPECT_EQ(w->IncDecCtl->geometry(), QRect(10, 18, 11, 22));
        EXPECT_EQ(w->SwapCtl->geometry(), QRect(36, 39, 28, 14));
        EXPECT_EQ(w->JmpBtn->geometry(), QRect(88, 14, 20, 12));
        EXPECT_EQ(w->GoBtn->geometry(), QRect(88, 26, 20, 12));
        EXPECT_EQ(w->IDcanvas->geometry(), QRect(244, 54, 0, 22));
        const int H = c.size.height();
        EXPECT_EQ(w->leftedge->geometry(), QRect(0, 3, 3, H - 6));
        // The four hidden controls keep to the bottom, the label to the right too.
        EXPECT_EQ(w->EditingMenu->geometry(), QRect(71, H - 24, 120, 19));
        EXPECT_EQ(w->CheckBox1->geometry(), QRect(209, H - 23, 35, 18));
        EXPECT_EQ(w->SaveBtn->geometry(), QRect(21, H - 22, 32, 17));
        EXPECT_EQ(w->StaticText1->geometry(),
                  QRect(256, H - 22, qMax(0, c.size.width() - 1000), 14));
    }
    // A press in the top rows reaches the edge strip, above the strip and the pan pad.
    EXPECT_EQ(w->childAt(200, 1), w->topedge);
    EXPECT_EQ(w->childAt(w->Width() - 1, 30), w->rightedge);
    EXPECT_FALSE(w->EditingMenu->isVisible());
    EXPECT_FALSE(w->CheckBox1->isVisible());
    EXPECT_EQ(mainValues.mouseMode, 0);
    w->EditingMenu->SetListIndex(15);
    EXPECT_EQ(mainValues.mouseMode, 15);
}

void SendEnterAndLeave(QWidget* control, bool enter) {
    if (enter) {
        QEnterEvent e(QPointF(1, 1), QPointF(1, 1), control->mapToGlobal(QPointF(1, 1)));
        QApplication::sendEvent(control, &e);
    } else {
        QEvent e(QEvent::Leave);
        QApplication::sendEvent(control, &e);
    }
}

// One hover flag for all the drawn buttons: the pointing finger and white glyphs while the
// pointer rests on one.
TEST_F(MainWindowTest, DrawnButtonsShowTheirHoverAndTakeTheirPress) {
    MainWindow* w = OpenProgram();
    for (Canvas* button : {w->TimeCtl, w->ZoomCtl, w->IncDecCtl, w->SwapCtl, w->JmpBtn, w->GoBtn,
                           w->DlgB, w->NarrB, w->HelpB}) {
        SendEnterAndLeave(button, true);
        EXPECT_EQ(w->BStatus, 1);
        EXPECT_EQ(button->MouseCursorShape(), MouseCursor::Finger);
        // The ground, away from every glyph and frame line.
        const QImage lit = button->grab().toImage();
        EXPECT_EQ(Rgb(lit.pixel(lit.width() - 1, lit.height() - 2) & colorMask), "#202020");
        SendEnterAndLeave(button, false);
        EXPECT_EQ(w->BStatus, 0);
        EXPECT_EQ(button->MouseCursorShape(), MouseCursor::Arrow);
        EXPECT_TRUE(button->onMouseDown(1, 1));
    }
    EXPECT_FALSE(w->CtlCanvas->onMouseDown(500, 5));
    EXPECT_TRUE(w->IDcanvas->onMouseDown(1, 1));
    SendEnterAndLeave(w->NewEditDate, true);
    EXPECT_EQ(w->NewEditDate->MouseCursorShape(), MouseCursor::IBeam);
    SendEnterAndLeave(w->NewEditDate, false);
    EXPECT_EQ(w->NewEditDate->MouseCursorShape(), MouseCursor::Arrow);
    // The strip paints itself in its colour.
    const QImage strip = w->CtlCanvas->grab().toImage();
    EXPECT_EQ(Rgb(strip.pixel(400, 20) & colorMask), "#202020");
}

// The pointer passing straight from one button to the touching one below: the exit of the first
// comes before the enter of the second, so the shared flag stays set.
TEST_F(MainWindowTest, TheHoverFlagHoldsAcrossTouchingButtons) {
    MainWindow* w = OpenProgram();
    QTest::mouseMove(w, w->JmpBtn->geometry().center());
    EXPECT_EQ(w->BStatus, 1);
    QTest::mouseMove(w, w->GoBtn->geometry().center());
    EXPECT_EQ(w->BStatus, 1);
    EXPECT_EQ(w->GoBtn->MouseCursorShape(), MouseCursor::Finger);
    QTest::mouseMove(w, QPoint(400, 30));
    EXPECT_EQ(w->BStatus, 0);
}

TEST_F(MainWindowTest, PanPadPicturesTakeTheStripsColour) {
    OpenProgram();
    for (int n = 0; n < panPadPictureCount; ++n) {
        const std::shared_ptr<Picture> p = PanPadPicture(n);
        ASSERT_NE(p, nullptr) << n;
        EXPECT_EQ(Rgb(p->GetPixel(0, 0)), "#202020") << n;
    }
    EXPECT_EQ(ExistingMainWindow()->rollerCanvas->Backdrop(), PanPadPicture(0));
}

// Closing saves the settings once and ends the program; a later close event saves nothing.
TEST_F(MainWindowTest, ClosingSavesTheSettingsAndEndsTheProgram) {
    int saves = 0;
    MainWindow::SetSettingsSaver([&] { ++saves; });
    MainWindow* w = OpenProgram();
    QCloseEvent first;
    QApplication::sendEvent(w, &first);
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(ProgramEnding());
    QCloseEvent second;
    QApplication::sendEvent(w, &second);
    EXPECT_EQ(saves, 1);
}

// Full screen from the options window's check box, and back to the saved place.
TEST_F(MainWindowTest, TheFullScreenBoxSwitchesTheMainWindow) {
    MainWindow* w = OpenProgram();
    w->SetTop(40);
    w->SetLeft(30);
    MainDlg* dialog = ExistingMainDlg();
    dialog->CheckBox1->SetValue(true);
    EXPECT_TRUE(w->FullScreen());
    EXPECT_FALSE(w->MenuBarVisible());
    EXPECT_EQ(w->saveTop, 40);
    EXPECT_EQ(w->saveLeft, 30);
    EXPECT_FALSE(display.narrWinOpen);
    EXPECT_FALSE(ExistingNarrWin()->isVisible());
    dialog->CheckBox1->SetValue(false);
    EXPECT_FALSE(w->FullScreen());
    EXPECT_TRUE(w->MenuBarVisible());
}

}  // namespace
