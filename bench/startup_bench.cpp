// The program with its windows offscreen: start-up to the first map (the application's open step
// with files, settings, text tables and atlas files, and the opening of the main window with its
// first render), and the fastest animation as the program drives it.
#include "data/atlastables.h"
#include "data/atlasvalues.h"
#include "data/filestore.h"
#include "data/viewstate.h"
#include "dialog/maindlg.h"
#include "engine/enginestate.h"
#include "engine/mapstate.h"
#include "engine/parsedgeometry.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/mainwindowvalues.h"
#include "pages/narrwin.h"
#include "platform/application.h"
#include "platform/canvas.h"
#include "platform/screen.h"
#include "platform/timer.h"
#include "shell/app.h"
#include "shell/settingsfile.h"

#include "benchmeasure.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

void ResetProgram() {
    delete ExistingMainWindow();
    delete ExistingMainDlg();
    delete ExistingNarrWin();
    ResetFileStore();
    ResetAtlasTables();
    ResetAtlasValues();
    ResetViewState();
    ResetEngineState();
    ResetParsedGeometry();
    ResetMainWindowValues();
}

void BM_StartupToFirstMap(benchmark::State& state) {
    QTemporaryDir settings;  // no settings file: the default view
    UseSettingsFolder(settings.path());
    InjectScreenSize(QSize(1920, 1080));
    for (auto _ : state) {
        state.PauseTiming();
        ResetProgram();
        App app;
        state.ResumeTiming();
        app.Event_Open();
        MainWindowInstance();
    }
    ResetProgram();
}

BENCHMARK(BM_StartupToFirstMap)->Unit(benchmark::kMillisecond)->Iterations(5);

// Counts the paint events that a control receives.
class PaintCounter final : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// Runs the event loop as the program does until the animation timer is off, or until stopAfter
// seconds of wall time, when a Space key reaches the main window; returns the wall seconds from
// the key to the timer's stop, or 0 without one.
double AnimateUntilOff(MainWindow* w, double stopAfter) {
    const double start = WallSeconds();
    double keyAt = 0.0;
    while (w->EvoTimer->RunMode() != Timer::Mode::Off) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (stopAfter > 0 && keyAt == 0.0 && WallSeconds() - start >= stopAfter) {
            keyAt = WallSeconds();
            QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyPress, Qt::Key_Space,
                                                         Qt::NoModifier, QStringLiteral(" ")));
        }
    }
    return keyAt > 0.0 ? WallSeconds() - keyAt : 0.0;
}

// The fastest animation as the program drives it, windows offscreen at 1920 x 1080: a press on
// "go to end" at 1000.0 (speed level 8: a tick every millisecond, ten tenths a tick), then the
// event loop with its timer, steps, composes and paints until the map arrives at 2003.0. Reports
// the tenths a second of wall time (the speed table asks for 10,000), the CPU milliseconds per
// thousand tenths, the map canvas's paints a second, and the wall time from a Space key, sent
// a third of a second into a second run, to the stop.
void BM_AnimationLevel8(benchmark::State& state) {
    QTemporaryDir settings;
    UseSettingsFolder(settings.path());
    InjectScreenSize(QSize(1920, 1080));
    ResetProgram();
    App app;
    app.Event_Open();
    MainWindow* w = MainWindowInstance();
    PaintCounter counter;
    w->MapCanvas->installEventFilter(&counter);
    auto startAt = [&](double date) {
        view.curDate = date;
        RefreshMapForDate();
        QCoreApplication::processEvents();
        counter.paints = 0;
        w->TimeCtl->onMouseDown(98, 12);  // go to end
    };
    std::vector<double> rates, cpu, paints, stops;
    for (auto _ : state) {
        startAt(view.minDate);
        const double wall = WallSeconds(), thread = ThreadSeconds();
        AnimateUntilOff(w, 0.0);
        const double seconds = WallSeconds() - wall;
        const double tenths = std::round((view.curDate - view.minDate) * 10);
        rates.push_back(tenths / seconds);
        cpu.push_back((ThreadSeconds() - thread) / tenths * 1e6);
        paints.push_back(counter.paints / seconds);
        state.SetIterationTime(seconds);
        startAt(view.minDate);
        stops.push_back(AnimateUntilOff(w, 1.0 / 3));
    }
    state.counters["tenths_per_s"] = Median(rates);
    state.counters["cpu_ms_per_1000"] = Median(cpu);
    state.counters["paints_per_s"] = Median(paints);
    state.counters["stop_ms"] = Median(stops) * 1e3;
    state.counters["rss_mb"] = ResidentMegabytes();
    w->MapCanvas->removeEventFilter(&counter);
    ResetProgram();
    InjectScreenSize(std::nullopt);
}

BENCHMARK(BM_AnimationLevel8)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    Application application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
