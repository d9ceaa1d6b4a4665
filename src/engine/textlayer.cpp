#include "engine/textlayer.h"

#include "data/atlastables.h"
#include "data/atlasvalues.h"
#include "data/viewstate.h"
#include "engine/clickname.h"
#include "engine/enginestate.h"
#include "engine/pixelboxes.h"
#include "engine/pixellines.h"
#include "engine/samebuffer.h"
#include "engine/viewtransform.h"
#include "platform/picture.h"

#include <QHash>
#include <QString>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

constexpr double maxLabelSize = 36.0;
constexpr double minLabelSize = 8.0;  // labels are drawn from the next size up
constexpr double maxCityNameSize = 12.0;
constexpr double minCityScale = 0.1;
constexpr Color scoreStartColor = 0x010101;
constexpr int emptyScore = 1;  // a candidate over one plain colour
constexpr int worstScore = 256;
constexpr qint64 crossLimit = 1 << 20;

// The shadow's tiles: low, as names are, so that little is cleared around one. A copying shadow
// copies whole squares of them, a square at a time.
constexpr int tileWidth = 64;
constexpr int tileHeight = 16;
constexpr int copySize = 64;
static_assert(copySize == tileWidth && copySize % tileHeight == 0);

// The pixels that the clutter score reads: the picture's, and where a tile of the shadow is
// readable (a flag per tile, row by row) and its pixel drawn (alpha set), the shadow's.
struct ScoreSource {
    const QRgb* picBits = nullptr;
    qsizetype picStride = 0;
    const QRgb* shadowBits = nullptr;
    qsizetype shadowStride = 0;
    const std::uint8_t* readable = nullptr;
    int columns = 0;
    int width = 0;
    int height = 0;
};

ScoreSource PictureSource(const Picture& pic) {
    ScoreSource source;
    source.picBits = reinterpret_cast<const QRgb*>(pic.Image().constBits());
    source.picStride = pic.RowStride();
    source.width = pic.Width();
    source.height = pic.Height();
    return source;
}

// A name or a line of a label with its width, shaped for the picture and, once the shadow needs
// it, for the shadow.
struct MeasuredLine {
    QString text;
    double width = 0.0;
    ShapedText shaped;
    ShapedText shadowShaped;
};

// A box in pixels of the picture.
struct Box {
    double x1, y1, x2, y2;
    bool Meets(const Box& o) const { return x1 <= o.x2 && o.x1 <= x2 && y1 <= o.y2 && o.y1 <= y2; }
    bool Holds(const Box& o) const { return x1 <= o.x1 && o.x2 <= x2 && y1 <= o.y1 && o.y2 <= y2; }
};

// The whole pixels that the clutter score samples under a name whose baseline starts at (bx, by):
// every second column, every fourth row, each in increasing order.
struct ScoreSamples {
    std::vector<qint64> rows;
    std::vector<qint64> columns;

    void Take(double bx, double by, double w, double h) {
        rows.clear();
        columns.clear();
        const double top = by - 0.7 * h;
        for (double y = top; y <= top + 0.75 * h; y += 4)
            rows.push_back(TruncatePixel(y));
        for (double x = bx; x <= bx + w; x += 2)
            columns.push_back(TruncatePixel(x));
    }
    bool Empty() const { return rows.empty() || columns.empty(); }
    Box Bounds() const {
        return {double(columns.front()), double(rows.front()), double(columns.back()),
                double(rows.back())};
    }
    // Whether a sample lies in the box.
    bool AnyIn(const Box& box) const {
        auto in = [](const std::vector<qint64>& v, double from, double to) {
            const auto it = std::lower_bound(v.begin(), v.end(), from,
                                             [](qint64 p, double f) { return double(p) < f; });
            return it != v.end() && double(*it) <= to;
        };
        return in(rows, box.y1, box.y2) && in(columns, box.x1, box.x2);
    }
};

