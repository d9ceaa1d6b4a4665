/*
 * Tests Window layout and events. FollowLocks moves or stretches a control rectangle by the
 * window's growth, according to its four locks. RecordingWindow is a Window built from a design
 * with size limits and two placed Canvas controls, and it counts or stores each event hook it
 * receives. The tests cover sizes set from code, the design limits, sibling order, a menu bar
 * above the content, key translation, and the close event while the program is ending.
 */
#include "platform/canvas.h"
#include "platform/graphics.h"
#include "platform/programend.h"
#include "platform/window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// One row of the parameterised FollowLocks test; name also becomes the test's suffix through the
// name generator passed to INSTANTIATE_TEST_SUITE_P.
struct LockCase {
    const char* name;
    Locks locks;
    QRect expected;  // of a control at (10, 20, 30, 40) after the window grew by 100 x 50
};

class FollowLocksTest : public testing::TestWithParam<LockCase> {};

TEST_P(FollowLocksTest, MovesOrWidensByTheDifference) {
    EXPECT_EQ(FollowLocks(QRect(10, 20, 30, 40), GetParam().locks, 100, 50), GetParam().expected);
}

// The rows read the locks as left, top, right, bottom. A right lock alone moves x by the width
// growth of 100 (10 to 110), and left with right widens 30 to 130. A bottom lock alone moves y by
// 50 (20 to 70), and top with bottom grows the height from 40 to 90.
INSTANTIATE_TEST_SUITE_P(
    Locks, FollowLocksTest,
    testing::Values(
        LockCase{"none", {}, QRect(10, 20, 30, 40)},
        LockCase{"left_and_top", {true, true, false, false}, QRect(10, 20, 30, 40)},
        LockCase{"right_only_moves", {false, false, true, false}, QRect(110, 20, 30, 40)},
        LockCase{"left_and_right_widen", {true, false, true, false}, QRect(10, 20, 130, 40)},
        LockCase{"bottom_only_moves", {false, false, false, true}, QRect(10, 70, 30, 40)},
        LockCase{"all_four_grow", {true, true, true, true}, QRect(10, 20, 130, 90)},
        LockCase{"top_right_bottom", {false, true, true, true}, QRect(110, 20, 30, 90)}),
    [](const testing::TestParamInfo<LockCase>& info) { return std::string(info.param.name); });

// Design of 400 x 300, limited to 200..800 by 100..600. The stretched canvas keeps a 10-pixel
// margin on each side and is locked on all four. The corner canvas is locked top and right, so it
// follows the right edge.
class RecordingWindow final : public Window {
public:
    RecordingWindow() {
        ApplyDesign({.width = 400,
                     .height = 300,
                     .minWidth = 200,
                     .minHeight = 100,
                     .maxWidth = 800,
                     .maxHeight = 600,
                     .title = "test"});
        stretched = new Canvas();
        PlaceControl(stretched, QRect(10, 10, 380, 280), {true, true, true, true});
        corner = new Canvas();
        PlaceControl(corner, QRect(350, 5, 40, 20), {false, true, true, false});
    }

    Canvas* stretched;
    Canvas* corner;
    int opens = 0, resizes = 0, closes = 0;
    QSize stretchedAtResize;
    QStringList keys;
    bool handleKeys = true;
    QPoint pressedAt;

protected:
    void Event_Open() override { ++opens; }
    void Event_Resized() override {
        ++resizes;
        stretchedAtResize = stretched->size();
    }
    void Event_Close() override { ++closes; }
    bool Event_KeyDown(const QString& key) override {
        keys.append(key);
        return handleKeys;
    }
    // Returns false so the press stays unhandled; the tests only need the position it was given.
    bool Event_MouseDown(int x, int y) override {
        pressedAt = QPoint(x, y);
        return false;
    }
};

TEST(WindowTest, SizeSetByCodeLaysOutAtOnceAndRaisesResizedOnlyOnAChange) {
    RecordingWindow w;
    w.Open();
    EXPECT_EQ(w.opens, 1);
    // Width 400 to 500: the stretched canvas widens by 100 to 480 and the corner's x moves from
    // 350 to 450.
    w.SetWidth(500);
    EXPECT_EQ(w.resizes, 1);
    EXPECT_EQ(w.stretchedAtResize, QSize(480, 280));  // laid out before the event
    EXPECT_EQ(w.corner->geometry(), QRect(450, 5, 40, 20));
    w.SetHeight(400);
    EXPECT_EQ(w.stretched->size(), QSize(480, 380));
    QCoreApplication::processEvents();  // the platform's own resize events of the same sizes
    // After the platform's own resize events, setting the same width again raises no
    // Event_Resized, so the count stays at 2, one each for the width and height changes.
    w.SetWidth(500);
    EXPECT_EQ(w.resizes, 2);
    EXPECT_EQ(w.Width(), 500);
    EXPECT_EQ(w.Height(), 400);
}

