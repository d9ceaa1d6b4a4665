// The time strip and the zoom control of the main window, driven through real mouse and key
// events on the test atlas.

#include "data/atlastables.h"
#include "data/changetokens.h"
#include "data/viewstate.h"
#include "engine/enginestate.h"
#include "engine/mapstate.h"
#include "mainwindow/editdateclass.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/mainwindowvalues.h"
#include "platform/canvas.h"
#include "platform/clock.h"
#include "platform/picture.h"
#include "platform/timer.h"
#include "support/enginefixture.h"
#include "support/programstate.h"
#include "support/recordingmessagebox.h"
#include "support/rgbtext.h"

#include <QApplication>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A clock that moves only when told.
class FixedClock final : public Clock {
public:
    FixedClock() { InstallClock(this); }
    ~FixedClock() override { InstallClock(nullptr); }
    qint64 Microseconds() override { return now; }
    qint64 now = 1'000'000'000;
};

class TimeControlsTest : public ProgramTest {
protected:
    // The main window, active, so that a press moves the keyboard focus and its events run.
    MainWindow* OpenActive() {
        MainWindow* w = OpenProgram();
        QApplication::setActiveWindow(w);
        return w;
    }
    FixedClock clock;
};

void Click(QWidget* control, int x, int y) {
    QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(x, y));
}

// A press on one control and its release at a point that may lie outside it.
void PressAndRelease(QWidget* control, QPoint press, QPoint release) {
    QTest::mousePress(control, Qt::LeftButton, {}, press);
    QTest::mouseRelease(control, Qt::LeftButton, {}, release);
}

struct ListsState {
    std::vector<qint64> borders;
    std::vector<std::pair<qint64, qint64>> areas;
    bool operator==(const ListsState&) const = default;
};

ListsState Lists() {
    ListsState s{ActiveBorders(), ActiveAreas()};
    std::sort(s.borders.begin(), s.borders.end());
    std::sort(s.areas.begin(), s.areas.end());
    return s;
}

// The first date whose tenth holds a token of code (a border in, a border out), so that
// applying the tenth twice, or undoing it twice, would show in the lists.
double FirstDateWith(const QByteArray& code) {
    for (qint64 slot = 0; slot <= atlas.timeline.upperBound; ++slot) {
        const QByteArray& tokens = atlas.timeline[slot];
        if (tokens.startsWith(code) || tokens.contains(" " + code))
            return double(slot + firstDateCode) / 10.0;
    }
    return 0.0;
}

struct ArrowCase {
    const char* name;
    double from;
    QPoint release;
    double to;
    bool forward;
};

TEST_F(TimeControlsTest, TheDateArrowsStepByATenth) {
    const ArrowCase cases[] = {
        {"upper part, row 7", 1830.9, {5, 7}, 1831.0, true},
        {"lower part, row 8", 1830.9, {5, 8}, 1830.8, false},
        {"right edge still steps", 1830.9, {11, 3}, 1831.0, true},
        {"bottom edge still steps", 1830.9, {5, 22}, 1830.8, false},
        {"left of the control does nothing", 1830.9, {-1, 3}, 1830.9, false},
        {"held at maxDate", 2003.0, {5, 3}, 2003.0, true},
        {"held at minDate", 1000.0, {5, 12}, 1000.0, false},
    };
    MainWindow* w = OpenProgram();
    for (const ArrowCase& c : cases) {
        SCOPED_TRACE(c.name);
        view.curDate = c.from;
        view.stepForward = false;
        RefreshMapForDate();
        PressAndRelease(w->IncDecCtl, {5, 3}, c.release);
        EXPECT_EQ(view.curDate, c.to);
        EXPECT_EQ(view.stepForward, c.forward);
        EXPECT_EQ(w->NewEditDate->EditText, QString::number(c.to, 'f', 1));
    }
}

