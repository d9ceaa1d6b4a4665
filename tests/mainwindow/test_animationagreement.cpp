// A whole animation at the highest speed through the shipped atlas ends on the map that a jump to
// its last date shows: the same lists, memberships and pixels away from the border lines. A small
// screen keeps it cheap.

#include "data/atlastables.h"
#include "data/atlasvalues.h"
#include "data/viewstate.h"
#include "engine/enginestate.h"
#include "engine/mapstate.h"
#include "mainwindow/mainwindow.h"
#include "platform/canvas.h"
#include "platform/picture.h"
#include "platform/screen.h"
#include "platform/timer.h"
#include "support/enginefixture.h"
#include "support/fixedclock.h"
#include "support/programstate.h"

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct Shown {
    std::vector<qint64> borders;
    std::vector<std::pair<qint64, qint64>> areas;
    std::vector<bool> members;
    QImage picture;
};

Shown Capture() {
    Shown s{ActiveBorders(), ActiveAreas(), {}, engine.mapPicture->Image().copy()};
    for (qint64 n = 1; n <= 256; ++n) {
        const EUmemtype* m = atlas.euMembers[n].get();
        s.members.push_back(m && m->status);
    }
    std::sort(s.borders.begin(), s.borders.end());
    std::sort(s.areas.begin(), s.areas.end());
    return s;
}

using AnimationAgreementTest = ProgramTest;

TEST_F(AnimationAgreementTest, TheWholeAnimationEndsOnTheJumpsMap) {
    InjectScreenSize(QSize(320, 240));
    MainWindow* w = OpenProgram();
    view.curDate = view.minDate;
    RefreshMapForDate();
    const Shown start = Capture();
    w->TimeCtl->grab();
    QTest::mouseClick(w->TimeCtl, Qt::LeftButton, {}, QPoint(98, 12));  // go to end
    ASSERT_EQ(w->EvoTimer->Period(), 1);
    const FixedClock clock;  // ticks by hand, each with ten tenths: no time passes between them
    int ticks = 0;
    while (w->EvoTimer->RunMode() != Timer::Mode::Off && ticks < 2000) {
        w->EvoTimer->onAction();
        ++ticks;
    }
    EXPECT_EQ(ticks, 1003);
    EXPECT_EQ(view.curDate, 2003.0);
    const Shown animated = Capture();
    ASSERT_FALSE(animated.borders.empty());
    // The shipped atlas changes its memberships on the way.
    EXPECT_NE(animated.members, start.members);

    RefreshMapForDate();
    const Shown jumped = Capture();
    EXPECT_EQ(animated.borders, jumped.borders);
    EXPECT_EQ(animated.areas, jumped.areas);
    EXPECT_EQ(animated.members, jumped.members);
    // The redraw closes the gaps at the free ends of borders with lengths of its own, as the full
    // render does with others: pixels on or beside a border line may differ, no other may.
    const QRgb border = 0xFF000000 | QRgb(atlasValues.borderColor);
    auto nearBorder = [&](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const QPoint p(x + dx, y + dy);
                if (!jumped.picture.rect().contains(p)) continue;
                if (jumped.picture.pixel(p) == border || animated.picture.pixel(p) == border)
                    return true;
            }
        return false;
    };
    int differing = 0;
    for (int y = 0; y < jumped.picture.height(); ++y)
        for (int x = 0; x < jumped.picture.width(); ++x)
            differing +=
                animated.picture.pixel(x, y) != jumped.picture.pixel(x, y) && !nearBorder(x, y);
    EXPECT_EQ(differing, 0);
}

}  // namespace
