/*
 * Writes the compiled atlas content as the text files the program reads, then checks those files
 * back. MakeAtlasFiles turns AtlasContent into a map from file name to CRLF text: the palette,
 * per-index lines, coast features inside the frame, four-line border records, water seeds,
 * two-line area records, place-name schedules and one places file per language. ValidateAtlasFiles
 * parses that same map again and appends a problem for each record that is cut short, out of
 * range, out of date order, or over four fifths of a program capacity. Every file it reads is
 * looked up with at(), so all of them must be in the map.
 */
#include "atlasfiles.h"

#include <QList>

#include <algorithm>
#include <cmath>
#include <set>

namespace {

// Black, red and every colour role of the map, which no polity may share.
constexpr unsigned reservedColours[] = {0x000000, 0xFF0000, 0xFFFFFF, 0x3070A0, 0xBBBBC0,
                                        0x5C80BA, 0xD4D4D6, 0x204080, 0x5C5C5D, 0x2050A0};

// The order is the index into each place's text array: languages[l]/places.mit is written from
// text[l].
constexpr int languageCount = 3;
constexpr const char* languages[languageCount] = {"en", "de", "el"};

// The generated files keep a fifth of every capacity of the program free.
constexpr double capacityShare = 0.8;

// Every line ends in CRLF; Lines strips the CR again when reading.
void Line(QByteArray& text, const QByteArray& line) {
    text += line;
    text += "\r\n";
}

QByteArray Num(qint64 n) {
    return QByteArray::number(n);
}

// Points are written as "x,y" and separated by single spaces; reserving 12 bytes per point only
// sizes the buffer ahead.
QByteArray Path(const std::vector<IntPoint>& path) {
    QByteArray text;
    text.reserve(qsizetype(path.size()) * 12);
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (i) text += ' ';
        text += Num(path[i].x) + ',' + Num(path[i].y);
    }
    return text;
}

// Reads path.front(), so the path must not be empty. For the points (3,5) and (1,9) it writes "1 5
// 3 9": x1 y1 x2 y2.
QByteArray Box(const std::vector<IntPoint>& path) {
    int x1 = path.front().x, y1 = path.front().y, x2 = x1, y2 = y1;
    for (IntPoint p : path) {
        x1 = std::min(x1, p.x), y1 = std::min(y1, p.y), x2 = std::max(x2, p.x),
        y2 = std::max(y2, p.y);
    }
    return Num(x1) + ' ' + Num(y1) + ' ' + Num(x2) + ' ' + Num(y2);
}

// "a\r\nb\r\n" gives ["a","b"]: the last CRLF leaves one empty piece, which is dropped, but
// earlier empty lines are kept.
QList<QByteArray> Lines(const QByteArray& text) {
    QList<QByteArray> lines = text.split('\n');
    for (QByteArray& l : lines) {
        if (l.endsWith('\r')) l.chop(1);
    }
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
    return lines;
}

// Returns the whole line when c is absent.
QByteArray After(const QByteArray& line, char c) {
    const qsizetype at = line.indexOf(c);
    return at < 0 ? line : line.mid(at + 1);
}

// The part before c is read as a number; text that is not a number reads as 0.
int Before(const QByteArray& line, char c) {
    return line.left(line.indexOf(c)).toInt();
}

// Entries "kind code" or "code,value" of a history in date order within the program's slots.
void CheckDates(const QByteArray& history, bool kindFirst, const QString& where,
                QStringList& problems) {
    // An empty history has no entries to check.
    if (history.isEmpty()) return;
    int last = 0;
    for (const QByteArray& entry : history.split(' ')) {
        bool ok = false;
        // With kindFirst, the first byte is a kind letter, so "i10850" reads 10850; otherwise the
        // code comes before the comma, as in "10850,7".
        const int code =
            kindFirst ? entry.mid(1).toInt(&ok) : entry.left(entry.indexOf(',')).toInt(&ok);
        // Codes must lie in 10000..60000 and must not decrease; equal codes pass. Only the first
        // bad entry is reported, so each history yields at most one problem.
        if (!ok || code < 10000 || code > 60000 || code < last) {
            problems += where + QStringLiteral(": entry \"%1\" out of order or range")
                                    .arg(QString::fromUtf8(entry));
            return;
        }
        last = code;
    }
}

