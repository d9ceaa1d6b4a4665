#include "platform/picture.h"

#include "platform/glyphmasks.h"
#include "platform/indexpicture.h"
#include "platform/spanfill.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QTextLayout>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace {

constexpr int dotsPerMeterAt72Dpi = 2835;

// A new picture of width by height pixels, not yet filled. Pixels of a large one lie on memory
// that the kernel may back with huge pages: the first touch of an export picture of 100 MB and
// more otherwise takes a page fault every 4 KB, most of the export's time on a virtual machine.
QImage BlankImage(int width, int height) {
    width = qMax(width, 0);
    height = qMax(height, 0);
#ifdef __linux__
    constexpr qsizetype hugeFrom = qsizetype(32) << 20;
    struct Mapping {
        void* start;
        std::size_t bytes;
    };
    const std::size_t bytes = std::size_t(width) * std::size_t(height) * sizeof(QRgb);
    if (bytes >= std::size_t(hugeFrom)) {
        void* start =
            mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (start != MAP_FAILED) {
            madvise(start, bytes, MADV_HUGEPAGE);
            auto* mapping = new Mapping{start, bytes};
            auto release = [](void* info) {
                const auto* m = static_cast<Mapping*>(info);
                munmap(m->start, m->bytes);
                delete m;
            };
            return QImage(static_cast<uchar*>(start), width, height,
                          qsizetype(width) * qsizetype(sizeof(QRgb)), QImage::Format_RGB32, release,
                          mapping);
        }
    }
#endif
    return QImage(width, height, QImage::Format_RGB32);
}

// The row searches of the span fill over 32-bit pixels, alpha ignored, four pixels at a time
// where the processor allows it.
class RgbRows {
public:
    explicit RgbRows(Color target) : target(target) {
#ifdef __SSE2__
        pattern = _mm_set1_epi32(int(target));
#endif
    }

    bool Matches(const QRgb* row, int x) const {
        return (row[x] & colorMask) == target;
    }

    int FirstOtherRight(const QRgb* row, int from, int end) const {
        int x = from;
#ifdef __SSE2__
        for (; x + 4 <= end; x += 4) {
            const int bits = MatchBits(row, x);
            if (bits != 0xF) return x + std::countr_one(unsigned(bits));
        }
#endif
        while (x < end && Matches(row, x))
            ++x;
        return x;
    }

    int FirstMatchRight(const QRgb* row, int from, int end) const {
        int x = from;
#ifdef __SSE2__
        for (; x + 4 <= end; x += 4) {
            const int bits = MatchBits(row, x);
            if (bits != 0) return x + std::countr_zero(unsigned(bits));
        }
#endif
        while (x < end && !Matches(row, x))
            ++x;
        return x < end ? x : end;
    }

    int FirstOtherLeft(const QRgb* row, int from) const {
        int x = from;
#ifdef __SSE2__
        for (; x >= 3; x -= 4) {
            const int bits = MatchBits(row, x - 3);
            if (bits != 0xF) return x - std::countl_one(unsigned(bits) << 28);
        }
#endif
        while (x >= 0 && Matches(row, x))
            --x;
        return x;
    }

private:
#ifdef __SSE2__
    int MatchBits(const QRgb* row, int x) const {
        const __m128i mask = _mm_set1_epi32(int(colorMask));
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
        return _mm_movemask_ps(
            _mm_castsi128_ps(_mm_cmpeq_epi32(_mm_and_si128(pixels, mask), pattern)));
    }
    __m128i pattern;
#endif
    Color target;
};

void SetResolution(QImage& image) {
    image.setDotsPerMeterX(dotsPerMeterAt72Dpi);
    image.setDotsPerMeterY(dotsPerMeterAt72Dpi);
}

}  // namespace

struct Picture::Pending {
    std::shared_ptr<const IndexPicture> bytes;
    std::array<QRgb, 256> colours;
};

