/*
 * Tests the pixel line routines. DrawLinePixels samples a line and sets each sample on the
 * picture, TruncatePixel turns a coordinate into a pixel index, and TouchesLine tells whether the
 * half of a segment next to its first end meets a pixel in a line colour. The drawing tests
 * compare against PlainLine, a sampler without skipping, over a grid of ends, and check that
 * straight lines have no holes and that diagonals block a four-connected fill.
 */
#include "engine/pixellines.h"

#include "data/atlasvalues.h"
#include "platform/picture.h"
#include "support/enginefixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr Color land = 0xEEDDCC;
constexpr Color ink = 0x123456;
constexpr Color border = 0x000000;
constexpr Color sea = 0x0000FF;
constexpr Color coast = 0x000080;
constexpr Color river = 0x00FFFF;
constexpr Color lake = 0x8080FF;
constexpr Color area = 0x30A030;

using Pixels = std::set<std::pair<int, int>>;

Pixels Inked(const Picture& p) {
    Pixels set;
    for (int y = 0; y < p.Height(); ++y)
        for (int x = 0; x < p.Width(); ++x)
            if (p.GetPixel(x, y) == ink) set.insert({x, y});
    return set;
}

Pixels Row(int y, int from, int to) {
    Pixels set;
    for (int x = from; x <= to; ++x)
        set.insert({x, y});
    return set;
}

// The line as described, sample by sample over every i, without the skipping of samples that
// cannot reach the picture.
Pixels PlainLine(int w, int h, qint64 x1, qint64 y1, qint64 x2, qint64 y2) {
    Pixels set;
    const qint64 dx = x2 - x1;
    const qint64 dy = y2 - y1;
    const auto n = qint64(double(std::max(std::abs(dx), std::abs(dy))) * 1.01);
    for (qint64 i = 0; i <= n; ++i) {
        const auto x = n == 0 ? x1 : qint64(double(x1) + double(i) * double(dx) / double(n));
        const auto y = n == 0 ? y1 : qint64(double(y1) + double(i) * double(dy) / double(n));
        if (x >= 0 && y >= 0 && x < w && y < h) set.insert({int(x), int(y)});
    }
    return set;
}

struct LineCase {
    const char* name;
    qint64 x1, y1, x2, y2;
    Pixels expected;
};

TEST(DrawLinePixelsTest, SetsTheDistinctSamplesOnThePicture) {
    // The pictures are 120 by 10, so lines reaching far past the right edge stop at column 119.
    const std::vector<LineCase> cases = {
        {"one pixel", 3, 4, 3, 4, {{3, 4}}},
        {"six along a row", 0, 0, 5, 0, Row(0, 0, 5)},
        {"span 99: one sample per pixel", 0, 0, 99, 0, Row(0, 0, 99)},
        {"span 100: 102 samples, each pixel once", 0, 0, 100, 0, Row(0, 0, 100)},
        {"first sample off, -0.67 lands on column 0", -1, 0, 0, 3, {{0, 1}, {0, 2}, {0, 3}}},
        {"both ends left of the picture", -9, 2, -1, 7, {}},
        {"crossing from outside to outside", -50, 3, 200, 3, Row(3, 0, 119)},
        {"one end far beyond", 5, 7, 1000000000000, 7, Row(7, 5, 119)},
        {"45 degrees", 2, 2, 5, 5, {{2, 2}, {3, 3}, {4, 4}, {5, 5}}},
        {"backwards", 5, 1, 2, 1, Row(1, 2, 5)},
    };
    for (const LineCase& c : cases) {
        Picture p(120, 10, land);
        DrawLinePixels(p, c.x1, c.y1, c.x2, c.y2, ink);
        EXPECT_EQ(Inked(p), c.expected) << c.name;
    }
}

TEST(DrawLinePixelsTest, SkippingFarSamplesChangesNoPixel) {
    // Every line between points of a grid around a small picture, long ones included.
    const std::vector<qint64> xs = {-300, -41, -7, -1, 0, 3, 11, 15, 16, 17, 40, 259};
    const std::vector<qint64> ys = {-120, -5, -1, 0, 2, 7, 8, 9, 33, 201};
    for (qint64 x1 : xs)
        for (qint64 y1 : ys)
            for (qint64 x2 : xs)
                for (qint64 y2 : ys) {
                    Picture p(16, 8, land);
                    DrawLinePixels(p, x1, y1, x2, y2, ink);
                    ASSERT_EQ(Inked(p), PlainLine(16, 8, x1, y1, x2, y2))
                        << x1 << "," << y1 << " to " << x2 << "," << y2;
                }
}

