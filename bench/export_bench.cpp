#include "data/viewstate.h"
#include "dialog/mapexport.h"
#include "platform/picture.h"

#include <QBuffer>

#include <benchmark/benchmark.h>

#include <algorithm>

// The Finest export of a 1920 x 1080 map canvas: the render with frame and caption strip, and its
// PNG encoding. Runs on the atlas and the view that the map engine benchmarks set up.

namespace {

constexpr int canvasWidth = 1920;
constexpr int canvasHeight = 1080;

ExportPlan FinestPlan() {
    return {4, std::min(0.5, view.scale * 4)};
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
    qint64 bytes = 0;
    for (auto _ : state) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        picture->Image().save(&buffer, "PNG");
        bytes = buffer.size();
    }
    state.counters["bytes"] = double(bytes);
}

}  // namespace

BENCHMARK(BM_ExportPicture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportPng)->Unit(benchmark::kMillisecond);
