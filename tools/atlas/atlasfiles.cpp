#include "atlasfiles.h"

#include "atlasnames.h"

#include <QList>

#include <algorithm>
#include <cmath>
#include <set>

namespace {

// Soft hues that read well under black borders and stay clear of the blues of the water.
constexpr unsigned baseColours[] = {0xF0C8A0, 0xE6DE8C, 0xB8D890, 0xD8B8E0, 0xF0A8A0, 0xA8D4C0,
                                    0xE0C080, 0xE8B8C8, 0xC8CC98, 0xC0B0E0, 0xF4D8B0, 0xD0E0A8};
constexpr unsigned landColour = 0xEDE6D2;

// Black, red and every colour role of the map, which no polity may share.
constexpr unsigned reservedColours[] = {0x000000, 0xFF0000, 0xFFFFFF, 0x3070A0, 0xBBBBC0,
                                        0x5C80BA, 0xD4D4D6, 0x204080, 0x5C5C5D, 0x2050A0};

constexpr int languageCount = 3;
constexpr const char* languages[languageCount] = {"en", "de", "el"};

// The generated files keep a fifth of every capacity of the program free.
constexpr double capacityShare = 0.8;

unsigned Shift(unsigned colour, int dr, int dg, int db) {
    const auto channel = [&](int shift, int d) {
        return unsigned(std::clamp(int((colour >> shift) & 0xFF) + d, 0, 255)) << shift;
    };
    return channel(16, dr) | channel(8, dg) | channel(0, db);
}

void Line(QByteArray& text, const QByteArray& line) {
    text += line;
    text += "\r\n";
}

QByteArray Num(qint64 n) {
    return QByteArray::number(n);
}

QByteArray Path(const std::vector<IntPoint>& path) {
    QByteArray text;
    text.reserve(qsizetype(path.size()) * 12);
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (i) text += ' ';
        text += Num(path[i].x) + ',' + Num(path[i].y);
    }
    return text;
}

QByteArray Box(const std::vector<IntPoint>& path) {
    int x1 = path.front().x, y1 = path.front().y, x2 = x1, y2 = y1;
    for (IntPoint p : path) {
        x1 = std::min(x1, p.x), y1 = std::min(y1, p.y), x2 = std::max(x2, p.x),
        y2 = std::max(y2, p.y);
    }
    return Num(x1) + ' ' + Num(y1) + ' ' + Num(x2) + ' ' + Num(y2);
}

QList<QByteArray> Lines(const QByteArray& text) {
    QList<QByteArray> lines = text.split('\n');
    for (QByteArray& l : lines) {
        if (l.endsWith('\r')) l.chop(1);
    }
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
    return lines;
}

QByteArray After(const QByteArray& line, char c) {
    const qsizetype at = line.indexOf(c);
    return at < 0 ? line : line.mid(at + 1);
}

int Before(const QByteArray& line, char c) {
    return line.left(line.indexOf(c)).toInt();
}

// Entries "kind code" or "code,value" of a history in date order within the program's slots.
void CheckDates(const QByteArray& history, bool kindFirst, const QString& where,
                QStringList& problems) {
    if (history.isEmpty()) return;
    int last = 0;
    for (const QByteArray& entry : history.split(' ')) {
        bool ok = false;
        const int code =
            kindFirst ? entry.mid(1).toInt(&ok) : entry.left(entry.indexOf(',')).toInt(&ok);
        if (!ok || code < 10000 || code > 60000 || code < last) {
            problems += where + QStringLiteral(": entry \"%1\" out of order or range")
                                    .arg(QString::fromUtf8(entry));
            return;
        }
        last = code;
    }
}

void CheckCount(const char* what, qsizetype count, qsizetype limit, QStringList& problems) {
    if (count > qsizetype(limit * capacityShare)) {
        problems +=
            QStringLiteral("%1: %2 of at most %3").arg(QLatin1String(what)).arg(count).arg(limit);
    }
}

