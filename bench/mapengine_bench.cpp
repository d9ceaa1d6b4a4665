#include "data/atlastables.h"
#include "data/atlasvalues.h"
#include "data/changetokens.h"
#include "data/filestore.h"
#include "data/loadatlasdata.h"
#include "data/loadtexttables.h"
#include "data/packedfiles.h"
#include "data/shippedfiles.h"
#include "data/viewstate.h"
#include "engine/enginestate.h"
#include "engine/maprenderer.h"
#include "engine/mapstate.h"
#include "engine/parsedgeometry.h"
#include "engine/textlayer.h"
#include "engine/timelinestepping.h"
#include "engine/viewtransform.h"
#include "platform/picture.h"
#include "platform/randomgenerator.h"
#include "support/enginefixture.h"
#include "support/plainfiles.h"

#include <QFile>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

// The speed of the map engine on an atlas folder given at run time:
//   saeculora_bench [--atlas=<folder>] [benchmark flags]
// Every figure is also given as a multiple of one plain copy of a picture of the same size
// ("x_copy"), the floor that no render can beat, measured in the same run.

// The benchmark reads its atlas from a folder; nothing is packed into it.
const std::vector<PackedFile>& PackedFiles() {
    static const std::vector<PackedFile> none;
    return none;
}

namespace {

constexpr int canvasWidth = 1920;
constexpr int canvasHeight = 1080;
constexpr int exportFactor = 4;
constexpr double closeScale = 0.2;
constexpr qint64 firstStepCode = 10000;  // 1000.0
constexpr qint64 lastStepCode = 20030;   // 2003.0

// The CPU time of this thread: the machine that measures may be shared, and a wall clock would
// count the time other programs took.
struct Clock {
    using time_point = double;
    static time_point now() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
    }
};

double copySeconds = 0.0;        // one copy of a canvas-sized picture
double exportCopySeconds = 0.0;  // one copy of an export-sized picture
double fitScale = 1.0;
double centreX = 0.0;
double centreY = 0.0;
qint64 busyDateCode = 0;  // the tenth whose slot holds the most tokens
std::vector<EmbeddedFile> atlasFiles;
std::unique_ptr<SystemRandom> randomGenerator;

double MeanCopySeconds(int width, int height, int times) {
    Picture source(width, height, 0x336699);
    Picture target(width, height);
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < times; ++i)
        target.DrawPicture(source, 0, 0);
    return (Clock::now() - start) / times;
}

// Every shipped file that the folder holds, stored as the packer stores it.
bool ReadAtlasFolder(const QString& folder) {
    UseOwnFilesOnly();
    for (std::string_view key : shippedFileKeys) {
        QString path = folder + "/" + QString::fromLatin1(key.data(), qsizetype(key.size()));
        path.replace('\\', '/');
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            AddPlainFile(QByteArray(key.data(), key.size()), file.readAll());
    }
    atlasFiles = fileStore.embeddedFiles;
    return !atlasFiles.empty();
}

// The open step of the program without windows: a fresh state, the files registered, the text
// tables and the atlas files loaded.
void OpenAtlas() {
    ResetAllState();
    RegisterEmbeddedFiles();
    fileStore.embeddedFiles = atlasFiles;
    atlasValues.rng = randomGenerator.get();
    atlasValues.language = "en";
    atlasValues.gamma = 1.0;
    view.minDate = 1000.0;
    LoadTextTables();
    LoadAtlasData();
}

int TokenCount(const QByteArray& slot) {
    return int(slot.count(' '));
}

void UseView(double scale, int width, int height) {
    view.viewMapX = centreX;
    view.viewMapY = centreY;
    view.viewScreenX = width / 2.0;
    view.viewScreenY = height / 2.0;
    view.scale = scale;
}

// The atlas opened, the main window's pictures made and the view fitted to the whole atlas.
void SetUpAtlas() {
    OpenAtlas();
    display.showCountryNames = display.showCities = display.showCityNames = true;
    display.showHeadlines = display.closeBorderGaps = true;
    display.speedLevel = 8;
    MakeMapPictures(canvasWidth, canvasHeight);
    engine.mapWidth = canvasWidth;
    engine.mapHeight = canvasHeight;
    MapBounds bounds = AtlasBounds();
    if (bounds.Empty()) bounds = {0, 0, 1000, 1000};
    FitViewTo(bounds, canvasWidth, canvasHeight, 0.95);
    centreX = view.viewMapX;
    centreY = view.viewMapY;
    fitScale = view.scale;
}

