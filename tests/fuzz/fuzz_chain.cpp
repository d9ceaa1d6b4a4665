// The whole chain on a test atlas with one file replaced by the input: load, the map state at a
// few dates, a full render, a hundred years stepped forwards and back with the incremental
// redraw, backwards as the animation steps, composing once every few tenths. Loaded data drive
// the engine's indices, so every step must stay inside its tables, and stepping must end where a
// jump to the same date ends, whatever the data.

#include "fuzzsupport.h"

#include "engine/enginestate.h"
#include "engine/maprenderer.h"
#include "engine/mapstate.h"
#include "engine/shownmap.h"
#include "engine/timelinestepping.h"
#include "platform/picture.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace {

constexpr int pictureWidth = 160;
constexpr int pictureHeight = 120;
constexpr int tenths = 1000;
constexpr int tenthsAFrame = 7;

// Everything a step or a jump decides, with the lists as sorted multisets.
struct MapState {
    std::vector<qint64> borders;
    std::vector<std::pair<qint64, qint64>> areas;
    std::vector<bool> placeActive;
    std::vector<bool> memberStatus;
    std::vector<QByteArray> clickNames;
    bool operator==(const MapState&) const = default;
};

MapState Capture() {
    MapState s;
    for (qint64 k = 1; k <= ActiveBorderCount(); ++k)
        s.borders.push_back(atlas.activeBorders[k]);
    for (qint64 k = 1; k <= ActivePointCount(); ++k)
        s.areas.emplace_back(atlas.activePoints[k], atlas.activePointValue[k]);
    std::sort(s.borders.begin(), s.borders.end());
    std::sort(s.areas.begin(), s.areas.end());
    for (qint64 i = 1; const placetype* p = RecordAt(atlas.places, i); ++i)
        s.placeActive.push_back(p->active);
    for (qint64 n = 1; n <= paletteSize; ++n)
        s.memberStatus.push_back(atlas.euMembers[n] && atlas.euMembers[n]->status);
    for (qint64 i = 1; const clicknametype* c = RecordAt(atlas.clickNames, i); ++i)
        s.clickNames.push_back(c->name);
    return s;
}

void MakePictures() {
    engine.mapWidth = pictureWidth;
    engine.mapHeight = pictureHeight;
    engine.mapPicture = std::make_shared<Picture>(pictureWidth, pictureHeight, 0xFFFFFF);
    engine.mapCache = std::make_shared<Picture>(pictureWidth, pictureHeight, 0xFFFFFF);
    engine.baseCache = std::make_shared<Picture>(pictureWidth, pictureHeight, 0xFFFFFF);
}

// The test atlas lies within 0..4000 by 0..3000 map units.
void FitView() {
    view.viewMapX = 2000;
    view.viewMapY = 1500;
    view.viewScreenX = pictureWidth / 2.0;
    view.viewScreenY = pictureHeight / 2.0;
    view.scale = 0.036;
}

void Walk(bool forward, StepShown shown) {
    for (int i = 1; i <= tenths; ++i) {
        view.stepForward = forward;
        view.curDate += forward ? 0.1 : -0.1;
        StepTimeline(shown);
        if (i % tenthsAFrame == 0) ComposePendingShownMap();
    }
    ComposePendingShownMap();
}

void ExpectStepEqualsJump(const char* where) {
    const MapState stepped = Capture();
    ComputeMapState();
    if (!(Capture() == stepped)) InvariantBroken(where, qint64(view.curDate * 10));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    MakeApplicationOnce();
    static QuietMessageBox messages;
    InstallMessageBox(&messages);
    const std::string_view key = fuzzedFileKeys[data[0] % fuzzedFileKeys.size()];
    UseTestAtlasWith(key, QByteArray(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1)));
    FixedRandom rng;
    ResetEngineState();
    // The parsed geometry is kept: each entry is parsed again when its text changes, and making
    // its tables anew for every input cost more than all the rest.
    LoadFreshAtlas(rng);
    display = DisplaySwitches();
    display.showCountryNames = display.showCities = display.showCityNames = true;
    display.showHeadlines = display.closeBorderGaps = true;
    MakePictures();
    FitView();

    for (const double date : {1000.0, 2003.0, 1550.0}) {
        view.curDate = date;
        ComputeMapState();
    }
    view.curDate = 1499.0;
    ComputeMapState();
    RenderMap(engine.mapPicture, true);
    Walk(true, StepShown::AtOnce);
    ExpectStepEqualsJump("stepping forwards differs from a jump");
    RenderMap(engine.mapPicture, true);
    Walk(false, StepShown::AtNextFrame);
    ExpectStepEqualsJump("stepping backwards differs from a jump");
    return 0;
}
