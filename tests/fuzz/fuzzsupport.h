#pragma once

#include "data/atlastables.h"
#include "data/atlasvalues.h"
#include "data/changetokens.h"
#include "data/filestore.h"
#include "data/loadatlasdata.h"
#include "data/loadtexttables.h"
#include "data/scramble.h"
#include "data/textfields.h"
#include "data/viewstate.h"
#include "pages/pagepicture.h"
#include "platform/messagebox.h"
#include "platform/picture.h"
#include "platform/randomgenerator.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QGuiApplication>
#include <QList>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string_view>
#include <vector>

// Shared by the fuzz targets: a quiet message box, a repeatable generator, the test atlas held in
// memory, and the invariants every loaded atlas must keep.

class QuietMessageBox final : public MessageBox {
public:
    void Show(const QString&) override { ++count; }
    int count = 0;
};

class FixedRandom final : public RandomGenerator {
public:
    qint64 InRange(qint64 low, qint64 high) override {
        return std::uniform_int_distribution<qint64>(low, high)(engine);
    }
    std::mt19937 engine{1};
};

// Pictures and fonts need a GUI application object, windows one for widgets; made once per
// process.
template <class Application = QGuiApplication>
void MakeApplicationOnce() {
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static Application* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new Application(argc, argv);
    }();
    (void)app;
}

// The atlas files a loader target may replace: the top-level files and the "en" text tables.
inline constexpr std::array<std::string_view, 17> fuzzedFileKeys = {
    "clrs.txt",        "eus.txt",        "geo2.txt",       "bdr2.txt",       "wt1.txt",
    "pt1.txt",         "cnam1.txt",      "dnam1.txt",      "head1.txt",      "hta1.txt",
    "en\\saecstr.mit", "en\\places.mit", "en\\people.mit", "en\\events.mit", "en\\headstr.mit",
    "en\\cities.mit",  "en\\vreg.mit"};

// The registered files of the test atlas, kept to start every input from. The store stays
// registered (its key and files); each input only puts its files back, as reading the packed
// files anew cost more than the load itself.
inline const std::vector<EmbeddedFile>& TestAtlasFiles() {
    static const std::vector<EmbeddedFile> files = [] {
        ResetFileStore();
        RegisterEmbeddedFiles();
        return fileStore.embeddedFiles;
    }();
    return files;
}

// An atlas file of the test atlas and the text that replaces it.
struct ReplacedFile {
    std::string_view key;
    QByteArray text;
};

// Between the files of an input that replaces more than one.
inline constexpr std::string_view fileSeparator = "\x1e#\x1e";

// Fills of the atlas's lists need files far larger than the inputs that mutate well: in a file's
// text, "\x1e*N\x1e" repeats the text before it (back to the previous such mark) N times, with
// every "\x1d" in it replaced by the repetition's number from 1. A file grows to `largest` bytes
// at most: 1 MB holds every list past its capacity, and a larger file takes seconds to load, which
// libFuzzer would spend on it.
inline constexpr std::string_view repeatMark = "\x1e*";

// The pieces of text between the separators, the empty ones too.
inline QList<QByteArrayView> PiecesBetween(QByteArrayView text, char separator) {
    QList<QByteArrayView> pieces;
    qsizetype from = 0;
    for (qsizetype at; (at = text.indexOf(separator, from)) >= 0; from = at + 1)
        pieces.append(text.sliced(from, at - from));
    pieces.append(text.sliced(from));
    return pieces;
}

inline QByteArray ExpandRepeats(QByteArrayView text, qsizetype largest) {
    QByteArray out;
    qsizetype from = 0;
    const QByteArrayView mark(repeatMark.data(), qsizetype(repeatMark.size()));
    while (from < text.size()) {
        const qsizetype at = text.indexOf(mark, from);
        const qsizetype close = at < 0 ? -1 : text.indexOf('\x1e', at + mark.size());
        if (close < 0) break;
        const QList<QByteArrayView> pieces = PiecesBetween(text.sliced(from, at - from), '\x1d');
        bool ok = false;
        const qint64 count = text.sliced(at + mark.size(), close - at - mark.size()).toLongLong(&ok);
        if (!ok) out += text.sliced(from, close + 1 - from);  // no count: kept as it stands
        for (qint64 n = 1; ok && n <= count && out.size() <= largest; ++n) {
            const QByteArray number = QByteArray::number(n);
            for (qsizetype i = 0; i < pieces.size(); ++i)
                out.append(i > 0 ? number : QByteArrayView()).append(pieces[i]);
        }
        from = close + 1;
    }
    out += text.sliced(from);
    out.truncate(largest);
    return out;
}

// The files an input replaces: a byte choosing the file (its value modulo the number of files)
// and the file's text, then for each further file the separator, its byte and its text.
inline std::vector<ReplacedFile> FilesOfInput(const std::uint8_t* data, std::size_t size,
                                              qsizetype largest = qsizetype(1) << 20) {
    std::vector<ReplacedFile> files;
    const QByteArrayView input(reinterpret_cast<const char*>(data), qsizetype(size));
    const QByteArrayView separator(fileSeparator.data(), qsizetype(fileSeparator.size()));
    for (qsizetype from = 0; from < input.size();) {
        qsizetype end = input.indexOf(separator, from);
        if (end < 0) end = input.size();
        const QByteArrayView part = input.sliced(from, end - from);
        if (!part.isEmpty())
            files.push_back({fuzzedFileKeys[std::uint8_t(part[0]) % fuzzedFileKeys.size()],
                             ExpandRepeats(part.sliced(1), largest)});
        from = end + separator.size();
    }
    return files;
}