Picture::Picture(int width, int height, Color fill) : image(BlankImage(width, height)) {
    image.fill(0xFF000000u | (fill & colorMask));  // Qt leaves a new image uninitialised
    SetResolution(image);
}

Picture::Picture(QImage decoded) : image(std::move(decoded)) {
    SetResolution(image);
}

std::shared_ptr<Picture> Picture::FromPng(const QByteArray& bytes) {
    QImage decoded;
    if (!decoded.loadFromData(bytes, "PNG")) return nullptr;
    return std::shared_ptr<Picture>(new Picture(decoded.convertToFormat(QImage::Format_RGB32)));
}

std::shared_ptr<Picture> Picture::FromBytes(const QByteArray& bytes) {
    QImage decoded;
    if (!decoded.loadFromData(bytes)) return nullptr;
    return std::shared_ptr<Picture>(new Picture(decoded.convertToFormat(QImage::Format_RGB32)));
}

std::unique_ptr<Picture> Picture::Scratch(int width, int height) {
    return std::unique_ptr<Picture>(
        new Picture(QImage(qMax(width, 0), qMax(height, 0), QImage::Format_RGB32)));
}

void Picture::ExpandLater(std::shared_ptr<const IndexPicture> bytes,
                          const std::array<QRgb, 256>& colours) {
    if (!bytes || bytes->Width() != Width() || bytes->Height() != Height()) return;
    pending = std::make_unique<Pending>(Pending{std::move(bytes), colours});
    image.bits();  // the pixels to come are new ones: the content key changes with them
}

void Picture::DropPending() {
    pending.reset();
}

void Picture::ResolveNow() const {
    // Let go of as they become the pixels.
    const std::unique_ptr<Pending> taken = std::move(pending);
    taken->bytes->ExpandInto(reinterpret_cast<QRgb*>(image.bits()), RowStride(), taken->colours);
}

void Picture::PrepareWrite(qint64 x, qint64 y, qint64 w, qint64 h) {
    if (x <= 0 && y <= 0 && x + w >= Width() && y + h >= Height())
        DropPending();
    else
        Resolve();
}

const QFont& Picture::Font() const {
    if (!font) font.emplace(textStyle.Font());
    return *font;
}

const QFontMetricsF& Picture::Metrics() const {
    if (!metrics) metrics.emplace(Font(), &image);
    return *metrics;
}

void Picture::FillRect(int x, int y, int w, int h) {
    if (w <= 0 || h <= 0) return;
    PrepareWrite(x, y, w, h);  // the colour is opaque
    QPainter painter(&image);
    painter.fillRect(QRect(x, y, w, h), QColor::fromRgb(foreColor));
}

void Picture::DrawRect(int x, int y, int w, int h) {
    if (w <= 0 || h <= 0) return;
    Resolve();
    QPainter painter(&image);
    const QColor c = QColor::fromRgb(foreColor);
    painter.fillRect(QRect(x, y, w, 1), c);
    painter.fillRect(QRect(x, y + h - 1, w, 1), c);
    painter.fillRect(QRect(x, y, 1, h), c);
    painter.fillRect(QRect(x + w - 1, y, 1, h), c);
}

void Picture::DrawLine(int x1, int y1, int x2, int y2) {
    // Bresenham, so that both end points and every step are exact.
    const int dx = std::abs(x2 - x1);
    const int dy = -std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1;
    const int sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    while (true) {
        SetPixel(x1, y1, foreColor);
        if (x1 == x2 && y1 == y2) return;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x1 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y1 += sy;
        }
    }
}

void Picture::DrawPicture(const Picture& source, int x, int y) {
    source.Resolve();
    PrepareWrite(x, y, source.Width(), source.Height());  // every picture is opaque
    QPainter painter(&image);
    painter.drawImage(QPoint(x, y), source.image);
}

