#include "platform/picture.h"

#include "support/rgbtext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr Color land = 0xEEDDCC;
constexpr Color sea = 0x3366AA;

// Land with sea on its right half, so that the text's smoothed edges blend with two colours.
void AddSea(Picture& p) {
    p.SetForeColor(sea);
    p.FillRect(p.Width() / 2, 0, p.Width() - p.Width() / 2, p.Height());
}

// Where b differs from a: how many pixels, and the first.
std::string Differences(const Picture& a, const Picture& b) {
    int count = 0;
    std::string first;
    for (int y = 0; y < a.Height(); ++y) {
        for (int x = 0; x < a.Width(); ++x) {
            if (a.GetPixel(x, y) == b.GetPixel(x, y)) continue;
            if (count++ == 0)
                first = " first at " + std::to_string(x) + "," + std::to_string(y) + ": " +
                        Rgb(b.GetPixel(x, y)) + " instead of " + Rgb(a.GetPixel(x, y));
        }
    }
    return count == 0 ? std::string() : std::to_string(count) + " pixels differ;" + first;
}

struct TextCase {
    const char* name;
    const char* text;
};

const TextCase textCases[] = {
    {"Latin", "Wessex"},
    {"Latin with accents and a dash", "Z\xC3\xBCrich \xE2\x80\x93 Gen\xC3\xA8ve, \xC3\x85lborg"},
    {"Latin with comma below", "Bucure\xC8\x99ti, Timi\xC8\x99oara, \xC8\x9A"},
    {"kerning pairs and ligatures", "AVA To Wa ffi fl"},
    {"combining marks",
     "a\xCC\x81"
     "e\xCC\x88o\xCC\x82\xCC\x81"},
    {"glyphs over each other", "W\xCC\x80\xCC\x81\xCC\x82\xCC\x83\xCC\x84 ff VA"},
    {"Greek",
     "\xCE\x98\xCE\xB5\xCF\x83\xCF\x83\xCE\xB1\xCE\xBB\xCE\xBF\xCE\xBD\xCE\xAF\xCE\xBA\xCE\xB7"},
    {"polytonic Greek", "\xE1\xBC\x88\xCE\xB8\xE1\xBF\x86\xCE\xBD\xCE\xB1\xCE\xB9"},
    {"Cyrillic",
     "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0, \xD0\x9A\xD0\xB8\xD1\x97\xD0\xB2"},
    {"scripts mixed", "Rome \xCE\xA1\xCF\x8E\xCE\xBC\xCE\xB7 \xD0\xA0\xD0\xB8\xD0\xBC"},
    {"right to left, drawn as text", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D abc"},
    {"spaces around", "  Ur  "},
    {"a tab, drawn as text", "Ur\tUruk"},
    {"a line separator, drawn as text", "Ur\xE2\x80\xA8Uruk"},
};

// A shaped text draws the pixels that DrawText draws with the same settings, wherever it starts:
// the painter places text to 64ths of a pixel, cut toward zero, also left of and above the picture.
// The texts overlap each other and run over every edge of the picture.
TEST(ShapedTextTest, DrawsWhatDrawTextDraws) {
    const double sizes[] = {6, 9, 12, 18, 36, 80};
    // Names in the map's colours, and colours with every channel apart.
    const Color colours[] = {0x000000, 0x202020, 0xC81E64};
    for (const bool antialias : {true, false}) {
        for (const double size : sizes) {
            for (const TextCase& c : textCases) {
                const QString text = QString::fromUtf8(c.text);
                Picture plain(260, 90, land);
                Picture shaped(260, 90, land);
                for (Picture* p : {&plain, &shaped}) {
                    AddSea(*p);
                    p->SetTextFont(QStringLiteral("Times"));
                    p->SetTextSize(size);
                    p->SetTextAntialias(antialias);
                }
                const ShapedText glyphs = shaped.ShapeText(text);
                // Settings changed after shaping do not change the shaped text.
                shaped.SetTextSize(size + 5);
                shaped.SetTextAntialias(!antialias);
                for (int k = 0; k < 32; ++k) {
                    const double x = k < 24 ? -7.3 + k * 5.0173 + (k % 3) * 0.3 / 64
                                            : 260 - (k - 24) * 9.137 - 0.01;
                    const double y = k >= 28   ? 90 + (k - 28) * 0.2437
                                     : k >= 24 ? 40.5 + k / 64.0
                                               : (k % 4 == 0 ? -3.7 : 40.77) + k * 0.4031;
                    for (Picture* p : {&plain, &shaped})
                        p->SetForeColor(colours[k % 3]);
                    plain.DrawText(text, x, y);
                    shaped.DrawShapedText(glyphs, x, y);
                }
                EXPECT_EQ(Differences(plain, shaped), "")
                    << c.name << ", size " << size << (antialias ? "" : ", not smoothed");
                ASSERT_FALSE(HasFailure());
            }
        }
    }
}

// Every pixel that a shaped text sets lies in its ink box.
TEST(ShapedTextTest, InkStaysInItsBox) {
    for (const bool antialias : {true, false}) {
        for (const double size : {7.0, 12.0, 36.0}) {
            for (const TextCase& c : textCases) {
                Picture p(300, 120, land);
                p.SetForeColor(0x202020);
                p.SetTextFont(QStringLiteral("Times"));
                p.SetTextSize(size);
                p.SetTextAntialias(antialias);
                const ShapedText glyphs = p.ShapeText(QString::fromUtf8(c.text));
                const std::optional<QRectF> ink = glyphs.InkBounds();
                if (!ink) continue;  // drawn as text
                for (int k = 0; k < 8; ++k) {
                    const double x = 20 + k * 0.137, y = 70 + k * 0.091;
                    Picture q(300, 120, land);
                    q.SetForeColor(0x202020);
                    q.DrawShapedText(glyphs, x, y);
                    const QRectF box = ink->translated(x, y);
                    for (int py = 0; py < q.Height(); ++py) {
                        for (int px = 0; px < q.Width(); ++px) {
                            if (q.GetPixel(px, py) == land) continue;
                            EXPECT_TRUE(box.contains(QRectF(px, py, 1, 1)))
                                << c.name << ", size " << size << ": " << px << "," << py;
                        }
                    }
                    ASSERT_FALSE(HasFailure());
                }
            }
        }
    }
}

TEST(ShapedTextTest, AnEmptyTextDrawsNothing) {
    Picture p(20, 20, land);
    p.SetForeColor(0x202020);
    const ShapedText nothing = p.ShapeText(QString());
    EXPECT_TRUE(nothing.Empty());
    p.DrawShapedText(nothing, 5, 15);
    p.DrawShapedText(ShapedText(), 5, 15);
    EXPECT_EQ(Differences(Picture(20, 20, land), p), "");
}

}  // namespace
