/*
 * Compiles the atlas's text sources into the program's per-language tables. ReadTextSources
 * gathers the source files by relative path. CompileTexts feeds each text file line by line to
 * SourceReader, which parses records into a TextRecords and attaches the "en:"/"de:"/"el:"
 * descriptor lines that follow to the last accepted record; pages are kept as raw bytes. Checks
 * then test references, capacities, descriptors, polity descriptions, messages and pages. Only
 * when they add no problem does WriteTables write the places, people, events, cities, headlines,
 * regions and messages of each language and the two schedules into files. BuildTexts drives this
 * from the shipped places.mit files and hands the result to LoadWithProgram.
 */
#include "atlastexts.h"

#include "atlasdatedtexts.h"
#include "atlasgeometry.h"
#include "atlasloadcheck.h"
#include "atlastextrecords.h"
#include "conicprojection.h"

#include "data/atlastables.h"
#include "data/schedules.h"
#include "data/shippedfiles.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <numbers>
#include <set>
#include <vector>

namespace {

constexpr int atlasFirstDate = 10000;  // 1000.0
constexpr int atlasLastDate = 20030;   // 2003.0
// A last date beyond the atlas's end (2100.0 at the latest) is an open end: the lists show the
// record as lasting and the map keeps a city.
constexpr int openEndCode = 21000;
// Capacity keeps 80%: an upper bound of 500 allows 400 entries.
constexpr double capacityShare = 0.8;      // a fifth of every table stays free
constexpr int headlineNumberOffset = 299;  // headline number 300 names headline entry 1
constexpr int firstNarrativePage = 150;
constexpr int lastNarrativePage = 176;
constexpr int siteFontSize = 1;  // sites have no label on the map; their names show in the lists
// About 111.19 km per degree of latitude, on a sphere of radius 6371 km.
constexpr double kmPerDegree = 6371.0 * std::numbers::pi / 180;  // the projection's sphere
// Limits per page checked by CheckPages: anchors (every "qz:" tag included) and links.
constexpr int pageAnchorCapacity = 100;
constexpr int pageLinkCapacity = 200;
// The builder's atlasFrame: its header clashes with the program's tables, which name the
// capacities here.
constexpr FrameBox mapFrame{-1800, -2100, 31000, 27000};

// The messages that the program reads, by entry number.
constexpr int usedMessages[] = {1,  2,  3,  4,  5,  6,  7,  8,  10,  11,  12,  13, 14, 15,
                                16, 17, 18, 19, 20, 21, 22, 23, 25,  26,  27,  28, 33, 34,
                                39, 40, 42, 43, 44, 45, 46, 64, 100, 101, 102, 103, 104, 105, 106, 150, 151, 152, 153};
// The message that the map click puts before a polity's name; the loader drops its first
// character ("en" replaces it by "to " altogether).
constexpr int clickWordMessage = 1;

// The tags of the page markup that may stand in a descriptor: text styles and breaks.
const std::set<QString> descriptorTags = {"b",    "/b",    "i",      "/i",  "u",    "/u",
                                          "br",   "p",     "hr",     "sup", "/sup", "big",
                                          "/big", "small", "/small", "sx",  "/sx"};

// The result is truncated, so an upper bound of 99 gives 79.
int Capacity(qint64 upperBound) {
    return int(double(upperBound) * capacityShare);
}

// Splits on '\n', drops a '\r' at the end of each line and drops one empty last line left by a
// trailing newline: "a\r\nb\r\n" gives "a" and "b".
QList<QByteArray> SplitLines(const QByteArray& text) {
    QList<QByteArray> lines = text.split('\n');
    for (QByteArray& l : lines) {
        if (l.endsWith('\r')) l.chop(1);
    }
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
    return lines;
}

// Every table written here uses UTF-8 with CRLF line endings.
void Line(QByteArray& text, const QString& line) {
    text += line.toUtf8();
    text += "\r\n";
}

// Reads the source files into Texts, each line checked on its own.
class SourceReader {
public:
    // Holds references to the caller's records and problem list, which must outlive the reader.
    SourceReader(TextRecords& texts, QStringList& problems) : texts(texts), problems(problems) {}

    // Resets the per-file state, so a descriptor line at the top of one file never attaches to the
    // last record of the file before it.
    void ReadFile(const QString& path, const QByteArray& bytes) {
        at = {path, 0};
        descriptors = nullptr;
        recordRefused = false;
        for (const QByteArray& raw : SplitLines(bytes)) {
            // The counter advances before blank and comment lines are skipped, so at.line stays
            // the true line number in the file.
            ++at.line;
            const QString line = QString::fromUtf8(raw).trimmed();
            if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
            ReadLine(path, line);
        }
    }

private:
    void Problem(const QString& what) { problems << at.Where() + QStringLiteral(": ") + what; }

    void ReadLine(const QString& path, const QString& line) {
        // A line is a descriptor line when its third character is ':' and its first two are a
        // language code. Every other line is read as a record, including "xx:" with an unknown
        // code.
        if (line.size() > 2 && line[2] == QLatin1Char(':')) {
            for (int l = 0; l < languageCount; ++l) {
                if (line.startsWith(QLatin1String(languageCodes[l]))) {
                    Descriptor(l, line.mid(3).trimmed());
                    return;
                }
            }
        }
        // Cleared before every record, so descriptor lines after a refused record, or after a
        // record type without descriptors, find no target.
        descriptors = nullptr;
        const qsizetype before = problems.size();
        ReadRecord(path, line);
        // The descriptor lines of a record refused are not reported again.
        recordRefused = problems.size() > before;
    }

    void ReadRecord(const QString& path, const QString& line) {
        // Fields are split on " | " including the blanks, so a '|' left in a field marks a
        // separator written without them.
        QStringList fields = line.split(QStringLiteral(" | "));
        for (QString& f : fields) {
            f = f.trimmed();
            if (f.contains(QLatin1Char('|'))) {
                Problem(
                    QStringLiteral("a \"|\" left over in \"%1\" (fields are separated by \" | \")")
                        .arg(f));
                return;
            }
        }
        // The first word of the first field is the keyword, and the first field keeps the rest.
        const QString keyword = fields.front().section(QLatin1Char(' '), 0, 0);
        fields.front() = fields.front().section(QLatin1Char(' '), 1).trimmed();
        // Record types are tied to their folder or file, so a "site" line in people/ is refused.
        const QString folder = path.section(QLatin1Char('/'), 0, 0);
        if (folder == QLatin1String("sites") && keyword == QLatin1String("site")) {
            ReadSite(fields);
        } else if (folder == QLatin1String("people") && keyword == QLatin1String("person")) {
            ReadDated(fields, texts.people);
        } else if (folder == QLatin1String("events") && keyword == QLatin1String("event")) {
            ReadDated(fields, texts.events);
        } else if (folder == QLatin1String("cities") && keyword == QLatin1String("city")) {
            ReadCity(fields);
        } else if (folder == QLatin1String("polities") && keyword == QLatin1String("polity")) {
            ReadPolity(fields);
        } else if (folder == QLatin1String("headlines")) {
            // Headline, message and narrative lines have no keyword. Their first word is the date
            // or number and goes back in as the first field; anything after it in that field is
            // dropped.
            fields.front() = keyword;
            ReadHeadline(fields);
        } else if (path == QLatin1String("regions.txt") &&
                   (keyword == QLatin1String("title") || keyword == QLatin1String("region"))) {
            ReadRegion(keyword == QLatin1String("title"), fields);
        } else if (path == QLatin1String("messages.txt")) {
            fields.front() = keyword;
            ReadMessage(fields);
        } else if (path.startsWith(QLatin1String("narrative"))) {
            fields.front() = keyword;
            ReadNarrative(fields);
        } else {
            Problem(QStringLiteral("\"%1\" does not begin a record of this file").arg(keyword));
        }
    }

