/*
 * Tests Picture, a 32-bit drawing surface: its fill on creation, pixel access outside its bounds,
 * rectangles, lines, flood fill, drawing one picture onto another, text measures and reading PNG
 * bytes. Rows turns a picture into strings of '#' and '.', so expected shapes can be written as
 * small grids. The flood fill is checked against PlainFill, a pixel-by-pixel fill, on random
 * two-colour noise, both for the pixels it changes and for the rectangle it returns. Settings such
 * as the fore colour and text size stay on the picture from one call to the next.
 */
#include "platform/picture.h"

#include "support/rgbtext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The picture as rows of characters: '#' for the colour c, '.' for anything else.
std::vector<std::string> Rows(const Picture& p, Color c) {
    // Each string is one row, with y as the index into the vector and x as the index into the
    // string. The match is exact on the whole Color value.
    std::vector<std::string> rows;
    for (int y = 0; y < p.Height(); ++y) {
        std::string row;
        for (int x = 0; x < p.Width(); ++x)
            row += p.GetPixel(x, y) == c ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

constexpr Color red = 0xFF0000;
constexpr Color blue = 0x0000FF;

TEST(PictureTest, ANewPictureIsFilled) {
    Picture white(4, 3);
    Picture green(4, 3, 0x00FF00);
    EXPECT_EQ(Rgb(white.GetPixel(3, 2)), "#FFFFFF");
    EXPECT_EQ(Rgb(green.GetPixel(0, 0)), "#00FF00");
    // A new picture has no alpha channel.
    EXPECT_EQ(white.Image().format(), QImage::Format_RGB32);
}

TEST(PictureTest, PixelsOutsideAreSafe) {
    Picture p(2, 2);
    p.SetPixel(-1, 0, red);
    p.SetPixel(2, 1, red);
    p.SetPixel(0, 5, red);
    EXPECT_EQ(Rows(p, red), (std::vector<std::string>{"..", ".."}));
    // Reads outside give 0 rather than the fill colour, and writes outside are dropped.
    EXPECT_EQ(p.GetPixel(-1, 0), 0u);
    EXPECT_EQ(p.GetPixel(0, 2), 0u);
    // The top byte is dropped, so 0xAB123456 reads back as #123456.
    p.SetPixel(1, 1, 0xAB123456);  // only 24 bits count
    EXPECT_EQ(Rgb(p.GetPixel(1, 1)), "#123456");
}

TEST(PictureTest, RectangleOutlineIsExactlyItsSize) {
    Picture p(6, 5);
    p.SetForeColor(red);
    // Width 4 and height 3 count pixels, so the outline covers columns 1 to 4 and rows 1 to 3.
    p.DrawRect(1, 1, 4, 3);
    EXPECT_EQ(Rows(p, red), (std::vector<std::string>{
                                "......",
                                ".####.",
                                ".#..#.",
                                ".####.",
                                "......",
                            }));
    Picture q(4, 4);
    q.SetForeColor(blue);
    q.FillRect(1, 1, 2, 2);
    EXPECT_EQ(Rows(q, blue), (std::vector<std::string>{"....", ".##.", ".##.", "...."}));
}

TEST(PictureTest, LinesIncludeBothEndsAndKeepTheColour) {
    Picture p(5, 4);
    p.SetForeColor(red);
    // The line from (0,0) to (4,2) sets (0,0), (1,1), (2,1), (3,2) and (4,2), so both end pixels
    // are included.
    p.DrawLine(0, 0, 4, 2);
    p.DrawLine(0, 3, 0, 3);  // the colour persists from one operation to the next
    EXPECT_EQ(Rows(p, red), (std::vector<std::string>{
                                "#....",
                                ".##..",
                                "...##",
                                "#....",
                            }));
}

TEST(PictureTest, FloodFillStaysWithinDiagonalLines) {
    // A diagonal line touching only at corners closes the area for a 4-connected fill.
    Picture p(6, 6);
    p.SetForeColor(red);
    p.DrawLine(0, 5, 5, 0);
    // The red line from (0,5) to (5,0) meets its neighbours only at corners, so the fill from
    // (0,0) covers only the white triangle above it, and (5,5) stays white.
    p.FloodFill(0, 0, blue);
    EXPECT_EQ(Rows(p, blue), (std::vector<std::string>{
                                 "#####.",
                                 "####..",
                                 "###...",
                                 "##....",
                                 "#.....",
                                 "......",
                             }));
    EXPECT_EQ(Rgb(p.GetPixel(5, 5)), "#FFFFFF");
}

TEST(PictureTest, FloodFillMatchesTheSeedColourExactly) {
    Picture p(3, 1);
    p.SetPixel(1, 0, 0xFFFFFE);
    p.FloodFill(0, 0, red);
    EXPECT_EQ(Rows(p, red), std::vector<std::string>{"#.."});
    // FloodFill returns the box of the pixels it changed, and the box is empty when nothing
    // changed.
    EXPECT_TRUE(p.FloodFill(0, 0, red).isEmpty());    // the same colour again changes nothing
    EXPECT_TRUE(p.FloodFill(-1, 0, blue).isEmpty());  // a seed outside does nothing
    EXPECT_EQ(Rows(p, red), std::vector<std::string>{"#.."});
}

TEST(PictureTest, FloodFillCoversALargePictureWithoutRecursion) {
    // A comb forces long winding runs: a recursive fill would overflow the stack here.
    Picture p(2000, 2000);
    p.SetForeColor(red);
    // Lines at x = 2, 6, 10 and so on leave a gap at the bottom row, and lines at x = 4, 8 and so
    // on leave a gap at the top row. The white area is therefore one path that winds down and up
    // through roughly 500 corridors.
    for (int x = 2; x < 2000; x += 4)
        p.DrawLine(x, 0, x, 1998);
    for (int x = 4; x < 2000; x += 4)
        p.DrawLine(x, 1, x, 1999);
    p.FloodFill(0, 0, blue);
    EXPECT_EQ(p.GetPixel(1999, 1999), blue);
    EXPECT_EQ(p.GetPixel(3, 1000), blue);
    EXPECT_EQ(p.GetPixel(2, 1000), red);
}

// Pixel by pixel, breadth first: the plain measure of the span fill.
void PlainFill(Picture& p, int x, int y, Color c) {
    // The seed colour is read before the bounds check, so a seed outside reads 0 and then returns.
    const Color target = p.GetPixel(x, y);
    if (!p.Inside(x, y) || target == c) return;
    std::vector<std::pair<int, int>> todo{{x, y}};
    // Each pixel is coloured as it is pushed, so no pixel enters the list twice. Only the four
    // side neighbours of an exact seed colour spread the fill.
    p.SetPixel(x, y, c);
    while (!todo.empty()) {
        const auto [px, py] = todo.back();
        todo.pop_back();
        for (const auto& [nx, ny] :
             {std::pair{px - 1, py}, {px + 1, py}, {px, py - 1}, {px, py + 1}}) {
            if (!p.Inside(nx, ny) || p.GetPixel(nx, ny) != target) continue;
            p.SetPixel(nx, ny, c);
            todo.emplace_back(nx, ny);
        }
    }
}

TEST(PictureTest, FloodFillFillsWhatAPixelByPixelFillFills) {
    // Noise of two colours makes every shape of run: single pixels, corners, runs that end at
    // the edges and on every position within a group of four.
    for (unsigned seed = 1; seed <= 40; ++seed) {
        // For seed 1, w = 10 and h = 7, and the seed point is (1,0). Across the 40 seeds, widths
        // run from 3 to 39 and heights from 2 to 24.
        const int w = 3 + int(seed * 7 % 37), h = 2 + int(seed * 5 % 23);
        Picture fast(w, h, red), plain(w, h, red);
        unsigned state = seed;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                state = state * 1103515245u + 12345u;
                // A linear congruential step: about one pixel in three is blue.
                const Color c = (state >> 16) % 3 == 0 ? blue : red;
                fast.SetPixel(x, y, c);
                plain.SetPixel(x, y, c);
            }
        const int sx = int(seed % unsigned(w)), sy = int(seed / 3 % unsigned(h));
        const QRect box = fast.FloodFill(sx, sy, 0x00FF00);
        PlainFill(plain, sx, sy, 0x00FF00);
        // Starts as a null QRect. Joining it with 1-by-1 rectangles builds the bounding box of
        // every green pixel, which the returned box must equal.
        QRect filled;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                ASSERT_EQ(Rgb(fast.GetPixel(x, y)), Rgb(plain.GetPixel(x, y)))
                    << "seed " << seed << " at " << x << "," << y;
                if (plain.GetPixel(x, y) == 0x00FF00) filled |= QRect(x, y, 1, 1);
            }
        EXPECT_EQ(box, filled) << "the box of the filled pixels, seed " << seed;
    }
}

