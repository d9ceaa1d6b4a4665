// The whole chain on the test atlas with one or more files replaced by the input: load, the map
// state at a few dates, a full render, then the whole date range stepped forwards and back with
// the incremental redraw, the compose of the shown map and the narrative following the date, at
// one of three views (the high part of the first byte chooses it; two draw cities and their
// names). Loaded data drive the engine's indices, so every step must stay inside its tables, and
// stepping must agree with jumping whatever the data: at every tenth that holds changes in the
// map state; at four dates also in the colours of every region that one area fills, while the
// files that make the regions are sound; and after every step that composed the shown map the
// shown map is the cached map with its text over it. Backwards the steps leave their compose to a
// frame as the animation does, composing once every few steps.

#include "fuzzsupport.h"

#include "engine/enginestate.h"
#include "engine/maphost.h"
#include "engine/maprenderer.h"
#include "engine/mapstate.h"
#include "engine/parsedgeometry.h"
#include "engine/shownmap.h"
#include "engine/timelinestepping.h"
#include "engine/viewtransform.h"
#include "pages/narrativescrollbar.h"
#include "pages/narrativeview.h"
#include "platform/picture.h"
#include "support/mapagreement.h"
#include "support/shownmapcheck.h"

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <utility>

namespace {

struct MapView {
    int width, height;
    double x, y, scale;
};
// The whole test atlas; the middle of the island where cities and their names are drawn; two
// cities whose names compete for a place. Pictures of up to 128 KB are quick to make.
constexpr MapView views[] = {
    {160, 120, 2000, 1500, 0.036}, {200, 150, 2350, 1450, 0.1}, {160, 120, 2130, 1080, 0.25}};

// Where the walks stop for a comparison of pixels, in tenths.
constexpr qint64 firstTenth = 10000, lastTenth = 20030;
constexpr qint64 forwardStops[] = {15500, lastTenth};
constexpr qint64 backwardStops[] = {15450, firstTenth};
constexpr int stepsAFrame = 7;

class Bar final : public NarrativeScrollBar {
public:
    int Value() const override { return value; }
    void SetValue(int v) override { value = std::clamp(v, 0, maximum); }
    void SetMaximum(int m) override { maximum = std::max(m, 0), SetValue(value); }
    void SetPageStep(int) override {}
    void SetLineStep(int) override {}

private:
    int value = 0, maximum = 0;
};

// The main window's part: the narrative follows the date, the shown map's refreshes are counted.
// The narrative is one pixel wide, so that the page picture that each page fills is small: the
// page layout has targets of its own.
class ChainHost final : public MapHost {
public:
    ChainHost() { narrative.SetViewerSize(1, 200); }
    void RefreshCanvas() override { ++refreshes; }
    void UpdateNarrativePage(const QByteArray& address) override { narrative.Update(address); }