// A step that the bound holds applies no tenth: the lists stay those of the date.
TEST_F(TimeControlsTest, AHeldDateStepLeavesTheMapStateAlone) {
    MainWindow* w = OpenProgram();
    for (bool forward : {true, false}) {
        SCOPED_TRACE(forward ? "at maxDate" : "at minDate");
        const double changing = FirstDateWith(forward ? "bi" : "bo");
        ASSERT_GT(changing, 0.0);
        view.minDate = forward ? 1000.0 : changing - 0.1;
        view.maxDate = forward ? changing : 2003.0;
        view.curDate = forward ? view.maxDate : view.minDate;
        RefreshMapForDate();
        const ListsState before = Lists();
        w->StepDate(forward);
        EXPECT_EQ(Lists(), before);
        EXPECT_EQ(view.curDate, forward ? view.maxDate : view.minDate);
    }
}

TEST_F(TimeControlsTest, StopEndsTheAnimationAtTheDateShown) {
    MainWindow* w = OpenProgram();
    view.targetDate = 1900.0;
    w->EvoTimer->SetMode(Timer::Mode::Multiple);
    engine.mapPicture->SetPixel(100, 100, 0x123456);
    w->StopAnimation();
    EXPECT_EQ(view.targetDate, view.curDate);
    EXPECT_EQ(w->EvoTimer->RunMode(), Timer::Mode::Off);
    EXPECT_NE(engine.mapPicture->GetPixel(100, 100), 0x123456u);
}

struct ZoomCase {
    const char* name;
    qint64 from;
    int releaseX;  // in the control; the marker of `from` decides the side
    qint64 to;
};

// Left of the marker zooms out, on it or right of it in; each bound holds only its own side.
TEST_F(TimeControlsTest, TheZoomControlStepsOneLevel) {
    const ZoomCase cases[] = {
        {"out from 13", 13, 38, 14},
        {"in on the marker's left column", 13, 39, 12},
        {"out held at 22", 22, 11, 22},
        {"in held at 7", 7, 60, 7},
        {"restored 25, out jumps to 22", 25, 2, 22},
        {"restored 25, in moves to 24", 25, 30, 24},
        {"restored 30, marker left of the control: in", 30, 0, 29},
        {"restored 2, marker right of the control: out", 2, 67, 3},
        {"a release outside the control compares all the same", 13, -40, 14},
    };
    MainWindow* w = OpenProgram();
    for (const ZoomCase& c : cases) {
        SCOPED_TRACE(c.name);
        view.zoomIndex = c.from;
        w->ZoomCtl->grab();  // the marker is taken from the last paint
        engine.mapPicture->SetPixel(100, 100, 0x123456);
        PressAndRelease(w->ZoomCtl, {30, 10}, {c.releaseX, 10});
        EXPECT_EQ(view.zoomIndex, c.to);
        EXPECT_EQ(view.scale, atlas.zoomTable[c.to]);
        EXPECT_NE(engine.mapPicture->GetPixel(100, 100), 0x123456u) << "rendered anew";
        EXPECT_EQ(w->focusWidget(), w->MapCanvas);
    }
}