TEST(WindowTest, SizeStaysWithinTheDesignLimits) {
    RecordingWindow w;
    w.Open();
    // Clamped to the design: 50 becomes minWidth 200 and 5000 becomes maxHeight 600, which leaves
    // the stretched canvas 180 x 580 inside its 10-pixel margins.
    w.SetWidth(50);
    w.SetHeight(5000);
    EXPECT_EQ(w.Width(), 200);
    EXPECT_EQ(w.Height(), 600);
    EXPECT_EQ(w.stretched->size(), QSize(180, 580));
}

TEST(WindowTest, ControlsLieInCreationOrderAsSiblings) {
    RecordingWindow w;
    ASSERT_EQ(w.stretched->parentWidget(), w.corner->parentWidget());
    const QObjectList children = w.stretched->parentWidget()->children();
    const int a = children.indexOf(w.stretched), b = children.indexOf(w.corner);
    EXPECT_TRUE(a >= 0 && b > a);  // the later one lies above
    // The point (360, 10) lies inside both canvases; childAt gives the corner, so the later
    // sibling is on top.
    EXPECT_EQ(w.childAt(360, 10), w.corner);
}

// A menu bar lies above the content: the window grows by its height and the controls keep their
// places; hidden, it gives its rows to the content, and mouse positions stay content positions.
TEST(WindowTest, AMenuBarLiesAboveTheContentAndGivesItsRowsBackWhenHidden) {
    RecordingWindow w;
    auto* bar = new QMenuBar();
    bar->addMenu(QStringLiteral("File"))->addAction(QStringLiteral("Quit"));
    w.ShowMenuBar(bar);
    w.Open();
    // The bar's height comes from Qt's size hint, so the expected sizes are written relative to
    // it.
    const int barHeight = bar->sizeHint().height();
    ASSERT_GT(barHeight, 0);
    // Qt's size includes the bar, while Width and Height report only the content size of the
    // design.
    EXPECT_EQ(w.size(), QSize(400, 300 + barHeight));
    EXPECT_EQ(QSize(w.Width(), w.Height()), QSize(400, 300));
    EXPECT_EQ(w.stretched->geometry(), QRect(10, 10, 380, 280));
    EXPECT_EQ(w.stretched->mapTo(&w, QPoint(0, 0)), QPoint(10, 10 + barHeight));
    EXPECT_EQ(w.minimumHeight(), 100 + barHeight);
    // A press barHeight + 4 rows down in window coordinates is reported as content row 4.
    QTest::mousePress(&w, Qt::LeftButton, {}, QPoint(5, barHeight + 4));
    EXPECT_EQ(w.pressedAt, QPoint(5, 4));
    // SetHeight sets the content height, so the stretched canvas shrinks by 100 rows to 180.
    w.SetHeight(200);
    EXPECT_EQ(w.height(), 200 + barHeight);
    EXPECT_EQ(w.stretched->size(), QSize(380, 180));

    w.SetMenuBarVisible(false);
    EXPECT_FALSE(bar->isVisible());
    // Hiding the bar keeps the window's Qt height, so Height grows by barHeight and the
    // bottom-locked canvas takes those rows.
    EXPECT_EQ(w.Height(), 200 + barHeight);
    EXPECT_EQ(w.stretched->geometry(), QRect(10, 10, 380, 180 + barHeight));
    w.SetMenuBarVisible(true);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(w.stretched->geometry(), QRect(10, 10, 380, 180));
}

TEST(WindowTest, KeysReachTheWindowAsCodesAndModifiersAloneDoNot) {
    RecordingWindow w;
    w.Open();
    QTest::keyClick(&w, Qt::Key_F11);
    QTest::keyClick(&w, Qt::Key_Shift);
    QTest::keyClick(&w, Qt::Key_Plus, Qt::NoModifier);
    // F11 arrives as a one-character code and Plus as its text, while pressing Shift alone adds no
    // entry.
    EXPECT_EQ(w.keys, QStringList({QString(QChar(210)), "+"}));
}

TEST(WindowTest, CloseRunsTheCloseEventUnlessTheProgramIsEnding) {
    RecordingWindow w;
    w.Open();
    QCloseEvent first;
    QCoreApplication::sendEvent(&w, &first);
    EXPECT_EQ(w.closes, 1);
    // While the program is ending, a close event skips Event_Close, so the count stays at 1; the
    // reset afterwards restores the state for later tests.
    EndProgram(0);
    QCloseEvent second;
    QCoreApplication::sendEvent(&w, &second);
    EXPECT_EQ(w.closes, 1);
    ResetProgramEnding();
}

}  // namespace