// What the clutter score reads: the picture as it was before the text layer, with the text and
// the crosses of this call drawn without antialiasing over it, so that smoothing never decides
// where a name goes.
//
// While it can, the shadow leaves the picture as it was and keeps what is to go onto it in a list,
// drawn at the end; the unsmoothed text goes into an overlay whose pixels are clear (alpha 0)
// until drawn, a tile at a time. Crosses and city names, all of one colour, wait for the overlay
// until the score reads near them: most are never read, and with one colour the order of drawing
// cannot change a pixel. The score thus reads what a shadow copied tile by tile ahead of each
// drawing would hold (tests/engine/referencerenderer.cpp), as long as everything drawn keeps
// within the bounds that the copies are made for. A text whose ink may not ends the waiting: from
// there on the tiles are copied and everything is drawn at once, as the copying shadow does.
class ScoreShadow {
public:
    explicit ScoreShadow(Picture& pic)
        : pic(pic),
          scratch(Scratch(pic.Width(), pic.Height())),
          columns((pic.Width() + tileWidth - 1) / tileWidth),
          rows((pic.Height() + tileHeight - 1) / tileHeight),
          copied(std::size_t(columns) * std::size_t(rows), 0),
          readable(copied.size(), 0),
          firstWaiting(copied.size(), -1) {
        scratch.SetTextAntialias(false);
        scratch.BeginTextRun();
    }
    ~ScoreShadow() { scratch.EndTextRun(); }
    ScoreShadow(const ScoreShadow&) = delete;
    ScoreShadow& operator=(const ScoreShadow&) = delete;

    void SetForeColor(Color c) {
        if (c != color) DrawAllWaiting();  // what waits keeps its place below what follows
        color = c;
    }

    // A text that a copying shadow would draw after copying the tiles that bounds meets. A city
    // name may wait.
    void DrawText(MeasuredLine& line, const QString& family, double size, double x,
                  double baselineY, const Box& bounds, bool mayWait) {
        if (line.shadowShaped.Empty()) {
            scratch.SetTextFont(family);
            scratch.SetTextSize(size);
            line.shadowShaped = scratch.ShapeText(line.text);
        }
        const std::optional<Box> ink = InkBox(line.shadowShaped, x, baselineY);
        const std::optional<Box> picInk = InkBox(line.shaped, x, baselineY);
        if (deferring && !(ink && picInk && bounds.Holds(*ink) && bounds.Holds(*picInk)))
            StopDeferring();
        if (!deferring) {
            Copy(bounds);
            scratch.SetForeColor(color);
            scratch.DrawShapedText(line.shadowShaped, x, baselineY);
            pic.DrawShapedText(line.shaped, x, baselineY);
            return;
        }
        Mark(bounds);
        onPicture.push_back({&line.shaped, x, baselineY, {}, color});
        Mono mono{&line.shadowShaped, x, baselineY, {}, *ink};
        if (mayWait)
            Wait(mono);
        else
            DrawIntoOverlay(mono);
    }

    // A line of a cross; one may wait.
    void DrawLine(int x1, int y1, int x2, int y2, bool mayWait) {
        const Box box{double(std::min(x1, x2)), double(std::min(y1, y2)), double(std::max(x1, x2)),
                      double(std::max(y1, y2))};
        if (!deferring) {
            Copy(box);
            scratch.SetForeColor(color);
            scratch.DrawLine(x1, y1, x2, y2);
            pic.DrawLine(x1, y1, x2, y2);
            return;
        }
        Mark(box);
        const std::array<int, 4> ends{x1, y1, x2, y2};
        onPicture.push_back({nullptr, 0, 0, ends, color});
        Mono mono{nullptr, 0, 0, ends, box};
        if (mayWait)
            Wait(mono);
        else
            DrawIntoOverlay(mono);
    }

    // Draws what waits with ink on a sample: called before the score reads them.
    void Reading(const ScoreSamples& samples) {
        if (waiting.empty() || samples.Empty()) return;
        const Box box = samples.Bounds();
        ForTiles(box, [&](std::size_t tile) {
            for (int link = firstWaiting[tile]; link >= 0; link = links[std::size_t(link)].next) {
                Waiting& w = waiting[std::size_t(links[std::size_t(link)].waiting)];
                if (w.drawn || !w.mono.ink.Meets(box) || !samples.AnyIn(w.mono.ink)) continue;
                w.drawn = true;
                DrawIntoOverlay(w.mono);
            }
        });
    }

    // Puts on the picture what was kept for it.
    void Finish() {
        const Color kept = pic.ForeColor();
        for (const PictureDrawing& d : onPicture) {
            pic.SetForeColor(d.color);
            if (d.text)
                pic.DrawShapedText(*d.text, d.x, d.baselineY);
            else
                pic.DrawLine(d.ends[0], d.ends[1], d.ends[2], d.ends[3]);
        }
        onPicture.clear();
        pic.SetForeColor(kept);
    }