    PageLayout page;
    Bar bar;
    NarrativeView narrative{page, bar};
    int refreshes = 0;
};

struct Sample {
    int x, y;
    qint64 area;  // 0: a water seed
    bool active;  // of an active area, or water
};

// The seeds of every area that lie whole on the picture, and the water seeds on it: an area with a
// seed off the picture fills its region there in one and not in the other. Not instrumented for
// coverage: its loop over the whole table says nothing about the input.
__attribute__((no_sanitize("coverage"))) std::vector<Sample> Samples() {
    std::vector<Sample> samples;
    auto onPicture = [](const SeedPoint& s) {
        const double px = MapToScreenRotX(s.x, s.y), py = MapToScreenRotY(s.x, s.y);
        return px >= 0 && py >= 0 && px < engine.mapWidth && py < engine.mapHeight;
    };
    auto add = [&](const SeedPoint& s, qint64 area, bool active) {
        samples.push_back(
            {int(MapToScreenRotX(s.x, s.y)), int(MapToScreenRotY(s.x, s.y)), area, active});
    };
    std::set<qint64> active;
    for (qint64 k = 1; k <= engine.activePointCount; ++k)
        active.insert(atlas.activePoints[k]);
    for (qint64 id = 1; id <= atlas.pointSeeds.upperBound; ++id) {
        if (atlas.pointSeeds[id].isEmpty()) continue;
        const std::vector<SeedPoint>& seeds = AreaSeeds(id);
        if (!std::all_of(seeds.begin(), seeds.end(), onPicture)) continue;
        for (const SeedPoint& s : seeds)
            add(s, id, active.count(id) > 0);
    }
    for (qint64 m = 1; m <= atlas.waterSeeds.upperBound; ++m) {
        const WaterSeed w = WaterSeedAt(m);
        if (w.kind == WaterSeed::End) break;
        if (w.kind == WaterSeed::Seed && onPicture(w.seed)) add(w.seed, 0, true);
    }
    return samples;
}

// The region of each sample in a picture: pixels of one colour connected through shared edges.
std::vector<int> RegionsOf(const Picture& picture, const std::vector<Sample>& samples) {
    const int w = picture.Width(), h = picture.Height();
    const QImage& image = picture.Image();
    auto pixel = [&](int x, int y) {
        return reinterpret_cast<const QRgb*>(image.constScanLine(y))[x] & colorMask;
    };
    std::vector<int> label(std::size_t(w) * std::size_t(h), -1);
    std::vector<int> regions;
    std::vector<int> todo;
    for (const Sample& s : samples) {
        const int start = s.y * w + s.x;
        if (label[std::size_t(start)] < 0) {
            const int region = int(regions.size());
            const Color colour = pixel(s.x, s.y);
            label[std::size_t(start)] = region;
            todo.assign(1, start);
            while (!todo.empty()) {
                const int at = todo.back();
                todo.pop_back();
                const int x = at % w, y = at / w;
                auto visit = [&](int nx, int ny) {
                    int& l = label[std::size_t(ny * w + nx)];
                    if (l >= 0 || pixel(nx, ny) != colour) return;
                    l = region;
                    todo.push_back(ny * w + nx);
                };
                if (x > 0) visit(x - 1, y);
                if (x + 1 < w) visit(x + 1, y);
                if (y > 0) visit(x, y - 1);
                if (y + 1 < h) visit(x, y + 1);
            }
        }
        regions.push_back(label[std::size_t(start)]);
    }
    return regions;
}

// Samples whose colour a step and a render must agree on: those of a region that the seeds of one
// active area of a palette colour, or water alone, fill, and no other area's. Where two areas meet
// in one region, which covers the other follows the fill order; a step leaves an area without a
// palette colour, or a removed one, as it was until a repaint covers it.
std::vector<Sample> Comparable(const Picture& fresh, const std::vector<Sample>& samples) {
    const std::vector<int> regions = RegionsOf(fresh, samples);
    std::map<int, std::set<std::pair<qint64, bool>>> areasOf;
    for (std::size_t i = 0; i < samples.size(); ++i)
        areasOf[regions[i]].insert({samples[i].area, samples[i].active});
    std::map<qint64, qint64> values;
    for (qint64 k = 1; k <= engine.activePointCount; ++k)
        values[atlas.activePoints[k]] = atlas.activePointValue[k];
    std::vector<Sample> kept;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const Sample& s = samples[i];
        const bool one = areasOf[regions[i]].size() == 1 && s.active &&
                         (s.area == 0 || IsPaletteIndex(values[s.area]));
        if (one && fresh.GetPixel(s.x, s.y) != atlasValues.borderColor) kept.push_back(s);
    }
    return kept;
}

// The cached map of a full render of the present state, in pictures of its own.
std::shared_ptr<Picture> FreshRender() {
    const auto shown = engine.mapPicture, cache = engine.mapCache, base = engine.baseCache;
    const ComposedMap composed = engine.composed;
    MakeMapPictures(engine.mapWidth, engine.mapHeight);
    RenderMap(engine.mapPicture, true);
    std::shared_ptr<Picture> fresh = engine.mapCache;
    engine.mapPicture = shown, engine.mapCache = cache, engine.baseCache = base;
    engine.composed = composed;
    return fresh;
}

void ExpectStepEqualsJump(const char* where) {
    const SteppingLists stepped = SteppingLists::Save();
    const double date = view.curDate;
    ComputeMapState();
    if (!(Capture() == stepped.flags)) InvariantBroken(where, std::llround(date * 10));
    stepped.Restore();
    view.curDate = date;
}

// Whether the areas, borders, coasts, water and colours are the test atlas's own. Where damage
// lets an area share its region with others for a while, what it fills then stays where no repaint
// reaches, and the colours of a step depend on the dates walked through; a damaged colour table
// does the same when it gives two neighbours one colour, or an area the colour of a line.
bool soundRegions = true;

