#include "data/atlastables.h"
#include "data/atlasvalues.h"
#include "dialog/maindlg.h"
#include "mainwindow/mainwindow.h"
#include "platform/canvas.h"
#include "platform/checkbox.h"
#include "platform/menubar.h"
#include "platform/programend.h"
#include "platform/timer.h"
#include "shell/app.h"
#include "shell/settingsfile.h"
#include "shell/startprogram.h"
#include "support/programstate.h"
#include "support/recordingmessagebox.h"
#include "support/rgbtext.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QImage>
#include <QMenuBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

namespace {

class StartupTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        SetUnhandledErrorHandler(Event_UnhandledException);
        MainWindow::SetSettingsSaver([this] {
            ++saves;
            SaveSettings();
        });
    }

    int saves = 0;
    RecordingMessageBox messages;
};

// The whole program on the test atlas: the map shows, closing the window writes the settings
// once and ends the event loop.
TEST_F(StartupTest, TheProgramShowsTheMapAndSavesOnClose) {
    {
        QFile settings(SettingsPath());  // the test atlas's island in the middle of the view
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write("x0 = 2000\r\ny0 = 1500\r\ndate = 15500\r\nscalei = 12\r\n");
    }
    MainWindow* w = OpenProgram();
    const QImage map = w->MapCanvas->grab().toImage();
    std::set<QRgb> colours;
    for (int y = 0; y < map.height(); y += 7)
        for (int x = 0; x < map.width(); x += 7)
            colours.insert(map.pixel(x, y) & colorMask);
    EXPECT_GT(colours.size(), 2u);
    // The island's polities fill the land; the sea lies round it.
    EXPECT_TRUE(colours.count(atlasValues.seaColor)) << Rgb(atlasValues.seaColor);
    bool polityShown = false;
    for (qint64 i = 1; i <= paletteSize; ++i)
        polityShown = polityShown || (atlas.palette[i] != 0 && colours.count(atlas.palette[i]));
    EXPECT_TRUE(polityShown);

    QTimer::singleShot(0, w, [w] { w->close(); });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_EQ(saves, 1);
    QFile file(SettingsPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "x0 = 2000\ny0 = 1500\ndate = 15500\nscalei = 12\nlang = el\n");
    QCloseEvent late;
    QApplication::sendEvent(w, &late);
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(messages.messages.isEmpty());
}

// An error nothing catches shows the crash message and ends the program without saving, also
// when a window is closed afterwards.
TEST_F(StartupTest, AnUncaughtErrorEndsWithoutSaving) {
    MainWindow* w = OpenProgram();
    w->EvoTimer->onAction = [] { throw std::out_of_range("index 50001 outside timeline"); };
    w->EvoTimer->SetPeriod(1);
    w->EvoTimer->SetMode(Timer::Mode::Single);
    EXPECT_EQ(QApplication::exec(), 1);
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(messages.messages[0],
              QString::fromUtf8(atlas.uiText[106]) + "index 50001 outside timeline")
        << "in the language of the tables";
    EXPECT_FALSE(atlas.uiText[106].isEmpty());
    QCloseEvent close;
    QApplication::sendEvent(w, &close);
    EXPECT_EQ(saves, 0);
    EXPECT_FALSE(QFile::exists(SettingsPath()));
}

// The application object gives up its menu bar at the end of the open step; the main window then
// shows it above its content, which keeps its size, and Map Full Screen hides it.
TEST_F(StartupTest, TheMainWindowShowsTheMenuBarAboveItsContent) {
    CreateAppObject();
    ASSERT_TRUE(StartProgram(app));
    EXPECT_EQ(InstalledMenuBar(), nullptr);
    MainWindow* w = ExistingMainWindow();
    ASSERT_NE(w, nullptr);
    QMenuBar* bar = w->ShownMenuBar();
    ASSERT_NE(bar, nullptr);
    const int barHeight = bar->height();
    EXPECT_GT(barHeight, 0);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->geometry(), QRect(0, 0, w->width(), barHeight));
    const QSize content(w->Width(), w->Height());
    EXPECT_EQ(w->size(), content + QSize(0, barHeight));
    // The strip and the map keep their design places, below the bar and inside the window.
    const QRect below(0, barHeight, w->width(), w->Height());
    for (const Canvas* c : {w->CtlCanvas, w->MapCanvas}) {
        const QRect shown(c->mapTo(w, QPoint(0, 0)), c->size());
        EXPECT_EQ(shown, c->geometry().translated(0, barHeight));
        EXPECT_TRUE(below.contains(shown)) << shown.y() << " " << shown.bottom();
    }
    EXPECT_EQ(w->CtlCanvas->geometry().topLeft(), QPoint(0, 0));

    MainDlg* dialog = MainDlgInstance();
    dialog->CheckBox1->SetValue(true);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(w->size(), QSize(w->Width(), w->Height()));
    dialog->CheckBox1->SetValue(false);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(QSize(w->Width(), w->Height()), content);
    ResetMenuBindings();
}

}  // namespace