void Picture::DrawPicture(const Picture& source, int dx, int dy, int dw, int dh, int sx, int sy,
                          int sw, int sh) {
    source.Resolve();
    Resolve();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QRect(dx, dy, dw, dh), source.image, QRect(sx, sy, sw, sh));
}

void Picture::DrawPictureScaled(const Picture& source, double x, double y, double w, double h) {
    source.Resolve();
    Resolve();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QRectF(x, y, w, h), source.image);
}

Picture::~Picture() = default;

void Picture::BeginTextRun() {
    if (textPainter) return;
    Resolve();
    textPainter = std::make_unique<QPainter>(&image);
}

void Picture::EndTextRun() {
    textPainter.reset();
}

void Picture::DrawText(const QString& text, double x, double baselineY) {
    Resolve();
    std::optional<QPainter> own;
    QPainter& painter = textPainter ? *textPainter : own.emplace(&image);
    painter.setRenderHint(QPainter::TextAntialiasing, textStyle.antialias);
    painter.setFont(Font());
    painter.setPen(QColor::fromRgb(foreColor));
    painter.drawText(QPointF(x, baselineY), text);
}

namespace {

constexpr double inkMargin = 2.0;
// Glyphs farther from the picture than this are left to the painter.
constexpr double maxBlendPlace = 1 << 20;

// Text that a laid-out line may not place as the painter's own line does: characters that end a
// line or control it, and text that runs right to left, whose order the two may settle otherwise.
bool LaidOutOtherwise(const QString& text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7F && u < 0xA0) || u == 0x2028 || u == 0x2029) return true;
        switch (c.direction()) {
            case QChar::DirR:
            case QChar::DirAL:
            case QChar::DirAN:
            case QChar::DirLRE:
            case QChar::DirLRO:
            case QChar::DirRLE:
            case QChar::DirRLO:
            case QChar::DirPDF:
            case QChar::DirLRI:
            case QChar::DirRLI:
            case QChar::DirFSI:
            case QChar::DirPDI:
                return true;
            default:
                break;
        }
    }
    return false;
}

}  // namespace

ShapedText Picture::ShapeText(const QString& text) const {
    ShapedText shaped;
    shaped.text = text;
    shaped.antialias = textStyle.antialias;
    // The font as a painter on this picture resolves it, from the application's font and the
    // picture's resolution: a small picture of the same resolution stands in for this one, whose
    // painter may be open.
    QImage probe(1, 1, QImage::Format_RGB32);
    probe.setDotsPerMeterX(image.dotsPerMeterX());
    probe.setDotsPerMeterY(image.dotsPerMeterY());
    {
        QPainter painter(&probe);
        painter.setFont(Font());
        shaped.font = painter.font();
    }
    if (text.isEmpty() || textStyle.underline || LaidOutOtherwise(text)) return shaped;

    QTextLayout layout(text, shaped.font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(QGuiApplication::layoutDirection());
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid() || layout.lineCount() != 1) return shaped;
    // From the top of the line to its baseline; both are whole 64ths, so the offsets stay exact.
    const double ascent = line.ascent();
    shaped.runs = line.glyphRuns();
    for (QGlyphRun& run : shaped.runs) {
        QList<QPointF> positions = run.positions();
        for (QPointF& p : positions)
            p.ry() -= ascent;
        run.setPositions(positions);
        // The glyphs' boxes, widened for the rounding of their outlines to pixels.
        run.setBoundingRect(QRectF());  // the line's box; the glyphs' own are wanted
        shaped.ink |= run.boundingRect().adjusted(-inkMargin, -inkMargin, inkMargin, inkMargin);
    }
    shaped.asGlyphs = true;
    for (const QGlyphRun& run : std::as_const(shaped.runs)) {
        std::shared_ptr<GlyphMasks> masks = GlyphMasks::Of(run.rawFont(), shaped.antialias);
        if (!masks || run.overline() || run.underline() || run.strikeOut()) {
            shaped.masked.clear();
            shaped.masks.clear();
            break;
        }
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> offsets = run.positions();
        for (qsizetype i = 0; i < std::min(glyphs.size(), offsets.size()); ++i)
            shaped.masked.push_back({masks.get(), glyphs[i], offsets[i]});
        shaped.masks.push_back(std::move(masks));
    }
    return shaped;
}

