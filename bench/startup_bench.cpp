// Start-up to the first map: the application's open step (files, settings, text tables, atlas
// files) and the opening of the main window with its first render, windows offscreen.
#include "data/atlastables.h"
#include "data/atlasvalues.h"
#include "data/filestore.h"
#include "data/viewstate.h"
#include "dialog/maindlg.h"
#include "engine/enginestate.h"
#include "engine/parsedgeometry.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/mainwindowvalues.h"
#include "pages/narrwin.h"
#include "platform/application.h"
#include "platform/screen.h"
#include "shell/app.h"
#include "shell/settingsfile.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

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

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    Application application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