    // Where the score reads: the scratch picture where its tile is readable and its pixel drawn
    // (not clear), elsewhere the picture.
    ScoreSource Source() {
        ScoreSource source = PictureSource(pic);
        source.shadowBits = scratch.PixelRows();
        source.shadowStride = scratch.RowStride();
        source.readable = readable.data();
        source.columns = columns;
        return source;
    }

private:
    // Unsmoothed text, or a line when text is null.
    struct Mono {
        const ShapedText* text;
        double x;
        double baselineY;
        std::array<int, 4> ends;
        Box ink;
    };
    struct Waiting {
        Mono mono;
        bool drawn;
    };
    // Smoothed text, or a line when text is null, for the picture.
    struct PictureDrawing {
        const ShapedText* text;
        double x;
        double baselineY;
        std::array<int, 4> ends;
        Color color;
    };

    // One scratch picture serves every call: its tiles are cleared or copied before they are
    // read, so nothing of an earlier call shows through.
    static Picture& Scratch(int width, int height) {
        static std::unique_ptr<Picture> scratch;
        if (!scratch || scratch->Width() != width || scratch->Height() != height)
            scratch = Picture::Scratch(width, height);
        return *scratch;
    }

    static std::optional<Box> InkBox(const ShapedText& text, double x, double baselineY) {
        const std::optional<QRectF> ink = text.InkBounds();
        if (!ink) return std::nullopt;
        return Box{x + ink->left(), baselineY + ink->top(), x + ink->right(),
                   baselineY + ink->bottom()};
    }

    static int TileIndex(double v, int size, int count) {
        return int(std::clamp(std::floor(v / size), 0.0, double(count - 1)));
    }

    template <typename Visit>
    void ForTiles(const Box& box, Visit visit) {
        if (columns == 0 || rows == 0) return;
        const int c1 = TileIndex(box.x1, tileWidth, columns);
        const int c2 = TileIndex(box.x2, tileWidth, columns);
        const int r2 = TileIndex(box.y2, tileHeight, rows);
        for (int r = TileIndex(box.y1, tileHeight, rows); r <= r2; ++r)
            for (int c = c1; c <= c2; ++c)
                visit(std::size_t(r) * std::size_t(columns) + std::size_t(c));
    }

    // The pixels of a tile: the first of each row, the width, the height.
    template <typename Row>
    void ForTileRows(std::size_t tile, Row row) {
        const int x = int(tile % std::size_t(columns)) * tileWidth;
        const int y = int(tile / std::size_t(columns)) * tileHeight;
        const int w = std::min(tileWidth, pic.Width() - x);
        const int h = std::min(tileHeight, pic.Height() - y);
        QRgb* const to = scratch.PixelRows();
        const qsizetype stride = scratch.RowStride();
        for (int r = y; r < y + h; ++r)
            row(to + qsizetype(r) * stride + x,
                reinterpret_cast<const QRgb*>(pic.Image().constScanLine(r)) + x, w);
    }

    // The tiles of the squares that the box meets.
    template <typename Visit>
    void ForSquareTiles(const Box& box, Visit visit) {
        if (columns == 0 || rows == 0) return;
        const int squareRows = (pic.Height() + copySize - 1) / copySize;
        const int perSquare = copySize / tileHeight;
        const int c1 = TileIndex(box.x1, copySize, columns);
        const int c2 = TileIndex(box.x2, copySize, columns);
        const int r1 = TileIndex(box.y1, copySize, squareRows) * perSquare;
        const int r2 = std::min((TileIndex(box.y2, copySize, squareRows) + 1) * perSquare, rows);
        for (int r = r1; r < r2; ++r)
            for (int c = c1; c <= c2; ++c)
                visit(std::size_t(r) * std::size_t(columns) + std::size_t(c));
    }

    // The tiles that a copying shadow would have copied by now.
    void Mark(const Box& box) {
        ForSquareTiles(box, [&](std::size_t tile) { copied[tile] = 1; });
    }

    // Copies the tiles as the copying shadow does, with every pixel drawn (alpha set).
    void Copy(const Box& box) {
        ForSquareTiles(box, [&](std::size_t tile) {
            if (copied[tile] != 0) return;
            ForTileRows(tile, [](QRgb* to, const QRgb* from, int w) {
                for (int i = 0; i < w; ++i)
                    to[i] = from[i] | 0xFF000000u;
            });
            copied[tile] = readable[tile] = 1;
        });
    }