    bool FieldCount(const QStringList& fields, qsizetype count) {
        if (fields.size() == count) return true;
        Problem(QStringLiteral("%1 fields separated by \" | \" where %2 belong")
                    .arg(fields.size())
                    .arg(count));
        return false;
    }

    // A year with one decimal, 1000.0 to 2003.0 (to 2100.0 for an open end), as a date code.
    bool Date(const QString& text, int& code, int last = atlasLastDate) {
        static const QRegularExpression form(QStringLiteral("^(\\d{4})\\.(\\d)$"));
        const QRegularExpressionMatch m = form.match(text);
        // Example: "1453.4" gives 14534. A malformed text leaves code 0, while a date out of range
        // keeps its code; either way one problem is reported.
        code = m.hasMatch() ? m.captured(1).toInt() * 10 + m.captured(2).toInt() : 0;
        if (!m.hasMatch()) {
            Problem(QStringLiteral("\"%1\" is not a year with one decimal").arg(text));
        } else if (code < atlasFirstDate || code > last) {
            Problem(
                QStringLiteral("%1 lies outside 1000.0..%2").arg(text).arg(last / 10.0, 0, 'f', 1));
        } else {
            return true;
        }
        return false;
    }

    // The first date must lie within the atlas, and only the last date may reach the open end.
    // Equal dates are allowed. Date reports its own problem, so here only a wrong order is added.
    bool DatePair(const QString& first, const QString& last, int& date1, int& date2) {
        if (!Date(first, date1) || !Date(last, date2, openEndCode)) return false;
        if (date1 <= date2) return true;
        Problem(QStringLiteral("%1 comes after %2").arg(first, last));
        return false;
    }

    bool Degrees(const QString& text, int count, std::array<double, 4>& values) {
        // Reads count numbers split on blanks. Even positions are latitudes (|x| ≤ 90) and odd
        // ones longitudes (|x| ≤ 180), so a box reads north west south east. The loop stops at the
        // first bad number.
        const QStringList parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        bool ok = parts.size() == count;
        for (int i = 0; ok && i < count; ++i) {
            values[std::size_t(i)] = parts[i].toDouble(&ok);
            const double limit = i % 2 ? 180 : 90;
            ok = ok && std::abs(values[std::size_t(i)]) <= limit;
        }
        if (!ok) Problem(QStringLiteral("\"%1\" is not %2 degrees (lat lon)").arg(text).arg(count));
        return ok;
    }

    // Takes languageCount fields from position from on; FieldCount must already have ensured there
    // are enough. Every short name is reported, not just the first, and a name under two
    // characters counts as missing.
    bool Names(const QStringList& fields, qsizetype from, Words& names, const char* what) {
        bool ok = true;
        for (int l = 0; l < languageCount; ++l) {
            names[std::size_t(l)] = fields[from + l];
            if (names[std::size_t(l)].size() < 2) {
                Problem(QStringLiteral("the %1 in \"%2\" is missing or too short")
                            .arg(QLatin1String(what), QLatin1String(languageCodes[l])));
                ok = false;
            }
        }
        return ok;
    }

    // Registers the record's descriptor slots under the record's line. The three vectors grow
    // together and share their index, which CheckDescriptors reads. The pointer stays valid
    // because the deque only grows at its end.
    void Describe(Words& words, bool required) {
        descriptors = &words;
        texts.describedAt.push_back(at);
        texts.described.push_back(&words);
        texts.descriptorRequired.push_back(required);
    }

    // text is already trimmed after the "xx:". The first line for a language wins; a second one is
    // reported and ignored.
    void Descriptor(int language, const QString& text) {
        if (!descriptors) {
            if (!recordRefused) Problem(QStringLiteral("a descriptor line that follows no record"));
            return;
        }
        if (text.contains(QLatin1Char('|'))) {
            Problem(QStringLiteral("a \"|\" in the \"%1:\" descriptor")
                        .arg(QLatin1String(languageCodes[language])));
            return;
        }
        QString& slot = (*descriptors)[std::size_t(language)];
        if (!slot.isEmpty()) {
            Problem(QStringLiteral("a second \"%1:\" line")
                        .arg(QLatin1String(languageCodes[language])));
        } else if (text.isEmpty()) {
            Problem(QStringLiteral("an empty \"%1:\" line")
                        .arg(QLatin1String(languageCodes[language])));
        } else {
            slot = text;
        }
    }

    bool Id(const QString& id, const char* what) {
        static const QRegularExpression form(QStringLiteral("^[A-Z0-9_]+$"));
        if (form.match(id).hasMatch()) return true;
        Problem(QStringLiteral("%1 id \"%2\" is not capitals, digits and \"_\"")
                    .arg(QLatin1String(what), id));
        return false;
    }

    // A site line is id | lat lon | half-width in km | three names. Its descriptors are optional.
    void ReadSite(const QStringList& fields) {
        Site s;
        s.at = at;
        std::array<double, 4> position{};
        if (!FieldCount(fields, 6) || !Degrees(fields[1], 2, position)) return;
        s.id = fields[0];
        s.lat = position[0];
        s.lon = position[1];
        bool ok = false;
        s.halfWidth = fields[2].toDouble(&ok);
        if (!Id(s.id, "site")) {
            return;
        } else if (!ok || s.halfWidth <= 0) {
            Problem(QStringLiteral("box half-width \"%1\" is not a positive number of km")
                        .arg(fields[2]));
        } else if (Names(fields, 3, s.names, "name")) {
            texts.sites.push_back(s);
            Describe(texts.sites.back().descriptors, false);
        }
    }

    // People and events read first date | last date | site id | three names, with descriptors
    // required. CheckReferences resolves the site id later.
    void ReadDated(const QStringList& fields, std::deque<DatedRecord>& into) {
        DatedRecord r;
        r.at = at;
        if (!FieldCount(fields, 6) || !DatePair(fields[0], fields[1], r.date1, r.date2)) return;
        r.site = fields[2];
        if (!Names(fields, 3, r.names, "name")) return;
        // Only people are held to this; an event or a city may end at 2003.0.
        if (&into == &texts.people && r.date2 == atlasLastDate) {
            Problem(QStringLiteral(
                "a last date of 2003.0, the atlas's end, reads as a death in 2003: give the "
                "date of death, or 2100.0 (an open end) for a person still living"));
            return;
        }
        into.push_back(r);
        Describe(into.back().descriptors, true);
    }