void CheckCount(const char* what, qsizetype count, qsizetype limit, QStringList& problems) {
    // The limit is scaled by capacityShare: for a limit of 20000, more than 16000 is reported.
    if (count > qsizetype(limit * capacityShare)) {
        problems +=
            QStringLiteral("%1: %2 of at most %3").arg(QLatin1String(what)).arg(count).arg(limit);
    }
}

void CheckBorders(const QByteArray& text, QStringList& problems) {
    const QList<QByteArray> lines = Lines(text);
    // A short tail is reported once; the loop below reads only complete four-line records:
    // "id:polityA polityB", the box, the path, the events.
    if (lines.size() % 4) problems += QStringLiteral("bdr2.txt: a record is cut short");
    for (qsizetype r = 0; r + 3 < lines.size(); r += 4) {
        const int id = Before(lines[r], ':');
        const QString where = QStringLiteral("border %1").arg(id);
        const QList<QByteArray> box = lines[r + 1].split(' ');
        if (box.size() != 4) {
            problems += where + QStringLiteral(": box is not four numbers");
            continue;
        }
        // The box is inclusive. Only the first point outside it is reported.
        for (const QByteArray& point : lines[r + 2].split(' ')) {
            const int x = Before(point, ','), y = After(point, ',').toInt();
            if (x < box[0].toInt() || x > box[2].toInt() || y < box[1].toInt() ||
                y > box[3].toInt()) {
                problems +=
                    where +
                    QStringLiteral(": point %1 outside its box").arg(QString::fromUtf8(point));
                break;
            }
        }
        CheckDates(lines[r + 3], true, where, problems);
        // Each event letter steps a level (i +1, o -1, s +2, k -2, u +1, d -1), and the level must
        // stay within 0..2. "i u d o" walks 1,2,1,0 and passes; "s i" reaches 3. An unknown letter
        // adds 100 and always fails, as does an empty events line, which splits into one empty
        // entry.
        int level = 0;
        static constexpr std::pair<char, int> steps[] = {{'i', 1},  {'o', -1}, {'s', 2},
                                                         {'k', -2}, {'u', 1},  {'d', -1}};
        for (const QByteArray& e : lines[r + 3].split(' ')) {
            const auto* s = std::find_if(std::begin(steps), std::end(steps),
                                         [&](auto p) { return !e.isEmpty() && p.first == e[0]; });
            level += s == std::end(steps) ? 100 : s->second;
            if (level < 0 || level > 2) {
                problems += where + QStringLiteral(": level leaves 0..2");
                break;
            }
        }
    }
    // Each record has four lines, so the record count is lines / 4.
    CheckCount("borders present at once", lines.size() / 4, 20000, problems);
}

// Records are two lines: "id:x,y,s x,y,s …" for the seeds, then the history as "code,polity"
// entries.
void CheckAreas(const QByteArray& text, QStringList& problems) {
    const QList<QByteArray> lines = Lines(text);
    if (lines.size() % 2) problems += QStringLiteral("pt1.txt: a record is cut short");
    for (qsizetype r = 0; r + 1 < lines.size(); r += 2) {
        const QString where = QStringLiteral("area %1").arg(Before(lines[r], ':'));
        const QByteArray seeds = After(lines[r], ':');
        // A double space means an empty seed between two others.
        if (seeds.isEmpty() || seeds.contains("  "))
            problems += where + QStringLiteral(": no seeds");
        for (const QByteArray& seed : seeds.split(' ')) {
            if (seed.count(',') != 2) problems += where + QStringLiteral(": a seed is not x,y,s");
        }
        CheckDates(lines[r + 1], false, where, problems);
        // The first entry must name a polity: "10850,0" starts with polity 0 and is reported.
        if (lines[r + 1].isEmpty() || After(lines[r + 1].split(' ').front(), ',') == "0") {
            problems += where + QStringLiteral(": starts absent");
        }
    }
    CheckCount("areas present at once", lines.size() / 2, 20000, problems);
}