    void DrawIntoOverlay(const Mono& mono) {
        ForTiles(mono.ink, [&](std::size_t tile) {
            if (readable[tile] != 0) return;
            ForTileRows(tile, [](QRgb* to, const QRgb*, int w) { std::fill(to, to + w, 0u); });
            readable[tile] = 1;
        });
        scratch.SetForeColor(color);
        if (mono.text)
            scratch.DrawShapedText(*mono.text, mono.x, mono.baselineY);
        else
            scratch.DrawLine(mono.ends[0], mono.ends[1], mono.ends[2], mono.ends[3]);
    }

    void Wait(const Mono& mono) {
        const int index = int(waiting.size());
        waiting.push_back({mono, false});
        ForTiles(mono.ink, [&](std::size_t tile) {
            links.push_back({index, firstWaiting[tile]});
            firstWaiting[tile] = int(links.size()) - 1;
        });
    }

    void DrawAllWaiting() {
        for (Waiting& w : waiting)
            if (!w.drawn) DrawIntoOverlay(w.mono);
        waiting.clear();
        links.clear();
        std::fill(firstWaiting.begin(), firstWaiting.end(), -1);
    }

    // From here on as the copying shadow: its tiles as it holds them now, the picture with what
    // was kept for it.
    void StopDeferring() {
        DrawAllWaiting();
        for (std::size_t tile = 0; tile < copied.size(); ++tile) {
            if (copied[tile] != 0 && readable[tile] != 0) {
                ForTileRows(tile, [](QRgb* to, const QRgb* from, int w) {
                    for (int i = 0; i < w; ++i)
                        to[i] = (to[i] >> 24) != 0 ? to[i] : from[i] | 0xFF000000u;
                });
            } else if (copied[tile] != 0) {
                ForTileRows(tile, [](QRgb* to, const QRgb* from, int w) {
                    for (int i = 0; i < w; ++i)
                        to[i] = from[i] | 0xFF000000u;
                });
            }
            readable[tile] = copied[tile];
        }
        Finish();
        deferring = false;
    }

    Picture& pic;
    Picture& scratch;
    int columns;
    int rows;
    Color color = 0;
    bool deferring = true;
    std::vector<std::uint8_t> copied;    // per tile, row by row
    std::vector<std::uint8_t> readable;  // per tile: cleared or copied in the scratch picture
    std::vector<PictureDrawing> onPicture;
    std::vector<Waiting> waiting;
    // What waits with ink in each tile: a list per tile, linked from its first.
    struct Link {
        int waiting;
        int next;
    };
    std::vector<Link> links;
    std::vector<int> firstWaiting;
};

// Draws on the picture and, while city names are placed, keeps the score's shadow in step.
class TextSurface {
public:
    TextSurface(Picture& pic, bool scored, PixelBoxes* inked) : pic(pic), inked(inked) {
        // The painter first: it has the picture's pixels to itself before the shadow reads them.
        pic.BeginTextRun();
        if (scored) shadow = std::make_unique<ScoreShadow>(pic);
    }
    ~TextSurface() {
        Finish();
        pic.EndTextRun();
    }
    TextSurface(const TextSurface&) = delete;
    TextSurface& operator=(const TextSurface&) = delete;

    void SetForeColor(Color c) {
        pic.SetForeColor(c);
        if (shadow) shadow->SetForeColor(c);
    }
    void SetTextFont(const QString& family) {
        pic.SetTextFont(family);
        font = family;
    }
    void SetTextSize(double pixels) {
        pic.SetTextSize(pixels);
        size = pixels;
    }

    // height is the text's TextHeight; a city name's shadow may wait until the score reads near.
    void DrawText(MeasuredLine& line, double x, double baselineY, double height, bool isName) {
        NoteInk(line.shaped, x, baselineY);
        if (!shadow) {
            pic.DrawShapedText(line.shaped, x, baselineY);
            return;
        }
        // Generous bounds: a glyph may reach beyond its advance and its line.
        const double h = height;
        const Box bounds{x - h, baselineY - 2 * h, x + line.width + h, baselineY + h};
        shadow->DrawText(line, font, size, x, baselineY, bounds, isName);
    }