    // A polity line has one field, the polity id; its description comes from the descriptor lines
    // that follow.
    void ReadPolity(const QStringList& fields) {
        if (!FieldCount(fields, 1) || !Id(fields[0], "polity")) return;
        texts.polities.push_back({at, fields[0], {}});
        Describe(texts.polities.back().descriptors, true);
    }

    // A city line is first date | last date | lat lon | three names. Its descriptors are optional.
    void ReadCity(const QStringList& fields) {
        City c;
        c.at = at;
        std::array<double, 4> position{};
        if (!FieldCount(fields, 6) || !DatePair(fields[0], fields[1], c.date1, c.date2) ||
            !Degrees(fields[2], 2, position) || !Names(fields, 3, c.names, "name")) {
            return;
        }
        c.lat = position[0];
        c.lon = position[1];
        texts.cities.push_back(c);
        Describe(texts.cities.back().descriptors, false);
    }

    // A headline line is date | three texts, and the date may not reach the open end.
    void ReadHeadline(const QStringList& fields) {
        Headline h;
        h.at = at;
        if (FieldCount(fields, 4) && Date(fields[0], h.date) && Names(fields, 1, h.texts, "text")) {
            texts.headlines.push_back(h);
        }
    }

    // A title line is "title | en | de | el" and a region line is "region | north west south east
    // | en | de | el". The text after the keyword in the first field is not used.
    void ReadRegion(bool title, const QStringList& fields) {
        Region r;
        r.at = at;
        if (title) {
            if (FieldCount(fields, 4) && Names(fields, 1, r.names, "title"))
                texts.titles.push_back(r);
            return;
        }
        std::array<double, 4> box{};
        if (!FieldCount(fields, 5) || !Degrees(fields[1], 4, box) ||
            !Names(fields, 2, r.names, "name")) {
            return;
        }
        r.north = box[0], r.west = box[1], r.south = box[2], r.east = box[3];
        // north must exceed south and west must lie below east, so a box spanning the 180th
        // meridian is refused.
        if (r.north <= r.south || r.west >= r.east) {
            Problem(QStringLiteral("the box is not north-west then south-east"));
            return;
        }
        texts.regions.push_back(r);
    }

    void ReadMessage(const QStringList& fields) {
        Message m;
        m.at = at;
        if (!FieldCount(fields, 4)) return;
        bool ok = false;
        m.number = fields[0].toInt(&ok);
        // Numbers run from 1 up to the share of the program's text table that Capacity allows.
        if (!ok || m.number < 1 || m.number > Capacity(decltype(atlas.uiText)::upperBound)) {
            Problem(QStringLiteral("\"%1\" is not a message number").arg(fields[0]));
            return;
        }
        for (int l = 0; l < languageCount; ++l) {
            // A text between double quotes keeps its blanks: a year or a name is joined to it.
            QString text = fields[1 + l];
            // Fields were trimmed in ReadRecord, so quotes are the only way to keep a leading or
            // trailing blank: "\" of \"" gives " of ". A pair of quotes alone leaves an empty
            // text, which is refused.
            if (text.size() >= 2 && text.startsWith(QLatin1Char('"')) &&
                text.endsWith(QLatin1Char('"'))) {
                text = text.mid(1, text.size() - 2);
            }
            m.texts[std::size_t(l)] = text;
            if (m.texts[std::size_t(l)].isEmpty()) {
                Problem(QStringLiteral("the \"%1\" text is missing")
                            .arg(QLatin1String(languageCodes[l])));
                return;
            }
        }
        texts.messages.push_back(m);
    }

    // A narrative line is date | tNNN.htm | five-digit anchor. page is 0 when the form does not
    // match, which then fails the 150..176 test.
    void ReadNarrative(const QStringList& fields) {
        static const QRegularExpression pageForm(QStringLiteral("^t(\\d{3})\\.htm$"));
        static const QRegularExpression anchorForm(QStringLiteral("^\\d{5}$"));
        NarrativeMove n;
        n.at = at;
        if (!FieldCount(fields, 3) || !Date(fields[0], n.date)) return;
        const QRegularExpressionMatch page = pageForm.match(fields[1]);
        n.page = page.hasMatch() ? page.captured(1).toInt() : 0;
        n.anchor = fields[2];
        if (n.page < firstNarrativePage || n.page > lastNarrativePage) {
            Problem(
                QStringLiteral("\"%1\" is not a narrative page t150.htm..t176.htm").arg(fields[1]));
        } else if (!anchorForm.match(n.anchor).hasMatch()) {
            Problem(
                QStringLiteral("anchor \"%1\" is not a date code of five digits").arg(n.anchor));
        } else {
            texts.narrative.push_back(n);
        }
    }