void CheckPalette(const QByteArray& text, QStringList& problems) {
    std::set<unsigned> seen;
    const QList<QByteArray> lines = Lines(text);
    // The message gives 256 while the comparison uses paletteSize.
    if (lines.size() != paletteSize) problems += QStringLiteral("clrs.txt: not 256 colours");
    for (const QByteArray& line : lines) {
        const QList<QByteArray> rgb = After(line, ':').split(',');
        // Packs r,g,b as 0xRRGGBB. A line without three parts counts as 0, which is black and
        // therefore reserved, so it is reported.
        const unsigned c =
            rgb.size() == 3 ? unsigned(rgb[0].toInt() << 16 | rgb[1].toInt() << 8 | rgb[2].toInt())
                            : 0;
        if (std::find(std::begin(reservedColours), std::end(reservedColours), c) !=
            std::end(reservedColours)) {
            problems +=
                QStringLiteral("clrs.txt: reserved colour in \"%1\"").arg(QString::fromUtf8(line));
        }
        // A colour already in the set is reported once for each repeat.
        if (!seen.insert(c).second) {
            problems +=
                QStringLiteral("clrs.txt: colour repeated in \"%1\"").arg(QString::fromUtf8(line));
        }
    }
}

void CheckFeatures(const QByteArray& text, QStringList& problems) {
    const QList<QByteArray> lines = Lines(text);
    // Records are three lines: "Name,type", the point count, then the path.
    if (lines.size() % 3) problems += QStringLiteral("geo2.txt: a record is cut short");
    for (qsizetype r = 0; r + 2 < lines.size(); r += 3) {
        const QList<QByteArray> points = lines[r + 2].split(' ');
        const QByteArray head = After(lines[r], ',');
        const char type = head.isEmpty() ? '?' : head[0];
        if (points.size() < 2)
            problems += QStringLiteral("geo2.txt: feature %1 has no line").arg(r / 3 + 1);
        // Islands and lakes must close, meaning their first and last point text are equal.
        if ((type == 'I' || type == 'L') && points.front() != points.back()) {
            problems += QStringLiteral("geo2.txt: feature %1 is not closed").arg(r / 3 + 1);
        }
    }
    CheckCount("geographic features", lines.size() / 3, 5000, problems);
}

void CheckWater(const QByteArray& text, QStringList& problems) {
    const QList<QByteArray> lines = Lines(text);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Line i must be numbered i+1 and carry x,y,s. Reporting stops at the first line out of
        // step.
        if (Before(lines[i], ':') != i + 1 || After(lines[i], ':').count(',') != 2) {
            problems += QStringLiteral("wt1.txt: line %1 is not seed %1").arg(i + 1);
            break;
        }
    }
    CheckCount("water seeds", lines.size(), 10000, problems);
}

void CheckSchedules(const std::map<QString, QByteArray>& files, QStringList& problems) {
    // Click-name entries are "code,value"; dnam1.txt and eus.txt below use a kind letter before
    // the code.
    for (const QByteArray& line : Lines(files.at(QStringLiteral("cnam1.txt")))) {
        CheckDates(After(line, ':'), false, QStringLiteral("cnam1.txt"), problems);
    }
    CheckCount("click names", Lines(files.at(QStringLiteral("cnam1.txt"))).size(), 1000, problems);
    for (const QByteArray& line : Lines(files.at(QStringLiteral("dnam1.txt")))) {
        CheckDates(After(line, ':'), true, QStringLiteral("dnam1.txt"), problems);
    }
    for (const QByteArray& line : Lines(files.at(QStringLiteral("eus.txt")))) {
        CheckDates(After(line, ':'), true, QStringLiteral("eus.txt"), problems);
    }
    for (const char* language : languages) {
        const QString name = QLatin1String(language) + QStringLiteral("/places.mit");
        // places.mit has a header line followed by three lines per place; Lines drops only the
        // final empty line, so n places give 1+3n lines.
        CheckCount("places", (Lines(files.at(name)).size() - 1) / 3, 10000, problems);
    }
}

}  // namespace

