#include "platform/glyphmasks.h"
#include "platform/textstyle.h"

#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QRawFont>

#include <gtest/gtest.h>

#include <cstring>

namespace {

constexpr int side = 48;

// Colours in every channel; the lower half without alpha, as a shadow's clear pixels are.
QImage Background() {
    QImage image(side, side, QImage::Format_RGB32);
    for (int y = 0; y < side; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < side; ++x)
            row[x] =
                (y < side / 2 ? 0xFF000000u : 0u) | ((x * 0x050A0Fu + y * 0x0F0905u) & 0xFFFFFFu);
    }
    return image;
}

bool SameBits(const QImage& a, const QImage& b) {
    for (int y = 0; y < a.height(); ++y)
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), std::size_t(a.width()) * 4) != 0)
            return false;
    return true;
}

// A glyph blended from its mask sets the pixels that the painter sets when it draws the glyph
// alone: at every place within a pixel, inside the picture and over each of its edges, smoothed
// or not, in the sizes of the map's text.
TEST(GlyphMasksTest, BlendsAsThePainterDrawsAGlyph) {
    struct Place {
        const char* name;
        int x;
        int baseline;
    };
    const Place places[] = {{"inside", 10, 36},
                            {"over the left and top", -5, 4},
                            {"over the right and bottom", 40, 52}};
    const QRgb colour = 0xFF202020u;
    for (const bool antialias : {true, false}) {
        for (const double size : {6.0, 12.0, 36.0}) {
            TextStyle style;
            style.size = size;
            style.antialias = antialias;
            const QRawFont font = QRawFont::fromFont(style.Font());
            const std::shared_ptr<GlyphMasks> masks = GlyphMasks::Of(font, antialias);
            ASSERT_TRUE(masks) << "size " << size;
            for (const quint32 glyph : font.glyphIndexesForString(QStringLiteral("Wgj\u00E9,."))) {
                for (const Place& place : places) {
                    for (int fraction = 0; fraction < 64; ++fraction) {
                        const int x64 = place.x * 64 + fraction;
                        const GlyphMasks::Mask* mask = masks->Find(glyph, x64);
                        ASSERT_NE(mask, nullptr) << "glyph " << glyph << ", size " << size;
                        QImage painted = Background();
                        QImage blended = painted;
                        {
                            QGlyphRun run;
                            run.setRawFont(font);
                            run.setGlyphIndexes({glyph});
                            run.setPositions({QPointF(x64 / 64.0, place.baseline)});
                            QPainter painter(&painted);
                            painter.setRenderHint(QPainter::TextAntialiasing, antialias);
                            painter.setPen(QColor::fromRgb(colour));
                            painter.drawGlyphRun(QPointF(), run);
                        }
                        GlyphMasks::Blend(*mask, place.x + mask->left, place.baseline + mask->top,
                                          colour, reinterpret_cast<QRgb*>(blended.bits()), side,
                                          side, side);
                        EXPECT_TRUE(SameBits(painted, blended))
                            << place.name << ", glyph " << glyph << ", size " << size
                            << ", fraction " << fraction << (antialias ? "" : ", not smoothed");
                        ASSERT_FALSE(HasFailure());
                    }
                }
            }
        }
    }
}

// Text too large for the painter's masks is left to the painter.
TEST(GlyphMasksTest, NoneForLargeText) {
    TextStyle style;
    style.size = 80;
    EXPECT_FALSE(GlyphMasks::Of(QRawFont::fromFont(style.Font()), true));
}

}  // namespace