    // The reader fills these.
    TextRecords& texts;
    QStringList& problems;
    Origin at;
    // The descriptor slots of the last accepted record, or nullptr.
    Words* descriptors = nullptr;
    // Set when the last record line raised a problem, which keeps its descriptor lines from being
    // reported again.
    bool recordRefused = false;
};

// The tags of a page or descriptor in their order, lower case; false when a "<" is not closed.
bool Tags(const QString& text, QStringList& tags) {
    // Reads from each '<' to the next '>'. Tags found before an unclosed '<' stay in tags.
    // Example: "a <B>x</b>" gives "b" and "/b".
    for (qsizetype from = 0;;) {
        const qsizetype open = text.indexOf(QLatin1Char('<'), from);
        if (open < 0) return true;
        const qsizetype close = text.indexOf(QLatin1Char('>'), open);
        if (close < 0) return false;
        tags << text.mid(open + 1, close - open - 1).toLower();
        from = close + 1;
    }
}

// The page viewer puts a blank after every word, also before and after a tag: a character joined
// to a text style or link tag shows apart from its word ("Paris ," or "( 1099"). Such
// punctuation goes inside the tag. Each fault with its offset in the text.
std::vector<std::pair<qsizetype, QString>> JoinedTags(const QString& text) {
    // The first branch catches a closing style tag followed at once by a character that is neither
    // blank nor '<'. The second catches such a character right before an opening style tag or "a
    // href". Example: "Paris</b>," is caught as "</b>,".
    static const QRegularExpression joined(
        QStringLiteral("</(?:a|b|i|u|big|small|sup|sx)>[^\\s<]|"
                       "[^\\s>]<(?:a\\s+href|b>|i>|u>|big>|small>|sup>|sx>)"),
        QRegularExpression::CaseInsensitiveOption);
    std::vector<std::pair<qsizetype, QString>> faults;
    for (QRegularExpressionMatchIterator it = joined.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        faults.emplace_back(m.capturedStart(), m.captured());
    }
    return faults;
}

QString JoinedTagFault(const QString& joined) {
    return QStringLiteral(
               "joins \"%1\": the viewer shows a blank between a tag and the text next to "
               "it; punctuation goes inside the tag")
        .arg(joined);
}

// Requires every '<' to be closed and only tags of descriptorTags, so a descriptor holds no link.
// It also rules out "&name;" or "&#n;" entities and joined tags. Each fault becomes one problem
// prefixed by the record's place and the language.
void CheckDescriptor(const QString& where, const char* language, const QString& text,
                     QStringList& problems) {
    static const QRegularExpression entity(QStringLiteral("&#?[A-Za-z0-9]+;"));
    const QString prefix = where + QStringLiteral(": \"%1:\" ").arg(QLatin1String(language));
    QStringList tags;
    if (!Tags(text, tags)) problems << prefix + QStringLiteral("has a \"<\" without \">\"");
    for (const QString& tag : tags) {
        if (!descriptorTags.count(tag)) {
            problems << prefix + QStringLiteral(
                                     "has the tag <%1>; only b, i, u, br, p, hr, sup, "
                                     "big, small and sx may stand in a descriptor")
                                     .arg(tag);
        }
    }
    if (text.contains(entity)) problems << prefix + QStringLiteral("has a character entity");
    for (const auto& [at, joined] : JoinedTags(text))
        problems << prefix + JoinedTagFault(joined);
}

void CheckDescriptors(const TextRecords& texts, QStringList& problems) {
    for (std::size_t r = 0; r < texts.described.size(); ++r) {
        const Words& d = *texts.described[r];
        const QString where = texts.describedAt[r].Where();
        // A missing language is a problem when the record requires descriptors or gives any other
        // language, so optional descriptors come in all three languages or in none.
        const bool any =
            std::any_of(d.begin(), d.end(), [](const QString& s) { return !s.isEmpty(); });
        for (int l = 0; l < languageCount; ++l) {
            const QString& text = d[std::size_t(l)];
            if (text.isEmpty() && (any || texts.descriptorRequired[r])) {
                problems << where + QStringLiteral(": no \"%1:\" descriptor")
                                        .arg(QLatin1String(languageCodes[l]));
            } else if (!text.isEmpty()) {
                CheckDescriptor(where, languageCodes[l], text, problems);
            }
        }
    }
}

// The descriptions of the polities: each of a polity that exists, once; every polity that the map
// labels has one.
void CheckPolityTexts(const TextRecords& texts, const PolityRows& polities, QStringList& problems) {
    // The known ids come from the map's polity rows; labelled holds the ones the map labels.
    std::set<QString> known, labelled;
    for (const PolityRow& r : polities) {
        known.insert(QString::fromUtf8(r.id));
        if (r.labelled) labelled.insert(QString::fromUtf8(r.id));
    }
    std::map<QString, const PolityText*> described;
    for (const PolityText& p : texts.polities) {
        const QString where = p.at.Where();
        // emplace keeps the first description, and later ones are reported against it.
        if (const auto [first, added] = described.emplace(p.id, &p); !added) {
            problems << where + QStringLiteral(": polity %1 is described at %2 already")
                                    .arg(p.id, first->second->at.Where());
        }
        if (!known.count(p.id)) {
            problems << where + QStringLiteral(": no polity %1 in atlas/polities").arg(p.id);
        }
    }
    for (const QString& id : labelled) {
        if (described.count(id)) continue;
        problems << QStringLiteral("polities: no description of %1, a polity that the map labels")
                        .arg(id);
    }
}

bool InsideFrame(MapPoint p) {
    // Bounds are inclusive.
    return p.x >= mapFrame.x1 && p.x <= mapFrame.x2 && p.y >= mapFrame.y1 && p.y <= mapFrame.y2;
}

struct IntBox {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    QString Text() const { return QStringLiteral("%1 %2 %3 %4").arg(x1).arg(y1).arg(x2).arg(y2); }
};

// The map box that holds a box of degrees: its edges sampled, as parallels bend on the map.
IntBox MapBox(double north, double west, double south, double east) {
    // Samples each edge of the box at nine points, since a projected parallel bends and its
    // extremes need not lie at the corners. The result is rounded outwards to whole map units.
    constexpr int steps = 8;
    double x1 = 1e9, y1 = 1e9, x2 = -1e9, y2 = -1e9;
    for (int i = 0; i <= steps; ++i) {
        const double f = double(i) / steps;
        const double lat = south + (north - south) * f, lon = west + (east - west) * f;
        for (MapPoint p : {ProjectToMap(lon, north), ProjectToMap(lon, south),
                           ProjectToMap(west, lat), ProjectToMap(east, lat)}) {
            x1 = std::min(x1, p.x), y1 = std::min(y1, p.y);
            x2 = std::max(x2, p.x), y2 = std::max(y2, p.y);
        }
    }
    return {int(std::floor(x1)), int(std::floor(y1)), int(std::ceil(x2)), int(std::ceil(y2))};
}

IntBox SiteBox(const Site& s) {
    // Converts the half-width from km to degrees: latitude by kmPerDegree, and longitude widened
    // by 1/cos(lat), with the cosine kept at least 0.01 near the poles. Example: 50 km at latitude
    // 60 gives about 0.45° of latitude and 0.90° of longitude.
    const double dLat = s.halfWidth / kmPerDegree;
    const double dLon = dLat / std::max(std::cos(s.lat * std::numbers::pi / 180), 0.01);
    return MapBox(s.lat + dLat, s.lon - dLon, s.lat - dLat, s.lon + dLon);
}

void CheckCapacity(const char* what, std::size_t count, qint64 upperBound, QStringList& problems) {
    // An empty table counts as a problem too.
    if (count == 0) {
        problems << QStringLiteral("texts: no %1 yet").arg(QLatin1String(what));
    } else if (count > std::size_t(Capacity(upperBound))) {
        problems << QStringLiteral(
                        "texts: %1 %2, more than the %3 that leave a fifth of the "
                        "table free")
                        .arg(count)
                        .arg(QLatin1String(what))
                        .arg(Capacity(upperBound));
    }
}

void CheckReferences(const TextRecords& texts, int mapPlaceCount, QStringList& problems) {
    std::map<QString, const Site*> sites;
    for (const Site& s : texts.sites) {
        if (!sites.emplace(s.id, &s).second) {
            problems << s.at.Where() + QStringLiteral(": site %1 is defined twice").arg(s.id);
        }
        // A site's box may reach beyond the map (a sea, a town just off its edge).
        const IntBox box = SiteBox(s);
        // A site is refused only when its box lies wholly outside the frame; partial overlap is
        // enough.
        if (box.x2 < mapFrame.x1 || box.x1 > mapFrame.x2 || box.y2 < mapFrame.y1 ||
            box.y1 > mapFrame.y2) {
            problems << s.at.Where() + QStringLiteral(": site %1 lies outside the map").arg(s.id);
        }
    }
    for (const auto* list : {&texts.people, &texts.events}) {
        for (const DatedRecord& r : *list) {
            // Each person or event must name a defined site, which lets WritePeopleEventsCities
            // look it up with at().
            if (!sites.count(r.site)) {
                problems << r.at.Where() + QStringLiteral(": no site %1").arg(r.site);
            }
        }
    }
    for (std::size_t i = 0; i < texts.cities.size(); ++i) {
        const City& c = texts.cities[i];
        if (!InsideFrame(ProjectToMap(c.lon, c.lat))) {
            problems << c.at.Where() + QStringLiteral(": city lies outside the map");
        }
        // A renamed city is one record per name; two of them at once would both be drawn.
        for (std::size_t j = 0; j < i; ++j) {
            const City& o = texts.cities[j];
            // Two cities at exactly the same point must not share a date. Dates are inclusive, so
            // cities 1000.0–1500.0 and 1500.0–2003.0 at one place overlap at 1500.0; the earlier
            // one has to end at 1499.9.
            if (o.lat == c.lat && o.lon == c.lon && o.date1 <= c.date2 && c.date1 <= o.date2) {
                problems << c.at.Where() + QStringLiteral(
                                               ": its dates overlap those of the city at %1 "
                                               "(a renamed city ends before its new name begins)")
                                               .arg(o.at.Where());
            }
        }
    }
    // Sites are appended to the places table after the map places, so both count against its
    // capacity.
    CheckCapacity("places", std::size_t(mapPlaceCount) + texts.sites.size(),
                  decltype(atlas.places)::upperBound, problems);
    CheckCapacity("people", texts.people.size(), decltype(atlas.people)::upperBound, problems);
    CheckCapacity("events", texts.events.size(), decltype(atlas.events)::upperBound, problems);
    CheckCapacity("cities", texts.cities.size(), decltype(atlas.cities)::upperBound, problems);
    CheckCapacity("headlines", texts.headlines.size(), decltype(atlas.headlines)::upperBound,
                  problems);
    // The region popup is a fixed list, not a table that grows: it may be filled, as long as one
    // empty entry is left to end it.
    if (texts.regions.size() + 1 > std::size_t(decltype(atlas.regionNames)::upperBound)) {
        problems << QStringLiteral("texts: %1 regions, more than the popup's %2")
                        .arg(texts.regions.size())
                        .arg(decltype(atlas.regionNames)::upperBound - 1);
    }
    if (texts.narrative.empty()) problems << QStringLiteral("texts: no narrative moves yet");
    // Each headline date may appear once; first points to the earlier headline for the report.
    std::map<int, const Headline*> headlineOfTenth;
    for (const Headline& h : texts.headlines) {
        const auto [first, added] = headlineOfTenth.emplace(h.date, &h);
        if (added) continue;
        problems << h.at.Where() + QStringLiteral(
                                       ": a second headline at %1 would replace the one of %2 at "
                                       "once; the later event moves on, or both share one line")
                                       .arg(h.date / 10.0, 0, 'f', 1)
                                       .arg(first->second->at.Where());
    }
    // WriteHeadlinesRegionsMessages reads titles.front(), which this check guarantees before any
    // table is written.
    if (texts.titles.size() != 1) {
        problems
            << QStringLiteral("regions.txt: one \"title\" line, not %1").arg(texts.titles.size());
    }
}

void CheckMessages(const TextRecords& texts, QStringList& problems) {
    // Each number may appear once, and every number in usedMessages must be present; other numbers
    // may be given too.
    std::set<int> numbers;
    for (const Message& m : texts.messages) {
        if (!numbers.insert(m.number).second) {
            problems << m.at.Where() + QStringLiteral(": message %1 given twice").arg(m.number);
        }
    }
    for (int n : usedMessages) {
        if (!numbers.count(n)) problems << QStringLiteral("messages.txt: no message %1").arg(n);
    }
}

// The anchors, links and pictures of a page, lower case as the page viewer reads them.
struct PageMarks {
    // anchors holds the distinct names for lookups, while anchorCount counts every anchor tag,
    // duplicates included, for the viewer's capacity.
    std::set<QString> anchors;
    qsizetype anchorCount = 0;
    QStringList links, pictures;
};

PageMarks ReadPageMarks(const QString& page) {
    // Tags without a blank carry no attribute and are skipped. Values are read from a fixed offset
    // from the tag's start, 8 for "img src=" and 7 for "a name=" and "a href=", with quotes
    // removed. Any tag holding "qz:" adds the five characters after its first ':' as an anchor,
    // link commands included.
    PageMarks marks;
    QStringList tags;
    Tags(page, tags);
    const auto value = [](const QString& tag, qsizetype from) {
        return tag.mid(from).remove(QLatin1Char('"')).remove(QLatin1Char('\''));
    };
    for (const QString& tag : tags) {
        if (!tag.contains(QLatin1Char(' '))) continue;
        if (tag.contains(QLatin1String("img src"))) marks.pictures << value(tag, 8);
        if (tag.contains(QLatin1String("qz:"))) {
            marks.anchors.insert(tag.mid(tag.indexOf(QLatin1Char(':')) + 1, 5));
            ++marks.anchorCount;
        }
        if (tag.contains(QLatin1String("a name"))) {
            marks.anchors.insert(value(tag, 7));
            ++marks.anchorCount;
        }
        if (tag.contains(QLatin1String("a href"))) marks.links << value(tag, 7);
    }
    return marks;
}

// What is wrong with a link command: a date of the atlas, a region of the popup, a scheme.
QString LinkCommandFault(const QString& link, std::size_t regionCount) {
    // Accepts an optional part ending in '?', then "qz:" with a five-digit date code, then any
    // number of "&vr=" or "&cs=" with digits. Example: "t150.htm?qz:14534&vr=2&cs=1" means date
    // 14534, region 2 and scheme 1. An empty string means the command is fine.
    static const QRegularExpression form(
        QStringLiteral("^([^?]*\\?)?qz:(\\d{5})((&(vr|cs)=\\d+)*)$"));
    const QRegularExpressionMatch m = form.match(link);
    if (!m.hasMatch())
        return QStringLiteral("is not \"qz:\" with a date code, \"&vr=\" and \"&cs=\"");
    const int code = m.captured(2).toInt();
    if (code < atlasFirstDate || code > atlasLastDate)
        return QStringLiteral("names a date outside the atlas");
    for (const QString& field : m.captured(3).split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        // mid(3) skips "vr=" or "cs=". vr must lie from 1 up to the count of regions, and cs may
        // be at most 5.
        const int n = field.mid(3).toInt();
        if (field.startsWith(QLatin1String("vr")) && (n < 1 || std::size_t(n) > regionCount)) {
            return QStringLiteral("names region %1 of %2").arg(n).arg(regionCount);
        }
        if (field.startsWith(QLatin1String("cs")) && n > 5)
            return QStringLiteral("names no colour scheme");
    }
    return {};
}

bool IsShippedPicture(const QString& name) {
    // Shipped file keys use backslashes, and pictures sit under "im\".
    const QString key = QStringLiteral("im\\") + name;
    return std::any_of(shippedFileKeys.begin(), shippedFileKeys.end(), [&](std::string_view k) {
        return key == QLatin1String(k.data(), qsizetype(k.size()));
    });
}

// The links of a page lead to an anchor of a page of its language, a link command of the
// atlas or the web; its pictures are shipped ones.
void CheckPageLinks(const QString& path, const PageMarks& marks,
                    const std::map<QString, PageMarks>& pages, std::size_t regionCount,
                    QStringList& problems) {
    // Links are resolved within the page's language folder, such as "en/". A link of only
    // "#anchor" has an empty page part, so it leads to no page.
    const QString folder = path.section(QLatin1Char('/'), 0, 0) + QLatin1Char('/');
    for (const QString& link : marks.links) {
        QString fault;
        if (link.startsWith(QLatin1String("http://")) ||
            link.startsWith(QLatin1String("https://"))) {
            continue;
        } else if (link.contains(QLatin1String("qz:"))) {
            fault = LinkCommandFault(link, regionCount);
        } else {
            const auto target = pages.find(folder + link.section(QLatin1Char('#'), 0, 0));
            const QString anchor = link.section(QLatin1Char('#'), 1);
            if (target == pages.end()) {
                fault = QStringLiteral("leads to no page");
            } else if (!anchor.isEmpty() && !target->second.anchors.count(anchor)) {
                fault = QStringLiteral("leads to no anchor");
            }
        }
        if (!fault.isEmpty())
            problems << QStringLiteral("pages/%1: link \"%2\" %3").arg(path, link, fault);
    }
    for (const QString& picture : marks.pictures) {
        if (!IsShippedPicture(picture)) {
            problems
                << QStringLiteral("pages/%1: picture \"%2\" is not shipped").arg(path, picture);
        }
    }
}

// No word joined to a tag, and no year beyond the atlas's end.
void CheckPageText(const QString& path, const QString& text, const PageMarks& marks,
                   QStringList& problems) {
    for (const auto& [at, joined] : JoinedTags(text)) {
        // The line number is one more than the count of newlines before the fault's offset.
        problems << QStringLiteral("pages/%1:%2: ").arg(path).arg(text.left(at).count('\n') + 1) +
                        JoinedTagFault(joined);
    }
    static const QRegularExpression dateCode(QStringLiteral("^\\d{5}$"));
    for (const QString& anchor : marks.anchors) {
        // Only five-digit anchors count as date codes; "home" and the like are passed over.
        if (dateCode.match(anchor).hasMatch() && anchor.toInt() > atlasLastDate) {
            problems << QStringLiteral("pages/%1: anchor %2 lies beyond the atlas's end, 2003.0")
                            .arg(path, anchor);
        }
    }
}

// The narrative pages and the help page: all in every language, an anchor for every year a
// page covers, within the viewer's capacities, and every link and picture resolving.
void CheckPages(const TextRecords& texts, QStringList& problems) {
    // pages uses the same keys as texts.pages, such as "en/t150.htm", built from the shipped keys
    // with '\' turned into '/'. Only .htm keys are pages.
    std::map<QString, PageMarks> pages;
    for (std::string_view key : shippedFileKeys) {
        const QString path = QString::fromLatin1(key.data(), qsizetype(key.size()))
                                 .replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (!path.endsWith(QLatin1String(".htm"))) continue;
        const auto page = texts.pages.find(path);
        if (page == texts.pages.end()) {
            problems << QStringLiteral("pages/%1: missing").arg(path);
            continue;
        }
        const QString text = QString::fromUtf8(page->second);
        const PageMarks& marks = pages[path] = ReadPageMarks(text);
        CheckPageText(path, text, marks, problems);
        if (marks.anchorCount > pageAnchorCapacity || marks.links.size() > pageLinkCapacity) {
            problems << QStringLiteral(
                            "pages/%1: %2 anchors and %3 links, more than the viewer's %4 and %5")
                            .arg(path)
                            .arg(marks.anchorCount)
                            .arg(marks.links.size())
                            .arg(pageAnchorCapacity)
                            .arg(pageLinkCapacity);
        }
    }
    // A source page that is not shipped would be written but never read.
    for (const auto& [path, page] : texts.pages) {
        if (!pages.count(path))
            problems << QStringLiteral("pages/%1: not a page the program reads").arg(path);
    }
    // Links are checked only after every page is read, since they may lead to pages later in the
    // list.
    for (const auto& [path, marks] : pages) {
        CheckPageLinks(path, marks, pages, texts.regions.size(), problems);
    }
    // Called before the year loop, which reads atlas.yearPage.
    BuildYearPages();
    for (const char* language : languageCodes) {
        const QString folder = QLatin1String(language) + QLatin1Char('/');
        // The page that atlas.yearPage gives for a year must carry that year's date code as an
        // anchor, so 1453 needs "14530". A year whose page is not among the pages is passed over
        // here.
        for (int year = atlasFirstDate / 10; year <= atlasLastDate / 10; ++year) {
            const auto page = pages.find(folder + QString::fromUtf8(atlas.yearPage[year]));
            if (page != pages.end() && !page->second.anchors.count(QString::number(year * 10))) {
                problems
                    << QStringLiteral("pages/%1: no anchor %2").arg(page->first).arg(year * 10);
            }
        }
        const auto help = pages.find(folder + QStringLiteral("help.htm"));
        if (help != pages.end() && !help->second.anchors.count(QStringLiteral("home"))) {
            problems << QStringLiteral("pages/%1: no anchor home").arg(help->first);
        }
        // Every narrative move's anchor must exist on its page in every language.
        for (const NarrativeMove& n : texts.narrative) {
            const auto page = pages.find(folder + QStringLiteral("t%1.htm").arg(n.page));
            if (page != pages.end() && !page->second.anchors.count(n.anchor)) {
                problems << n.at.Where() + QStringLiteral(": pages/%1 has no anchor %2")
                                               .arg(page->first, n.anchor);
            }
        }
    }
}

QString Code(int code) {
    return QString::number(code);
}

// The sites after the map places, the header counting the map places.
void AppendSites(const TextRecords& texts, int mapPlaceCount, std::size_t w, QByteArray& places) {
    // Replaces the old header line with "places N", where N counts the map places only. Each site
    // is then appended as three lines, numbered on from the map places: with 120 map places the
    // first site is 121, as in placeOfSite. The lines are "n:name", then ":x y x y box font from
    // to" with the position twice, the SiteBox, siteFontSize and the dates 1000.0 to the open end,
    // then the descriptor.
    places = "places " + QByteArray::number(mapPlaceCount) + "\r\n" +
             places.mid(places.indexOf('\n') + 1);
    int number = mapPlaceCount;
    for (const Site& s : texts.sites) {
        const MapPoint p = ProjectToMap(s.lon, s.lat);
        const QString x = Code(qRound(p.x)), y = Code(qRound(p.y));
        Line(places, QStringLiteral("%1:%2").arg(++number).arg(s.names[w]));
        Line(places, QStringLiteral(":%1 %2 %1 %2 %3 %4 %5 %6")
                         .arg(x, y, SiteBox(s).Text(), Code(siteFontSize), Code(atlasFirstDate),
                              Code(openEndCode)));
        Line(places, s.descriptors[w]);
    }
}

void WritePeopleEventsCities(const TextRecords& texts, const std::map<QString, int>& placeOfSite,
                             std::size_t w, const QString& folder,
                             std::map<QString, QByteArray>& files) {
    // Each record takes three lines, with the name and numbers in a different order per table.
    // People write "k:name", then "place from to", then the descriptor. Events write the numbers,
    // the name, then the descriptor. Cities write ":x y from to", the name, then the descriptor.
    // placeOfSite.at would throw on an unknown site, which CheckReferences rules out before
    // WriteTables runs.
    QByteArray people, events, cities;
    int k = 0;
    for (const DatedRecord& r : texts.people) {
        Line(people, QStringLiteral("%1:%2").arg(++k).arg(r.names[w]));
        Line(people,
             QStringLiteral("%1 %2 %3").arg(placeOfSite.at(r.site)).arg(r.date1).arg(r.date2));
        Line(people, r.descriptors[w]);
    }
    for (const DatedRecord& r : texts.events) {
        Line(events,
             QStringLiteral("%1 %2 %3").arg(placeOfSite.at(r.site)).arg(r.date1).arg(r.date2));
        Line(events, r.names[w]);
        Line(events, r.descriptors[w]);
    }
    for (const City& c : texts.cities) {
        const MapPoint p = ProjectToMap(c.lon, c.lat);
        Line(cities, QStringLiteral(":%1 %2 %3 %4")
                         .arg(qRound(p.x))
                         .arg(qRound(p.y))
                         .arg(c.date1)
                         .arg(c.date2));
        Line(cities, c.names[w]);
        Line(cities, c.descriptors[w]);
    }
    files[folder + QStringLiteral("people.mit")] = people;
    files[folder + QStringLiteral("events.mit")] = events;
    files[folder + QStringLiteral("cities.mit")] = cities;
}

void WriteHeadlinesRegionsMessages(const TextRecords& texts, std::size_t w, const QString& folder,
                                   std::map<QString, QByteArray>& files) {
    QByteArray headlines, regions, messages;
    int k = 0;
    for (const Headline& h : texts.headlines) {
        Line(headlines, QStringLiteral("%1:%2").arg(++k).arg(h.texts[w]));
    }
    // Writes the title, then the frame's own box as the whole map, then each region's name and map
    // box in source order.
    Line(regions, texts.titles.front().names[w]);
    Line(regions, IntBox{mapFrame.x1, mapFrame.y1, mapFrame.x2, mapFrame.y2}.Text());
    for (const Region& r : texts.regions) {
        Line(regions, r.names[w]);
        Line(regions, MapBox(r.north, r.west, r.south, r.east).Text());
    }
    // Messages are written densely from 1 to the highest number as "n@\"text\"", with an empty
    // text for numbers not given.
    std::map<int, QString> byNumber;
    for (const Message& m : texts.messages) {
        byNumber[m.number] = m.texts[w];
    }
    // The loader drops the click word's first character: a blank goes before it, and the name
    // follows it after a blank.
    byNumber[clickWordMessage] = QLatin1Char(' ') + byNumber[clickWordMessage] + QLatin1Char(' ');
    for (int n = 1; n <= byNumber.rbegin()->first; ++n) {
        const auto m = byNumber.find(n);
        Line(messages,
             QStringLiteral("%1@\"%2\"").arg(n).arg(m == byNumber.end() ? QString() : m->second));
    }
    files[folder + QStringLiteral("headstr.mit")] = headlines;
    files[folder + QStringLiteral("vreg.mit")] = regions;
    files[folder + QStringLiteral("saecstr.mit")] = messages;
}

// The descriptions of the polities on their rows among the map places: line 3n of a places.mit
// holds the descriptor of place n.
void DescribePolities(const TextRecords& texts, const PolityRows& polities, std::size_t w,
                      QByteArray& places) {
    std::map<QString, const QString*> descriptor;
    for (const PolityText& p : texts.polities)
        descriptor[p.id] = &p.descriptors[w];
    QList<QByteArray> lines = places.split('\n');
    for (const PolityRow& r : polities) {
        const auto it = descriptor.find(QString::fromUtf8(r.id));
        // Rows without a place, rows beyond the file and rows without a description keep their
        // line as it was.
        if (r.place < 1 || 3 * qsizetype(r.place) >= lines.size() || it == descriptor.end())
            continue;
        lines[3 * qsizetype(r.place)] = it->second->toUtf8() + '\r';
    }
    places = lines.join('\n');
}

void WriteTables(const TextRecords& texts, int mapPlaceCount, const PolityRows& polities,
                 std::map<QString, QByteArray>& files) {
    std::map<QString, int> placeOfSite;
    for (std::size_t i = 0; i < texts.sites.size(); ++i) {
        // Site i (counting from 0) becomes place mapPlaceCount + i + 1, the numbering that
        // AppendSites writes.
        placeOfSite[texts.sites[i].id] = mapPlaceCount + int(i) + 1;
    }
    for (int l = 0; l < languageCount; ++l) {
        const QString folder = QLatin1String(languageCodes[l]) + QLatin1Char('/');
        QByteArray& places = files[folder + QStringLiteral("places.mit")];
        // DescribePolities runs before AppendSites, while the file still holds only the map
        // places.
        DescribePolities(texts, polities, std::size_t(l), places);
        AppendSites(texts, mapPlaceCount, std::size_t(l), places);
        WritePeopleEventsCities(texts, placeOfSite, std::size_t(l), folder, files);
        WriteHeadlinesRegionsMessages(texts, std::size_t(l), folder, files);
    }
    QByteArray headlineSchedule, narrativeSchedule;
    int k = 0;
    for (const Headline& h : texts.headlines) {
        // Headline k is scheduled as number k + 299, so the first headline appears at its date as
        // 300.
        Line(headlineSchedule, QStringLiteral("%1:%2").arg(h.date).arg(++k + headlineNumberOffset));
    }
    for (const NarrativeMove& n : texts.narrative) {
        Line(narrativeSchedule, QStringLiteral("%1,%2").arg(n.date).arg(n.page));
    }
    files[QStringLiteral("head1.txt")] = headlineSchedule;
    files[QStringLiteral("hta1.txt")] = narrativeSchedule;
    // Pages are written under their key in texts.pages, such as "en/t150.htm".
    for (const auto& [path, page] : texts.pages) {
        files[path] = page;
    }
}

}  // namespace

