#include "data/viewstate.h"
#include "dialog/mapexport.h"
#include "platform/mapoutput.h"
#include "platform/picture.h"

#include "benchmeasure.h"
#include "exportbench.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

// The Finest export of a 1920 x 1080 map canvas as the options window makes it: the render with
// frame and caption strip, then the PNG file. Runs on the atlas and the view that the map engine
// benchmarks set up. Times are CPU seconds of the thread.

namespace {

constexpr int canvasWidth = 1920;
constexpr int canvasHeight = 1080;
constexpr int coldExports = 3;

ExportPlan FinestPlan() {
    return {4, std::min(0.5, view.scale * 4)};
}

QString ExportPath(const QTemporaryDir& folder) {
    return folder.filePath(QStringLiteral("finest.png"));
}

// One Finest export written to path, its picture let go of as the program lets go of it; the
// seconds it took.
double ExportOnce(const QString& path) {
    const ViewState saved = view;
    const double start = ThreadSeconds();
    {
        const auto picture = RenderExportPicture(FinestPlan(), canvasWidth, canvasHeight);
        if (SavePngTo(*picture, path) != OutputResult::Done)
            std::fprintf(stderr, "the export could not be saved\n");
    }
    const double seconds = ThreadSeconds() - start;
    view = saved;
    return seconds;
}

void BM_ExportPicture(benchmark::State& state) {
    const ViewState saved = view;
    for (auto _ : state) {
        view = saved;
        benchmark::DoNotOptimize(RenderExportPicture(FinestPlan(), canvasWidth, canvasHeight));
    }
    view = saved;
}

void BM_ExportPng(benchmark::State& state) {
    const ViewState saved = view;
    const auto picture = RenderExportPicture(FinestPlan(), canvasWidth, canvasHeight);
    view = saved;
    QTemporaryDir folder;
    for (auto _ : state) {
        const double start = ThreadSeconds();
        SavePngTo(*picture, ExportPath(folder));
        state.SetIterationTime(ThreadSeconds() - start);
    }
    state.counters["bytes"] = double(QFileInfo(ExportPath(folder)).size());
}

// Render and file, after an export made before: what every export after the first costs.
void BM_FinestExportWarm(benchmark::State& state) {
    QTemporaryDir folder;
    ExportOnce(ExportPath(folder));
    for (auto _ : state)
        state.SetIterationTime(ExportOnce(ExportPath(folder)));
    state.counters["bytes"] = double(QFileInfo(ExportPath(folder)).size());
    state.counters["rss_mb"] = ResidentMegabytes();
}

// The first exports of a fresh process, each run in a process of its own (RunColdExports): the
// first pays for every picture and cache it makes. Reports the first's time, and the resident
// memory before it and after the first and the third.
void BM_FinestExportCold(benchmark::State& state) {
    std::vector<double> first, before, afterFirst, afterLast;
    for (auto _ : state) {
        QProcess child;
        child.start(
            QCoreApplication::applicationFilePath(),
            {QStringLiteral("--atlas=") + benchAtlasFolder, QStringLiteral("--cold-exports")});
        child.waitForFinished(-1);
        const QList<QByteArray> words = child.readAllStandardOutput().trimmed().split(' ');
        if (child.exitCode() != 0 || words.size() != 2 * coldExports + 1) {
            state.SkipWithError("the exporting process failed");
            return;
        }
        first.push_back(words[0].toDouble());
        before.push_back(words[coldExports].toDouble());
        afterFirst.push_back(words[coldExports + 1].toDouble());
        afterLast.push_back(words.back().toDouble());
        state.SetIterationTime(first.back());
    }
    state.counters["rss_mb_before"] = Median(before);
    state.counters["rss_mb_after_1"] = Median(afterFirst);
    state.counters["rss_mb_after_3"] = Median(afterLast);
}

}  // namespace

int RunColdExports() {
    QTemporaryDir folder;
    std::vector<double> seconds, resident{ResidentMegabytes()};
    for (int i = 0; i < coldExports; ++i) {
        seconds.push_back(ExportOnce(ExportPath(folder)));
        resident.push_back(ResidentMegabytes());
    }
    for (const double s : seconds)
        std::printf("%.4f ", s);
    for (std::size_t i = 0; i < resident.size(); ++i)
        std::printf(i + 1 < resident.size() ? "%.1f " : "%.1f\n", resident[i]);
    return 0;
}

BENCHMARK(BM_ExportPicture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportPng)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_FinestExportWarm)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_FinestExportCold)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
