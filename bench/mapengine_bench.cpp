#include "data/atlastables.h"
#include "data/atlasvalues.h"
#include "data/viewstate.h"
#include "engine/enginestate.h"
#include "engine/maprenderer.h"
#include "engine/mapstate.h"
#include "engine/parsedgeometry.h"
#include "engine/timelinestepping.h"
#include "platform/picture.h"
#include "platform/randomgenerator.h"
#include "support/enginefixture.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>

// Every figure is also given as a multiple of one plain copy of a picture of the same size
// ("x_copy"), the floor that no render can beat.

namespace {

constexpr int canvasWidth = 1920;
constexpr int canvasHeight = 1080;
constexpr int exportFactor = 4;
constexpr int consecutiveSteps = 1000;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

double copySeconds = 0.0;        // one copy of a canvas-sized picture
double exportCopySeconds = 0.0;  // one copy of an export-sized picture
double fitScale = 1.0;
double centreX = 0.0;
double centreY = 0.0;
qint64 busyDateCode = 0;  // the tenth whose slot holds the most tokens

double MeanCopySeconds(int width, int height, int times) {
    Picture source(width, height, 0x336699);
    Picture target(width, height);
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < times; ++i)
        target.DrawPicture(source, 0, 0);
    return Seconds(Clock::now() - start) / times;
}

int TokenCount(const QByteArray& slot) {
    return int(slot.count(' '));
}

// Centres the view on the whole atlas, every border box and every seed, and picks the scale that
// shows it all.
void FitView() {
    MapBounds bounds = AtlasBounds();
    if (bounds.Empty()) bounds = {0, 0, 1000, 1000};
    FitViewTo(bounds, canvasWidth, canvasHeight, 0.95);
    centreX = view.viewMapX;
    centreY = view.viewMapY;
    fitScale = view.scale;
}

void UseView(double scale, int width, int height) {
    view.viewMapX = centreX;
    view.viewMapY = centreY;
    view.viewScreenX = width / 2.0;
    view.viewScreenY = height / 2.0;
    view.scale = scale;
}

std::unique_ptr<SystemRandom> randomGenerator;

// The start-up of the program, as far as the engine needs it, and the main window's pictures.
void LoadAtlas() {
    randomGenerator = std::make_unique<SystemRandom>();
    LoadPackedAtlas("en", *randomGenerator);

    display.showCountryNames = display.showCities = display.showCityNames = true;
    display.showHeadlines = display.closeBorderGaps = true;
    display.speedLevel = 8;
    MakeMapPictures(canvasWidth, canvasHeight);
    engine.mapWidth = canvasWidth;
    engine.mapHeight = canvasHeight;
    FitView();
    UseView(fitScale, canvasWidth, canvasHeight);

    int most = -1;
    for (qint64 code = 10001; code <= 20030; ++code) {
        const int n = TokenCount(atlas.timeline[code - 10000]);
        if (n > most) most = n, busyDateCode = code;
    }
    std::printf("atlas: %lld borders, busiest tenth %.1f with %d tokens, scale %.4f\n",
                static_cast<long long>(atlasValues.maxBorderId), busyDateCode / 10.0, most,
                fitScale);
}

void JumpTo(double date) {
    view.curDate = date;
    ComputeMapState();
    RenderMap(engine.mapPicture, true);
}

void ReportRatio(benchmark::State& state, double seconds, double perCopy, double count) {
    state.counters["x_copy"] = seconds / count / perCopy;
}

void BM_PlainCopy(benchmark::State& state) {
    Picture source(canvasWidth, canvasHeight, 0x336699);
    Picture target(canvasWidth, canvasHeight);
    for (auto _ : state)
        target.DrawPicture(source, 0, 0);
}

void BM_FullRender(benchmark::State& state) {
    JumpTo(busyDateCode / 10.0);
    double spent = 0.0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        RenderMap(engine.mapPicture, true);
        spent += Seconds(Clock::now() - start);
    }
    ReportRatio(state, spent, copySeconds, double(state.iterations()));
}

void BM_StepOverBusySlot(benchmark::State& state) {
    JumpTo((busyDateCode - 1) / 10.0);
    double spent = 0.0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        view.stepForward = true;
        view.curDate += 0.1;
        StepTimeline();
        spent += Seconds(Clock::now() - start);
        state.PauseTiming();
        view.stepForward = false;
        view.curDate -= 0.1;
        StepTimeline();
        state.ResumeTiming();
    }
    ReportRatio(state, spent, copySeconds, double(state.iterations()));
}

// The mean of 1000 consecutive forward steps from 1500.0, the animation's path.
void BM_ConsecutiveSteps(benchmark::State& state) {
    double spent = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        JumpTo(1500.0);
        state.ResumeTiming();
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < consecutiveSteps; ++i) {
            view.stepForward = true;
            view.curDate += 0.1;
            StepTimeline();
        }
        spent += Seconds(Clock::now() - start);
    }
    const double steps = double(state.iterations()) * consecutiveSteps;
    state.counters["per_step"] =
        benchmark::Counter(steps, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    ReportRatio(state, spent, copySeconds, steps);
}

void BM_Jump(benchmark::State& state) {
    bool early = false;
    double spent = 0.0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        JumpTo(early ? 1400.0 : 1600.0);
        spent += Seconds(Clock::now() - start);
        early = !early;
    }
    ReportRatio(state, spent, copySeconds, double(state.iterations()));
}

// The finest export: four times the canvas, at a scale four times finer.
void BM_ExportRender(benchmark::State& state) {
    JumpTo(busyDateCode / 10.0);
    auto picture =
        std::make_shared<Picture>(canvasWidth * exportFactor, canvasHeight * exportFactor);
    UseView(fitScale * exportFactor, picture->Width(), picture->Height());
    double spent = 0.0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        RenderMap(picture, false);
        spent += Seconds(Clock::now() - start);
    }
    UseView(fitScale, canvasWidth, canvasHeight);
    ReportRatio(state, spent, exportCopySeconds, double(state.iterations()));
}

}  // namespace

BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRender)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepOverBusySlot)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConsecutiveSteps)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Jump)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportRender)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    LoadAtlas();
    copySeconds = MeanCopySeconds(canvasWidth, canvasHeight, 50);
    exportCopySeconds = MeanCopySeconds(canvasWidth * exportFactor, canvasHeight * exportFactor, 5);
    std::printf("one plain copy: %.3f ms at %dx%d, %.3f ms at %dx%d\n", copySeconds * 1e3,
                canvasWidth, canvasHeight, exportCopySeconds * 1e3, canvasWidth * exportFactor,
                canvasHeight * exportFactor);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
