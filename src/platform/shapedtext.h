#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QRectF>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class GlyphMasks;

// A text shaped once with a picture's text settings (Picture::ShapeText), to be drawn at many
// places without shaping it again (Picture::DrawShapedText): its glyphs with their offsets from
// the start of the baseline, whole 64ths of a pixel as the painter places them.
class ShapedText {
public:
    ShapedText() = default;
    bool Empty() const { return text.isEmpty(); }
    // A box that holds every pixel the text sets, from the start of its baseline; none when the
    // text is drawn as text.
    std::optional<QRectF> InkBounds() const {
        if (!asGlyphs) return std::nullopt;
        return ink;
    }

private:
    friend class Picture;
    QString text;
    QFont font;  // as the picture's painter resolves it
    bool antialias = true;
    // Text that a laid-out line might not place as the painter does (a line separator, a tab,
    // text right to left, an underline) keeps no glyphs and is drawn as text.
    bool asGlyphs = false;
    QList<QGlyphRun> runs;
    // Every run's glyphs in order with their fonts' masks, when each may be blended from them.
    struct MaskedGlyph {
        GlyphMasks* masks;
        quint32 index;
        QPointF offset;
    };
    std::vector<MaskedGlyph> masked;
    std::vector<std::shared_ptr<GlyphMasks>> masks;  // what masked points to
    QRectF ink;
};