void FindBusiestTenth() {
    int most = -1;
    for (qint64 code = firstStepCode + 1; code <= lastStepCode; ++code) {
        const int n = TokenCount(atlas.timeline[code - firstDateCode]);
        if (n > most) most = n, busyDateCode = code;
    }
    qint64 cities = 0;
    while (RecordAt(atlas.cities, cities + 1))
        ++cities;
    std::printf(
        "atlas: %lld borders, %lld cities, busiest tenth %.1f with %d tokens, fit scale "
        "%.4f\n",
        static_cast<long long>(atlasValues.maxBorderId), static_cast<long long>(cities),
        busyDateCode / 10.0, most, fitScale);
}

// The jump of the program: the map state of the date and a render that starts from the base
// layer while the view stays.
void JumpTo(double date) {
    view.curDate = date;
    RefreshMapForDate();
}

void ReportRatio(benchmark::State& state, double seconds, double perCopy, double count) {
    state.counters["x_copy"] = seconds / count / perCopy;
}

void BM_PlainCopy(benchmark::State& state) {
    Picture source(canvasWidth, canvasHeight, 0x336699);
    Picture target(canvasWidth, canvasHeight);
    double spent = 0.0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        target.DrawPicture(source, 0, 0);
        spent += (Clock::now() - start);
    }
    ReportRatio(state, spent, copySeconds, double(state.iterations()));
}

void BM_OpenAtlas(benchmark::State& state) {
    for (auto _ : state)
        OpenAtlas();
    SetUpAtlas();
}

// Full render with caches at the busiest tenth; range(0) is 0 for the fit view, 1 for scale 0.2.
void BM_FullRender(benchmark::State& state) {
    UseView(state.range(0) ? closeScale : fitScale, canvasWidth, canvasHeight);
    JumpTo(busyDateCode / 10.0);
    double spent = 0.0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        RenderMap(engine.mapPicture, true);
        spent += (Clock::now() - start);
    }
    UseView(fitScale, canvasWidth, canvasHeight);
    ReportRatio(state, spent, copySeconds, double(state.iterations()));
}

void BM_Jump(benchmark::State& state) {
    UseView(fitScale, canvasWidth, canvasHeight);
    bool early = false;
    double spent = 0.0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        JumpTo(early ? 1400.0 : 1600.0);
        spent += (Clock::now() - start);
        early = !early;
    }
    ReportRatio(state, spent, copySeconds, double(state.iterations()));
}

// Stepping, marking and incremental redraw of the busiest tenth, forward.
void BM_StepBusiestTenth(benchmark::State& state) {
    UseView(fitScale, canvasWidth, canvasHeight);
    JumpTo((busyDateCode - 1) / 10.0);
    double spent = 0.0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        view.stepForward = true;
        view.curDate += 0.1;
        StepTimeline();
        spent += (Clock::now() - start);
        state.PauseTiming();
        view.stepForward = false;
        view.curDate -= 0.1;
        StepTimeline();
        state.ResumeTiming();
    }
    ReportRatio(state, spent, copySeconds, double(state.iterations()));
}

// The mean of the forward steps from 1000.0 to 2003.0, the animation's path.
void BM_MeanStep(benchmark::State& state) {
    UseView(fitScale, canvasWidth, canvasHeight);
    double spent = 0.0;
    const qint64 steps = lastStepCode - firstStepCode;
    for (auto _ : state) {
        state.PauseTiming();
        JumpTo(firstStepCode / 10.0);
        state.ResumeTiming();
        const Clock::time_point start = Clock::now();
        for (qint64 i = 0; i < steps; ++i) {
            view.stepForward = true;
            view.curDate += 0.1;
            StepTimeline();
        }
        spent += (Clock::now() - start);
    }
    const double count = double(state.iterations()) * double(steps);
    state.counters["per_step_us"] = spent / count * 1e6;
    ReportRatio(state, spent, copySeconds, count);
}