TEST(PictureTest, DrawsPicturesAtAPointAndScaled) {
    Picture source(2, 2, red);
    source.SetPixel(1, 1, blue);
    Picture target(6, 6);
    // Drawn at its own size with its corner at (1,1), so source pixel (1,1) lands on (2,2).
    target.DrawPicture(source, 1, 1);
    EXPECT_EQ(target.GetPixel(1, 1), red);
    EXPECT_EQ(target.GetPixel(2, 2), blue);
    // The target rectangle (2,2,4,4) comes first, then the source rectangle (1,1,1,1).
    target.DrawPicture(source, 2, 2, 4, 4, 1, 1, 1, 1);  // one pixel scaled to four by four
    EXPECT_EQ(Rows(target, blue), (std::vector<std::string>{
                                      "......",
                                      "......",
                                      "..####",
                                      "..####",
                                      "..####",
                                      "..####",
                                  }));
}

TEST(PictureTest, TextSizeIsInPixelsAndSettingsPersist) {
    Picture p(200, 60);
    p.SetTextFont(QStringLiteral("Times"));
    p.SetTextSize(10);
    const double small = p.TextWidth(QStringLiteral("Saeculora"));
    p.SetTextSize(20);
    const double large = p.TextWidth(QStringLiteral("Saeculora"));
    EXPECT_GT(small, 0.0);
    // Doubling the size roughly doubles the width, and the height exceeds 18 at size 20, so sizes
    // are in pixels.
    EXPECT_NEAR(large / small, 2.0, 0.25);
    EXPECT_GT(p.TextHeight(), 20.0 * 0.9);
    EXPECT_GT(p.TextAscent(), 0.0);
    EXPECT_LT(p.TextAscent(), p.TextHeight());

    p.SetForeColor(red);
    p.DrawText(QStringLiteral("MMMM"), 5, 40);
    int reds = 0;
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 200; ++x)
            reds += p.GetPixel(x, y) == red;
    }
    // Only checks that some red pixels were drawn, not where they are.
    EXPECT_GT(reds, 0);
}

TEST(PictureTest, PngBytesThatAreNoPictureGiveNone) {
    // FromPng returns nullptr both for bytes that are not a PNG and for empty bytes.
    EXPECT_EQ(Picture::FromPng(QByteArray("not a png at all")), nullptr);
    EXPECT_EQ(Picture::FromPng(QByteArray()), nullptr);
}

}  // namespace