void ExpectSamePixels(const char* where) {
    ExpectStepEqualsJump(where);
    if (!soundRegions) return;
    const std::shared_ptr<Picture> fresh = FreshRender();
    for (const Sample& s : Comparable(*fresh, Samples())) {
        const Color stepped = engine.mapCache->GetPixel(s.x, s.y);
        if (stepped == fresh->GetPixel(s.x, s.y)) continue;
        const QByteArray text = "pixel " + QByteArray::number(s.x) + "," + QByteArray::number(s.y) +
                                " of area " + QByteArray::number(s.area) + ": " +
                                QByteArray::number(stepped, 16) + " stepped, " +
                                QByteArray::number(fresh->GetPixel(s.x, s.y), 16) + " rendered";
        InvariantBroken("a region coloured otherwise than a render colours it",
                        std::llround(view.curDate * 10), text);
    }
}

// After a step or a frame that composed the shown map, or found it as a compose would leave it
// with no compose left for the frame, the shown map is the cached map with the text layer over it.
// Pictures that did not change are not compared again.
void ExpectShownMap(ChainHost& host, int& refreshes, bool framed) {
    static std::pair<qint64, qint64> checked;
    const bool composed = framed || host.refreshes != refreshes;
    refreshes = host.refreshes;
    const std::pair keys{engine.mapPicture->ContentKey(), engine.mapCache->ContentKey()};
    if (!composed && (keys == checked || ComposePending() || !ShownMapCurrent())) return;
    checked = keys;
    if (!ShownMapDifference().empty())
        InvariantBroken("a shown map that is not the cached map with its text",
                        std::llround(view.curDate * 10));
}

bool HoldsChanges(qint64 slot) {
    return atlas.timeline.Contains(slot) && !atlas.timeline[slot].isEmpty();
}

// Steps to the tenth `to`, comparing with a jump after every tenth that holds changes and at the
// end. A tenth without changes changes nothing but the date shown: only every 50th of those is
// stepped, the date moves over the others as a step moves it.
void Walk(ChainHost& host, qint64 to, const char* where) {
    const bool forward = to > std::llround(view.curDate * 10);
    const StepShown shown = forward ? StepShown::AtOnce : StepShown::AtNextFrame;
    int refreshes = host.refreshes, steps = 0;
    for (qint64 code = std::llround(view.curDate * 10); code != to;) {
        code += forward ? 1 : -1;
        view.curDate = double(code) / 10;
        const bool changes = HoldsChanges((forward ? code : code + 1) - firstDateCode);
        if (!changes && code % 50 != 0 && code != to) continue;
        view.stepForward = forward;
        StepTimeline(shown);
        const bool framed = ++steps % stepsAFrame == 0 && ComposePendingShownMap();
        ExpectShownMap(host, refreshes, framed);
        if (changes) ExpectStepEqualsJump(where);
    }
    ExpectShownMap(host, refreshes, ComposePendingShownMap());
    ExpectSamePixels(where);
}

void SetView(const MapView& v) {
    engine.mapWidth = v.width;
    engine.mapHeight = v.height;
    MakeMapPictures(v.width, v.height);
    view.viewMapX = v.x;
    view.viewMapY = v.y;
    view.viewScreenX = v.width / 2.0;
    view.viewScreenY = v.height / 2.0;
    view.scale = v.scale;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    MakeApplicationOnce();
    static QuietMessageBox messages;
    InstallMessageBox(&messages);
    static ChainHost host;
    InstallMapHost(&host);
    const std::vector<ReplacedFile> files = FilesOfInput(data, size);
    soundRegions = std::none_of(files.begin(), files.end(), [](const ReplacedFile& f) {
        return f.key == "pt1.txt" || f.key == "bdr2.txt" || f.key == "geo2.txt" ||
               f.key == "wt1.txt" || f.key == "clrs.txt";
    });
    UseTestAtlasWith(files);
    FixedRandom rng;
    ResetEngineState();
    // The parsed geometry is kept: each entry is parsed again when its text changes, and making
    // its tables anew for every input cost more than all the rest.
    LoadFreshAtlas(rng);
    display = DisplaySwitches();
    display.showCountryNames = display.showCities = display.showCityNames = true;
    display.showHeadlines = display.closeBorderGaps = display.narrWinOpen = true;
    host.page.oldfile.clear();
    SetView(views[(data[0] / fuzzedFileKeys.size()) % std::size(views)]);

    for (const double date : {1000.0, 2003.0, 1550.0}) {
        view.curDate = date;
        ComputeMapState();
    }
    view.curDate = double(firstTenth) / 10;
    ComputeMapState();
    RenderMap(engine.mapPicture, true);
    for (const qint64 stop : forwardStops)
        Walk(host, stop, "stepping forwards differs from a jump");
    for (const qint64 stop : backwardStops)
        Walk(host, stop, "stepping backwards differs from a jump");
    ForgetInput();
    return 0;
}
