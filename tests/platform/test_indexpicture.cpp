#include "platform/indexpicture.h"

#include "platform/picture.h"
#include "support/rgbtext.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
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

// A picture that waits on bytes must act, whichever way it is read or drawn on first, as one that
// took them at once, and let go of them then; the bytes live while it waits, their owner gone.
TEST(IndexPictureTest, APictureWaitingOnBytesActsAsOneThatTookThemAtOnce) {
    constexpr int w = 60, h = 24;
    struct Case {
        const char* name;
        // Acts on the picture; what it reads goes to out, a picture of the same size.
        std::function<void(Picture& p, Picture& out)> act;
    };
    const Case cases[] = {
        {"a pixel read", [](Picture& p, Picture& out) { out.SetPixel(0, 0, p.GetPixel(7, 3)); }},
        {"its image read",
         [](Picture& p, Picture& out) { out.SetPixel(0, 0, p.Image().pixel(9, 20)); }},
        {"its rows read and written",
         [](Picture& p, Picture& out) {
             QRgb* rows = p.PixelRows();
             out.SetPixel(0, 0, rows[2 * p.RowStride() + 11]);
             rows[5 * p.RowStride() + 3] = 0xFF123456;
         }},
        {"drawn at a point", [](Picture& p, Picture& out) { out.DrawPicture(p, 5, -2); }},
        {"drawn scaled",
         [](Picture& p, Picture& out) { out.DrawPicture(p, 0, 0, w / 2, h, 3, 0, w - 3, h); }},
        {"drawn on itself", [](Picture& p, Picture&) { p.DrawPicture(p, 4, 3); }},
        {"a picture drawn on it in part",
         [](Picture& p, Picture&) { p.DrawPicture(Picture(w, h, 0x808080), 0, 1); }},
        {"a picture drawn on it scaled",
         [](Picture& p, Picture&) {
             p.DrawPicture(Picture(w, h, 0x808080), 0, 0, w, h, 0, 0, 2 * w, 2 * h);
         }},
        {"a picture drawn over it whole",
         [](Picture& p, Picture&) { p.DrawPicture(Picture(w + 2, h, 0x808080), -1, 0); }},
        {"a rectangle filled in part",
         [](Picture& p, Picture&) {
             p.SetForeColor(0x808080);
             p.FillRect(1, 0, w, h);
         }},
        {"a rectangle filled over it whole",
         [](Picture& p, Picture&) {
             p.SetForeColor(0x808080);
             p.FillRect(0, -3, w, h + 3);
         }},
        {"an outline",
         [](Picture& p, Picture&) {
             p.SetForeColor(0x808080);
             p.DrawRect(0, 0, w, h);
         }},
        {"a line", [](Picture& p, Picture&) { p.DrawLine(2, 3, 40, 17); }},
        {"a pixel set", [](Picture& p, Picture&) { p.SetPixel(6, 6, 0x808080); }},
        {"flooded", [](Picture& p, Picture&) { p.FloodFill(30, 12, 0x808080); }},
        {"text", [](Picture& p, Picture&) { p.DrawText("Ag", 3, 16); }},
        {"shaped text", [](Picture& p, Picture&) { p.DrawShapedText(p.ShapeText("Ag"), 3, 16); }},
        {"a text run",
         [](Picture& p, Picture&) {
             p.BeginTextRun();
             p.DrawText("Ag", 3, 16);
             p.EndTextRun();
         }},
    };
    for (const Case& c : cases) {
        auto bytes = std::make_shared<IndexPicture>(w, h);
        Picture plain(w, h);
        Paint(*bytes, plain, 7, 30);
        Picture* const eager[] = {&plain};
        bytes->ExpandInto(eager, Table());
        Picture waiting(w, h, 0x00FFFF);
        const std::weak_ptr<const IndexPicture> watched = bytes;
        const qint64 keyBefore = waiting.ContentKey();
        waiting.ExpandLater(std::move(bytes), Table());
        // A compose that kept the old key would take the old pixels for current.
        EXPECT_NE(waiting.ContentKey(), keyBefore) << c.name;
        Picture plainOut(w, h), waitingOut(w, h);
        c.act(plain, plainOut);
        c.act(waiting, waitingOut);
        EXPECT_TRUE(watched.expired()) << c.name;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                ASSERT_EQ(Rgb(waiting.GetPixel(x, y)), Rgb(plain.GetPixel(x, y)))
                    << c.name << " at " << x << "," << y;
                ASSERT_EQ(Rgb(waitingOut.GetPixel(x, y)), Rgb(plainOut.GetPixel(x, y)))
                    << c.name << ", what it read, at " << x << "," << y;
            }
    }

    // Bytes of another size are not taken.
    Picture kept(w, h, 0x00FFFF);
    kept.ExpandLater(std::make_shared<IndexPicture>(w, h + 1), Table());
    EXPECT_EQ(Rgb(kept.GetPixel(w - 1, h - 1)), "#00FFFF");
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
