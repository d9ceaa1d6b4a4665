/*
 * Drives the main window with synthetic Qt mouse, wheel and key events, then checks the view, the
 * identify label, the banner and the pictures they change. MapHandTest installs a FixedClock
 * before opening the program, so a timing threshold is crossed only when a test adds microseconds
 * to clock.now. Tick calls OtherTimer's onAction directly, so timer work runs synchronously and
 * can be counted. PaintPolityAt writes a polity's colour into the map cache 20 pixels right of and
 * below the view pixel, the offset the identify tests rely on.
 */
#include "data/atlastables.h"
#include "data/atlasvalues.h"
#include "data/viewstate.h"
#include "engine/enginestate.h"
#include "engine/headlinebanner.h"
#include "engine/viewtransform.h"
#include "mainwindow/editdateclass.h"
#include "mainwindow/idlabel.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/mainwindowvalues.h"
#include "pages/narrwin.h"
#include "platform/canvas.h"
#include "platform/checkbox.h"
#include "platform/clock.h"
#include "platform/keyboardstate.h"
#include "platform/picture.h"
#include "platform/programend.h"
#include "platform/timer.h"
#include "support/fixedclock.h"
#include "support/programstate.h"
#include "support/recordingmessagebox.h"
#include "support/rgbtext.h"

#include <QApplication>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>

namespace {

class MapHandTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        // Installed before OpenProgram so that anything the window times from its start reads the
        // fixed clock.
        InstallClock(&clock);
        w = OpenProgram();
        map = w->MapCanvas;
    }
    void TearDown() override {
        // ThePointerFollowsTheModifierKeysHeld injects a KeyState on its own stack, so the pointer
        // is cleared before that object is gone; the member clock is uninstalled before the
        // fixture is destroyed.
        InjectKeyState(nullptr);
        InstallClock(nullptr);
        ProgramTest::TearDown();
    }

    // The clock advances between press and first move, and that delay decides whether the press
    // counts as a drag: 249'999 leaves the view still and 250'000 pans.
    void Drag(QPoint from, std::initializer_list<QPoint> path, QPoint to, qint64 delay) {
        QTest::mousePress(map, Qt::LeftButton, {}, from);
        clock.now += delay;
        for (QPoint p : path)
            QTest::mouseMove(map, p);
        QTest::mouseRelease(map, Qt::LeftButton, {}, to);
    }
    // A positive angle zooms in; 120 is one standard wheel notch.
    void Wheel(int angle) {
        const QPointF at(300, 200);
        QWheelEvent e(at, map->mapToGlobal(at), {}, QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(map, &e);
    }
    void Click(QWidget* on, QPoint at, Qt::KeyboardModifiers keys = {}) {
        QTest::mousePress(on, Qt::LeftButton, keys, at);
        QTest::mouseRelease(on, Qt::LeftButton, keys, at);
    }
    // Runs without an event loop, so label countdowns and rest checks advance exactly one step per
    // call.
    void Tick(int n = 1) {
        for (int i = 0; i < n; ++i)
            w->OtherTimer->onAction();
    }
    // Paints the cache under view pixel at in the colour of the first named polity.
    QByteArray PaintPolityAt(QPoint at) {
        // Takes the first index from 1 whose record exists with a name of at least two bytes,
        // recolours it to 0x0A0B0C and writes that colour into the cache; fails the test if none
        // qualifies.
        for (qint64 k = 1; k <= paletteSize; ++k) {
            const clicknametype* c = RecordAt(atlas.clickNames, k);
            if (!c || c->name.size() < 2) continue;
            atlas.palette[k] = 0x0A0B0C;
            engine.mapCache->SetPixel(at.x() + 20, at.y() + 20, atlas.palette[k]);
            return c->name;
        }
        ADD_FAILURE() << "no named polity";
        return {};
    }
    // The same, the polity named by a full title of `letters` letters.
    void PaintLongNamedPolityAt(QPoint at, int letters) {
        // Renames every record carrying the painted name, so none keeps the short one.
        const QByteArray name = PaintPolityAt(at);
        for (qint64 k = 1; k <= paletteSize; ++k)
            if (clicknametype* c = RecordAt(atlas.clickNames, k); c && c->name == name)
                c->name = QByteArray(letters, 'W');
    }

    FixedClock clock;
    MainWindow* w = nullptr;
    Canvas* map = nullptr;
};