void Picture::DrawShapedText(const ShapedText& shaped, double x, double baselineY) {
    if (shaped.Empty()) return;
    Resolve();
    if (BlendShapedText(shaped, x, baselineY)) return;
    std::optional<QPainter> own;
    QPainter& painter = textPainter ? *textPainter : own.emplace(&image);
    // Set only when they change: an open painter draws many labels in a row.
    if (painter.testRenderHint(QPainter::TextAntialiasing) != shaped.antialias)
        painter.setRenderHint(QPainter::TextAntialiasing, shaped.antialias);
    const QColor pen = QColor::fromRgb(foreColor);
    if (painter.pen().color() != pen || painter.pen().style() != Qt::SolidLine) painter.setPen(pen);
    if (!shaped.asGlyphs) {
        painter.setFont(shaped.font);
        painter.drawText(QPointF(x, baselineY), shaped.text);
        return;
    }
    // The painter starts text at its position cut toward zero to 64ths of a pixel; so do the runs,
    // whose offsets are whole 64ths.
    const QPointF at(std::trunc(x * 64) / 64, std::trunc(baselineY * 64) / 64);
    for (const QGlyphRun& run : shaped.runs)
        painter.drawGlyphRun(at, run);
}

bool Picture::BlendShapedText(const ShapedText& shaped, double x, double baselineY) {
    if (!shaped.asGlyphs || shaped.masks.size() != std::size_t(shaped.runs.size())) return false;
    struct Placed {
        const GlyphMasks::Mask* mask;
        int x;
        int y;
    };
    thread_local std::vector<Placed> placed;
    placed.clear();
    // As the painter places glyphs: the start cut toward zero to 64ths, as DrawShapedText gives
    // it, plus each glyph's offset, cut toward zero to 64ths; a mask for each place within a
    // pixel across, from the pixel that holds the position across and the nearest row.
    const QPointF at(std::trunc(x * 64) / 64, std::trunc(baselineY * 64) / 64);
    for (const ShapedText::MaskedGlyph& glyph : shaped.masked) {
        const QPointF p = at + glyph.offset;
        if (!(std::abs(p.x()) < maxBlendPlace && std::abs(p.y()) < maxBlendPlace)) return false;
        const int x64 = int(p.x() * 64);
        const int y64 = int(p.y() * 64);
        const GlyphMasks::Mask* mask = glyph.masks->Find(glyph.index, x64);
        if (!mask) return false;
        placed.push_back({mask, (x64 >> 6) + mask->left, ((y64 + 32) >> 6) + mask->top});
    }
    const QRgb colour = 0xFF000000u | foreColor;
    QRgb* const rows = PixelRows();
    const qsizetype stride = RowStride();
    for (const Placed& p : placed)
        GlyphMasks::Blend(*p.mask, p.x, p.y, colour, rows, stride, Width(), Height());
    return true;
}

double Picture::TextWidth(const QString& text) const {
    return Metrics().horizontalAdvance(text);
}

double Picture::TextHeight() const {
    return Metrics().height();
}

double Picture::TextAscent() const {
    return Metrics().ascent();
}

QRect Picture::FloodFill(int x, int y, Color c) {
    if (!Inside(x, y)) return {};
    const Color target = GetPixel(x, y);
    c &= colorMask;
    if (target == c) return {};
    const FilledBox box = SpanFill(PixelRows(), RowStride(), image.width(), image.height(), x, y,
                                   0xFF000000u | c, RgbRows(target));
    return QRect(QPoint(box.left, box.top), QPoint(box.right, box.bottom));
}