void CheckBorders(const QByteArray& text, QStringList& problems) {
    const QList<QByteArray> lines = Lines(text);
    if (lines.size() % 4) problems += QStringLiteral("bdr2.txt: a record is cut short");
    for (qsizetype r = 0; r + 3 < lines.size(); r += 4) {
        const int id = Before(lines[r], ':');
        const QString where = QStringLiteral("border %1").arg(id);
        const QList<QByteArray> box = lines[r + 1].split(' ');
        if (box.size() != 4) {
            problems += where + QStringLiteral(": box is not four numbers");
            continue;
        }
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
    CheckCount("borders present at once", lines.size() / 4, 20000, problems);
}

void CheckAreas(const QByteArray& text, QStringList& problems) {
    const QList<QByteArray> lines = Lines(text);
    if (lines.size() % 2) problems += QStringLiteral("pt1.txt: a record is cut short");
    for (qsizetype r = 0; r + 1 < lines.size(); r += 2) {
        const QString where = QStringLiteral("area %1").arg(Before(lines[r], ':'));
        const QByteArray seeds = After(lines[r], ':');
        if (seeds.isEmpty() || seeds.contains("  "))
            problems += where + QStringLiteral(": no seeds");
        for (const QByteArray& seed : seeds.split(' ')) {
            if (seed.count(',') != 2) problems += where + QStringLiteral(": a seed is not x,y,s");
        }
        CheckDates(lines[r + 1], false, where, problems);
        if (lines[r + 1].isEmpty() || After(lines[r + 1].split(' ').front(), ',') == "0") {
            problems += where + QStringLiteral(": starts absent");
        }
    }
    CheckCount("areas present at once", lines.size() / 2, 20000, problems);
}

void CheckPalette(const QByteArray& text, QStringList& problems) {
    std::set<unsigned> seen;
    const QList<QByteArray> lines = Lines(text);
    if (lines.size() != paletteSize) problems += QStringLiteral("clrs.txt: not 256 colours");
    for (const QByteArray& line : lines) {
        const QList<QByteArray> rgb = After(line, ':').split(',');
        const unsigned c =
            rgb.size() == 3 ? unsigned(rgb[0].toInt() << 16 | rgb[1].toInt() << 8 | rgb[2].toInt())
                            : 0;
        if (std::find(std::begin(reservedColours), std::end(reservedColours), c) !=
            std::end(reservedColours)) {
            problems +=
                QStringLiteral("clrs.txt: reserved colour in \"%1\"").arg(QString::fromUtf8(line));
        }
        if (!seen.insert(c).second) {
            problems +=
                QStringLiteral("clrs.txt: colour repeated in \"%1\"").arg(QString::fromUtf8(line));
        }
    }
}

void CheckFeatures(const QByteArray& text, QStringList& problems) {
    const QList<QByteArray> lines = Lines(text);
    if (lines.size() % 3) problems += QStringLiteral("geo2.txt: a record is cut short");
    for (qsizetype r = 0; r + 2 < lines.size(); r += 3) {
        const QList<QByteArray> points = lines[r + 2].split(' ');
        const QByteArray head = After(lines[r], ',');
        const char type = head.isEmpty() ? '?' : head[0];
        if (points.size() < 2)
            problems += QStringLiteral("geo2.txt: feature %1 has no line").arg(r / 3 + 1);
        if ((type == 'I' || type == 'L') && points.front() != points.back()) {
            problems += QStringLiteral("geo2.txt: feature %1 is not closed").arg(r / 3 + 1);
        }
    }
    CheckCount("geographic features", lines.size() / 3, 5000, problems);
}

void CheckWater(const QByteArray& text, QStringList& problems) {
    const QList<QByteArray> lines = Lines(text);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (Before(lines[i], ':') != i + 1 || After(lines[i], ':').count(',') != 2) {
            problems += QStringLiteral("wt1.txt: line %1 is not seed %1").arg(i + 1);
            break;
        }
    }
    CheckCount("water seeds", lines.size(), 10000, problems);
}

void CheckSchedules(const std::map<QString, QByteArray>& files, QStringList& problems) {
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
        CheckCount("places", (Lines(files.at(name)).size() - 1) / 3, 10000, problems);
    }
}

}  // namespace