TextSources ReadTextSources(const QString& textsFolder) {
    // Keys are paths relative to textsFolder, written with '/'. Files that cannot be opened are
    // skipped without a problem.
    TextSources sources;
    const QDir root(textsFolder);
    // The narrative schedule may be kept in several files, narrative-early.txt and the like.
    for (const QString& file :
         root.entryList({QStringLiteral("regions.txt"), QStringLiteral("messages.txt"),
                         QStringLiteral("narrative*.txt")},
                        QDir::Files, QDir::Name)) {
        QFile f(root.filePath(file));
        if (f.open(QIODevice::ReadOnly)) sources[file] = f.readAll();
    }
    const std::pair<const char*, const char*> folders[] = {
        {"sites", "*.txt"},    {"people", "*.txt"},    {"events", "*.txt"},
        {"cities", "*.txt"},   {"headlines", "*.txt"}, {"polities", "*.txt"}, {"pages/en", "*.htm"},
        {"pages/de", "*.htm"}, {"pages/el", "*.htm"}};
    for (const auto& [folder, pattern] : folders) {
        const QDir dir(root.filePath(QLatin1String(folder)));
        for (const QString& name :
             dir.entryList({QLatin1String(pattern)}, QDir::Files, QDir::Name)) {
            QFile f(dir.filePath(name));
            if (f.open(QIODevice::ReadOnly)) {
                sources[QLatin1String(folder) + QLatin1Char('/') + name] = f.readAll();
            }
        }
    }
    return sources;
}

