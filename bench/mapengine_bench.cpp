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

#include "benchmeasure.h"
#include "exportbench.h"

#include <QFile>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

// The speed of the map engine on an atlas folder given at run time:
//   saeculora_bench [--atlas=<folder>] [benchmark flags]
// Every figure is also given as a multiple of one plain copy of a picture of the same size
// ("x_copy"), the floor that no render can beat, taken before and after each run of the case
// (benchmeasure.h).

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

double fitScale = 1.0;
double centreX = 0.0;
double centreY = 0.0;
qint64 busyDateCode = 0;  // the tenth whose slot holds the most tokens
std::vector<EmbeddedFile> atlasFiles;
std::unique_ptr<SystemRandom> randomGenerator;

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

// Finds the busiest tenth; quiet, it prints nothing.
void FindBusiestTenth(bool quiet) {
    int most = -1;
    for (qint64 code = firstStepCode + 1; code <= lastStepCode; ++code) {
        const int n = TokenCount(atlas.timeline[code - firstDateCode]);
        if (n > most) most = n, busyDateCode = code;
    }
    if (quiet) return;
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

// A copy of a canvas-sized picture, the reference of every figure but the export's.
CopyReference& CanvasCopy() {
    static CopyReference reference(canvasWidth, canvasHeight);
    return reference;
}

// The seconds that body takes.
template <typename Body>
double Timed(Body body) {
    const double start = ThreadSeconds();
    body();
    return ThreadSeconds() - start;
}

// A copy of other pictures as the reference takes it: one copy of the reference, the check that
// the measure holds.
void BM_PlainCopy(benchmark::State& state) {
    CopyReference copy(canvasWidth, canvasHeight);
    CanvasCopy().Run(state, [&] { return copy.CopySeconds(); });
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
    CanvasCopy().Run(state, [] { return Timed([] { RenderMap(engine.mapPicture, true); }); });
    UseView(fitScale, canvasWidth, canvasHeight);
}

void BM_Jump(benchmark::State& state) {
    UseView(fitScale, canvasWidth, canvasHeight);
    bool early = false;
    CanvasCopy().Run(state, [&] {
        early = !early;
        return Timed([&] { JumpTo(early ? 1400.0 : 1600.0); });
    });
}

// Stepping, marking and incremental redraw of the busiest tenth, forward.
void BM_StepBusiestTenth(benchmark::State& state) {
    UseView(fitScale, canvasWidth, canvasHeight);
    JumpTo((busyDateCode - 1) / 10.0);
    CanvasCopy().Run(state, [] {
        const double seconds = Timed([] {
            view.stepForward = true;
            view.curDate += 0.1;
            StepTimeline();
        });
        view.stepForward = false;
        view.curDate -= 0.1;
        StepTimeline();
        return seconds;
    });
}

// The mean of the forward steps from 1000.0 to 2003.0, the animation's path.
void BM_MeanStep(benchmark::State& state) {
    UseView(fitScale, canvasWidth, canvasHeight);
    const qint64 steps = lastStepCode - firstStepCode;
    std::vector<double> perStep;
    CanvasCopy().Run(
        state,
        [&] {
            JumpTo(firstStepCode / 10.0);
            const double seconds = Timed([&] {
                for (qint64 i = 0; i < steps; ++i) {
                    view.stepForward = true;
                    view.curDate += 0.1;
                    StepTimeline();
                }
            });
            perStep.push_back(seconds / double(steps));
            return seconds;
        },
        double(steps));
    state.counters["per_step_us"] = Median(perStep) * 1e6;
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
    CanvasCopy().Run(state, [&] {
        shown.DrawPicture(*engine.mapCache, 0, 0);
        return Timed([&] { DrawMapText(shown, true); });
    });
    for (qint64 i = 1; i <= own; ++i)
        *RecordAt(atlas.cities, i) = kept[std::size_t(i - 1)];
    for (qint64 i = own + 1; i <= wanted; ++i)
        atlas.cities[i].reset();
    UseView(fitScale, canvasWidth, canvasHeight);
}

// The render of the finest export: four times the canvas, at a scale four times finer, against a
// copy of a picture of its size.
void BM_ExportRender(benchmark::State& state) {
    UseView(fitScale, canvasWidth, canvasHeight);
    JumpTo(busyDateCode / 10.0);
    auto picture =
        std::make_shared<Picture>(canvasWidth * exportFactor, canvasHeight * exportFactor);
    UseView(fitScale * exportFactor, picture->Width(), picture->Height());
    {
        CopyReference exportCopy(picture->Width(), picture->Height());
        exportCopy.Run(state, [&] { return Timed([&] { RenderMap(picture, false); }); });
    }
    UseView(fitScale, canvasWidth, canvasHeight);
}

}  // namespace

QString benchAtlasFolder;

BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_OpenAtlas)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRender)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_Jump)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_StepBusiestTenth)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_MeanStep)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK(BM_TextLayer)
    ->Arg(30)
    ->Arg(300)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK(BM_ExportRender)->Unit(benchmark::kMillisecond)->UseManualTime();

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    benchAtlasFolder = QStringLiteral(SAECULORA_BENCH_ATLAS);
    bool coldExports = false;
    // Our own flags go before the benchmark library sees the arguments.
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--atlas=", 8) == 0)
            benchAtlasFolder = QString::fromLocal8Bit(argv[i] + 8);
        else if (std::strcmp(argv[i], "--cold-exports") == 0)
            coldExports = true;
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    randomGenerator = std::make_unique<SystemRandom>();
    if (!ReadAtlasFolder(benchAtlasFolder)) {
        std::fprintf(stderr, "no atlas files in %s\n", qPrintable(benchAtlasFolder));
        return 1;
    }
    SetUpAtlas();
    FindBusiestTenth(coldExports);
    if (coldExports) {
        JumpTo(busyDateCode / 10.0);
        return RunColdExports();
    }
    std::printf("atlas folder: %s\n", qPrintable(benchAtlasFolder));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