void AssignPalette(AtlasContent& content) {
    const std::size_t n = content.polities.size();
    std::vector<std::set<int>> neighbours(n);
    for (const BorderChain& b : content.geometry.borders) {
        neighbours[std::size_t(b.polityA)].insert(b.polityB);
        neighbours[std::size_t(b.polityB)].insert(b.polityA);
    }
    content.paletteIndex.assign(n, 0);
    int next = 1;
    for (std::size_t p = 0; p < n; ++p) {
        if (next == landPaletteIndex) ++next;
        content.paletteIndex[p] = next++;
    }
    // Greedy colouring, the most connected first, so that no two neighbours share a hue.
    std::vector<std::size_t> order(n);
    for (std::size_t i = 0; i < n; ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return neighbours[a].size() > neighbours[b].size();
    });
    constexpr int hueCount = int(std::size(baseColours));
    std::vector<int> hue(n, -1);
    std::vector<int> uses(hueCount, 0);
    for (std::size_t p : order) {
        int best = -1;
        for (int h = 0; h < hueCount; ++h) {
            const bool taken = std::any_of(neighbours[p].begin(), neighbours[p].end(),
                                           [&](int q) { return hue[std::size_t(q)] == h; });
            if (!taken && (best < 0 || uses[std::size_t(h)] < uses[std::size_t(best)])) best = h;
        }
        hue[p] = best < 0 ? int(p % hueCount) : best;
        ++uses[std::size_t(hue[p])];
    }
    std::set<unsigned> used(std::begin(reservedColours), std::end(reservedColours));
    const auto unique = [&](unsigned colour, int salt) {
        // Small steps around the wanted colour until it is one no other entry has.
        for (int k = 0;; ++k) {
            const int d = (k + salt) % 7 - 3;
            const unsigned c = Shift(colour, d * (k / 7 + 1), -d * ((k / 3) % 3), (k % 5) - 2);
            if (used.insert(c).second) return c;
        }
    };
    content.palette.assign(paletteSize, 0);
    content.palette[landPaletteIndex - 1] = unique(landColour, 0);
    for (std::size_t p = 0; p < n; ++p) {
        const int index = content.paletteIndex[p];
        content.palette[std::size_t(index - 1)] = unique(baseColours[hue[p]], int(p));
    }
    for (int i = 1; i <= paletteSize; ++i) {
        unsigned& c = content.palette[std::size_t(i - 1)];
        if (!c) c = unique(Shift(0xD8D0C0, i % 16 - 8, (i / 16) % 16 - 8, 0), i);
    }
}

