/*
 * Tests of Canvas event handling inside a Window. SetUp places two canvases, a and b, that log
 * every callback with their letter, while takePress and takeKeys choose what the press and key
 * callbacks return. Events are driven through QTest or sent directly, and each test compares the
 * log in order. TearDown detaches both canvases from the window before the fixture's members are
 * destroyed.
 */
#include "platform/canvas.h"
#include "platform/cursors.h"
#include "platform/keyboardstate.h"
#include "platform/window.h"
#include "support/stringlistprinter.h"

#include <QApplication>
#include <QPixmap>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A control that writes down every event it hears, its press answer chosen by the test.
class CanvasTest : public testing::Test {
protected:
    void SetUp() override {
        WindowDesign design;
        design.width = 300;
        design.height = 200;
        window.ApplyDesign(design);
        // Both canvases get the same handlers and differ only in the letter they log.
        for (Canvas* c : {&first, &second}) {
            const QString n = c == &first ? "a" : "b";
            c->onMouseDown = [this, n](int x, int y) {
                Log(n + QStringLiteral(" down %1,%2").arg(x).arg(y));
                // The answer decides whether this canvas keeps the press: a kept press brings its
                // drags and release, a refused one neither.
                return takePress;
            };
            c->onMouseUp = [this, n](int x, int y) {
                Log(n + QStringLiteral(" up %1,%2").arg(x).arg(y));
            };
            c->onMouseDrag = [this, n](int x, int y) {
                Log(n + QStringLiteral(" drag %1,%2").arg(x).arg(y));
            };
            c->onDoubleClick = [this, n](int, int) { Log(n + " double"); };
            c->onGotFocus = [this, n] { Log(n + " focus"); };
            c->onLostFocus = [this, n] { Log(n + " lost"); };
            c->onKeyDown = [this, n](const QString& key) {
                Log(n + " key " + key);
                return takeKeys;
            };
            // Both must take focus for the focus-moving test.
            c->SetTakesFocus(true);
        }
        window.PlaceControl(&first, QRect(10, 10, 100, 50), {});
        window.PlaceControl(&second, QRect(10, 100, 100, 50), {});
        window.Open();
        QApplication::setActiveWindow(&window);
        // Drops anything logged while the window opened, so each test sees only its own events.
        events.clear();
    }
    void TearDown() override {
        first.setParent(nullptr);
        second.setParent(nullptr);
    }

    void Log(const QString& e) { events.append(e); }

    Window window;
    Canvas first, second;
    bool takePress = true;
    bool takeKeys = true;
    QStringList events;
};

// The release at 150,120 lies outside the 100 by 50 canvas, yet the canvas that took the press
// still hears it.
TEST_F(CanvasTest, ATakenPressGetsItsDragAndItsReleaseEvenOutside) {
    QTest::mousePress(&first, Qt::LeftButton, {}, QPoint(5, 6));
    QTest::mouseMove(&first, QPoint(20, 30));
    QTest::mouseRelease(&first, Qt::LeftButton, {}, QPoint(150, 120));
    EXPECT_EQ(events, QStringList({"a down 5,6", "a drag 20,30", "a up 150,120"}));
}

TEST_F(CanvasTest, ARefusedPressGetsNoDragNorReleaseAndStaysWithTheControl) {
    takePress = false;
    QTest::mousePress(&first, Qt::LeftButton, {}, QPoint(5, 6));
    QTest::mouseMove(&first, QPoint(20, 30));
    // Refused at the press, the canvas hears neither the move nor the release.
    QTest::mouseRelease(&first, Qt::LeftButton, {}, QPoint(20, 30));
    EXPECT_EQ(events, QStringList({"a down 5,6"}));
}

// Qt replaces the second press by a double-click event; the control hears a press before it.
TEST_F(CanvasTest, ADoubleClickIsAPressFollowedByTheDoubleClick) {
    const QPointF at(5, 6);
    // A double-click event is sent directly, as Qt sends it in place of a second press.
    QMouseEvent e(QEvent::MouseButtonDblClick, at, first.mapToGlobal(at), Qt::LeftButton,
                  Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&first, &e);
    QTest::mouseRelease(&first, Qt::LeftButton, {}, QPoint(7, 8));
    EXPECT_EQ(events, QStringList({"a down 5,6", "a double", "a up 7,8"}));
}

