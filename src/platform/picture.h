#pragma once

#include "platform/color.h"
#include "platform/shapedtext.h"
#include "platform/textstyle.h"

#include <QByteArray>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QRect>
#include <QString>

class IndexPicture;
class QPainter;

#include <array>
#include <memory>
#include <optional>

// An off-screen picture with its drawing surface and pixel surface. The surface keeps its
// settings (colour, font, size, style) from one operation to the next, as routines that draw in
// turn on the same picture rely on it. Text sizes are in pixels: the picture has 72 dots per inch.
class Picture {
public:
    Picture(int width, int height, Color fill = 0xFFFFFF);
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    ~Picture();

    // The picture held in PNG bytes, or nullptr when they are not a picture.
    static std::shared_ptr<Picture> FromPng(const QByteArray& bytes);
    // The same for any format Qt reads (the pan pad's pictures are BMP).
    static std::shared_ptr<Picture> FromBytes(const QByteArray& bytes);

    // A picture whose pixels hold nothing defined until drawn: scratch space that is cheap to
    // make when only parts of it will be used. Read only what was drawn.
    static std::unique_ptr<Picture> Scratch(int width, int height);

    int Width() const { return image.width(); }
    int Height() const { return image.height(); }
    const QImage& Image() const {
        Resolve();
        return image;
    }

    // Takes colours[v] for each byte v of bytes, a picture of this size, as its pixels, turned
    // into them only when the picture is first read or drawn on, not at all when it is drawn over
    // whole first: a cache that may never be read costs nothing. bytes must not change while the
    // picture waits on them; their owner can tell from their count of owners. Bytes of another
    // size leave the picture as it is. Not while a text run is open.
    void ExpandLater(std::shared_ptr<const IndexPicture> bytes,
                     const std::array<QRgb, 256>& colours);
    // Lets go of the bytes waited on, unused, for a caller that draws the picture over whole
    // next: until then its pixels hold nothing defined.
    void DropPending();

    void SetForeColor(Color c) { foreColor = c & colorMask; }
    Color ForeColor() const { return foreColor; }
    // Changes whenever the pixels may have changed: a write through PixelRows or the pixel
    // surface, or a painter begun on the picture. Not within a text run, whose painter is open.
    qint64 ContentKey() const { return image.cacheKey(); }
    void SetTextFont(const QString& family) { SetFontValue(textStyle.family, family); }
    void SetTextSize(double pixels) { SetFontValue(textStyle.size, pixels); }
    void SetBold(bool on) { SetFontValue(textStyle.bold, on); }
    void SetItalic(bool on) { SetFontValue(textStyle.italic, on); }
    void SetUnderline(bool on) { SetFontValue(textStyle.underline, on); }
    // Off, text is drawn in the foreground colour alone, with no blended edge pixels.
    void SetTextAntialias(bool on) { SetFontValue(textStyle.antialias, on); }
    const TextStyle& Style() const { return textStyle; }

    // Drawing in the foreground colour.
    void FillRect(int x, int y, int w, int h);
    void DrawRect(int x, int y, int w, int h);      // an outline exactly w by h pixels
    void DrawLine(int x1, int y1, int x2, int y2);  // both end points included
    void DrawPicture(const Picture& source, int x, int y);
    void DrawPicture(const Picture& source, int dx, int dy, int dw, int dh, int sx, int sy, int sw,
                     int sh);
    // The whole source scaled into a rectangle that may start and end between pixels, each pixel
    // taking the source pixel under its centre.
    void DrawPictureScaled(const Picture& source, double x, double y, double w, double h);
    void DrawText(const QString& text, double x, double baselineY);
    // The text shaped with the present text settings, and drawn later, with the foreground colour
    // of then, exactly as DrawText would have drawn it with those settings: for text drawn often.
    ShapedText ShapeText(const QString& text) const;
    void DrawShapedText(const ShapedText& shaped, double x, double baselineY);
    // From the first to the second, text is drawn with one painter that stays open, for many
    // labels in a row; meanwhile nothing else may draw on the picture but its pixel writes.
    void BeginTextRun();
    void EndTextRun();
    double TextWidth(const QString& text) const;
    double TextHeight() const;  // line height
    double TextAscent() const;

    // Pixel surface. Outside the picture a read gives black and a write does nothing.
    Color GetPixel(int x, int y) const {
        if (!Inside(x, y)) return 0;
        Resolve();
        return reinterpret_cast<const QRgb*>(image.constScanLine(y))[x] & colorMask;
    }
    void SetPixel(int x, int y, Color c) {
        if (!Inside(x, y)) return;
        Resolve();
        reinterpret_cast<QRgb*>(image.scanLine(y))[x] = 0xFF000000u | (c & colorMask);
    }
    // The pixels for loops that write many (0xFFRRGGBB each): the first row, and the distance
    // from one row to the next in pixels. Valid until the picture is drawn on otherwise.
    QRgb* PixelRows() {
        Resolve();
        return reinterpret_cast<QRgb*>(image.bits());
    }
    // The same for a loop that writes every pixel before any is read: bytes waited on are dropped.
    QRgb* PixelRowsToOverwrite() {
        DropPending();
        return reinterpret_cast<QRgb*>(image.bits());
    }
    qsizetype RowStride() const { return image.bytesPerLine() / qsizetype(sizeof(QRgb)); }
    bool Inside(int x, int y) const {
        return x >= 0 && y >= 0 && x < image.width() && y < image.height();
    }

    // Gives c to every pixel of exactly the seed's colour that is connected to the seed through
    // shared edges (not across corners). Returns the box of the pixels it changed (empty when
    // none).
    QRect FloodFill(int x, int y, Color c);

private:
    struct Pending;

    explicit Picture(QImage decoded);
    // The bytes waited on turned into the pixels, before these are read or drawn on in part.
    void Resolve() const {
        if (pending) ResolveNow();
    }
    void ResolveNow() const;
    // Before a write of the rectangle: bytes waited on are dropped when it covers the picture,
    // else resolved.
    void PrepareWrite(qint64 x, qint64 y, qint64 w, qint64 h);
    const QFont& Font() const;
    // Draws the glyphs of a shaped text from their masks; false, drawing nothing, when the
    // painter is to draw them.
    bool BlendShapedText(const ShapedText& shaped, double x, double baselineY);
    const QFontMetricsF& Metrics() const;
    // The font and its metrics are built once for each setting: text is measured and drawn often.
    template <typename T>
    void SetFontValue(T& value, const T& wanted) {
        if (value == wanted) return;
        value = wanted;
        font.reset();
        metrics.reset();
    }

    // Mutable: a read of the pixels turns the bytes waited on into them, which changes no pixel
    // that anyone can see.
    mutable QImage image;
    mutable std::unique_ptr<Pending> pending;
    Color foreColor = 0;
    TextStyle textStyle;
    std::unique_ptr<QPainter> textPainter;
    mutable std::optional<QFont> font;
    mutable std::optional<QFontMetricsF> metrics;
};
