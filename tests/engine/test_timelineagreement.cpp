// Stepping tenth by tenth through the test atlas must give, at every tenth, the map that a jump
// to that date gives: the same active lists, place names, memberships and click names, and the
// same colours inside every region of the cached map.

#include "data/atlastables.h"
#include "data/atlasvalues.h"
#include "data/filestore.h"
#include "data/scramble.h"
#include "data/viewstate.h"
#include "engine/enginestate.h"
#include "engine/maprenderer.h"
#include "engine/mapstate.h"
#include "engine/parsedgeometry.h"
#include "engine/timelinestepping.h"
#include "engine/viewtransform.h"
#include "platform/picture.h"
#include "support/enginefixture.h"
#include "support/recordingmaphost.h"
#include "support/recordingmessagebox.h"
#include "support/rgbtext.h"
#include "support/scriptedrandom.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int pictureWidth = 480;
constexpr int pictureHeight = 360;

// Everything a step or a jump decides, with the lists as sorted multisets.
struct MapState {
    std::vector<qint64> borders;
    std::vector<std::pair<qint64, qint64>> areas;
    std::vector<bool> placeActive;
    std::vector<bool> memberStatus;
    std::vector<QByteArray> clickNames;
    std::vector<Color> palette;

    bool operator==(const MapState&) const = default;
};

MapState Capture() {
    MapState s;
    s.borders = ActiveBorders();
    std::sort(s.borders.begin(), s.borders.end());
    s.areas = ActiveAreas();
    std::sort(s.areas.begin(), s.areas.end());
    for (qint64 i = 1; const placetype* p = RecordAt(atlas.places, i); ++i)
        s.placeActive.push_back(p->active);
    for (qint64 n = 1; n <= 256; ++n) {
        const EUmemtype* m = atlas.euMembers[n].get();
        s.memberStatus.push_back(m && m->status);
        s.palette.push_back(atlas.palette[n]);
    }
    for (qint64 i = 1; const clicknametype* c = RecordAt(atlas.clickNames, i); ++i)
        s.clickNames.push_back(c->name);
    return s;
}

// The stepping's own lists, slot by slot, to be put back after a fresh evaluation.
struct SteppingLists {
    std::vector<qint64> borders;
    std::vector<zonetype> boxes;
    std::vector<qint64> points;
    std::vector<qint64> values;
    MapState flags;

    static SteppingLists Save() {
        SteppingLists l;
        for (qint64 k = 1; k <= engine.activeBorderCount; ++k) {
            l.borders.push_back(atlas.activeBorders[k]);
            l.boxes.push_back(*atlas.borderBoxes[k]);
        }
        for (qint64 k = 1; k <= engine.activePointCount; ++k) {
            l.points.push_back(atlas.activePoints[k]);
            l.values.push_back(atlas.activePointValue[k]);
        }
        l.flags = Capture();
        return l;
    }

    void Restore() const {
        engine.activeBorderCount = qint64(borders.size());
        for (std::size_t k = 0; k < borders.size(); ++k) {
            atlas.activeBorders[qint64(k) + 1] = borders[k];
            atlas.borderBoxes[qint64(k) + 1]->set(boxes[k]);
        }
        engine.activePointCount = qint64(points.size());
        for (std::size_t k = 0; k < points.size(); ++k) {
            atlas.activePoints[qint64(k) + 1] = points[k];
            atlas.activePointValue[qint64(k) + 1] = values[k];
        }
        for (qint64 i = 1; placetype* p = RecordAt(atlas.places, i); ++i)
            p->active = flags.placeActive[std::size_t(i - 1)];
        for (qint64 n = 1; n <= 256; ++n) {
            if (EUmemtype* m = atlas.euMembers[n].get())
                m->status = flags.memberStatus[std::size_t(n - 1)];
            atlas.palette[n] = flags.palette[std::size_t(n - 1)];
        }
        for (qint64 i = 1; clicknametype* c = RecordAt(atlas.clickNames, i); ++i)
            c->name = flags.clickNames[std::size_t(i - 1)];
    }
};

class TimelineAgreementTest : public testing::Test {
protected:
    void SetUp() override {
        ResetAllState();
        LoadPackedAtlas("en", rng);
        SetUpView();
    }