    // The crosses are short lines near the picture; the bound only keeps damaged values in range.
    void DrawLine(qint64 x1, qint64 y1, qint64 x2, qint64 y2) {
        auto bound = [](qint64 v) { return int(qBound<qint64>(-crossLimit, v, crossLimit)); };
        const int bx1 = bound(x1), by1 = bound(y1), bx2 = bound(x2), by2 = bound(y2);
        if (inked)
            inked->Add(
                {std::min(bx1, bx2), std::min(by1, by2), std::max(bx1, bx2), std::max(by1, by2)});
        if (shadow)
            shadow->DrawLine(bx1, by1, bx2, by2, true);
        else
            pic.DrawLine(bx1, by1, bx2, by2);
    }

    double TextWidth(const QString& text) const { return pic.TextWidth(text); }
    double TextHeight() const { return pic.TextHeight(); }
    ShapedText ShapeText(const QString& text) const { return pic.ShapeText(text); }

    ScoreSource Source() { return shadow ? shadow->Source() : PictureSource(pic); }
    // Called before the score reads the samples.
    void Reading(const ScoreSamples& samples) {
        if (shadow) shadow->Reading(samples);
    }

    void Finish() {
        if (shadow) shadow->Finish();
        shadow.reset();
    }

private:
    // Text drawn as text has no ink box, and the whole picture stands for it; empty text draws
    // nothing.
    void NoteInk(const ShapedText& shaped, double x, double baselineY) {
        if (!inked || shaped.Empty()) return;
        const std::optional<QRectF> ink = shaped.InkBounds();
        if (!ink) return inked->AddAll();
        inked->AddCovering(x + ink->left(), baselineY + ink->top(), x + ink->right(),
                           baselineY + ink->bottom());
    }

    Picture& pic;
    PixelBoxes* inked;
    std::unique_ptr<ScoreShadow> shadow;
    // Text is drawn only after this call has set both the font and the size.
    QString font;
    double size = 0.0;
};

// Names and labels as text with their widths and glyphs, and the line height, for each text size,
// kept from call to call: shaping a text costs more than drawing its glyphs. Each is measured
// while the surface has that size. The map's pictures carry the engine's own text settings, the
// family and the size, and no other.
class TextMeasures {
    struct Bucket;

public:
    // The names of one size, measured while the surface has that size.
    class Names {
    public:
        // The name of the city at index: looked up by the city's index while its name is the very
        // text measured for it (the same bytes, which a copy shares until either changes).
        MeasuredLine& Of(qint64 index, const QByteArray& utf8) {
            if (index < 0 || index >= maxIndexed) return Find(utf8);
            std::vector<Indexed>& indexed = bucket.byCity;
            if (qsizetype(indexed.size()) <= index) indexed.resize(std::size_t(index) + 1);
            Indexed& entry = indexed[std::size_t(index)];
            if (entry.line && SameText(entry.name, utf8)) return *entry.line;
            MeasuredLine& line = Find(utf8);
            entry = {utf8, &line};
            return line;
        }

    private:
        friend class TextMeasures;
        Names(TextMeasures& measures, const TextSurface& surface, Bucket& bucket)
            : measures(measures), surface(surface), bucket(bucket) {}

        MeasuredLine& Find(const QByteArray& utf8) {
            auto it = bucket.names.find(utf8);
            if (it == bucket.names.end()) {
                ++measures.entries;
                it = bucket.names.emplace(utf8, Measure(surface, utf8)).first;
            }
            return it->second;
        }

        static constexpr qint64 maxIndexed = 1 << 20;
        TextMeasures& measures;
        const TextSurface& surface;
        Bucket& bucket;
    };

    Names NamesOf(const TextSurface& surface, double size) { return {*this, surface, At(size)}; }

    // The lines of a place's label.
    std::vector<MeasuredLine>& Label(const TextSurface& surface, double size,
                                     const QByteArray& name) {
        auto& labels = At(size).labels;
        auto it = labels.find(name);
        if (it == labels.end()) {
            std::vector<MeasuredLine> lines;
            for (const QByteArray& line : MapLabelLines(name))
                lines.push_back(Measure(surface, line));
            ++entries;
            it = labels.emplace(name, std::move(lines)).first;
        }
        return it->second;
    }

