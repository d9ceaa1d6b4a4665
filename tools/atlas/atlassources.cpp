/*
 * Reads the atlas's text sources from the polities, history, groups, splits and labels folders
 * into an AtlasSources, collecting each problem as a "file:line: message" text rather than
 * stopping at the first. ReadFolder walks each folder's .txt files in name order, strips comments
 * and hands each line to the reader for that folder; lines of a polity file fill the block opened
 * by the last "polity" line. Once every folder is read, CheckPolities links overlord and owner ids
 * to polity indexes and looks for overlord cycles. ResolveOwnership then expands each history
 * statement's selectors into cell indexes through Resolver and builds a date-ordered owner history
 * per cell.
 */
#include "atlassources.h"

#include "conicprojection.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <set>

namespace {

QString Str(const QByteArray& b) {
    return QString::fromUtf8(b);
}

// Callers mostly return right after this, so the bad line adds nothing; a few checks only record
// the error and keep the value.
void Fail(AtlasSources& s, const SourcePlace& at, const QString& message) {
    s.errors << at.Text() + QStringLiteral(": ") + message;
}

// A "#" after a blank starts a comment, except the "#" of a colour.
QByteArray StripComment(const QByteArray& line) {
    // A line that is wholly a comment becomes empty, and ReadFolder skips empty lines. A colour
    // line is returned whole so that its "#RRGGBB" value survives.
    const QByteArray trimmed = line.trimmed();
    if (trimmed.startsWith('#')) return {};
    if (trimmed.startsWith("colour")) return trimmed;
    // The scan starts at 1 because a leading "#" was handled above; a "#" glued to the text before
    // it, as in "a#b", stays part of the text.
    for (qsizetype i = 1; i < trimmed.size(); ++i) {
        if (trimmed[i] == '#' && (trimmed[i - 1] == ' ' || trimmed[i - 1] == '\t')) {
            return trimmed.left(i).trimmed();
        }
    }
    return trimmed;
}

// Empty fields stay in the list, so "a||b" gives three fields with an empty middle one, which the
// callers' counts and emptiness checks then see.
QList<QByteArray> Fields(const QByteArray& text) {
    QList<QByteArray> fields = text.split('|');
    for (QByteArray& f : fields)
        f = f.trimmed();
    return fields;
}

// Looks for one code unit in the Greek and Coptic block (0x0370–0x03FF) or in Greek Extended
// (0x1F00–0x1FFF).
bool HasGreekLetter(const QByteArray& text) {
    for (QChar c : Str(text)) {
        if ((c.unicode() >= 0x0370 && c.unicode() <= 0x03FF) ||
            (c.unicode() >= 0x1F00 && c.unicode() <= 0x1FFF)) {
            return true;
        }
    }
    return false;
}

// simplified() collapses runs of blanks, so "45   10" parses like "45 10". point is written before
// the checks, so it may hold values even when false is returned.
bool ParseGeo(const QByteArray& text, GeoPoint& point) {
    const QList<QByteArray> parts = text.simplified().split(' ');
    if (parts.size() != 2) return false;
    bool okLat = false, okLon = false;
    point.lat = parts[0].toDouble(&okLat);
    point.lon = parts[1].toDouble(&okLon);
    return okLat && okLon && std::abs(point.lat) <= 90 && std::abs(point.lon) <= 180;
}

// "DATE | en | de | el" after the keyword.
bool ParseDatedTexts(AtlasSources& s, const SourcePlace& at, const QByteArray& rest, bool label,
                     DatedTexts& out) {
    // Field 0 is the date and fields 1 to 3 are the en, de and el texts, in the order of
    // sourceLanguages.
    const QList<QByteArray> f = Fields(rest);
    if (f.size() != 4) {
        Fail(s, at, QStringLiteral("expected DATE | en | de | el"));
        return false;
    }
    if (!ParseSourceDate(f[0], out.date)) {
        Fail(s, at,
             QStringLiteral("bad date \"%1\" (YYYY.T within 1000.0..2003.0)").arg(Str(f[0])));
        return false;
    }
    out.where = at;
    // For a label, "-" as the English text means no label from this date: all three texts become
    // "-", and the emptiness, Greek and "-" checks below are skipped.
    const bool none = label && f[1] == "-";
    for (int l = 0; l < sourceLanguageCount; ++l) {
        out.text[std::size_t(l)] = none ? QByteArray("-") : f[l + 1];
        if (!none && f[l + 1].isEmpty()) {
            Fail(s, at,
                 QStringLiteral("the %1 text is empty").arg(QLatin1String(sourceLanguages[l])));
            return false;
        }
    }
    // A name that Greek uses as it stands (an acronym, a German name) may lack Greek letters.
    const bool asItStands = f[3] == f[2] || f[3].toUpper() == f[3];
    // The Greek-letter and "-" problems are only recorded: the function still returns true, so the
    // entry is kept and parsing goes on.
    if (!none && !asItStands && !HasGreekLetter(f[3])) {
        Fail(s, at, QStringLiteral("the el text \"%1\" has no Greek letter").arg(Str(f[3])));
    }
    // For a name, or for a label whose English text is not "-", a "-" in any language is an error.
    if (!none && (f[1] == "-" || f[2] == "-" || f[3] == "-")) {
        Fail(s, at, QStringLiteral("\"-\" must stand in all three languages"));
    }
    return true;
}

void ReadPolityLine(AtlasSources& s, const SourcePlace& at, const QByteArray& line,
                    SourcePolity* polity) {
    // The keyword is the first blank-separated word, and the trimmed remainder is its value; a
    // line of one word has an empty value.
    const qsizetype blank = line.indexOf(' ');
    const QByteArray key = blank < 0 ? line : line.left(blank);
    const QByteArray rest = blank < 0 ? QByteArray() : line.mid(blank + 1).trimmed();
    // A "polity" line always appends a new SourcePolity, even with a bad or repeated id, so the
    // lines after it have a block to fill; ReadFolder points at s.polities.back() after this. Only
    // the first of two equal ids enters polityIndex.
    if (key == "polity") {
        static const QRegularExpression idForm(QStringLiteral("^[A-Z][A-Z0-9_]*$"));
        if (!idForm.match(Str(rest)).hasMatch()) {
            Fail(s, at,
                 QStringLiteral("bad polity id \"%1\" (capitals, digits and _)").arg(Str(rest)));
        }
        if (rest == "NONE") Fail(s, at, QStringLiteral("\"NONE\" is not a polity id"));
        if (const auto it = s.polityIndex.find(rest); it != s.polityIndex.end()) {
            Fail(s, at,
                 QStringLiteral("polity %1 is defined again (first at %2)")
                     .arg(Str(rest), s.polities[std::size_t(it->second)].where.Text()));
        } else {
            s.polityIndex[rest] = int(s.polities.size());
        }
        SourcePolity p;
        p.id = rest;
        p.where = at;
        s.polities.push_back(std::move(p));
        return;
    }
    // polity is null until the file's first "polity" line, since ReadFolder starts each file
    // without a block.
    if (!polity) {
        Fail(s, at, QStringLiteral("\"%1\" outside a polity block").arg(Str(key)));
        return;
    }
    if (key == "name" || key == "label") {
        DatedTexts t;
        if (!ParseDatedTexts(s, at, rest, key == "label", t)) return;
        auto& list = key == "name" ? polity->names : polity->labels;
        // Dates must rise strictly: a second name at the same date as the one before it is
        // rejected along with any earlier date.
        if (!list.empty() && list.back().date >= t.date) {
            Fail(s, at, QStringLiteral("%1 dates must rise").arg(Str(key)));
            return;
        }
        list.push_back(std::move(t));
    } else if (key == "overlord") {
        const QList<QByteArray> f = Fields(rest);
        DatedId o;
        o.where = at;
        // Accepted forms: "DATE | ID", "DATE | -" and "DATE | ID | outside". A "-" ends the
        // overlordship from that date and cannot be marked outside.
        if (f.size() < 2 || f.size() > 3 || !ParseSourceDate(f[0], o.date) ||
            (f.size() == 3 && (f[2] != "outside" || f[1] == "-"))) {
            Fail(s, at, QStringLiteral("expected overlord DATE | ID (or -) [| outside]"));
            return;
        }
        // An empty id is skipped by CheckPolities, so it is never looked up as a polity.
        o.id = f[1] == "-" ? QByteArray() : f[1];
        o.outside = f.size() == 3;
        if (!polity->overlords.empty() && polity->overlords.back().date >= o.date) {
            Fail(s, at, QStringLiteral("overlord dates must rise"));
            return;
        }
        polity->overlords.push_back(o);
    } else if (key == "eu") {
        if (!ParseSourceDate(rest, polity->eu)) Fail(s, at, QStringLiteral("expected eu DATE"));
    } else if (key == "colour") {
        static const QRegularExpression form(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
        if (!form.match(Str(rest)).hasMatch()) {
            Fail(s, at, QStringLiteral("expected colour #RRGGBB"));
            return;
        }
        // mid(1) drops the "#", and the six hex digits become 0xRRGGBB; for example, "#FF8000"
        // gives 0xFF8000.
        polity->colour = rest.mid(1).toUInt(nullptr, 16);
        polity->hasColour = true;
    } else {
        Fail(s, at, QStringLiteral("unknown keyword \"%1\"").arg(Str(key)));
    }
}

// The owner is not checked here; CheckPolities resolves it later, and "none" means no owner. The
// selectors stay raw text until ResolveOwnership expands them.
void ReadHistoryLine(AtlasSources& s, const SourcePlace& at, const QByteArray& line) {
    const QList<QByteArray> f = Fields(line);
    Statement st;
    st.where = at;
    if (f.size() != 3) {
        Fail(s, at, QStringLiteral("expected DATE | OWNER | cells"));
        return;
    }
    if (!ParseSourceDate(f[0], st.date)) {
        Fail(s, at,
             QStringLiteral("bad date \"%1\" (YYYY.T within 1000.0..2003.0)").arg(Str(f[0])));
        return;
    }
    st.owner = f[1];
    st.selectors = f[2];
    if (st.selectors.isEmpty()) {
        Fail(s, at, QStringLiteral("no cells"));
        return;
    }
    s.statements.push_back(std::move(st));
}

void ReadGroupLine(AtlasSources& s, const SourcePlace& at, const QByteArray& line) {
    // The group name begins with "@" and has no blanks; everything after "=" is the selector list,
    // which must not be empty.
    static const QRegularExpression form(QStringLiteral("^group\\s+(@\\S+)\\s*=\\s*(.*)$"));
    const QRegularExpressionMatch m = form.match(Str(line));
    if (!m.hasMatch() || m.captured(2).trimmed().isEmpty()) {
        Fail(s, at, QStringLiteral("expected group @Name = selectors"));
        return;
    }
    const QByteArray name = m.captured(1).toUtf8();
    // The first definition wins; a later one with the same name is reported and dropped.
    if (const auto it = s.groups.find(name); it != s.groups.end()) {
        Fail(s, at,
             QStringLiteral("group %1 is defined again (first at %2)")
                 .arg(Str(name), it->second.where.Text()));
        return;
    }
    s.groups[name] = GroupDef{m.captured(2).trimmed().toUtf8(), at};
}

// Form: "split Country/Name | lat lon; lat lon … | first lat lon | second", where the point after
// the first part's name places that part.
void ReadSplitLine(AtlasSources& s, const SourcePlace& at, const QByteArray& line) {
    if (!line.startsWith("split ")) {
        Fail(s, at, QStringLiteral("expected split Country/Name | line | first lat lon | second"));
        return;
    }
    const QList<QByteArray> f = Fields(line.mid(6));
    SplitDef d;
    d.where = at;
    if (f.size() != 4) {
        Fail(s, at, QStringLiteral("expected split Country/Name | line | first lat lon | second"));
        return;
    }
    d.cell = f[0];
    // The target must be a single cell with "/": at most one ":", no trailing ":", and no group.
    if (!d.cell.contains('/') || d.cell.count(':') > 1 || d.cell.endsWith(':') ||
        d.cell.startsWith('@')) {
        Fail(s, at, QStringLiteral("a split names one cell as Country/Name or a part of one as "
                                   "Country/Name:part"));
        return;
    }
    // One unreadable point rejects the whole split.
    for (const QByteArray& p : f[1].split(';')) {
        GeoPoint g;
        if (!ParseGeo(p, g)) {
            Fail(s, at, QStringLiteral("bad line point \"%1\" (lat lon)").arg(Str(p.trimmed())));
            return;
        }
        d.line.push_back(g);
    }
    if (d.line.size() < 2) {
        Fail(s, at, QStringLiteral("a split line needs two points at least"));
        return;
    }
    // The first part's field holds three words: the part name, then its latitude and longitude,
    // which are joined again for ParseGeo.
    const QList<QByteArray> first = f[2].simplified().split(' ');
    if (first.size() != 3 || !ParseGeo(first[1] + ' ' + first[2], d.at)) {
        Fail(s, at, QStringLiteral("expected the first part as: name lat lon"));
        return;
    }
    d.first = first[0];
    d.second = f[3];
    static const QRegularExpression partForm(QStringLiteral("^[A-Za-z0-9_]+$"));
    if (!partForm.match(Str(d.first)).hasMatch() || !partForm.match(Str(d.second)).hasMatch() ||
        d.first == d.second) {
        Fail(s, at, QStringLiteral("part names are two different words (letters, digits, _)"));
        return;
    }
    s.splits.push_back(std::move(d));
}

void ReadLabelLine(AtlasSources& s, const SourcePlace& at, const QByteArray& line) {
    const QList<QByteArray> f = Fields(line);
    MapLabelDef d;
    d.where = at;
    bool ok = f.size() == 7;
    // The && and || short-circuit, so f[0]…f[3] are only read once the field count is known to be
    // 7.
    ok = ok && ParseSourceDate(f[0], d.from) && ParseSourceDate(f[1], d.to);
    if (ok) d.size = f[2].toInt(&ok);
    // Size must lie in 1..99, and from may equal to for a label of a single date.
    if (!ok || d.from > d.to || d.size < 1 || d.size > 99 || !ParseGeo(f[3], d.at)) {
        Fail(s, at, QStringLiteral("expected FROM | TO | SIZE (1..99) | lat lon | en | de | el"));
        return;
    }
    for (int l = 0; l < sourceLanguageCount; ++l) {
        d.text[std::size_t(l)] = f[4 + l];
        if (f[4 + l].isEmpty()) {
            Fail(s, at,
                 QStringLiteral("the %1 text is empty").arg(QLatin1String(sourceLanguages[l])));
            return;
        }
    }
    // Unlike names, labels have no exception for text used as it stands: any el text without a
    // Greek letter is reported, though the label is still kept.
    if (!HasGreekLetter(f[6])) Fail(s, at, QStringLiteral("the el text has no Greek letter"));
    s.labels.push_back(std::move(d));
}

void ReadFolder(AtlasSources& s, const QString& root, const QString& kind) {
    // A missing folder lists no files, so it adds no entries and no error.
    const QDir dir(root + QLatin1Char('/') + kind);
    for (const QString& name : dir.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        SourcePlace at{kind + QLatin1Char('/') + name, 0};
        if (!file.open(QIODevice::ReadOnly)) {
            Fail(s, at, QStringLiteral("cannot read: %1").arg(file.errorString()));
            continue;
        }
        SourcePolity* polity = nullptr;
        const QList<QByteArray> lines = file.readAll().split('\n');
        for (const QByteArray& raw : lines) {
            // Line numbers count every physical line from 1 in each file, including blank and
            // comment lines, so reported places match the file.
            ++at.line;
            const QByteArray line = StripComment(raw);
            if (line.isEmpty()) continue;
            if (kind == QLatin1String("polities")) {
                ReadPolityLine(s, at, line, polity);
                // The pointer is taken after ReadPolityLine has pushed the new block; it is valid
                // only until the next push_back, which happens only at the next "polity" line,
                // where it is set again.
                if (line.startsWith("polity ")) polity = &s.polities.back();
            } else if (kind == QLatin1String("history")) {
                ReadHistoryLine(s, at, line);
            } else if (kind == QLatin1String("groups")) {
                ReadGroupLine(s, at, line);
            } else if (kind == QLatin1String("splits")) {
                ReadSplitLine(s, at, line);
            } else {
                ReadLabelLine(s, at, line);
            }
        }
    }
}

// Runs after every folder is read, because overlords and history owners may name polities defined
// in later files.
void CheckPolities(AtlasSources& s) {
    for (SourcePolity& p : s.polities) {
        if (p.names.empty())
            Fail(s, p.where, QStringLiteral("polity %1 has no name").arg(Str(p.id)));
        for (DatedId& o : p.overlords) {
            if (o.id.isEmpty()) continue;
            const auto it = s.polityIndex.find(o.id);
            if (it == s.polityIndex.end()) {
                Fail(s, o.where, QStringLiteral("unknown overlord %1").arg(Str(o.id)));
            } else if (it->second == int(&p - s.polities.data())) {
                Fail(s, o.where, QStringLiteral("a polity is not its own overlord"));
            } else {
                o.polity = it->second;
            }
        }
    }
    // Overlord chains must end at every date where one of them changes.
    std::set<int> dates{atlasFirstDate};
    for (const SourcePolity& p : s.polities) {
        for (const DatedId& o : p.overlords)
            dates.insert(o.date);
    }
    for (const SourcePolity& p : s.polities) {
        for (int date : dates) {
            // SovereignAt returns -1 when the climb does not end; only the first such date is
            // reported per polity, thanks to the break.
            if (SovereignAt(s, int(&p - s.polities.data()), date) < 0) {
                Fail(s, p.where,
                     QStringLiteral("the overlords of %1 run in a circle at %2")
                         .arg(Str(p.id), Str(DateText(date))));
                break;
            }
        }
    }
    for (Statement& st : s.statements) {
        // Statements owned by "none" are not looked up and keep their default polity.
        if (st.owner == "none") continue;
        const auto it = s.polityIndex.find(st.owner);
        if (it == s.polityIndex.end()) {
            Fail(s, st.where, QStringLiteral("unknown polity %1").arg(Str(st.owner)));
        } else {
            st.polity = it->second;
        }
    }
}

// Cells by the names a selector can use.
struct CellIndex {
    // Cell indexes per country, in the order of the cells vector.
    std::map<QByteArray, std::vector<int>> byCountry;
    // Keyed by the name without its ":part", so every part of a split cell shares one entry; cells
    // with a FIPS code that differs from the name are also listed under that code.
    std::map<std::pair<QByteArray, QByteArray>, std::vector<int>> byName;  // country, name
    // Filled from the known pairs passed to ResolveOwnership: names that exist even when no cell
    // is present, so their selectors resolve to nothing without an error.
    std::set<QByteArray> knownCountries;
    std::set<std::pair<QByteArray, QByteArray>> knownNames;
};

class Resolver {
public:
    // Keeps references only, so the sources, cells and index must outlive the resolver.
    Resolver(const AtlasSources& s, const std::vector<Cell>& cells, const CellIndex& index)
        : sources_(s), cells_(cells), index_(index) {}

    // The cells of a selector list; problems into errors.
    std::vector<int> Resolve(const QByteArray& selectors, const SourcePlace& at,
                             QStringList& errors) {
        // Each selector is resolved in turn, and the result is sorted and deduplicated, so a cell
        // named twice, directly and through a group, appears once.
        std::vector<int> out;
        for (const QByteArray& raw : selectors.split(';')) {
            const QByteArray sel = raw.trimmed();
            if (sel.isEmpty()) {
                // An empty selector is reported, but the rest of the list is still resolved.
                errors << at.Text() +
                              QStringLiteral(": an empty selector (\";;\" or a final \";\")");
                continue;
            }
            One(sel, at, errors, out);
        }
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
        return out;
    }

private:
    void One(const QByteArray& sel, const SourcePlace& at, QStringList& errors,
             std::vector<int>& out) {
        const auto fail = [&](const QString& m) { errors << at.Text() + QStringLiteral(": ") + m; };
        if (sel.startsWith('@')) {
            const auto it = sources_.groups.find(sel);
            if (it == sources_.groups.end()) {
                fail(QStringLiteral("unknown group %1").arg(Str(sel)));
                return;
            }
            // stack_ holds the groups being expanded right now, so @A = @B with @B = @A is caught
            // when @A comes round again. The same group used twice side by side is fine.
            if (std::find(stack_.begin(), stack_.end(), sel) != stack_.end()) {
                fail(QStringLiteral("group %1 contains itself").arg(Str(sel)));
                return;
            }
            stack_.push_back(sel);
            // The group's own place is passed, so errors inside a group point at its definition
            // line.
            const std::vector<int> cells = Resolve(it->second.selectors, it->second.where, errors);
            stack_.pop_back();
            out.insert(out.end(), cells.begin(), cells.end());
            return;
        }
        const qsizetype slash = sel.indexOf('/');
        // A bare country gives all its cells; a known country whose cells are all absent gives
        // nothing and no error.
        if (slash < 0) {
            if (const auto it = index_.byCountry.find(sel); it != index_.byCountry.end()) {
                out.insert(out.end(), it->second.begin(), it->second.end());
            } else if (!index_.knownCountries.count(sel)) {
                fail(QStringLiteral("no country \"%1\" (names as in cells.txt)").arg(Str(sel)));
            }
            return;
        }
        const QByteArray country = sel.left(slash);
        QByteArray name = sel.mid(slash + 1);
        QByteArray part;
        // The last ":" splits "Country/Name:part" into name and part.
        if (const qsizetype colon = name.lastIndexOf(':'); colon >= 0) {
            part = name.mid(colon + 1);
            name = name.left(colon);
        }
        const auto it = index_.byName.find({country, name});
        if (it == index_.byName.end()) {
            if (index_.knownNames.count({country, name})) return;  // cut away by the frame
            QString hint;
            if (!index_.knownCountries.count(country)) {
                hint = QStringLiteral(" (no country \"%1\")").arg(Str(country));
            } else {
                // Offers a name differing only in case; if several match, the last in map order is
                // shown.
                for (const auto& [key, list] : index_.byName) {
                    if (key.first == country &&
                        Str(key.second).compare(Str(name), Qt::CaseInsensitive) == 0) {
                        hint = QStringLiteral(" (did you mean \"%1\"?)").arg(Str(key.second));
                    }
                }
            }
            fail(QStringLiteral("no cell \"%1\"%2").arg(Str(sel), hint));
            return;
        }
        bool found = false;
        for (int c : it->second) {
            // With no part, every part of the cell is taken; with a part, only the cells whose
            // part matches.
            if (part.isEmpty() || cells_[std::size_t(c)].part == part) {
                out.push_back(c);
                found = true;
            }
        }
        if (!found)
            fail(QStringLiteral("%1/%2 has no part \"%3\" (see splits/)")
                     .arg(Str(country), Str(name), Str(part)));
    }

    // References into data the caller owns.
    const AtlasSources& sources_;
    const std::vector<Cell>& cells_;
    const CellIndex& index_;
    // Names of the groups currently being expanded, innermost last.
    std::vector<QByteArray> stack_;
};

}  // namespace

bool ParseSourceDate(const QByteArray& text, int& code) {
    // Exactly four year digits and one tenth digit.
    static const QRegularExpression form(QStringLiteral("^(\\d{4})\\.(\\d)$"));
    const QRegularExpressionMatch m = form.match(Str(text));
    if (!m.hasMatch()) return false;
    // The code is year × 10 + tenth, so "1560.5" gives 15605. It is written even when out of
    // range, but false is returned then.
    code = m.captured(1).toInt() * 10 + m.captured(2).toInt();
    return code >= atlasFirstDate && code <= atlasLastDate;
}

IntPoint ProjectDegrees(double lat, double lon) {
    // ProjectToMap takes longitude first, so the arguments are swapped here; the result is rounded
    // to whole map units.
    const MapPoint m = ProjectToMap(lon, lat);
    return {int(std::lround(m.x)), int(std::lround(m.y))};
}

QByteArray DateText(int code) {
    // The inverse of the code in ParseSourceDate: 15605 gives "1560.5".
    return QByteArray::number(code / 10) + '.' + QByteArray::number(code % 10);
}

AtlasSources ReadAtlasSources(const QString& folder) {
    AtlasSources s;
    for (const char* kind : {"polities", "history", "groups", "splits", "labels"})
        ReadFolder(s, folder, QLatin1String(kind));
    CheckPolities(s);
    return s;
}

// Climbs the overlord chain in force at date. After an "outside" link, the climb goes on only
// through further outside links and stops at the first plain link. Example: A under B (outside)
// and B under C (plain): from A it moves to B, then stops at B. It also stops where no link is in
// force or the link has no polity. A climb longer than the number of polities can only loop, so -1
// is returned.
int SovereignAt(const AtlasSources& sources, int polity, int date) {
    bool outside = false;
    for (int steps = 0; steps <= int(sources.polities.size()); ++steps) {
        const DatedId* o = InForce(sources.polities[std::size_t(polity)].overlords, date);
        if (!o || o->polity < 0 || (outside && !o->outside)) return polity;
        outside = o->outside;
        polity = o->polity;
    }
    return -1;
}

const DatedTexts* TextsAt(const std::vector<DatedTexts>& list, int date) {
    // When no entry is in force at date, the first entry is used instead, so the result is null
    // only for an empty list.
    const DatedTexts* t = InForce(list, date);
    return t ? t : (list.empty() ? nullptr : &list.front());
}

const DatedTexts* LabelAt(const SourcePolity& p, int date) {
    const DatedTexts* label = InForce(p.labels, date);
    // A label "-" in force is returned as it is, not replaced by the name.
    return label ? label : TextsAt(p.names, date);
}

QByteArray CellSelectorName(const Cell& cell) {
    QByteArray name = cell.name;
    // Falls back from name to FIPS code to "#" plus the feature id, and appends ":part" for a part
    // of a split cell.
    if (name.isEmpty()) name = cell.fips.isEmpty() ? '#' + QByteArray::number(cell.fid) : cell.fips;
    return cell.part.isEmpty() ? name : name + ':' + cell.part;
}

Ownership ResolveOwnership(const AtlasSources& sources, const std::vector<Cell>& cells,
                           const std::vector<std::pair<QByteArray, QByteArray>>& known) {
    Ownership own;
    CellIndex index;
    for (std::size_t c = 0; c < cells.size(); ++c) {
        const Cell& cell = cells[c];
        index.byCountry[cell.country].push_back(int(c));
        QByteArray name = CellSelectorName(cell);
        // The part is cut off so that all parts of a split cell share one byName key, as Resolver
        // expects.
        if (!cell.part.isEmpty()) name.truncate(name.lastIndexOf(':'));
        index.byName[{cell.country, name}].push_back(int(c));
        // Also indexed under the FIPS code, so a selector may use either the name or the code.
        if (!cell.fips.isEmpty() && cell.fips != name) {
            index.byName[{cell.country, cell.fips}].push_back(int(c));
        }
    }
    for (const auto& [country, name] : known) {
        index.knownCountries.insert(country);
        index.knownNames.insert({country, name});
    }
    Resolver resolver(sources, cells, index);
    // Per cell: date, polity, statement.
    std::vector<std::vector<std::tuple<int, int, const Statement*>>> said(cells.size());
    for (const Statement& st : sources.statements) {
        const std::vector<int> targets = resolver.Resolve(st.selectors, st.where, own.errors);
        for (int c : targets)
            said[std::size_t(c)].emplace_back(st.date, st.polity, &st);
        // Counts every statement, even one whose selectors resolved to no cell.
        ++own.statementsUsed;
    }
    own.history.resize(cells.size());
    std::map<QByteArray, QList<QByteArray>> unheld;
    for (std::size_t c = 0; c < cells.size(); ++c) {
        auto& list = said[c];
        // The stable sort keeps the file order within a date, so a duplicate is reported at the
        // later statement and cites the earlier one; three at one date give two errors.
        std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
            return std::get<0>(a) < std::get<0>(b);
        });
        const QByteArray cellName = cells[c].country + '/' + CellSelectorName(cells[c]);
        for (std::size_t i = 1; i < list.size(); ++i) {
            if (std::get<0>(list[i]) == std::get<0>(list[i - 1])) {
                own.errors << std::get<2>(list[i])->where.Text() +
                                  QStringLiteral(": %1 is given twice at %2 (also at %3)")
                                      .arg(Str(cellName), Str(DateText(std::get<0>(list[i]))),
                                           std::get<2>(list[i - 1])->where.Text());
            }
        }
        // A cell with no statement at the first date is grouped under its country for one error
        // each.
        if (list.empty() || std::get<0>(list.front()) != atlasFirstDate) {
            unheld[cells[c].country] << CellSelectorName(cells[c]);
        }
        OwnerHistory& h = own.history[c];
        // Drops entries that repeat the previous owner; for an entry at the same date as the last
        // one kept, the later statement's owner replaces it. Example: (15000, A), (15000, B),
        // (16000, B) gives [(15000, B)].
        for (const auto& [date, polity, st] : list) {
            if (!h.empty() && h.back().second == polity) continue;
            if (!h.empty() && h.back().first == date) {
                h.back().second = polity;
                continue;
            }
            h.emplace_back(date, polity);
        }
    }
    // One error per country, listing its cells joined with "; ".
    for (const auto& [country, names] : unheld) {
        own.errors << QStringLiteral("no owner at 1000.0 for %1 cell(s) of %2: %3")
                          .arg(names.size())
                          .arg(Str(country), Str(names.join("; ")));
    }
    return own;
}