// The second canvas's press moves the focus: a loses it before b gains it, and both come before
// b's press.
TEST_F(CanvasTest, TheFocusMovesWithAPressTheOldControlLosingItFirst) {
    QTest::mousePress(&first, Qt::LeftButton, {}, QPoint(5, 6));
    QTest::mouseRelease(&first, Qt::LeftButton, {}, QPoint(5, 6));
    events.clear();
    QTest::mousePress(&second, Qt::LeftButton, {}, QPoint(5, 6));
    EXPECT_EQ(events, QStringList({"a lost", "b focus", "b down 5,6"}));
}

TEST_F(CanvasTest, ARefusedKeyGoesOnToTheWindow) {
    first.setFocus();
    events.clear();
    takeKeys = false;
    // The canvas hears the left arrow as the character with code 28 before refusing it.
    QTest::keyClick(&first, Qt::Key_Left);
    EXPECT_EQ(events, QStringList({"a key " + QString(QChar(28))}));
}

TEST_F(CanvasTest, WheelStepsCountWholeNotchesTowardTheUser) {
    QStringList wheel;
    first.onMouseWheel = [&](int, int, int dx, int dy) {
        wheel.append(QStringLiteral("%1,%2").arg(dx).arg(dy));
        return true;
    };
    const QPointF at(5, 5);
    const QPointF global = first.mapToGlobal(at);
    // -120 is one whole notch, giving dy 1; the two 60s add up to one notch the other way, giving
    // dy -1, so part notches are kept until they sum to a whole one.
    for (int angle : {-120, 60, 60}) {
        QWheelEvent e(at, global, {}, QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(&first, &e);
    }
    EXPECT_EQ(wheel, QStringList({"0,1", "0,-1"}));
}

// Modifier keys as of the mouse event, and at any moment from an injected state (headless Qt
// reports none).
TEST_F(CanvasTest, ModifierKeysComeWithTheEventAndFromTheInjectedState) {
    QTest::mousePress(&first, Qt::LeftButton, Qt::ControlModifier | Qt::AltModifier, QPoint(5, 6));
    EXPECT_EQ(first.EventKeyState(), (KeyState{.alt = true, .control = true, .shift = false}));
    QTest::mouseRelease(&first, Qt::LeftButton, {}, QPoint(5, 6));
    EXPECT_EQ(first.EventKeyState(), KeyState{});
    const KeyState shiftHeld{.alt = false, .control = false, .shift = true};
    // The injected state stands for the keyboard until nullptr removes it, after which no keys are
    // held.
    InjectKeyState(&shiftHeld);
    EXPECT_EQ(KeyStateNow(), shiftHeld);
    InjectKeyState(nullptr);
    EXPECT_EQ(KeyStateNow(), KeyState{});
}

TEST_F(CanvasTest, AMoveWithoutAButtonIsAMoveNotADrag) {
    QStringList moves;
    first.onMouseMove = [&](int x, int y) { moves.append(QStringLiteral("%1,%2").arg(x).arg(y)); };
    // A move with no button held goes to onMouseMove and never to the drag handler.
    QTest::mouseMove(&first, QPoint(30, 20));
    EXPECT_EQ(moves, QStringList({"30,20"}));
    EXPECT_TRUE(events.filter("drag").isEmpty());
}

TEST_F(CanvasTest, MagnifyingCursorsAreDrawn) {
    // Both magnifying shapes are drawn as bitmap cursors with a pixmap; Finger maps to Qt's
    // pointing hand.
    for (MouseCursor shape : {MouseCursor::MagnifyLarger, MouseCursor::MagnifySmaller}) {
        const QCursor cursor = CursorFor(shape);
        EXPECT_EQ(cursor.shape(), Qt::BitmapCursor);
        EXPECT_FALSE(cursor.pixmap().isNull());
    }
    first.SetMouseCursor(MouseCursor::Finger);
    EXPECT_EQ(first.cursor().shape(), Qt::PointingHandCursor);
}

}  // namespace
