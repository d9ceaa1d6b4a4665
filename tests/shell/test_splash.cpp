/*
 * Tests the splash window, shown at start-up or as the About box: its frameless, on-top, centred
 * placement, the single-shot timer that closes it, closing by a mouse release or any key, and
 * About reusing a splash already open. Each test starts from fresh data state with the embedded
 * files registered, and TearDown deletes any splash left over. Closing defers the deletion, so
 * Gone flushes posted deferred deletes before asking whether a splash still exists.
 */
#include "data/filestore.h"
#include "data/shippedfiles.h"
#include "platform/picture.h"
#include "platform/screen.h"
#include "platform/timer.h"
#include "shell/splash.h"
#include "support/packedatlas.h"
#include "support/recordingmessagebox.h"

#include <QCoreApplication>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

class SplashTest : public testing::Test {
protected:
    void SetUp() override {
        ResetDataState();
        RegisterEmbeddedFiles();
    }
    void TearDown() override { delete ExistingSplash(); }

    // A closed splash is gone once the deferred deletion has run.
    static bool Gone() {
        // Runs pending deleteLater deletions now instead of waiting for the event loop; without it
        // a splash that has closed would still be found.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return ExistingSplash() == nullptr;
    }

    RecordingMessageBox messages;
};

TEST_F(SplashTest, StartupSplashIsPaintedBorderlessAndCentredWithItsTimerRunning) {
    InjectScreenSize(QSize(1000, 700));
    ShowStartupSplash(SplashPicture("el"));
    // The injected size is needed only while the splash is placed; clearing it keeps it out of
    // later tests.
    InjectScreenSize(std::nullopt);
    Splash* splash = ExistingSplash();
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(splash->isVisible());
    EXPECT_TRUE(splash->windowHandle()->isExposed());
    EXPECT_TRUE(splash->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(splash->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Centred on the injected screen: x = (1000 - 600) / 2 = 200, y = (700 - 245) / 2 = 227.5,
    // which lands on 227.
    EXPECT_EQ(splash->geometry(), QRect(200, 227, 600, 245));
    ASSERT_NE(splash->Backdrop(), nullptr);
    EXPECT_EQ(splash->Timer1()->Period(), 20000);
    EXPECT_EQ(splash->Timer1()->RunMode(), Timer::Mode::Single);
}

TEST_F(SplashTest, TheTimerClosesTheSplash) {
    ShowStartupSplash(SplashPicture("el"));
    ExistingSplash()->Timer1()->SetPeriod(5);  // in place of the 20 seconds
    EXPECT_TRUE(QTest::qWaitFor([] { return Gone(); }, 2000));
}

TEST_F(SplashTest, AClickClosesAtTheReleaseNotThePress) {
    Splash* splash = SplashInstance();
    QTest::mousePress(splash, Qt::LeftButton, {}, QPoint(30, 30));
    EXPECT_FALSE(Gone());
    EXPECT_TRUE(splash->isVisible());
    QTest::mouseRelease(splash, Qt::LeftButton, {}, QPoint(30, 30));
    EXPECT_TRUE(Gone());
}

TEST_F(SplashTest, AnyKeyClosesTheSplash) {
    QTest::keyClick(SplashInstance(), Qt::Key_X);
    EXPECT_TRUE(Gone());
}

// About while the start-up splash is up: the same window, its timer stopped, so it stays.
TEST_F(SplashTest, AboutReusesTheOpenSplashWithItsTimerOff) {
    ShowStartupSplash(nullptr);
    Splash* startup = ExistingSplash();
    ShowAboutBox("el");
    EXPECT_EQ(ExistingSplash(), startup);
    EXPECT_NE(startup->Backdrop(), nullptr);
    EXPECT_EQ(startup->Timer1()->RunMode(), Timer::Mode::Off);
    startup->Timer1()->SetPeriod(5);  // a stopped timer stays stopped
    // Forty milliseconds is eight 5 ms periods, time enough for a running timer to have closed the
    // splash.
    QTest::qWait(40);
    EXPECT_FALSE(Gone());
    QTest::keyClick(startup, Qt::Key_Space);
    EXPECT_TRUE(Gone());
}

TEST_F(SplashTest, ALanguageWithoutAPictureShowsAnEmptyAboutBox) {
    ShowAboutBox("xx");
    ASSERT_NE(ExistingSplash(), nullptr);
    EXPECT_TRUE(ExistingSplash()->isVisible());
    EXPECT_EQ(ExistingSplash()->Backdrop(), nullptr);
}

}  // namespace