void CompileTexts(const TextSources& sources, int mapPlaceCount,
                  std::map<QString, QByteArray>& files, QStringList& problems,
                  const PlaceOwners& owners, const PolityRows& polities) {
    TextRecords texts;
    // Only problems added by this call stop the writing; entries already in problems do not.
    const qsizetype before = problems.size();
    SourceReader reader(texts, problems);
    for (const auto& [path, bytes] : sources) {
        if (path.startsWith(QLatin1String("pages/"))) {
            // Cutting off "pages/" (6 characters) keys texts.pages by language folder and page
            // name.
            texts.pages[path.mid(6)] = bytes;
        } else {
            reader.ReadFile(path, bytes);
        }
    }
    for (const char* language : languageCodes) {
        const QString name = QLatin1String(language) + QStringLiteral("/places.mit");
        const auto places = files.find(name);
        // Each places.mit holds a header and three lines per place, so 121 lines mean 40 places.
        if (places == files.end() || (SplitLines(places->second).size() - 1) / 3 != mapPlaceCount) {
            problems << QStringLiteral("%1: does not hold the %2 map places")
                            .arg(name)
                            .arg(mapPlaceCount);
        }
    }
    CheckReferences(texts, mapPlaceCount, problems);
    CheckDescriptors(texts, problems);
    CheckPolityTexts(texts, polities, problems);
    CheckMessages(texts, problems);
    CheckPages(texts, problems);
    CheckDatedTexts(texts, owners, problems);
    if (problems.size() == before) WriteTables(texts, mapPlaceCount, polities, files);
}