namespace {

QByteArray ColourTable(const AtlasContent& content) {
    QByteArray text;
    for (int i = 1; i <= paletteSize; ++i) {
        const unsigned c = content.palette[std::size_t(i - 1)];
        // Numbers colours from 1. 0x102030 becomes "i:16,32,48".
        Line(text, Num(i) + ':' + Num(c >> 16) + ',' + Num((c >> 8) & 0xFF) + ',' + Num(c & 0xFF));
    }
    return text;
}

// Line n of the per-index files belongs to palette index n; empty lines are left out.
QByteArray IndexLines(const std::vector<QByteArray>& entries, bool keepEmpty) {
    QByteArray text;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // With keepEmpty every index gets a line, so line n is index n; without it, empty entries
        // are left out and the numbers show the gaps.
        if (keepEmpty || !entries[i].isEmpty()) Line(text, Num(qint64(i + 1)) + ':' + entries[i]);
    }
    return text;
}

QByteArray Features(const AtlasContent& content) {
    static constexpr std::pair<char, const char*> names[] = {
        {'C', "Coast"}, {'I', "Island"}, {'L', "Lake"}};
    QByteArray text;
    const FrameBox& f = content.geometry.frame;
    // The frame is written first as a closed five-point coast "Frame,C", so it always passes the
    // closure and line checks.
    const std::vector<IntPoint> frame{
        {f.x1, f.y1}, {f.x2, f.y1}, {f.x2, f.y2}, {f.x1, f.y2}, {f.x1, f.y1}};
    Line(text, "Frame,C");
    Line(text, Num(qint64(frame.size())));
    Line(text, Path(frame));
    for (const CoastLine& c : content.geometry.coasts) {
        const auto* name = std::find_if(std::begin(names), std::end(names),
                                        [&](auto e) { return e.first == c.type; });
        // The type letter picks the name: 'I' gives "Island,I".
        Line(text, QByteArray(name->second) + ',' + c.type);
        Line(text, Num(qint64(c.path.size())));
        Line(text, Path(c.path));
    }
    return text;
}

QByteArray Borders(const AtlasContent& content) {
    QByteArray text;
    int id = 0;
    for (std::size_t i = 0; i < content.geometry.borders.size(); ++i) {
        const BorderChain& b = content.geometry.borders[i];
        // Ids count from 1 in geometry order. borderEvents is read at the same index, so it needs
        // an entry for each border.
        Line(text, Num(++id) + ':' + Num(b.polityA) + ' ' + Num(b.polityB));
        Line(text, Box(b.path));
        Line(text, Path(b.path));
        Line(text, content.borderEvents[i]);
    }
    return text;
}

QByteArray WaterSeeds(const AtlasContent& content) {
    QByteArray text;
    int number = 0;
    for (const Seed& s : content.seeds.water) {
        Line(text, Num(++number) + ':' + Num(s.x) + ',' + Num(s.y) + ',' + Num(s.size));
    }
    return text;
}

QByteArray Areas(const AtlasContent& content) {
    // Areas with a stray seed come first: where such a seed spills into a neighbour, the
    // neighbour's own seeds fill over it afterwards, as the renderer fills areas by id.
    std::vector<std::size_t> order;
    for (bool stray : {true, false}) {
        for (std::size_t p = 0; p < content.seeds.areas.size(); ++p) {
            const AreaSeeds& a = content.seeds.areas[p];
            // Areas without seeds get no record at all, so written ids do not match the indices p.
            if (!a.seeds.empty() && a.straySeed == stray) order.push_back(p);
        }
    }
    QByteArray text;
    int id = 0;
    for (std::size_t p : order) {
        const AreaSeeds& a = content.seeds.areas[p];
        QByteArray line = Num(++id) + ':';
        for (std::size_t i = 0; i < a.seeds.size(); ++i) {
            if (i) line += ' ';
            line += Num(a.seeds[i].x) + ',' + Num(a.seeds[i].y) + ',' + Num(a.seeds[i].size);
        }
        Line(text, line);
        // areaHistory is indexed by the area's position in seeds.areas, not by its written id.
        Line(text, content.areaHistory[p]);
    }
    return text;
}

