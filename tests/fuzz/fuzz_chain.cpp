// The whole chain on a test atlas with one file replaced by the input: load, the map state at a
// few dates, a full render, a hundred years stepped forwards and back with the incremental
// redraw. Loaded data drive the engine's indices, so every step must stay inside its tables, and
// stepping must end where a jump to the same date ends.

#include "fuzzsupport.h"

#include "engine/enginestate.h"
#include "engine/maprenderer.h"
#include "engine/mapstate.h"
#include "engine/parsedgeometry.h"
#include "engine/timelinestepping.h"
#include "platform/picture.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace {

constexpr int pictureWidth = 160;
constexpr int pictureHeight = 120;
constexpr int tenths = 1000;

struct ListState {
    std::vector<qint64> borders;
    std::vector<std::pair<qint64, qint64>> areas;
    bool operator==(const ListState&) const = default;
};

ListState Lists() {
    ListState s;
    for (qint64 k = 1; k <= ActiveBorderCount(); ++k)
        s.borders.push_back(atlas.activeBorders[k]);
    for (qint64 k = 1; k <= ActivePointCount(); ++k)
        s.areas.emplace_back(atlas.activePoints[k], atlas.activePointValue[k]);
    std::sort(s.borders.begin(), s.borders.end());
    std::sort(s.areas.begin(), s.areas.end());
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

void Walk(bool forward) {
    for (int i = 0; i < tenths; ++i) {
        view.stepForward = forward;
        view.curDate += forward ? 0.1 : -0.1;
        StepTimeline();
    }
}

bool IsDigits(QByteArrayView text) {
    if (text.isEmpty() || text.size() > 5) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// A history the map state and the stepping read alike: entries in date order, each date code
// inside the change index, border kinds known, area values whole numbers of the palette.
// Damaged histories outside this are read by each path in its own way.
bool WellFormedHistory(const QByteArray& history, bool valued) {
    qint64 last = firstDateCode;
    bool sound = true;
    ForEachPiece(history, [&](QByteArrayView entry) {
        QByteArrayView date = entry;
        if (valued) {
            const qsizetype comma = entry.indexOf(',');
            const QByteArrayView value = comma < 0 ? QByteArrayView() : entry.sliced(comma + 1);
            sound = comma >= 0 && IsDigits(value) && value.toInt() <= 256 &&
                    (value.size() == 1 || value[0] != '0');
            date = entry.first(std::max<qsizetype>(comma, 0));
        } else {
            sound = !entry.isEmpty() && QByteArrayView("iosdku").contains(entry[0]);
            date = entry.sliced(std::min<qsizetype>(1, entry.size()));
        }
        sound = sound && IsDigits(date) && date.toLongLong() >= last &&
                date.toLongLong() <= lastDateCode;
        if (sound) last = date.toLongLong();
        return sound;
    });
    return sound;
}

bool WellFormedHistories() {
    for (const QByteArray& events : atlas.borderEvents)
        if (!events.isEmpty() && !WellFormedHistory(events, false)) return false;
    for (const QByteArray& history : atlas.pointHistory)
        if (!history.isEmpty() && !WellFormedHistory(history, true)) return false;
    return true;
}

void ExpectStepEqualsJump(const char* where) {
    if (!WellFormedHistories()) return;
    const ListState stepped = Lists();
    ComputeMapState();
    if (!(Lists() == stepped)) InvariantBroken(where, qint64(view.curDate * 10));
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
    ResetParsedGeometry();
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
    Walk(true);
    ExpectStepEqualsJump("stepping forwards differs from a jump");
    RenderMap(engine.mapPicture, true);
    Walk(false);
    ExpectStepEqualsJump("stepping backwards differs from a jump");
    return 0;
}