    void SetUpView() {
        display.showCountryNames = display.showCities = display.showCityNames = true;
        display.showHeadlines = display.closeBorderGaps = true;
        display.speedLevel = 4;
        engine.mapWidth = pictureWidth;
        engine.mapHeight = pictureHeight;
        MakeMapPictures(pictureWidth, pictureHeight);
        FitView();
        samples.clear();
        lastRendered.reset();
        CollectSamples();
    }

    // The whole atlas on the picture, so that every region is filled.
    static void FitView() {
        const MapBounds bounds = AtlasBounds();
        ASSERT_FALSE(bounds.Empty()) << "the test atlas has geometry";
        FitViewTo(bounds, pictureWidth, pictureHeight, 0.9);
    }

    // Every seed of every area and every water seed: points inside the regions of the map.
    void CollectSamples() {
        for (qint64 id = 0; id <= atlas.pointSeeds.upperBound; ++id)
            for (const SeedPoint& s : AreaSeeds(id))
                AddSample(s.x, s.y);
        for (qint64 m = 1; WaterSeedAt(m).kind != WaterSeed::End; ++m)
            AddSample(WaterSeedAt(m).seed.x, WaterSeedAt(m).seed.y);
        ASSERT_FALSE(samples.empty());
    }
    void AddSample(double x, double y) {
        const int px = int(MapToScreenRotX(x, y));
        const int py = int(MapToScreenRotY(x, y));
        if (px >= 0 && py >= 0 && px < pictureWidth && py < pictureHeight)
            samples.push_back({px, py});
    }

    // Jumps to the date, renders into pictures of its own and puts the stepping's state back.
    void ExpectAgreement(const char* direction, bool comparePixels = true) {
        const SteppingLists stepped = SteppingLists::Save();
        const double date = view.curDate;
        ComputeMapState();
        const MapState jumped = Capture();
        const std::shared_ptr<Picture> fresh = FreshRender(jumped);
        stepped.Restore();
        view.curDate = date;
        const std::string where = std::string(direction) + " at " + std::to_string(date);
        EXPECT_EQ(stepped.flags.borders, jumped.borders) << where;
        EXPECT_EQ(stepped.flags.areas, jumped.areas) << where;
        EXPECT_EQ(stepped.flags.placeActive, jumped.placeActive) << where;
        EXPECT_EQ(stepped.flags.memberStatus, jumped.memberStatus) << where;
        EXPECT_EQ(stepped.flags.clickNames, jumped.clickNames) << where;
        EXPECT_EQ(stepped.flags.palette, jumped.palette) << where;
        for (const auto& [x, y] : comparePixels ? samples : decltype(samples){}) {
            if (fresh->GetPixel(x, y) == atlasValues.borderColor) continue;  // a seed on a line
            EXPECT_EQ(Rgb(engine.mapCache->GetPixel(x, y)), Rgb(fresh->GetPixel(x, y)))
                << where << " at pixel " << x << "," << y;
        }
    }

    // The cached map of a full render of the jumped state, in pictures of its own. Most tenths
    // change nothing, so a render is reused while the state stays the same.
    std::shared_ptr<Picture> FreshRender(const MapState& jumped) {
        if (lastRendered && jumped == *lastRendered) return lastFresh;
        auto shown = engine.mapPicture, cache = engine.mapCache, base = engine.baseCache;
        MakeMapPictures(pictureWidth, pictureHeight);
        RenderMap(engine.mapPicture, true);
        lastFresh = engine.mapCache;
        lastRendered = jumped;
        engine.mapPicture = shown, engine.mapCache = cache, engine.baseCache = base;
        return lastFresh;
    }

    void Walk(bool forward, int steps) {
        for (int i = 0; i < steps; ++i) {
            view.stepForward = forward;
            view.curDate += forward ? 0.1 : -0.1;
            StepTimeline();
            ExpectAgreement(forward ? "forwards" : "backwards");
            ASSERT_FALSE(HasFailure());  // one divergence is enough to read
        }
    }

    SeededRandom rng;
    RecordingMapHost host;
    RecordingMessageBox messages;
    std::vector<std::pair<int, int>> samples;
    std::optional<MapState> lastRendered;
    std::shared_ptr<Picture> lastFresh;
};

