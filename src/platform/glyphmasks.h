#pragma once

#include <QRawFont>
#include <QRgb>
#include <QtGlobal>

#include <deque>
#include <memory>
#include <vector>

// The coverage of a font's glyphs as Qt's raster painter blends them onto a 32-bit picture with a
// solid pen, learnt by letting the painter draw each glyph alone, so that glyphs can be blended
// without a painter yet pixel for pixel as the painter blends them: one by one, in their order,
// each from the mask of its place within a pixel. Shared by every text of the font.
class GlyphMasks {
public:
    // One glyph's coverage (0 leaves a pixel, 255 sets it) from the pixel that holds its position.
    struct Mask {
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
        int stride = 0;               // from one row to the next, a multiple of 4
        std::vector<uchar> coverage;  // row by row, 0 past the width
    };

    // The masks of the font as a painter with that antialiasing draws it; none where the painter
    // draws its glyphs otherwise than one by one from masks (large text).
    static std::shared_ptr<GlyphMasks> Of(const QRawFont& font, bool antialias);

    explicit GlyphMasks(const QRawFont& font, bool antialias) : font(font), antialias(antialias) {}

    // The mask of a glyph whose position is at x64 64ths of a pixel across, as the painter holds
    // it; null where the painter's pixels would not be the mask's blend (then it draws the text).
    const Mask* Find(quint32 glyph, int x64);

    // Blends a mask in the colour (0xFFRRGGBB) onto pixels with the mask's first pixel at (x, y),
    // as the painter does, inside width by height.
    static void Blend(const Mask& mask, int x, int y, QRgb colour, QRgb* rows, qsizetype stride,
                      int width, int height);

private:
    struct Entry {
        bool usable = false;
        Mask mask;
    };
    // Learns the mask of the glyph at a position with that fraction of a pixel across.
    Entry Learn(quint32 glyph, int fraction) const;

    QRawFont font;
    bool antialias;
    std::deque<Entry> entries;
    std::vector<const Entry*> byGlyph;  // glyph by glyph, one for each place within a pixel
    qsizetype bytes = 0;
};