TEST_F(TimeControlsTest, SetzoomServesTheKeysAndTheMenu) {
    MainWindow* w = OpenProgram();
    const struct {
        const char* name;
        qint64 from, direction, to;
    } cases[] = {
        {"+1 out", 13, 1, 14},     {"-1 in", 13, -1, 12},   {"0 in", 13, 0, 12},
        {"held at 22", 22, 1, 22}, {"held at 7", 7, -5, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        view.zoomIndex = c.from;
        view.scale = 0.3;  // a map box shown between two entries
        w->setzoom(c.direction);
        EXPECT_EQ(view.zoomIndex, c.to);
        EXPECT_EQ(view.scale, atlas.zoomTable[c.to]);
    }
}

// The marker: two columns from row 4 to H - 5, three pixels a level; white while hovered.
TEST_F(TimeControlsTest, TheZoomControlPaintsItsMarker) {
    MainWindow* w = OpenProgram();
    for (const auto& [index, x] : {std::pair{7, 57}, {13, 39}, {22, 12}}) {
        SCOPED_TRACE(index);
        view.zoomIndex = index;
        const QImage shown = w->ZoomCtl->grab().toImage();
        for (int column : {x, x + 1}) {
            EXPECT_EQ(Rgb(shown.pixel(column, 4) & colorMask), "#B0B0B0");
            EXPECT_EQ(Rgb(shown.pixel(column, 20) & colorMask), "#B0B0B0");
            EXPECT_EQ(Rgb(shown.pixel(column, 21) & colorMask), "#202020");
        }
        EXPECT_EQ(Rgb(shown.pixel(x + 2, 12) & colorMask), "#202020");
    }
    const QImage plain = w->ZoomCtl->grab().toImage();
    EXPECT_EQ(Rgb(plain.pixel(1, 13) & colorMask), "#B0B0B0");  // minus sign
    EXPECT_EQ(Rgb(plain.pixel(0, 13) & colorMask), "#202020");
    EXPECT_EQ(Rgb(plain.pixel(65, 11) & colorMask), "#B0B0B0");  // plus sign
    w->BStatus = 1;
    const QImage lit = w->ZoomCtl->grab().toImage();
    EXPECT_EQ(Rgb(lit.pixel(0, 13) & colorMask), "#FFFFFF");
    EXPECT_EQ(Rgb(lit.pixel(65, 10) & colorMask), "#FFFFFF");
}

// A link command shows its region at a new level and then only renders the map for its date; the
// marker must still move to that level.
TEST_F(TimeControlsTest, TheZoomMarkerFollowsALevelChosenBeforeARender) {
    MainWindow* w = OpenProgram();
    w->show();
    QApplication::processEvents();
    const auto markerShown = [w](int column) {
        return Rgb(w->ZoomCtlPic->GetPixel(column, 12)) == "#B0B0B0";
    };
    ASSERT_TRUE(markerShown(39)) << "level 13 at the start";
    view.zoomIndex = 7;
    view.scale = atlas.zoomTable[7];
    RefreshMapForDate();
    EXPECT_TRUE(QTest::qWaitFor([&] { return markerShown(57); }, 1000)) << "level 7 after it";
    EXPECT_FALSE(markerShown(39));
}

// Drives the timer's ticks by hand, as many as it takes, until it stops.
int TicksUntilStopped(MainWindow* w, int most = 100000) {
    int ticks = 0;
    while (w->EvoTimer->RunMode() != Timer::Mode::Off && ticks < most) {
        w->EvoTimer->onAction();
        ++ticks;
    }
    return ticks;
}

struct TickCase {
    const char* name;
    double from;
    double target;
    int pressX;  // on the animation control; the press chooses the speed
    int level;
    double afterFirstTick;
    int ticks;
};

// A press starts the timer; its ticks reach the target exactly and switch it off.
TEST_F(TimeControlsTest, TheAnimationArrivesExactly) {
    const TickCase cases[] = {
        {"forward at level 3, one tenth a tick", 1830.9, 1831.2, 60, 3, 1831.0, 3},
        {"backward at level 3", 1831.2, 1830.9, 20, 3, 1831.1, 3},
        {"go to end at 8: ten tenths a tick, no overshoot", 2001.5, 2003.0, 98, 8, 2002.5, 2},
        {"go to start at 8", 1001.0, 1000.0, 2, 8, 1000.0, 1},
        {"play forward at maxDate makes no step", 2003.0, 2003.0, 60, 3, 2003.0, 1},
        {"a target a rounding error off a tenth", 1830.9, 1830.9 + 0.1 + 1e-12, 60, 3, 1831.0, 1},
    };
    MainWindow* w = OpenActive();
    for (const TickCase& c : cases) {
        SCOPED_TRACE(c.name);
        w->EvoTimer->SetMode(Timer::Mode::Off);
        view.curDate = c.from;
        view.targetDate = c.target;
        RefreshMapForDate();
        w->TimeCtl->grab();
        Click(w->TimeCtl, c.pressX, 12);
        EXPECT_EQ(display.speedLevel, c.level);
        EXPECT_EQ(w->EvoTimer->RunMode(), Timer::Mode::Multiple);
        w->EvoTimer->onAction();
        EXPECT_EQ(view.curDate, c.afterFirstTick);
        EXPECT_EQ(1 + TicksUntilStopped(w), c.ticks);
        EXPECT_EQ(view.curDate, std::round(c.target * 10) / 10);
        EXPECT_EQ(w->NewEditDate->EditText, QString::number(view.curDate, 'f', 1));
    }
}

// The timer's period and the lit ticks follow the presses.
TEST_F(TimeControlsTest, PressesSetTheTimer) {
    MainWindow* w = OpenActive();
    w->TimeCtl->grab();
    Click(w->TimeCtl, 60, 12);  // play forward
    EXPECT_EQ(w->EvoTimer->Period(), 400);
    w->TimeCtl->grab();
    EXPECT_EQ(mainValues.speedMarkerX, 64);
    EXPECT_EQ(Rgb(w->TimeCtl->grab().toImage().pixel(64, 12) & colorMask), "#B0B0B0");
    Click(w->TimeCtl, 68, 12);  // one tick farther out
    EXPECT_EQ(display.speedLevel, 4);
    EXPECT_EQ(w->EvoTimer->Period(), 150);
    Click(w->TimeCtl, 50, 12);  // stop
    EXPECT_EQ(w->EvoTimer->RunMode(), Timer::Mode::Off);
    EXPECT_FALSE(view.stepForward);
    EXPECT_EQ(Rgb(w->TimeCtl->grab().toImage().pixel(44, 12) & colorMask), "#804040");
    const double stoppedAt = view.curDate;
    w->StopAnimation();
    EXPECT_EQ(view.targetDate, stoppedAt);
}

// A jump sets the date and the target alike: the running animation ends at its next tick.
TEST_F(TimeControlsTest, AJumpDuringTheAnimationEndsIt) {
    MainWindow* w = OpenActive();
    Click(w->TimeCtl, 98, 12);  // go to end
    w->EvoTimer->onAction();
    w->NewEditDate->EditText = QStringLiteral("1900.0");
    Click(w->JmpBtn, 5, 5);
    EXPECT_EQ(view.curDate, 1900.0);
    EXPECT_EQ(view.targetDate, 1900.0);
    EXPECT_EQ(TicksUntilStopped(w), 1);
    EXPECT_EQ(view.curDate, 1900.0);
}

// The go button runs the timer every millisecond, 25 tenths a tick.
TEST_F(TimeControlsTest, TheGoButtonAnimatesToTheTypedDate) {
    MainWindow* w = OpenActive();
    w->NewEditDate->EditText = QStringLiteral("1840.0");
    PressAndRelease(w->GoBtn, {5, 5}, {200, 300});  // released far outside
    EXPECT_EQ(w->EvoTimer->Period(), 1);
    EXPECT_EQ(display.speedLevel, 8);
    EXPECT_TRUE(view.stepForward);
    EXPECT_EQ(w->focusWidget(), w->TimeCtl);
    w->EvoTimer->onAction();
    EXPECT_EQ(view.curDate, 1833.4);
    EXPECT_EQ(1 + TicksUntilStopped(w), 4);  // 91 tenths
    EXPECT_EQ(view.curDate, 1840.0);

    w->NewEditDate->EditText = QStringLiteral("1839.0");
    Click(w->GoBtn, 5, 5);
    EXPECT_FALSE(view.stepForward);
    EXPECT_EQ(TicksUntilStopped(w), 1);
    EXPECT_EQ(view.curDate, 1839.0);
}

struct TypedCase {
    const char* name;
    const char* typed;
    double curDate;
    bool message;
    double result;
};

// Within 0.09 of the date the buttons only show their message; a date outside the range lands on
// its nearer end, and the animation never targets past it.
TEST_F(TimeControlsTest, JumpAndGoTakeTheTypedDate) {
    const TypedCase cases[] = {
        {"the date shown", "1830.9", 1830.9, true, 1830.9},
        {"one tenth away", "1831.0", 1830.9, false, 1831.0},
        {"below minDate", "500", 1830.9, false, 1000.0},
        {"above maxDate", "20000", 1830.9, false, 2003.0},
        {"below minDate while at minDate", "999", 1000.0, true, 1000.0},
    };
    MainWindow* w = OpenActive();
    for (bool go : {false, true}) {
        for (const TypedCase& c : cases) {
            SCOPED_TRACE(std::string(go ? "go: " : "jump: ") + c.name);
            RecordingMessageBox box;
            view.curDate = c.curDate;
            RefreshMapForDate();
            w->NewEditDate->EditText = QString::fromLatin1(c.typed);
            Click(go ? w->GoBtn : w->JmpBtn, 5, 5);
            TicksUntilStopped(w);
            ASSERT_EQ(box.messages.size(), c.message ? 1 : 0);
            if (c.message) {
                EXPECT_EQ(box.messages[0], QString::fromUtf8(atlas.uiText[go ? 40 : 39]));
            }
            EXPECT_EQ(view.targetDate, c.result);
            EXPECT_EQ(view.curDate, c.result);
            EXPECT_EQ(w->BStatus, 0);
        }
    }
}

TEST_F(TimeControlsTest, TheSwapExchangesTheDates) {
    MainWindow* w = OpenActive();
    w->BStatus = 1;
    PressAndRelease(w->SwapCtl, {5, 5}, {0, 5});
    EXPECT_EQ(view.curDate, 1830.9) << "the left edge does not swap";
    EXPECT_EQ(w->BStatus, 0) << "but clears the highlight";
    PressAndRelease(w->SwapCtl, {5, 5}, {28, 5});
    EXPECT_EQ(view.curDate, 1830.9) << "nor does the right edge";
    Click(w->SwapCtl, 5, 5);
    EXPECT_EQ(view.curDate, 1938.0);
    EXPECT_EQ(view.altDate, 1830.9);
    EXPECT_EQ(w->NewEditDate->EditText, "1938.0");
    Click(w->SwapCtl, 5, 5);
    EXPECT_EQ(view.curDate, 1830.9);
    EXPECT_EQ(view.altDate, 1938.0);
}

// The arrows' plus above the minus, white and longer while lit.
TEST_F(TimeControlsTest, TheDateButtonsDrawTheirGlyphs) {
    MainWindow* w = OpenActive();
    const QImage arrows = w->IncDecCtl->grab().toImage();
    EXPECT_EQ(Rgb(arrows.pixel(4, 1) & colorMask), "#B0B0B0");
    EXPECT_EQ(Rgb(arrows.pixel(4, 0) & colorMask), "#202020");
    EXPECT_EQ(Rgb(arrows.pixel(2, 12) & colorMask), "#B0B0B0");
    const QImage go = w->GoBtn->grab().toImage();
    EXPECT_EQ(Rgb(go.pixel(16, 7) & colorMask), "#B0B0B0");
    const QImage jump = w->JmpBtn->grab().toImage();
    EXPECT_EQ(Rgb(jump.pixel(8, 7) & colorMask), "#202020") << "outlined";
    EXPECT_EQ(Rgb(go.pixel(8, 7) & colorMask), "#B0B0B0") << "solid";
    w->BStatus = 1;
    const QImage lit = w->IncDecCtl->grab().toImage();
    EXPECT_EQ(Rgb(lit.pixel(4, 0) & colorMask), "#FFFFFF");
    EXPECT_EQ(Rgb(w->SwapCtl->grab().toImage().pixel(3, 4) & colorMask), "#FFFFFF");
}

void TypeKeys(QWidget* control, const QString& keys) {
    for (QChar k : keys)
        QTest::keyClick(control, k.toLatin1());
}

// Typing needs the focus; Enter moves the map and gives the focus to the map view.
TEST_F(TimeControlsTest, TheDateFieldMovesTheMapOnEnter) {
    MainWindow* w = OpenActive();
    EditDateClass* field = w->NewEditDate;
    Click(field, 50, 10);
    ASSERT_TRUE(field->editfocus);
    EXPECT_EQ(field->preedittext, "1830.9");
    QTest::keyClick(field, Qt::Key_Delete);
    TypeKeys(field, "1900");
    field->grab();  // a paint while typing
    EXPECT_EQ(field->EditText, "1900") << "no \".0\" while the field has the focus";
    TypeKeys(field, ".5");
    EXPECT_EQ(field->EditText, "1900.5");
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(view.curDate, 1900.5);
    EXPECT_FALSE(field->editfocus);
    EXPECT_EQ(w->focusWidget(), w->MapCanvas);

    // An empty text reverts at the focus loss and leaves the map where it was.
    clock.now += 1'000'000;
    Click(field, 50, 10);
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClick(field, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(view.curDate, 1900.5);
    EXPECT_EQ(field->EditText, "1900.5");
}

// Enter moves the map to any date but the one shown, also one tenth away, whichever way the
// difference of the two numbers rounds.
TEST_F(TimeControlsTest, EnterTakesADateOneTenthAway) {
    const struct {
        const char* name;
        double shown;
        const char* typed;
        double result;
    } cases[] = {
        {"one tenth on", 1830.9, "1831.0", 1831.0},
        {"one tenth back", 1830.9, "1830.8", 1830.8},
        {"one tenth back from the last date", 2003.0, "2002.9", 2002.9},
        {"the date shown", 1830.9, "1830.9", 1830.9},
    };
    MainWindow* w = OpenActive();
    EditDateClass* field = w->NewEditDate;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        view.curDate = c.shown;
        RefreshMapForDate();
        clock.now += 1'000'000;
        Click(field, 50, 10);
        QTest::keyClick(field, Qt::Key_Delete);
        TypeKeys(field, c.typed);
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_EQ(view.curDate, c.result);
        EXPECT_EQ(field->EditText, QString::fromLatin1(c.typed));
    }
}

struct RevertCase {
    const char* name;
    const char* typed;
    const char* kept;
};

// Leaving the field reverts a value outside the range; a whole year gets ".0" at the next paint.
TEST_F(TimeControlsTest, TheDateFieldRevertsOutOfRangeInput) {
    const RevertCase cases[] = {
        {"minDate stays", "1000", "1000.0"},       {"maxDate stays", "2003.0", "2003.0"},
        {"just below minDate", "999.9", "1830.9"}, {"just above maxDate", "2003.1", "1830.9"},
        {"a lone point", ".", "1830.9"},           {"five digits", "18301", "1830.9"},
    };
    MainWindow* w = OpenActive();
    EditDateClass* field = w->NewEditDate;
    for (const RevertCase& c : cases) {
        SCOPED_TRACE(c.name);
        clock.now += 1'000'000;
        Click(field, 50, 10);
        QTest::keyClick(field, Qt::Key_Delete);
        TypeKeys(field, c.typed);
        w->MapCanvas->setFocus();
        EXPECT_FALSE(field->editfocus);
        field->grab();
        EXPECT_EQ(field->EditText, c.kept);
        EXPECT_EQ(view.curDate, 1830.9);
        field->EditText = QStringLiteral("1830.9");
    }
}

// Two presses less than half a second apart clear the field.
TEST_F(TimeControlsTest, ADoubleClickClearsTheField) {
    MainWindow* w = OpenActive();
    EditDateClass* field = w->NewEditDate;
    for (const auto& [gap, cleared] : {std::pair{400'000, true}, {600'000, false}}) {
        SCOPED_TRACE(gap);
        w->MapCanvas->setFocus();
        field->EditText = QStringLiteral("1830.9");
        clock.now += 1'000'000;
        Click(field, 50, 10);
        clock.now += gap;
        Click(field, 50, 10);
        EXPECT_EQ(field->EditText.isEmpty(), cleared);
    }
}

// A text longer than the caret table, written from outside, paints without reaching past it.
TEST_F(TimeControlsTest, ALongTextStaysWithinTheCaretTable) {
    MainWindow* w = OpenActive();
    w->NewEditDate->EditText = QStringLiteral("1234567890123.5");
    w->NewEditDate->insertionpoint = 40;
    w->NewEditDate->grab();
    EXPECT_LT(w->NewEditDate->insertx[9], w->NewEditDate->insertx[10]);
    EXPECT_LT(w->NewEditDate->insertx[10], 9999) << "position 10 lies within the text";
}

}  // namespace
