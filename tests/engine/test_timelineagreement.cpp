// Stepping tenth by tenth through the test atlas must give, at every tenth, the map that a jump
// to that date gives: the same active lists, place names, memberships and click names, and the
// same colours inside every region of the cached map; and a shown map that is the cached map
// with the text layer over it.

#include "data/atlastables.h"
#include "data/atlasvalues.h"
#include "data/filestore.h"
#include "data/scramble.h"
#include "data/viewstate.h"
#include "engine/enginestate.h"
#include "engine/maprenderer.h"
#include "engine/mapstate.h"
#include "engine/parsedgeometry.h"
#include "engine/shownmap.h"
#include "engine/timelinestepping.h"
#include "engine/viewtransform.h"
#include "platform/picture.h"
#include "support/enginefixture.h"
#include "support/mapagreement.h"
#include "support/recordingmaphost.h"
#include "support/recordingmessagebox.h"
#include "support/rgbtext.h"
#include "support/scriptedrandom.h"
#include "support/shownmapcheck.h"

#include <QFile>
#include <QHash>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int pictureWidth = 480;
constexpr int pictureHeight = 360;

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

    // After a step that composed the shown map, or found it as a compose would leave it, the
    // shown map is mapCache copied whole with the text layer over it. Unchanged pictures are not
    // compared again.
    void ExpectShownMap(const char* direction) {
        const bool composed = host.canvasRefreshes != refreshes;
        refreshes = host.canvasRefreshes;
        const std::pair keys{engine.mapPicture->ContentKey(), engine.mapCache->ContentKey()};
        if (!composed && (keys == checkedKeys || !ShownMapCurrent())) return;
        checkedKeys = keys;
        EXPECT_EQ(ShownMapDifference(), "")
            << "shown map " << direction << " at " << std::to_string(view.curDate);
    }

    void Walk(bool forward, int steps) {
        for (int i = 0; i < steps; ++i) {
            view.stepForward = forward;
            view.curDate += forward ? 0.1 : -0.1;
            StepTimeline();
            ExpectShownMap(forward ? "forwards" : "backwards");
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
    int refreshes = 0;
    std::pair<qint64, qint64> checkedKeys;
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
    // until a repaint covers it, as a removed area does; a render leaves it unfilled. Two areas
    // that no border parts meet in their fills, and which covers the other follows the fill order.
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
    {"a border event dated before the change index", "bdr2.txt", "s15200 k15600", "s15200 k1500",
     false},
    {"a border event dated after the change index", "bdr2.txt", "i14000 o15800 i15900",
     "i14000 o65800 i15900"},
    {"border events out of order", "bdr2.txt", "i14000 u15200 d15700", "i14000 u15700 d15200"},
    {"a border level going negative", "bdr2.txt", "i14000 o15800 i15900", "o14000 i15300 i15900",
     false},
    {"a border raised twice", "bdr2.txt", "i14000 u15200 d15700", "i14000 i15200 d15700"},
    {"area values out of order", "pt1.txt", "14000,12 15800,11 15900,12",
     "14000,12 15900,11 15800,12", false},
    {"an area history beginning with no area", "pt1.txt", "14000,13 15100,15", "14000,0 15100,15",
     false},
    {"an area value with a comma", "pt1.txt", "14000,13 15100,15", "14000,13,2 15100,15"},
    {"place names out of order", "dnam1.txt", "2:i14000 o15800 i15900", "2:i14000 o15900 i15800"},
    {"a place name of an unknown kind", "dnam1.txt", "2:i14000 o15800 i15900",
     "2:i14000 x15800 i15900"},
    {"a membership dated before the change index", "eus.txt", "13:i15050 o15450",
     "13:i15050 o1545"},
    {"two memberships ending in one tenth", "eus.txt", "13:i15050 o15450",
     "13:i15050 o15450 o15450"},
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
            ExpectShownMap(c.name);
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

// The animation leaves each step's compose to the next frame. Frames every few tenths show at
// each the map that composing at every step shows there: on the whole map, where a border in the
// sea vanishes three tenths after it came and nothing is drawn where it was, and on a close view
// where Midland's label reaches in from its anchor off the picture as it hides and shows again,
// a tenth after a border in Eastmark appears.
TEST_F(DamagedAtlasAgreementTest, FramesShowWhatComposingAtEveryStepShows) {
    LoadDamaged({"two borders for a few tenths", "bdr2.txt", "3:Eastmark",
                 "4:Sea Mark\r\n100 1000 400 1500\r\n100,1000 400,1500\r\ni15000 o15003\r\n"
                 "5:Mark of Eastmark\r\n2800 900 2900 1100\r\n2800,900 2900,1100\r\n"
                 "i15799 o15801 i15899 o15901\r\n3:Eastmark"});
    constexpr int steps = 1020;
    auto walk = [&](StepShown mode, int frameEvery) {
        view.curDate = 1499.0;
        ComputeMapState();
        RenderMap(engine.mapPicture, true);
        std::vector<std::size_t> shown;
        for (int i = 1; i <= 2 * steps; ++i) {
            view.stepForward = i <= steps;
            view.curDate += view.stepForward ? 0.1 : -0.1;
            StepTimeline(mode);
            const bool frame = i % frameEvery == 0;
            if (frame) ComposePendingShownMap();
            const QImage& image = engine.mapPicture->Image();
            shown.push_back(frame ? qHashBits(image.constBits(), std::size_t(image.sizeInBytes()))
                                  : 0);
        }
        return shown;
    };
    const struct {
        const char* name;
        double scale, x, y;  // 0: the whole map
    } views[] = {{"the whole map", 0, 0, 0},
                 {"Midland's label reaching in from the left", 0.2, 3210, 1500}};
    for (const auto& v : views) {
        if (v.scale > 0) {
            view.scale = v.scale;
            view.viewMapX = v.x;
            view.viewMapY = v.y;
        }
        const std::vector<std::size_t> atOnce = walk(StepShown::AtOnce, 1);
        for (const int frameEvery : {3, 7, 29}) {
            const std::vector<std::size_t> framed = walk(StepShown::AtNextFrame, frameEvery);
            for (int i = frameEvery; i <= 2 * steps; i += frameEvery)
                ASSERT_EQ(framed[std::size_t(i - 1)], atOnce[std::size_t(i - 1)])
                    << v.name << ", a frame every " << frameEvery << " tenths, at step " << i;
        }
    }
}

}  // namespace