TEST(DrawLinePixelsTest, LeavesNoHoleInAStraightLine) {
    // Sampled as (i / n) * span, 27 of 99 comes out as 26.999... and column 27 stays empty.
    for (qint64 span = 1; span <= 300; ++span) {
        Picture p(301, 2, land);
        DrawLinePixels(p, 0, 1, span, 1, ink);
        ASSERT_EQ(Inked(p), Row(1, 0, int(span))) << "span " << span;
    }
}

// The crossing diagonals must block a four-connected fill: filling from (6, 1) reaches (5, 2) in
// the top quarter but none of the other three quarters.
TEST(DrawLinePixelsTest, DiagonalKeepsAFourConnectedFillOnItsSide) {
    Picture p(12, 12, land);
    DrawLinePixels(p, 0, 0, 11, 11, ink);
    DrawLinePixels(p, 11, 0, 0, 11, ink);
    p.FloodFill(6, 1, area);  // the top quarter between the two diagonals
    EXPECT_EQ(p.GetPixel(5, 2), area);
    EXPECT_EQ(p.GetPixel(1, 6), land);
    EXPECT_EQ(p.GetPixel(6, 10), land);
    EXPECT_EQ(p.GetPixel(10, 6), land);
}

// NaN gives 0, and huge values of either sign give results beyond any picture with that same sign.
TEST(TruncatePixelTest, TowardZeroAndBounded) {
    EXPECT_EQ(TruncatePixel(-0.67), 0);
    EXPECT_EQ(TruncatePixel(-2.5), -2);
    EXPECT_EQ(TruncatePixel(7.99), 7);
    EXPECT_GT(TruncatePixel(1e300), 1000000000);
    EXPECT_LT(TruncatePixel(-1e300), -1000000000);
    EXPECT_EQ(TruncatePixel(std::nan("")), 0);
}

class TouchesLineTest : public testing::Test {
protected:
    // Sets the map colours to the constants above so that each colour role is known, and the
    // values are reset again after the test.
    void SetUp() override {
        ResetAtlasValues();
        UseMapColours({land, sea, coast, river, lake, border});
    }
    void TearDown() override { ResetAtlasValues(); }
};

struct TouchCase {
    const char* name;
    int px, py;  // the one pixel coloured
    Color c;
    qint64 ax, ay, bx, by;
    bool expected;
};

// Only the half of the segment next to a is sampled, with t as the share of the way from b. For a
// = (10, 0) and b = (0, 0), pixels 5, 8, 9 and 10 are sampled and 4 is not. Over a span of 30,
// pixel 16 falls between samples. Sea, coast, river and border colours count as lines, while lake,
// area and land do not, and samples off the picture are skipped.
TEST_F(TouchesLineTest, SamplesTheHalfNextToTheFirstEnd) {
    const std::vector<TouchCase> cases = {
        {"a coast at the end itself", 10, 0, coast, 10, 0, 0, 0, true},
        {"a border at the midpoint only", 5, 0, border, 10, 0, 0, 0, true},
        {"sea at t = 0.8", 8, 0, sea, 10, 0, 0, 0, true},
        {"a river at t = 0.9", 0, 9, river, 0, 10, 0, 0, true},
        {"a line on the other half", 4, 0, border, 10, 0, 0, 0, false},
        {"a line between two samples", 16, 0, border, 30, 0, 0, 0, false},
        {"a lake is no line", 10, 0, lake, 10, 0, 0, 0, false},
        {"an area is no line", 8, 0, area, 10, 0, 0, 0, false},
        {"land is no line", 8, 0, land, 10, 0, 0, 0, false},
        {"a point segment reads its pixel", 3, 3, border, 3, 3, 3, 3, true},
        {"a point segment on land", 3, 3, area, 3, 3, 3, 3, false},
        {"the half lies left of the picture", 0, 3, border, -10, 3, 4, 3, false},
        {"the half lies above the picture", 3, 0, border, 3, -10, 3, 4, false},
        {"-0.5 truncates onto column 0", 0, 0, border, -1, 0, 0, 0, true},
        {"samples beyond the right edge are skipped", 19, 2, border, 40, 2, 20, 2, false},
    };
    for (const TouchCase& c : cases) {
        Picture p(20, 12, land);
        p.SetPixel(c.px, c.py, c.c);
        EXPECT_EQ(TouchesLine(p, c.ax, c.ay, c.bx, c.by), c.expected) << c.name;
    }
}

// Gray counts as a line only once it is set as the coast colour, so TouchesLine takes its colour
// roles from the current atlas values.
TEST_F(TouchesLineTest, FollowsTheColourRolesOfTheScheme) {
    Picture p(4, 4, land);
    p.SetPixel(2, 2, 0x808080);
    EXPECT_FALSE(TouchesLine(p, 2, 2, 2, 2));
    atlasValues.coastColor = 0x808080;  // the gray variant in use
    EXPECT_TRUE(TouchesLine(p, 2, 2, 2, 2));
}

}  // namespace
