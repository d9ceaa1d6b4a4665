/*
 * Checks the Timer's single and repeating modes and the program-end helpers. An error thrown from
 * a timer action goes to the handler set with SetUnhandledErrorHandler. EndProgram makes the Qt
 * event loop return its code and leaves ProgramEnding set until ResetProgramEnding is called.
 */
#include "platform/programend.h"
#include "platform/timer.h"

#include <QCoreApplication>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(TimerTest, ASingleTimerFiresOnceAndIsOffWhenItsActionRuns) {
    Timer timer;
    int fired = 0;
    Timer::Mode modeInAction = Timer::Mode::Single;
    timer.onAction = [&] {
        ++fired;
        modeInAction = timer.RunMode();
    };
    timer.SetPeriod(5);
    timer.SetMode(Timer::Mode::Single);
    // The 60 ms wait would leave a 5 ms timer room to fire again, so a count of 1 shows it fired
    // once.
    QTest::qWait(60);
    EXPECT_EQ(fired, 1);
    // RunMode read inside the action is already Off, so a single timer switches itself off before
    // its action runs.
    EXPECT_EQ(modeInAction, Timer::Mode::Off);
}

TEST(TimerTest, ARepeatingTimerFiresUntilSwitchedOff) {
    Timer timer;
    int fired = 0;
    timer.onAction = [&] {
        if (++fired == 3) timer.SetMode(Timer::Mode::Off);
    };
    timer.SetPeriod(1);
    timer.SetMode(Timer::Mode::Multiple);
    EXPECT_TRUE(QTest::qWaitFor([&] { return fired >= 3; }, 2000));
    // After the third action switches the timer off, another 20 ms with a 1 ms period would expose
    // any extra firing.
    QTest::qWait(20);
    EXPECT_EQ(fired, 3);
}

// An error that escapes an event handler reaches the installed handler and not Qt's event loop.
TEST(ProgramEndTest, AnEscapedErrorReachesTheHandler) {
    QStringList reported;
    SetUnhandledErrorHandler([&](const QString& message) { reported.append(message); });
    Timer timer;
    timer.onAction = [] { throw std::runtime_error("table index out of range"); };
    timer.SetPeriod(0);
    timer.SetMode(Timer::Mode::Single);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !reported.isEmpty(); }, 2000));
    EXPECT_EQ(reported, QStringList({"table index out of range"}));
    // The handler's lambda holds a reference to the local list, so it is cleared before the list
    // goes out of scope.
    SetUnhandledErrorHandler(nullptr);
}

TEST(ProgramEndTest, EndingLeavesTheEventLoopWithTheCode) {
    // Queued with zero delay so that EndProgram runs only after exec has started the loop.
    QTimer::singleShot(0, [] { EndProgram(3); });
    EXPECT_EQ(QCoreApplication::exec(), 3);
    EXPECT_TRUE(ProgramEnding());
    // ProgramEnding stays set after the loop returns; resetting it keeps later tests from seeing
    // an ending program.
    ResetProgramEnding();
}

}  // namespace
