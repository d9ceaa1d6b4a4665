#include "platform/indexpicture.h"

#include "platform/picture.h"
#include "support/rgbtext.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

constexpr std::array<Color, 3> colours = {0xFF0000, 0x0000FF, 0x00FF00};

// Noise of runs of the values 0 and 1, short and long, on a byte picture and, in colours, on a
// 32-bit one.
void Paint(IndexPicture& bytes, Picture& pixels, unsigned seed, int longest) {
    unsigned state = seed;
    int run = 0;
    quint8 value = 0;
    for (int y = 0; y < bytes.Height(); ++y)
        for (int x = 0; x < bytes.Width(); ++x) {
            if (run-- <= 0) {
                state = state * 1103515245u + 12345u;
                value = quint8((state >> 16) % 3 == 0);
                run = int((state >> 8) % unsigned(longest));
            }
            bytes.PixelRows()[y * bytes.RowStride() + x] = value;
            pixels.SetPixel(x, y, colours[value]);
        }
}

std::array<QRgb, 256> Table() {
    std::array<QRgb, 256> table{};
    for (std::size_t i = 0; i < colours.size(); ++i)
        table[i] = 0xFF000000u | colours[i];
    return table;
}

// Runs of every length against the groups of sixteen and thirty-two bytes that the fill and the
// turning into colours compare at once, with edges at every position within them.
TEST(IndexPictureTest, FillsAndTurnsIntoColoursAsThe32BitPicture) {
    const std::array<QRgb, 256> table = Table();
    for (unsigned seed = 1; seed <= 40; ++seed) {
        const int w = 3 + int(seed * 11 % 97), h = 2 + int(seed * 5 % 23);
        IndexPicture bytes(w, h);
        Picture plain(w, h), turned(w, h);
        Paint(bytes, plain, seed, seed % 2 ? 4 : 80);
        const int sx = int(seed % unsigned(w)), sy = int(seed / 3 % unsigned(h));
        bytes.FloodFill(sx, sy, 2);
        plain.FloodFill(sx, sy, colours[2]);
        Picture* const targets[] = {&turned};
        bytes.ExpandInto(targets, table);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(Rgb(turned.GetPixel(x, y)), Rgb(plain.GetPixel(x, y)))
                    << "seed " << seed << " at " << x << "," << y;
    }
}

TEST(IndexPictureTest, TurnsIntoEveryTargetOfItsSizeAndLeavesOthersAlone) {
    IndexPicture bytes(70, 3);
    bytes.Fill(1);
    Picture first(70, 3), second(70, 3), smaller(69, 3), third(70, 3);
    Picture* const targets[] = {&first, nullptr, &smaller, &second, &third};
    bytes.ExpandInto(targets, Table());
    for (const Picture* p : {&first, &second, &third})
        EXPECT_EQ(Rgb(p->GetPixel(69, 2)), Rgb(colours[1]));
    EXPECT_EQ(Rgb(smaller.GetPixel(68, 2)), "#FFFFFF");
}

TEST(IndexPictureTest, FillOutsideOrInItsOwnValueChangesNothing) {
    IndexPicture bytes(4, 2);
    bytes.Fill(0);
    bytes.FloodFill(-1, 0, 1);
    bytes.FloodFill(4, 1, 1);
    bytes.FloodFill(0, 0, 0);
    EXPECT_EQ(bytes.GetPixel(3, 1), 0);
    EXPECT_EQ(bytes.GetPixel(7, 9), 0);  // outside
}

}  // namespace