// The text layer alone at scale 0.2 over the map without text, with range(0) named cities of the
// atlas placed evenly over the picture for the time of the benchmark. An atlas with fewer cities
// lends copies of its own.
void BM_TextLayer(benchmark::State& state) {
    const qint64 wanted = state.range(0);
    if (!RecordAt(atlas.cities, 1) || wanted > atlas.cities.upperBound) {
        state.SkipWithError("the atlas has no cities");
        return;
    }
    UseView(closeScale, canvasWidth, canvasHeight);
    JumpTo(busyDateCode / 10.0);
    std::vector<citiestype> kept;
    for (qint64 i = 1; RecordAt(atlas.cities, i); ++i)
        kept.push_back(*RecordAt(atlas.cities, i));
    const qint64 own = qint64(kept.size());
    for (qint64 i = own + 1; i <= wanted; ++i)
        atlas.cities[i] = std::make_shared<citiestype>(kept[std::size_t((i - 1) % own)]);
    const int perRow = int(std::ceil(std::sqrt(double(wanted) * 16 / 9)));
    const int rowCount = int((wanted + perRow - 1) / perRow);
    for (qint64 i = 1; i <= std::max(own, wanted); ++i) {
        citiestype& city = *RecordAt(atlas.cities, i);
        if (i > wanted) {
            city.date1 = city.date2 = 0;  // never shown
            continue;
        }
        const double sx = (double((i - 1) % perRow) + 0.5) * canvasWidth / perRow;
        const double sy = (double((i - 1) / perRow) + 0.5) * canvasHeight / rowCount;
        city.x = ScreenToMapX(sx);
        city.y = ScreenToMapY(sy);
        city.date1 = firstStepCode;
        city.date2 = lastStepCode;
    }
    Picture& shown = *engine.mapPicture;
    double spent = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        shown.DrawPicture(*engine.mapCache, 0, 0);
        state.ResumeTiming();
        const Clock::time_point start = Clock::now();
        DrawMapText(shown, true);
        spent += (Clock::now() - start);
    }
    for (qint64 i = 1; i <= own; ++i)
        *RecordAt(atlas.cities, i) = kept[std::size_t(i - 1)];
    for (qint64 i = own + 1; i <= wanted; ++i)
        atlas.cities[i].reset();
    UseView(fitScale, canvasWidth, canvasHeight);
    ReportRatio(state, spent, copySeconds, double(state.iterations()));
}

// The finest export: four times the canvas, at a scale four times finer.
void BM_ExportRender(benchmark::State& state) {
    UseView(fitScale, canvasWidth, canvasHeight);
    JumpTo(busyDateCode / 10.0);
    auto picture =
        std::make_shared<Picture>(canvasWidth * exportFactor, canvasHeight * exportFactor);
    UseView(fitScale * exportFactor, picture->Width(), picture->Height());
    double spent = 0.0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        RenderMap(picture, false);
        spent += (Clock::now() - start);
    }
    UseView(fitScale, canvasWidth, canvasHeight);
    ReportRatio(state, spent, exportCopySeconds, double(state.iterations()));
}

}  // namespace

BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenAtlas)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRender)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Jump)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepBusiestTenth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeanStep)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TextLayer)->Arg(30)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportRender)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QString folder = QStringLiteral(SAECULORA_BENCH_ATLAS);
    // Our own flag goes before the benchmark library sees the arguments.
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--atlas=", 8) == 0)
            folder = QString::fromLocal8Bit(argv[i] + 8);
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    randomGenerator = std::make_unique<SystemRandom>();
    if (!ReadAtlasFolder(folder)) {
        std::fprintf(stderr, "no atlas files in %s\n", qPrintable(folder));
        return 1;
    }
    std::printf("atlas folder: %s\n", qPrintable(folder));
    SetUpAtlas();
    FindBusiestTenth();
    copySeconds = MeanCopySeconds(canvasWidth, canvasHeight, 50);
    exportCopySeconds = MeanCopySeconds(canvasWidth * exportFactor, canvasHeight * exportFactor, 5);
    std::printf("one plain copy: %.3f ms at %dx%d, %.3f ms at %dx%d\n", copySeconds * 1e3,
                canvasWidth, canvasHeight, exportCopySeconds * 1e3, canvasWidth * exportFactor,
                canvasHeight * exportFactor);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