    // Called before a layer is drawn, never while one holds what the others return: a bound on
    // the memory, whatever the atlas holds.
    void Trim() {
        if (entries <= maxEntries) return;
        bySize.clear();
        entries = 0;
    }

    double Height(const TextSurface& surface, double size) {
        Bucket& bucket = At(size);
        if (bucket.height < 0) bucket.height = surface.TextHeight();
        return bucket.height;
    }

private:
    struct Hash {
        std::size_t operator()(const QByteArray& key) const { return qHash(key); }
    };
    // Node maps: a waiting shadow holds on to a name while later names are added.
    struct Indexed {
        QByteArray name;
        MeasuredLine* line = nullptr;
    };
    struct Bucket {
        std::unordered_map<QByteArray, MeasuredLine, Hash> names;
        std::vector<Indexed> byCity;
        std::unordered_map<QByteArray, std::vector<MeasuredLine>, Hash> labels;
        double height = -1.0;
    };
    static constexpr int maxEntries = 100000;

    Bucket& At(double size) { return bySize[size]; }

    static MeasuredLine Measure(const TextSurface& surface, const QByteArray& utf8) {
        MeasuredLine line;
        line.text = QString::fromUtf8(utf8);
        line.width = surface.TextWidth(line.text);
        line.shaped = surface.ShapeText(line.text);
        return line;
    }

    std::map<double, Bucket> bySize;
    int entries = 0;
};

TextMeasures measures;

double LabelSize(const placetype& place) {
    const double wanted = 18.0 * view.scale * double(place.fontsize);
    return wanted >= maxLabelSize ? maxLabelSize : std::round(wanted);
}

void DrawPlaceLabels(TextSurface& surface, double w, double h) {
    for (qint64 i = 1; i <= atlas.places.upperBound; ++i) {
        const placetype* place = RecordAt(atlas.places, i);
        if (!place) break;
        if (!place->active) continue;
        const double size = LabelSize(*place);
        if (!(size > minLabelSize)) continue;
        surface.SetTextSize(size);

        const double sx = MapToScreenRotX(place->xlab, place->ylab);
        const double sy = MapToScreenRotY(place->xlab, place->ylab);
        std::vector<MeasuredLine>& lines = measures.Label(surface, size, place->name);
        const double height = measures.Height(surface, size);
        const double lh = std::trunc(height);
        // The middle of the lines lies on the anchor.
        double y = sy - (double(qsizetype(lines.size()) - 1) * lh) / 2;
        for (MeasuredLine& line : lines) {
            const double half = line.width / 2;
            const double x = sx - half;
            if (x < w && sx + half > 0 && y < h && y + lh > 0 && !line.text.isEmpty())
                surface.DrawText(line, x, y, height, false);
            y += lh;
        }
    }
}

// How busy the picture is at the samples of a name; the count stops once it reaches enough.
int ClutterScore(const ScoreSource& source, const ScoreSamples& samples, int enough) {
    const Color border = atlasValues.borderColor;
    const Color dark = atlasValues.labelDark;
    int score = 0;
    Color previous = scoreStartColor;
    auto count = [&](Color c) {
        score += int(c != previous) + int(c == border) + int(c == dark);
        previous = c;
    };
    for (const qint64 py : samples.rows) {
        if (py < 0 || py >= source.height) {
            // Outside the picture the score reads black, which counts like a border.
            for (std::size_t i = 0; i < samples.columns.size(); ++i)
                count(0);
        } else {
            const QRgb* picRow = source.picBits + py * source.picStride;
            const QRgb* shadowRow =
                source.shadowBits ? source.shadowBits + py * source.shadowStride : nullptr;
            const std::uint8_t* readableRow =
                shadowRow ? source.readable + py / tileHeight * source.columns : nullptr;
            for (const qint64 px : samples.columns) {
                Color c = 0;
                if (px >= 0 && px < source.width) {
                    const QRgb drawn =
                        readableRow && readableRow[px / tileWidth] ? shadowRow[px] : 0;
                    c = ((drawn >> 24) != 0 ? drawn : picRow[px]) & colorMask;
                }
                count(c);
            }
        }
        if (score >= enough) break;
    }
    return score;
}

