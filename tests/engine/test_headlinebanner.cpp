/*
 * Tests AnimateHeadline, a state machine in engine.bannerState stepped once per call: state 0
 * clears the strip, draws the headline and jumps to a hold count; the count runs down; states 10
 * to 2 redraw in atlas.bannerFade colours; state 1 clears the strip and returns to 0.
 * display.speedLevel chooses the counts. Each call invalidates the headline once on the host.
 */
#include "data/atlastables.h"
#include "engine/enginestate.h"
#include "engine/headlinebanner.h"
#include "platform/picture.h"

#include "support/recordingmaphost.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Differs from the picture's fill 0x123456, so a pixel of this colour proves the strip was
// cleared.
constexpr Color strip = 0x202020;

class HeadlineBannerTest : public testing::Test {
protected:
    void SetUp() override {
        ResetAtlasTables();
        ResetEngineState();
        engine.stripBackColor = strip;
        engine.bannerPicture = std::make_shared<Picture>(200, 100, 0x123456);
        engine.bannerPicture->SetTextFont("Times");
        engine.bannerPicture->SetTextSize(16);
        for (int k = 1; k <= 10; ++k)
            atlas.bannerFade[k] = 0x010101u * Color(20 + 20 * k);
        atlas.bannerFade[10] = 0xFDFDFD;
        // Wide letters so the text is sure to cover some pixels.
        engine.headline = "MMMM";
        display.speedLevel = 4;
    }

    // How many steps from the drawing of a headline to the clearing of the strip, and the fade
    // colours drawn on the way.
    int TicksToClear(std::vector<Color>* drawn) {
        // Starts at state 0 so the first call draws; that call is not counted, and the 1000 cap
        // ends a run that never returns to 0.
        engine.bannerState = 0;
        AnimateHeadline();
        int ticks = 0;
        while (engine.bannerState != 0 && ticks < 1000) {
            const int before = engine.bannerState;
            AnimateHeadline();
            ++ticks;
            // A fade is recorded from the state before the call, since that state chooses the
            // colour the call draws.
            if (before >= 2 && before <= 10 && drawn) drawn->push_back(atlas.bannerFade[before]);
        }
        return ticks;
    }

    bool HasColor(Color c) const {
        const Picture& p = *engine.bannerPicture;
        for (int y = 0; y < p.Height(); ++y)
            for (int x = 0; x < p.Width(); ++x)
                if (p.GetPixel(x, y) == c) return true;
        return false;
    }

    RecordingMapHost host;
};

// Slow speeds: the draw gives 99 and 99 calls count down to 0, nine of them fading from states 10
// to 2. Speeds 7 and 8: the draw gives 66, 56 calls reach 10, one jumps to 1 and one clears, 58 in
// all, with a single fade.
TEST_F(HeadlineBannerTest, AShowingLasts99TicksAnd58AtTheFastestSpeeds) {
    const struct {
        int speed;
        int ticks;
        std::size_t fadeDraws;
    } cases[] = {{1, 99, 9}, {6, 99, 9}, {7, 58, 1}, {8, 58, 1}};
    for (const auto& c : cases) {
        display.speedLevel = c.speed;
        std::vector<Color> drawn;
        EXPECT_EQ(TicksToClear(&drawn), c.ticks) << "speed " << c.speed;
        EXPECT_EQ(drawn.size(), c.fadeDraws) << "speed " << c.speed;
        EXPECT_EQ(drawn.front(), 0xFDFDFDu) << "state 10 redraws at full brightness";
        if (c.speed < 7) {
            EXPECT_EQ(drawn.back(), atlas.bannerFade[2]);
        }
    }
}

TEST_F(HeadlineBannerTest, StatesStepAsTheTableSays) {
    const struct {
        const char* what;
        int speed;
        int state;
        int next;
    } cases[] = {
        {"draw, slow", 6, 0, 99}, {"draw, fast", 7, 0, 66}, {"hold", 6, 99, 98},
        {"last hold", 8, 11, 10}, {"fade", 6, 10, 9},       {"fade, fast", 7, 10, 1},
        {"last fade", 6, 2, 1},   {"clear", 6, 1, 0},
    };
    for (const auto& c : cases) {
        display.speedLevel = c.speed;
        engine.bannerState = c.state;
        AnimateHeadline();
        EXPECT_EQ(engine.bannerState, c.next) << c.what;
    }
    // Every call, whatever its state, invalidates the headline once.
    EXPECT_EQ(host.headlineInvalidations, int(std::size(cases)));
}

TEST_F(HeadlineBannerTest, DrawsTheHeadlineBrightOnTheStripAndClearsIt) {
    AnimateHeadline();
    const Picture& p = *engine.bannerPicture;
    // Far below and right of the text, so only the clearing reaches it.
    EXPECT_EQ(p.GetPixel(150, 80), strip) << "the whole strip is cleared first";
    EXPECT_EQ(p.GetPixel(5, 10), strip) << "text starts 10 pixels from the left";
    EXPECT_TRUE(HasColor(0xFDFDFD));
    // After drawing, the picture keeps the brightest fade colour as its foreground.
    EXPECT_EQ(p.ForeColor(), 0xFDFDFDu);

    // Jumps straight to the clearing state, skipping the hold and the fade.
    engine.bannerState = 1;
    AnimateHeadline();
    EXPECT_FALSE(HasColor(0xFDFDFD));
    EXPECT_EQ(p.GetPixel(20, 15), strip);
}

// The timing does not depend on the text.
TEST_F(HeadlineBannerTest, AnEmptyHeadlineStillRunsTheWholeShowing) {
    engine.headline.clear();
    EXPECT_EQ(TicksToClear(nullptr), 99);
    EXPECT_EQ(engine.bannerPicture->GetPixel(0, 0), strip);
}

// Without a picture nothing is drawn, yet the count is the same.
TEST_F(HeadlineBannerTest, WithoutABannerPictureTheStatesStillStep) {
    engine.bannerPicture.reset();
    EXPECT_EQ(TicksToClear(nullptr), 99);
}

}  // namespace