std::vector<CityPoint> TextCities(const TextSources& sources) {
    // Reads only the cities and runs none of the checks. Problems are dropped, so cities the
    // reader refuses are simply left out. The name given is the English one (index 0).
    TextRecords texts;
    QStringList problems;
    SourceReader reader(texts, problems);
    for (const auto& [path, bytes] : sources) {
        if (path.startsWith(QLatin1String("cities/"))) reader.ReadFile(path, bytes);
    }
    std::vector<CityPoint> cities;
    for (const City& c : texts.cities)
        cities.push_back({c.at.Where(), c.names[0], c.lat, c.lon});
    return cities;
}

QByteArray MapPlacesOnly(const QByteArray& placesMit, int& mapPlaceCount) {
    // Keeps the header's first word and the first 3·N lines after it. N is the count in a two-word
    // header such as "places 120", or else it is derived from the line count; sites that an
    // earlier build appended are dropped. mapPlaceCount receives N.
    const QList<QByteArray> lines = SplitLines(placesMit);
    const QList<QByteArray> header = lines.value(0).split(' ');
    bool counted = false;
    mapPlaceCount = header.size() == 2 ? header[1].toInt(&counted) : 0;
    if (!counted) mapPlaceCount = int((lines.size() - 1) / 3);
    QByteArray text;
    for (qsizetype i = 0; i < lines.size() && i <= 3 * qsizetype(mapPlaceCount); ++i) {
        text += (i ? lines[i] : header[0]) + "\r\n";
    }
    return text;
}