namespace {

QByteArray ColourTable(const AtlasContent& content) {
    QByteArray text;
    for (int i = 1; i <= paletteSize; ++i) {
        const unsigned c = content.palette[std::size_t(i - 1)];
        Line(text, Num(i) + ':' + Num(c >> 16) + ',' + Num((c >> 8) & 0xFF) + ',' + Num(c & 0xFF));
    }
    return text;
}

QByteArray Memberships(const AtlasContent& content) {
    QByteArray text;
    for (std::size_t p = 0; p < content.polities.size(); ++p) {
        if (const int start = MembershipStart(content.polities[p].name)) {
            Line(text, Num(content.paletteIndex[p]) + ":i" + Num(start));
        }
    }
    return text;
}

QByteArray Features(const AtlasContent& content) {
    static constexpr std::pair<char, const char*> names[] = {
        {'C', "Coast"}, {'I', "Island"}, {'L', "Lake"}};
    QByteArray text;
    const FrameBox& f = content.geometry.frame;
    const std::vector<IntPoint> frame{
        {f.x1, f.y1}, {f.x2, f.y1}, {f.x2, f.y2}, {f.x1, f.y2}, {f.x1, f.y1}};
    Line(text, "Frame,C");
    Line(text, Num(qint64(frame.size())));
    Line(text, Path(frame));
    for (const CoastLine& c : content.geometry.coasts) {
        const auto* name = std::find_if(std::begin(names), std::end(names),
                                        [&](auto e) { return e.first == c.type; });
        Line(text, QByteArray(name->second) + ',' + c.type);
        Line(text, Num(qint64(c.path.size())));
        Line(text, Path(c.path));
    }
    return text;
}

QByteArray Borders(const AtlasContent& content) {
    QByteArray text;
    int id = 0;
    for (const BorderChain& b : content.geometry.borders) {
        const Polity& a = content.polities[std::size_t(b.polityA)];
        const Polity& z = content.polities[std::size_t(b.polityB)];
        // Between sovereigns the border is double.
        const char kind = a.sovereignCode != z.sovereignCode ? 's' : 'i';
        Line(text, Num(++id) + ':' + a.code + ' ' + z.code);
        Line(text, Box(b.path));
        Line(text, Path(b.path));
        Line(text, kind + Num(presentFrom));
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
        for (std::size_t p = 0; p < content.polities.size(); ++p) {
            const AreaSeeds& a = content.seeds.areas[p];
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
        Line(text, Num(presentFrom) + ',' + Num(content.paletteIndex[p]));
    }
    return text;
}

// One place per polity that has a label point, numbered in polity order; 0 for none.
std::vector<int> PlaceNumbers(const AtlasContent& content) {
    std::vector<int> placeOf(content.polities.size(), 0);
    int places = 0;
    for (std::size_t p = 0; p < content.polities.size(); ++p) {
        if (content.seeds.areas[p].labelDepth >= 0) placeOf[p] = ++places;
    }
    return placeOf;
}

QByteArray Places(const AtlasContent& content, const std::vector<int>& placeOf,
                  const QByteArray& language) {
    QByteArray text;
    Line(text, "places");
    for (std::size_t p = 0; p < content.polities.size(); ++p) {
        if (!placeOf[p]) continue;
        const AreaSeeds& a = content.seeds.areas[p];
        // Grows with the country, so that a label shows (at 18 x scale x size above 8 pixels)
        // once the country is some 90 pixels across.
        const int fontsize =
            std::clamp(int(std::lround(std::sqrt(std::max(a.landArea, 0.0)) / 200)), 1, 99);
        Line(text, Num(placeOf[p]) + ':' + PolityLabel(content.polities[p].name, language));
        Line(text, ':' + Num(a.label.x) + ' ' + Num(a.label.y) + ' ' + Num(a.label.x) + ' ' +
                       Num(a.label.y) + ' ' + Num(a.box.x1) + ' ' + Num(a.box.y1) + ' ' +
                       Num(a.box.x2) + ' ' + Num(a.box.y2) + ' ' + Num(fontsize) + ' ' +
                       Num(presentFrom) + ' ' + Num(presentTo));
        Line(text, QByteArray());
    }
    return text;
}

// Line n names the place of palette index n.
QByteArray ClickNames(const AtlasContent& content, const std::vector<int>& placeOf) {
    std::vector<int> placeOfIndex(paletteSize + 1, 0);
    for (std::size_t p = 0; p < content.polities.size(); ++p) {
        placeOfIndex[std::size_t(content.paletteIndex[p])] = placeOf[p];
    }
    QByteArray text;
    for (int i = 1; i <= paletteSize; ++i) {
        const int place = placeOfIndex[std::size_t(i)];
        Line(text, Num(i) + ':' + (place ? Num(presentFrom) + ",p" + Num(place) : QByteArray()));
    }
    return text;
}

QByteArray PlaceNames(const std::vector<int>& placeOf) {
    QByteArray text;
    for (int place : placeOf) {
        if (place) Line(text, Num(place) + ":i" + Num(presentFrom));
    }
    return text;
}

}  // namespace

std::map<QString, QByteArray> MakeAtlasFiles(const AtlasContent& content) {
    const std::vector<int> placeOf = PlaceNumbers(content);
    std::map<QString, QByteArray> files = {
        {QStringLiteral("clrs.txt"), ColourTable(content)},
        {QStringLiteral("eus.txt"), Memberships(content)},
        {QStringLiteral("geo2.txt"), Features(content)},
        {QStringLiteral("bdr2.txt"), Borders(content)},
        {QStringLiteral("wt1.txt"), WaterSeeds(content)},
        {QStringLiteral("pt1.txt"), Areas(content)},
        {QStringLiteral("cnam1.txt"), ClickNames(content, placeOf)},
        {QStringLiteral("dnam1.txt"), PlaceNames(placeOf)},
    };
    for (const char* language : languages) {
        files[QLatin1String(language) + QStringLiteral("/places.mit")] =
            Places(content, placeOf, language);
    }
    return files;
}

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