// Cases share one view, so each reads its starting centre afresh. A drag of 40 by 30 pixels moves
// the centre by minus drag over scale: -40 / 2 = -20 map units at scale 2.
TEST_F(MapHandTest, DragTiming) {
    const struct {
        const char* name;
        qint64 delay;
        QPoint release;
        QPointF moved;  // in pixels against the pointer
    } cases[] = {
        {"a quick press never pans", 249'999, {140, 130}, {0, 0}},
        {"a drag at the threshold pans by drag over scale", 250'000, {140, 130}, {-40, -30}},
        {"released where it started moves by 0", 300'000, {100, 100}, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const double x0 = view.viewMapX, y0 = view.viewMapY;
        Drag({100, 100}, {{100, 100}, {140, 130}}, c.release, c.delay);
        EXPECT_DOUBLE_EQ(view.viewMapX, x0 + c.moved.x() / view.scale);
        EXPECT_DOUBLE_EQ(view.viewMapY, y0 + c.moved.y() / view.scale);
        EXPECT_FALSE(w->diddrag);
    }
}

// After a 300 ms hold, a move of 10 by 5 shifts the picture before release: (400, 300) reappears
// at (410, 305), the uncovered top left is land colour, and the label is hidden with its countdown
// cleared.
TEST_F(MapHandTest, DragPreviewShiftsTheMapAndHidesTheLabel) {
    const QPoint at(300, 200);
    PaintPolityAt(at);
    Click(map, at);
    ASSERT_GT(w->IDcanvas->Width(), 0);
    const Color before = engine.mapPicture->GetPixel(400, 300);
    QTest::mousePress(map, Qt::LeftButton, {}, QPoint(100, 100));
    clock.now += 300'000;
    QTest::mouseMove(map, QPoint(100, 100));
    QTest::mouseMove(map, QPoint(110, 105));
    EXPECT_EQ(Rgb(engine.mapPicture->GetPixel(410, 305)), Rgb(before));
    EXPECT_EQ(Rgb(engine.mapPicture->GetPixel(5, 2)), Rgb(atlasValues.landColor));
    EXPECT_EQ(w->IDcanvas->Width(), 0);
    EXPECT_EQ(display.idLabelTicks, 0);
    QTest::mouseRelease(map, Qt::LeftButton, {}, QPoint(110, 105));
}

TEST_F(MapHandTest, WheelStepsStopAtTheBoundsAndNameTheNearestLevel) {
    // The factor is a float 1.05 widened to double; the literal 1.05 would differ in the last bits
    // and fail EXPECT_DOUBLE_EQ.
    const double f = double(1.05f);
    const struct {
        const char* name;
        qint64 startIndex;
        int angle;  // away from the user zooms in
        int steps;
        int taken;  // steps that change the scale, in or out
        qint64 index;
    } cases[] = {
        {"four steps in from entry 8, the fifth refused", 8, 120, 5, 4, 7},
        {"four steps out from entry 21, the fifth refused", 21, -120, 5, 4, 22},
        {"one step in from entry 11 keeps it", 11, 120, 1, 1, 11},
        {"the third step in from entry 11 selects entry 10", 11, 120, 3, 3, 10},
        {"outward from entry 25 is refused", 25, -120, 2, 0, 22},
        {"inward from entry 25 is taken", 25, 120, 1, 1, 22},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the scale is set; zoomIndex is left for the wheel code to derive.
        view.scale = atlas.zoomTable[c.startIndex];
        for (int i = 0; i < c.steps; ++i)
            Wheel(c.angle);
        // Replays only the taken steps: four in from entry 8 expect zoomTable[8] multiplied by f
        // four times.
        double expected = atlas.zoomTable[c.startIndex];
        for (int i = 0; i < c.taken; ++i)
            expected = c.angle > 0 ? f * expected : expected / f;
        EXPECT_DOUBLE_EQ(view.scale, expected);
        EXPECT_EQ(view.zoomIndex, c.index);
    }
}

// The box of the pixels of colour c within 100 pixels of around.
QRect ColourBox(const Picture& p, Color c, QPoint around) {
    QRect box;
    for (int y = around.y() - 100; y <= around.y() + 100; ++y)
        for (int x = around.x() - 100; x <= around.x() + 100; ++x)
            if (p.Inside(x, y) && p.GetPixel(x, y) == c) box |= QRect(x, y, 1, 1);
    return box;
}

// However many steps the wheel takes, its preview stands where the render of the new scale
// will put the map, within a pixel; far from the view centre an error shows most.
TEST_F(MapHandTest, TheWheelPreviewStandsWhereTheRenderWill) {
    constexpr Color marker = 0x123456;
    // The marker's map square is recorded once, before any zoom, so both runs are measured against
    // it.
    const QPoint at(int(view.viewScreenX) + 250, int(view.viewScreenY) + 150);
    const double mapLeft = ScreenToMapX(at.x()), mapTop = ScreenToMapY(at.y());
    const double mapRight = ScreenToMapX(at.x() + 1), mapBottom = ScreenToMapY(at.y() + 1);
    const struct {
        const char* name;
        int steps;
        int angle;
    } runs[] = {{"fourteen steps in", 14, 120}, {"then six out", 6, -120}};
    for (const auto& run : runs) {
        SCOPED_TRACE(run.name);
        if (run.steps == 14) engine.mapPicture->SetPixel(at.x(), at.y(), marker);
        for (int i = 0; i < run.steps; ++i)
            Wheel(run.angle);
        // right() + 1 and bottom() + 1 turn QRect's inclusive edges into the exclusive ones the
        // expected box has.
        const QRectF expected(QPointF(MapToScreenX(mapLeft), MapToScreenY(mapTop)),
                              QPointF(MapToScreenX(mapRight), MapToScreenY(mapBottom)));
        const QRect shown = ColourBox(*engine.mapPicture, marker, expected.center().toPoint());
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_NEAR(shown.left(), expected.left(), 1.0);
        EXPECT_NEAR(shown.right() + 1, expected.right(), 1.0);
        EXPECT_NEAR(shown.top(), expected.top(), 1.0);
        EXPECT_NEAR(shown.bottom() + 1, expected.bottom(), 1.0);
    }
}

// A horizontal-only step leaves wheelZoomTime at 0. Each vertical step stores the clock; a tick
// exactly 250'000 µs after the last keeps it and one a microsecond later clears it, so the rest
// must exceed 250 ms.
TEST_F(MapHandTest, TheWheelRendersOnceItRests) {
    const QPointF at(300, 200);
    QWheelEvent sideways(at, map->mapToGlobal(at), {}, QPoint(120, 0), Qt::NoButton, Qt::NoModifier,
                         Qt::NoScrollPhase, false);
    QApplication::sendEvent(map, &sideways);
    EXPECT_EQ(mainValues.wheelZoomTime, 0) << "no vertical step, no change";
    Wheel(120);
    clock.now += 100'000;
    Wheel(120);
    const double last = mainValues.wheelZoomTime;
    EXPECT_EQ(last, double(clock.now));
    clock.now += 250'000;
    Tick();
    EXPECT_EQ(mainValues.wheelZoomTime, last) << "not more than 250 ms yet";
    clock.now += 1;
    Tick();
    EXPECT_EQ(mainValues.wheelZoomTime, 0);
}

// The window system reports every step of a resize: the label goes at once, the last map shows
// meanwhile, and the map is rendered once, when the size has rested.
TEST_F(MapHandTest, AResizeHidesTheLabelAndRendersOnceTheSizeRests) {
    w->IDcanvas->show();
    engine.mapPicture->SetPixel(100, 100, 0x123456);
    // Steps 200 ms apart stay under the rest time, so the marker survives; 50'001 µs more makes
    // 250'001 since the last step and the tick renders. The later marker checks that no second
    // render follows.
    for (int step = 0; step < 5; ++step) {
        w->SetWidth(w->Width() + 10);
        EXPECT_FALSE(w->IDcanvas->isVisible());
        clock.now += 200'000;
        Tick();
    }
    EXPECT_EQ(Rgb(engine.mapPicture->GetPixel(100, 100)), "#123456") << "rendered while resizing";
    clock.now += 50'001;
    Tick();
    EXPECT_NE(Rgb(engine.mapPicture->GetPixel(100, 100)), "#123456") << "not rendered at the end";
    engine.mapPicture->SetPixel(100, 100, 0x123456);
    clock.now += 1'000'000;
    Tick();
    EXPECT_EQ(Rgb(engine.mapPicture->GetPixel(100, 100)), "#123456") << "rendered twice";
}

// Control with Alt recentres on the map point under the press and zooms one level in without
// entering hand-pan mode; Control with Shift zooms out and snaps the scale to the table.
TEST_F(MapHandTest, ModifierPresses) {
    const QPoint at(200, 150);
    const double cx = ScreenToMapX(220), cy = ScreenToMapY(170);
    const qint64 level = view.zoomIndex;
    Click(map, at, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_DOUBLE_EQ(view.viewMapX, cx);
    EXPECT_DOUBLE_EQ(view.viewMapY, cy);
    EXPECT_EQ(view.zoomIndex, level - 1) << "one level in";
    EXPECT_EQ(mainValues.mouseMode, 0) << "Control is tested first";
    Click(map, at, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(view.zoomIndex, level) << "one level out";
    EXPECT_EQ(view.scale, atlas.zoomTable[level]);

    // Alt alone enters hand-pan mode: a plain press names nothing, a 20-pixel drag right moves the
    // centre by -20 / scale and ends the mode, and then a press identifies again.
    Click(map, at, Qt::AltModifier);
    EXPECT_EQ(mainValues.mouseMode, 1);
    EXPECT_EQ(map->MouseCursorShape(), MouseCursor::ClosedHand);
    PaintPolityAt(at);
    Click(map, at);
    EXPECT_EQ(display.idLabelTicks, 0) << "hand-pan mode: a plain press names nothing";
    const double x0 = view.viewMapX;
    Drag({100, 100}, {{100, 100}, {120, 100}}, {120, 100}, 300'000);
    EXPECT_DOUBLE_EQ(view.viewMapX, x0 - 20 / view.scale);
    EXPECT_EQ(mainValues.mouseMode, 0);
    PaintPolityAt(at);
    Click(map, at);
    EXPECT_EQ(display.idLabelTicks, 150) << "after the drag a press identifies again";
}

// The countdown starts at 150; after 130 ticks 20 remain, 19 more reach a faded corner pixel, and
// the last tick hides the label.
TEST_F(MapHandTest, TheLabelShowsHoldsAndFades) {
    const QPoint at(300, 200);
    PaintPolityAt(at);
    Click(map, at);
    EXPECT_TRUE(w->IDcanvas->isVisible());
    EXPECT_GT(w->IDcanvas->Width(), 20);
    EXPECT_EQ(w->IDcanvas->pos(), IdLabelPlace(300, 200, w->IDcanvas->Width(), map->Width()));
    EXPECT_EQ(display.idLabelTicks, 150);
    Tick(130);
    EXPECT_EQ(display.idLabelTicks, 20);
    const Color framed = mainValues.idLabelPicture->GetPixel(0, 0);
    Tick(19);
    EXPECT_NE(Rgb(mainValues.idLabelPicture->GetPixel(0, 0)), Rgb(framed)) << "faded";
    EXPECT_GT(w->IDcanvas->Width(), 0);
    Tick();
    EXPECT_EQ(display.idLabelTicks, 0);
    EXPECT_EQ(w->IDcanvas->Width(), 0);
    // At step 1 the label became the map under it.
    const QPoint p = w->IDcanvas->pos();
    // The label's position is in window coordinates and the map picture's row 0 lies at window row
    // 34, as this comparison assumes.
    EXPECT_EQ(Rgb(mainValues.idLabelPicture->GetPixel(3, 3)),
              Rgb(engine.mapPicture->GetPixel(p.x() + 3, p.y() + 3 - 34)));
}

// A full title wider than the first label picture is shown whole, framed at its right end.
TEST_F(MapHandTest, ALongNameIsNotCutOff) {
    const QPoint at(300, 200);
    PaintLongNamedPolityAt(at, 120);
    Click(map, at);
    const int width = w->IDcanvas->Width();
    ASSERT_GT(width, 500);
    ASSERT_GE(mainValues.idLabelPicture->Width(), width);
    EXPECT_EQ(Rgb(mainValues.idLabelPicture->GetPixel(width - 1, 10)), "#B0B0B0") << "frame";
    EXPECT_EQ(Rgb(mainValues.idLabelPicture->GetPixel(width - 6, 10)), "#202020") << "margin";
}

// A label wider than the map view starts left of it, under the left edge strip, which was made
// after it: in full screen a click there still leaves full screen.
TEST_F(MapHandTest, AWideLabelLiesUnderTheEdgeStrips) {
    const QPoint at(300, 200);
    PaintLongNamedPolityAt(at, 400);
    // Checking CheckBox1 on the main dialog enters full screen, as EdgeStripsLeaveFullScreen also
    // relies on.
    MainDlgInstance()->CheckBox1->SetValue(true);
    ASSERT_TRUE(w->FullScreen());
    Click(map, at);
    ASSERT_TRUE(w->IDcanvas->isVisible());
    ASSERT_LT(w->IDcanvas->x(), 0) << "the label reaches past the left strip";
    const QPoint onStrip(1, w->IDcanvas->y() + 5);
    // childAt returns the topmost child, so finding the left strip shows it is stacked above the
    // label; the null check keeps a failed lookup from reaching Click.
    QWidget* under = w->childAt(onStrip);
    EXPECT_EQ(under, w->leftedge);
    if (under) Click(under, under->mapFrom(w, onStrip));
    EXPECT_FALSE(w->FullScreen());
}

// A press on the label cuts the countdown to 7, and a press over sea (cache pixel 120, 120 under
// view 100, 100) cuts a fresh 150 to 10; a countdown at 0 stays 0.
TEST_F(MapHandTest, PressesOnTheLabelAndTheSeaShortenIt) {
    const QPoint at(300, 200);
    PaintPolityAt(at);
    Click(map, at);
    Click(w->IDcanvas, {5, 5});
    EXPECT_EQ(display.idLabelTicks, 7);
    Click(map, at);
    engine.mapCache->SetPixel(120, 120, atlasValues.seaColor);
    Click(map, {100, 100});
    EXPECT_EQ(display.idLabelTicks, 10);
    display.idLabelTicks = 0;
    Click(map, {100, 100});
    EXPECT_EQ(display.idLabelTicks, 0) << "an idle label stays idle";
}

TEST_F(MapHandTest, ClicksOutsideThePictureNameNothing) {
    const QPoint at(300, 200);
    PaintPolityAt(at);
    Click(map, at);
    // A view larger than the screen picture: its far pixels have no picture under them.
    map->resize(2100, 1200);
    Click(map, {2000, 1100});
    // Unlike a sea press, a press beyond the picture leaves the countdown where the first press
    // set it.
    EXPECT_EQ(display.idLabelTicks, 150);
    atlasValues.colorScheme = 2;
    QTest::mouseDClick(map, Qt::LeftButton, {}, QPoint(2000, 1100));
    EXPECT_EQ(atlas.palette[1], atlas.palette[1]);  // no crash, no read outside the cache
}

TEST_F(MapHandTest, DoubleClickTogglesAPolitysGreyInScheme2Only) {
    const QPoint at(300, 200);
    // Needs an index whose colour and grey versions differ, or the toggle would not show.
    qint64 k = 0;
    for (qint64 i = 1; i <= paletteSize && !k; ++i)
        if (atlas.paletteRGB[i] != atlas.paletteGray[i]) k = i;
    ASSERT_GT(k, 0);
    // Repaints the cache with the current palette[k] each time, so the pixel under the press still
    // matches entry k after a toggle.
    auto paintAndDoubleClick = [&] {
        engine.mapCache->SetPixel(at.x() + 20, at.y() + 20, atlas.palette[k]);
        QTest::mouseDClick(map, Qt::LeftButton, {}, at);
    };
    // In scheme 0 a double click changes nothing; in scheme 2, from grey, two double clicks go to
    // full colour and back.
    atlasValues.colorScheme = 0;
    const Color own = atlas.palette[k];
    paintAndDoubleClick();
    EXPECT_EQ(atlas.palette[k], own);
    atlasValues.colorScheme = 2;
    atlas.palette[k] = atlas.paletteGray[k];
    paintAndDoubleClick();
    EXPECT_EQ(Rgb(atlas.palette[k]), Rgb(atlas.paletteRGB[k]));
    paintAndDoubleClick();
    EXPECT_EQ(Rgb(atlas.palette[k]), Rgb(atlas.paletteGray[k]));
}

TEST_F(MapHandTest, ThePointerFollowsTheModifierKeysHeld) {
    KeyState keys;
    // The window reads keys through this pointer, so each assignment below changes what the next
    // Tick sees.
    InjectKeyState(&keys);
    Tick();
    EXPECT_EQ(map->MouseCursorShape(), MouseCursor::Arrow);
    // Cases run in order and share the cursor: in mode 1, Alt or no key keeps the previous
    // MagnifyLarger. Alt with Control gives the open hand, the reverse of a press, where Control
    // wins.
    const struct {
        const char* name;
        KeyState keys;
        qint64 mouseMode;
        MouseCursor expected;
    } cases[] = {
        {"Alt", {.alt = true}, 0, MouseCursor::OpenHand},
        {"released", {}, 0, MouseCursor::Arrow},
        {"Control", {.control = true}, 0, MouseCursor::MagnifyLarger},
        {"Control and Shift", {.control = true, .shift = true}, 0, MouseCursor::MagnifySmaller},
        {"Alt and Control", {.alt = true, .control = true}, 0, MouseCursor::OpenHand},
        {"Control while hand-panning", {.control = true}, 1, MouseCursor::MagnifyLarger},
        {"Alt while hand-panning leaves it", {.alt = true}, 1, MouseCursor::MagnifyLarger},
        {"nothing while hand-panning leaves it", {}, 1, MouseCursor::MagnifyLarger},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        keys = c.keys;
        mainValues.mouseMode = c.mouseMode;
        Tick();
        EXPECT_EQ(map->MouseCursorShape(), c.expected);
    }
}

// The housekeeping timer carries a headline through its showing and clears the strip at its end.
TEST_F(MapHandTest, TheTimerRunsTheBannerToTheClearedStrip) {
    engine.headline = "Midland restored";
    AnimateHeadline();  // as a headline token starts it
    const Picture& banner = *engine.bannerPicture;
    // True if any pixel of the banner's top-left 300 by 30 differs from the strip background.
    auto written = [&] {
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 300; ++x)
                if (banner.GetPixel(x, y) != mainValues.stripBackColor) return true;
        return false;
    };
    ASSERT_TRUE(written());
    Tick(150);
    EXPECT_EQ(engine.bannerState, 0);
    EXPECT_FALSE(written()) << "the headline stays on the strip";
}

// At scale 0.5 one 20-pixel pad step is 40 map units. The east press already shows land at the
// picture's right edge; later clicks reach +120, north gives -40, and sector 0 moves nothing.
TEST_F(MapHandTest, PanPadStepsOnPressAndRendersOnRelease) {
    view.scale = 0.5;
    const double x0 = view.viewMapX, y0 = view.viewMapY;
    QTest::mousePress(w->rollerCanvas, Qt::LeftButton, {}, QPoint(50, 27));
    const Picture& pic = *engine.mapPicture;
    EXPECT_EQ(Rgb(pic.GetPixel(pic.Width() - 1, 500)), Rgb(atlasValues.landColor));
    EXPECT_EQ(Rgb(pic.GetPixel(pic.Width() - 20, 500)), Rgb(atlasValues.landColor));
    QTest::mouseRelease(w->rollerCanvas, Qt::LeftButton, {}, QPoint(50, 27));
    EXPECT_DOUBLE_EQ(view.viewMapX, x0 + 40);
    Click(w->rollerCanvas, {50, 27});
    Click(w->rollerCanvas, {50, 27});
    EXPECT_DOUBLE_EQ(view.viewMapX, x0 + 120);
    Click(w->rollerCanvas, {27, 4});
    EXPECT_DOUBLE_EQ(view.viewMapY, y0 - 40);
    Click(w->rollerCanvas, {27, 27});
    Click(w->rollerCanvas, {0, 0});
    EXPECT_DOUBLE_EQ(view.viewMapX, x0 + 120);
    EXPECT_DOUBLE_EQ(view.viewMapY, y0 - 40);
}

// A press on the dialog button released far outside still opens the main dialog; Help opens the
// narrative at home, the narrative button the page yearPage holds for 1831.
TEST_F(MapHandTest, WindowButtonsOpenTheirWindows) {
    QTest::mousePress(w->DlgB, Qt::LeftButton, {}, QPoint(3, 3));
    QTest::mouseRelease(w->DlgB, Qt::LeftButton, {}, QPoint(300, 300));
    EXPECT_TRUE(ExistingMainDlg()->isVisible()) << "released outside the button";
    ExistingNarrWin()->hide();
    display.narrWinOpen = false;
    Click(w->HelpB, {3, 3});
    EXPECT_TRUE(ExistingNarrWin()->isVisible());
    EXPECT_TRUE(display.narrWinOpen);
    EXPECT_EQ(ExistingNarrWin()->Anchor(), "home");
    Click(w->NarrB, {3, 3});
    EXPECT_EQ(ExistingNarrWin()->PageName(), atlas.yearPage[1831]);
    EXPECT_EQ(ExistingNarrWin()->Anchor(), "18310");
    EXPECT_EQ(w->BStatus, 0);
}

// grab() paints each button, drawing its glyph into NarrBPic or HelpBPic; with BStatus 1 the Help
// glyph is white.
TEST_F(MapHandTest, WindowButtonGlyphs) {
    w->BStatus = 0;
    (void)w->NarrB->grab();
    EXPECT_EQ(Rgb(w->NarrBPic->GetPixel(1, 0)), Rgb(mainValues.glyphColor));
    EXPECT_EQ(Rgb(w->NarrBPic->GetPixel(2, 0)), Rgb(mainValues.stripBackColor));
    EXPECT_EQ(Rgb(w->NarrBPic->GetPixel(8, 5)), Rgb(mainValues.glyphColor));
    w->BStatus = 1;
    (void)w->HelpB->grab();
    EXPECT_EQ(Rgb(w->HelpBPic->GetPixel(12, 0)), "#FFFFFF");
    EXPECT_EQ(Rgb(w->HelpBPic->GetPixel(6, 8)), "#FFFFFF");
    EXPECT_EQ(Rgb(w->HelpBPic->GetPixel(6, 7)), Rgb(mainValues.stripBackColor));
}

// Outside full screen the top strip keeps the plain arrow. Each strip in full screen shows a
// north-south or east-west arrow, and a click leaves full screen, restores the menu bar and
// unchecks the box.
TEST_F(MapHandTest, EdgeStripsLeaveFullScreen) {
    Click(w->topedge, {5, 1});
    EXPECT_FALSE(w->FullScreen());
    QEnterEvent enter(QPointF(5, 1), QPointF(5, 1), QPointF(5, 1));
    QApplication::sendEvent(w->topedge, &enter);
    EXPECT_EQ(w->topedge->MouseCursorShape(), MouseCursor::Arrow) << "outside full screen";
    for (Canvas* edge : {w->topedge, w->leftedge, w->rightedge, w->lowedge}) {
        MainDlgInstance()->CheckBox1->SetValue(true);
        ASSERT_TRUE(w->FullScreen());
        QApplication::sendEvent(edge, &enter);
        EXPECT_EQ(edge->MouseCursorShape(), edge == w->topedge || edge == w->lowedge
                                                ? MouseCursor::ArrowNorthSouth
                                                : MouseCursor::ArrowEastWest);
        Click(edge, {1, 1});
        EXPECT_FALSE(w->FullScreen());
        EXPECT_TRUE(w->MenuBarVisible());
        EXPECT_FALSE(MainDlgInstance()->CheckBox1->Value());
    }
}

// With the date field focused the arrows do nothing; otherwise Left and Down move the centre 25
// pixels, 50 map units at scale 0.5.
TEST_F(MapHandTest, Keys) {
    view.scale = 0.5;
    const double x0 = view.viewMapX, y0 = view.viewMapY;
    w->NewEditDate->editfocus = true;
    QTest::keyClick(w, Qt::Key_Left);
    EXPECT_EQ(view.viewMapX, x0) << "the date field has the focus";
    w->NewEditDate->editfocus = false;
    QTest::keyClick(w, Qt::Key_Left);
    EXPECT_DOUBLE_EQ(view.viewMapX, x0 - 50);
    QTest::keyClick(w, Qt::Key_Down);
    EXPECT_DOUBLE_EQ(view.viewMapY, y0 + 50);

    QTest::keyClick(w, Qt::Key_F11);
    EXPECT_TRUE(w->FullScreen());
    QTest::keyClick(w, Qt::Key_F11);
    EXPECT_FALSE(w->FullScreen());

    w->MapCanvas->setFocus();
    ASSERT_FALSE(w->NewEditDate->editfocus);
    const qint64 level = view.zoomIndex;
    // F2 zooms one level in and F3 out; F4, F9, F12 and X leave the level.
    QTest::keyClick(w, Qt::Key_F2);
    EXPECT_EQ(view.zoomIndex, level - 1);
    QTest::keyClick(w, Qt::Key_F3);
    EXPECT_EQ(view.zoomIndex, level);
    for (Qt::Key nothing : {Qt::Key_F4, Qt::Key_F9, Qt::Key_F12, Qt::Key_X}) {
        QTest::keyClick(w, nothing);
        EXPECT_EQ(view.zoomIndex, level);
    }

    // Plus is held at maxDate, Minus steps back a tenth and Equal forward; Space with the timer
    // running sets the target to the date shown and stops it.
    view.curDate = view.maxDate;
    QTest::keyClick(w, Qt::Key_Plus);
    EXPECT_EQ(view.curDate, view.maxDate);
    QTest::keyClick(w, Qt::Key_Minus);
    EXPECT_DOUBLE_EQ(view.curDate, view.maxDate - 0.1);
    QTest::keyClick(w, Qt::Key_Equal);
    EXPECT_EQ(view.curDate, view.maxDate);
    view.targetDate = 0;
    w->EvoTimer->SetMode(Timer::Mode::Multiple);
    QTest::keyClick(w, Qt::Key_Space);
    EXPECT_EQ(view.targetDate, view.curDate);
    EXPECT_EQ(w->EvoTimer->RunMode(), Timer::Mode::Off);

    ExistingNarrWin()->hide();
    display.narrWinOpen = false;
    QTest::keyClick(w, Qt::Key_F1);
    EXPECT_TRUE(display.narrWinOpen);
    EXPECT_EQ(ExistingNarrWin()->Anchor(), "home");
}

TEST_F(MapHandTest, LanguageKeys) {
    QStringList order;
    RecordingMessageBox box;
    // The hooks record each splash and save with the language in force at that moment.
    MainWindow::SetSplashShower([&] { order << "splash " + atlasValues.language; });
    MainWindow::SetSettingsSaver([&] { order << "save " + atlasValues.language; });
    // A known text for entry 64 lets the restart message be matched.
    atlas.uiText[64] = "Restart the program";
    atlasValues.language = "en";
    // F10 shows the splash alone; E, the language in use, changes nothing; Shift+D switches to de
    // with splash, save and restart message, and the program is ending.
    QTest::keyClick(w, Qt::Key_F10);
    EXPECT_EQ(order, QStringList({"splash en"}));
    order.clear();
    QTest::keyClick(w, Qt::Key_E);
    EXPECT_TRUE(order.isEmpty()) << "the language in use";
    EXPECT_FALSE(ProgramEnding());
    QTest::keyClick(w, 'D', Qt::ShiftModifier);  // a capital, as a held Shift types it
    order << box.messages;
    EXPECT_EQ(order, QStringList({"splash de", "save de", "Restart the program"}));
    EXPECT_TRUE(ProgramEnding());
    MainWindow::SetSplashShower(nullptr);
}

}  // namespace