// The test atlas with the files replaced by their plain texts (stored scrambled, as shipped).
inline void UseTestAtlasWith(std::vector<ReplacedFile> files) {
    fileStore.embeddedFiles = TestAtlasFiles();
    for (ReplacedFile& r : files) {
        ScrambleBytes(r.text);
        for (EmbeddedFile& f : fileStore.embeddedFiles) {
            if (f.key == QByteArrayView(r.key.data(), qsizetype(r.key.size()))) f.stored = r.text;
        }
    }
}

// Page pictures of the width asked but only as many rows as 120 KB hold (the whole page when one
// pixel wide): the sanitizer gives a picture that small from memory it reuses, where a larger one
// is mapped and filled anew for every page, and words on rows below the first hundred are measured
// and drawn alike. The layout goes on below the picture, as below any page picture.
inline std::unique_ptr<Picture> ShortPagePicture(int width, int height, Color fill) {
    constexpr int smallPixels = 30 << 10;
    return std::make_unique<Picture>(width, std::clamp(smallPixels / std::max(width, 1), 1, height),
                                     fill);
}

template <typename T>
bool IsZero(const T& value) {
    return value == T();
}
inline bool IsZero(const QByteArray& value) {
    return value.isNull();
}

// Writes only the entries that hold something: most of every table stays empty, and a write
// to each would cost more than the load.
// Not instrumented for coverage: its branches say nothing about the input.
template <typename T, qint64 N>
__attribute__((no_sanitize("coverage"))) void ClearTable(Table<T, N>& table) {
    for (T& entry : table)
        if (!IsZero(entry)) entry = T();
}

// The zero values of every atlas table, set in place: building the tables anew costs a hundred
// times more, in page faults. The box records are kept: the load sets them to zero in place.
inline void ClearAtlasTables() {
    AtlasTables& a = atlas;
    ClearTable(a.palette), ClearTable(a.paletteRGB), ClearTable(a.paletteGray);
    ClearTable(a.palettePale), ClearTable(a.euMembers), ClearTable(a.clickNames);
    ClearTable(a.timeline), ClearTable(a.borderBoxText), ClearTable(a.borderPath);
    ClearTable(a.borderEvents), ClearTable(a.pointSeeds), ClearTable(a.pointHistory);
    ClearTable(a.waterSeeds), ClearTable(a.geoHead), ClearTable(a.geoPath);
    ClearTable(a.activeBorders), ClearTable(a.borderDirty);
    ClearTable(a.activePoints), ClearTable(a.activePointValue), ClearTable(a.pointDirty);
    ClearTable(a.places), ClearTable(a.people), ClearTable(a.events);
    ClearTable(a.cities), ClearTable(a.headlines), ClearTable(a.uiText);
    ClearTable(a.regionNames), ClearTable(a.regionBoxes), ClearTable(a.yearPage);
    ClearTable(a.zoomTable), ClearTable(a.bannerFade);
}
// A table added to AtlasTables must be cleared above too.
static_assert(sizeof(AtlasTables) == 33 * sizeof(Table<int, 1>));

// What an input loaded let go of again, so that an input allocates no more than it frees: where
// it does, libFuzzer looks for leaks after it, which costs more than the input.
inline void ForgetInput() {
    ClearAtlasTables();
    fileStore.embeddedFiles = TestAtlasFiles();
    fileStore.dataText.clear();
}

// Loads in the start-up's order into cleared tables.
inline void LoadFreshAtlas(RandomGenerator& rng) {
    ClearAtlasTables();
    ResetAtlasValues();
    ResetViewState();
    atlasValues.rng = &rng;
    atlasValues.language = "en";
    atlasValues.gamma = 1.0;
    view.minDate = 1000.0;
    view.maxDate = 2003.0;
    LoadTextTables();
    LoadAtlasData();
}

[[noreturn]] inline void InvariantBroken(const char* what, qint64 where, QByteArrayView text = {}) {
    std::fprintf(stderr, "invariant broken: %s at %lld: [%.*s]\n", what,
                 static_cast<long long>(where), int(std::min<qsizetype>(text.size(), 200)),
                 text.data());
    std::abort();
}

// Every slot of the change index holds only well-formed tokens: a known two-letter code, an
// argument without blanks, one blank after each. Not instrumented for coverage, as ClearTable.
__attribute__((no_sanitize("coverage"))) inline void CheckTimelineTokens() {
    static constexpr std::array<std::string_view, 17> codes = {"bi", "bo", "bs", "bk", "bu", "bd",
                                                               "pi", "po", "pc", "ni", "no", "ei",
                                                               "eo", "cc", "zc", "hd", "ha"};
    qint64 slot = -1;
    for (const QByteArray& text : atlas.timeline) {
        ++slot;
        if (text.isEmpty()) continue;
        if (!text.endsWith(' ')) InvariantBroken("a slot not ended by a blank", slot);
        ForEachPiece(QByteArrayView(text).chopped(1), [&](QByteArrayView piece) {
            if (piece.size() < 3) InvariantBroken("a token shorter than three bytes", slot, piece);
            const std::string_view code(piece.data(), 2);
            bool known = false;
            for (std::string_view c : codes)
                known = known || c == code;
            if (!known) InvariantBroken("a token with an unknown code", slot, piece);
            return true;
        });
    }
}