TEST_F(TimelineAgreementTest, SteppingAgreesWithJumpingAtEveryTenthBothWays) {
    view.curDate = 1499.0;
    ComputeMapState();
    RenderMap(engine.mapPicture, true);
    ExpectAgreement("start");
    Walk(true, 1020);
    ASSERT_EQ(view.curDate, 1601.0);
    Walk(false, 1020);
    ASSERT_EQ(view.curDate, 1499.0);
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(TimelineAgreementTest, InColourSchemeFiveToo) {
    atlasValues.colorScheme = 5;
    view.curDate = 1499.0;
    ComputeMapState();
    RenderMap(engine.mapPicture, true);
    Walk(true, 1020);
    Walk(false, 1020);
}

// One file of the test atlas edited as damage found in review and by fuzzing left it.
struct DamageCase {
    const char* name;
    const char* file;
    QByteArray from, to;
    // A step skips the fill of a value outside the palette, and the area keeps the colour it had
    // until a repaint covers it, as a removed area does; a render leaves it unfilled.
    bool samePixels = true;
};

const DamageCase damageCases[] = {
    {"an area value outside the palette", "pt1.txt", "15200,14 15600,0", "15200,300 15600,0",
     false},
    {"a membership date with a trailing letter", "eus.txt", "14:i15200 o15600",
     "14:i15200x o15600"},
    {"a click-name date with a decimal point", "cnam1.txt", "15300,q-1", "15300.0,q-1"},
    {"a border box with its corners swapped", "bdr2.txt", "2500 506 2600 2500",
     "2600 506 2500 2500"},
};

void PrintTo(const DamageCase& c, std::ostream* out) {
    *out << c.name;
}

class DamagedAtlasAgreementTest : public TimelineAgreementTest,
                                  public testing::WithParamInterface<DamageCase> {
protected:
    void SetUp() override {}

    // The test atlas loaded with one file edited.
    void LoadDamaged(const DamageCase& c) {
        ResetAllState();
        QFile file(QStringLiteral(FIXTURE_ATLAS_DIR "/") + QString::fromLatin1(c.file));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray text = file.readAll();
        ASSERT_TRUE(text.contains(c.from)) << c.name;
        text.replace(c.from, c.to);
        ScrambleBytes(text);
        RegisterEmbeddedFiles();
        for (EmbeddedFile& f : fileStore.embeddedFiles)
            if (f.key == c.file) f.stored = text;
        atlasValues.rng = &rng;
        atlasValues.language = "en";
        atlasValues.gamma = 1.0;
        view.minDate = 1000.0;
        LoadTextTables();
        LoadAtlasData();
        TimelineAgreementTest::SetUpView();
    }

    // Steps tenth by tenth, compared with a jump after every tenth that holds tokens.
    void WalkChecked(bool forward, int steps, const DamageCase& c) {
        for (int i = 0; i < steps; ++i) {
            view.stepForward = forward;
            view.curDate += forward ? 0.1 : -0.1;
            StepTimeline();
            const qint64 code = std::llround(view.curDate * 10) + (forward ? 0 : 1);
            if (!atlas.timeline[code - 10000].isEmpty() || i == steps - 1)
                ExpectAgreement(
                    (std::string(c.name) + (forward ? ", forwards" : ", backwards")).c_str(),
                    c.samePixels);
            ASSERT_FALSE(HasFailure());
        }
    }
};

TEST_P(DamagedAtlasAgreementTest, SteppingAgreesWithJumping) {
    const DamageCase& c = GetParam();
    LoadDamaged(c);
    for (const int scheme : {0, 5}) {
        atlasValues.colorScheme = scheme;
        view.curDate = 1499.0;
        ComputeMapState();
        RenderMap(engine.mapPicture, true);
        WalkChecked(true, 1020, c);
        WalkChecked(false, 1020, c);
    }
}

INSTANTIATE_TEST_SUITE_P(OneEditedFile, DamagedAtlasAgreementTest, testing::ValuesIn(damageCases),
                         [](const testing::TestParamInfo<DamageCase>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             return name;
                         });

}  // namespace