QStringList BuildTexts(const QString& textsFolder, const QString& resources,
                       std::map<QString, QByteArray>& files, const PolityRows& polities) {
    // The three places.mit files must agree on the count of map places. The first unreadable file
    // or disagreement is returned at once as the only problem. Owners are passed empty.
    QStringList problems;
    int mapPlaceCount = -1;
    for (const char* language : languageCodes) {
        const QString name = QLatin1String(language) + QStringLiteral("/places.mit");
        QFile file(resources + QLatin1Char('/') + name);
        if (!file.open(QIODevice::ReadOnly))
            return {QStringLiteral("cannot read ") + file.fileName()};
        int count = 0;
        files[name] = MapPlacesOnly(file.readAll(), count);
        if (mapPlaceCount >= 0 && count != mapPlaceCount) {
            return {QStringLiteral("the places.mit files of %1 differ in their map places")
                        .arg(resources)};
        }
        mapPlaceCount = count;
    }
    CompileTexts(ReadTextSources(textsFolder), mapPlaceCount, files, problems, {}, polities);
    if (!problems.isEmpty()) return problems;
    // The program's check reads the geometry files too; they are taken as they stand.
    for (std::string_view key : shippedFileKeys) {
        const QString name = QString::fromLatin1(key.data(), qsizetype(key.size()));
        QFile file(resources + QLatin1Char('/') + name);
        if (!name.contains(QLatin1Char('\\')) && !files.count(name) &&
            file.open(QIODevice::ReadOnly)) {
            files[name] = file.readAll();
        }
    }
    return LoadWithProgram(files, resources);
}

bool WriteErrorList(const QString& textsFolder, const QStringList& problems) {
    // QSaveFile writes to a temporary file and replaces ERRORS.txt only on commit, so a failed
    // write leaves the former list in place. The result is true only when the file was opened,
    // written in full and committed.
    QByteArray text =
        "# What the atlas builder (atlas texts) found wrong in these sources; it "
        "writes this file anew at every run.\n";
    text += problems.isEmpty() ? QByteArray("No errors.\n")
                               : problems.join(QLatin1Char('\n')).toUtf8() + '\n';
    QSaveFile file(textsFolder + QStringLiteral("/ERRORS.txt"));
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit();
}