QByteArray Places(const AtlasContent& content, int language) {
    QByteArray text;
    Line(text, "places");
    for (std::size_t n = 0; n < content.places.size(); ++n) {
        const PlaceRecord& p = content.places[n];
        // Place numbers are n+1; dnam1.txt uses the same numbers.
        Line(text, Num(qint64(n + 1)) + ':' + p.text[std::size_t(language)]);
        // The fields are label x y, seed x y, box x1 y1 x2 y2, font size, and the from and to
        // dates.
        Line(text, ':' + Num(p.label.x) + ' ' + Num(p.label.y) + ' ' + Num(p.seed.x) + ' ' +
                       Num(p.seed.y) + ' ' + Num(p.box.x1) + ' ' + Num(p.box.y1) + ' ' +
                       Num(p.box.x2) + ' ' + Num(p.box.y2) + ' ' + Num(p.fontsize) + ' ' +
                       Num(p.from) + ' ' + Num(p.to));
        // An empty third line closes each record, which keeps the three-line count in
        // CheckSchedules.
        Line(text, QByteArray());
    }
    return text;
}

QByteArray PlaceNames(const AtlasContent& content) {
    QByteArray text;
    for (std::size_t n = 0; n < content.places.size(); ++n) {
        // Only places with evodata get a line, and they keep their places.mit number.
        if (!content.places[n].evodata.isEmpty())
            Line(text, Num(qint64(n + 1)) + ':' + content.places[n].evodata);
    }
    return text;
}

}  // namespace

std::map<QString, QByteArray> MakeAtlasFiles(const AtlasContent& content) {
    // ValidateAtlasFiles and CheckSchedules look up these exact names.
    std::map<QString, QByteArray> files = {
        {QStringLiteral("clrs.txt"), ColourTable(content)},
        {QStringLiteral("eus.txt"), IndexLines(content.memberships, false)},
        {QStringLiteral("geo2.txt"), Features(content)},
        {QStringLiteral("bdr2.txt"), Borders(content)},
        {QStringLiteral("wt1.txt"), WaterSeeds(content)},
        {QStringLiteral("pt1.txt"), Areas(content)},
        {QStringLiteral("cnam1.txt"), IndexLines(content.clickNames, true)},
        {QStringLiteral("dnam1.txt"), PlaceNames(content)},
    };
    // The loop writes one places file per language, in the order of languages.
    for (int l = 0; l < 3; ++l) {
        files[QLatin1String(languages[l]) + QStringLiteral("/places.mit")] = Places(content, l);
    }
    return files;
}

bool ReservedColour(unsigned colour) {
    return std::find(std::begin(reservedColours), std::end(reservedColours), colour) !=
           std::end(reservedColours);
}

// Problems are listed in the order of the checks below. A missing file makes at() throw rather
// than add a problem.
QStringList ValidateAtlasFiles(const std::map<QString, QByteArray>& files) {
    QStringList problems;
    CheckPalette(files.at(QStringLiteral("clrs.txt")), problems);
    CheckFeatures(files.at(QStringLiteral("geo2.txt")), problems);
    CheckBorders(files.at(QStringLiteral("bdr2.txt")), problems);
    CheckAreas(files.at(QStringLiteral("pt1.txt")), problems);
    CheckWater(files.at(QStringLiteral("wt1.txt")), problems);
    CheckSchedules(files, problems);
    return problems;
}