// reading(samples) is called before the score reads the pixels sampled.
template <typename Reading>
NameOffset ChooseNameOffset(const ScoreSource& source, Reading reading, double sx, double sy,
                            double w, double h) {
    const std::array<NameOffset, 4> candidates{{
        {std::trunc(h / 3), std::trunc(h / 3)},         // right of the cross
        {std::trunc(-w / 2), std::trunc(h)},            // below, centred
        {std::trunc(-(w + h / 3)), std::trunc(h / 3)},  // left of the cross
        {std::trunc(-w / 2), std::trunc(-h / 3)},       // above, centred
    }};
    static ScoreSamples samples;
    // A count that reaches the best so far cannot win: ties go to the earlier position.
    auto score = [&](const NameOffset& at, int enough) {
        samples.Take(sx + at.dx, sy + at.dy, w, h);
        reading(samples);
        return ClutterScore(source, samples, enough);
    };
    const int first = score(candidates[0], std::numeric_limits<int>::max());
    if (first == emptyScore) return candidates[0];
    std::size_t choice = 0;
    int best = worstScore;
    for (std::size_t c = 0; c < candidates.size(); ++c) {
        const int s = c == 0 ? first : score(candidates[c], best);
        if (s < best) {
            best = s;
            choice = c;
        }
    }
    return candidates[choice];
}

void DrawCities(TextSurface& surface, double w, double h) {
    surface.SetForeColor(atlasValues.labelDark);
    const double arm = std::round(6 * view.scale);
    const double nameSize = std::min(std::trunc(60 * view.scale), maxCityNameSize);
    surface.SetTextSize(nameSize);
    const double lineHeight = measures.Height(surface, nameSize);
    const double nameHeight = std::trunc(lineHeight);
    TextMeasures::Names names = measures.NamesOf(surface, nameSize);
    const ScoreSource source = surface.Source();
    // The date in tenths, rounded: a step that adds 0.1 can land just below the new date code.
    const double today = std::round(10 * view.curDate);
    for (qint64 i = 1; i <= atlas.cities.upperBound && view.scale >= minCityScale; ++i) {
        const citiestype* city = RecordAt(atlas.cities, i);
        if (!city) break;
        if (!(double(city->date1) <= today && today <= double(city->date2))) continue;
        const double sx = MapToScreenRotX(city->x, city->y);
        const double sy = MapToScreenRotY(city->x, city->y);
        if (!(-200 < sx && sx < w + 200 && -50 < sy && sy < h + 50)) continue;
        surface.DrawLine(TruncatePixel(sx - arm), TruncatePixel(sy), TruncatePixel(sx + arm),
                         TruncatePixel(sy));
        surface.DrawLine(TruncatePixel(sx), TruncatePixel(sy - arm), TruncatePixel(sx),
                         TruncatePixel(sy + arm));
        if (!display.showCityNames) continue;
        MeasuredLine& name = names.Of(i, city->name);
        const NameOffset at = ChooseNameOffset(
            source, [&](const ScoreSamples& s) { surface.Reading(s); }, sx, sy,
            std::trunc(name.width), nameHeight);
        surface.DrawText(name, sx + at.dx, sy + at.dy, lineHeight, true);
    }
}

}  // namespace

bool MapLabelDrawn(const placetype& place) {
    return display.showCountryNames && LabelSize(place) > minLabelSize;
}

bool CitiesDrawn() {
    return display.showCities && view.scale >= minCityScale;
}

NameOffset CityNameOffset(const Picture& pic, double sx, double sy, double w, double h) {
    return ChooseNameOffset(
        PictureSource(pic), [](const ScoreSamples&) {}, sx, sy, w, h);
}

QList<QByteArray> MapLabelLines(const QByteArray& name) {
    QByteArray text = ShownNameText(name);
    if (text.startsWith(':')) text.remove(0, 1);
    return text.split(']');
}

void DrawMapText(Picture& pic, bool usePicSize, PixelBoxes* inked) {
    if (!display.showCountryNames && !display.showCities) return;
    const double w = usePicSize ? pic.Width() : engine.mapWidth;
    const double h = usePicSize ? pic.Height() : engine.mapHeight;
    const bool placesNames = CitiesDrawn() && display.showCityNames && RecordAt(atlas.cities, 1);
    measures.Trim();
    TextSurface surface(pic, placesNames, inked);
    surface.SetForeColor(atlasValues.labelColor);
    surface.SetTextFont(QStringLiteral("Times"));
    if (display.showCountryNames) DrawPlaceLabels(surface, w, h);
    if (display.showCities) DrawCities(surface, w, h);
    surface.Finish();
}
