#include "atlasdatedtexts.h"

#include "atlassources.h"

#include "data/atlastables.h"
#include "data/schedules.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// An event of a place that a text names, this many tenths (a year) or less from the text's date,
// is the event the text tells of.
constexpr int nearWindow = 10;
// A change of hands of a place that a text names, this many tenths or less after the text's date,
// is the change the text tells of, unless the text tells of an event of that date.
constexpr int changeWindow = 5;
// A site of a larger half-width is a land or a sea rather than a point: who holds its centre
// says little of it.
constexpr double largestPointSite = 50;
// The names of places and events are those of "en"; the pages of "de" and "el" carry the same
// map links, in the same order, which is checked.
constexpr std::size_t english = 0;

QString Date(int code) {
    return QString::fromLatin1(DateText(code));
}

struct PlaceName {
    QString name;
    double lat = 0, lon = 0;
    bool point = true;           // a city, or a site small enough to be one
    const Site* site = nullptr;  // the site of events
};

// Every name of a place: a site's name, and of "Pleven (Plevna)" also each of its two forms.
std::vector<PlaceName> PlaceNames(const TextRecords& texts) {
    static const QRegularExpression twoForms(QStringLiteral("^(.+) \\((.+)\\)$"));
    std::vector<PlaceName> names;
    for (const Site& s : texts.sites) {
        const QString& name = s.names[english];
        const bool point = s.halfWidth <= largestPointSite;
        names.push_back({name, s.lat, s.lon, point, &s});
        const QRegularExpressionMatch m = twoForms.match(name);
        for (int form = 1; m.hasMatch() && form <= 2; ++form) {
            names.push_back({m.captured(form), s.lat, s.lon, point, &s});
        }
    }
    for (const City& c : texts.cities) {
        names.push_back({c.names[english], c.lat, c.lon, true, nullptr});
    }
    return names;
}

// Whether the text holds the name as a word of its own.
bool NamesWord(const QString& text, const QString& name, Qt::CaseSensitivity cs) {
    for (qsizetype at = text.indexOf(name, 0, cs); at >= 0 && !name.isEmpty();
         at = text.indexOf(name, at + 1, cs)) {
        const qsizetype end = at + name.size();
        if ((at == 0 || !text[at - 1].isLetterOrNumber()) &&
            (end == text.size() || !text[end].isLetterOrNumber())) {
            return true;
        }
    }
    return false;
}

// A headline or a map link, in "en".
struct DatedText {
    QString where;  // "headlines/1800.txt:18: headline \"…\""
    int date = 0;
    QString text;
    bool link = false;
    int region = 0;  // of a link: the region it shows, 0 for none
};

std::vector<const PlaceName*> NamedPlaces(const QString& text,
                                          const std::vector<PlaceName>& names) {
    std::vector<const PlaceName*> found;
    for (const PlaceName& p : names) {
        if (NamesWord(text, p.name, Qt::CaseSensitive)) found.push_back(&p);
    }
    // "Brest" within "Brest-Litovsk" is not a name of its own.
    std::erase_if(found, [&](const PlaceName* p) {
        return std::any_of(found.begin(), found.end(), [&](const PlaceName* longer) {
            return longer->name.size() > p->name.size() && longer->name.contains(p->name);
        });
    });
    return found;
}

// The events of the places a text names, or named by it, within a year of its date.
std::vector<const DatedRecord*> NearEvents(const TextRecords& texts, const DatedText& t,
                                           const std::vector<const PlaceName*>& places) {
    std::vector<const DatedRecord*> near;
    for (const DatedRecord& e : texts.events) {
        if (e.date1 > t.date + nearWindow || e.date2 < t.date - nearWindow) continue;
        const bool ofPlace = std::any_of(places.begin(), places.end(), [&](const PlaceName* p) {
            return p->site && p->site->id == e.site;
        });
        if (ofPlace || NamesWord(t.text, e.names[english], Qt::CaseInsensitive)) near.push_back(&e);
    }
    return near;
}

QString EventList(const std::vector<const DatedRecord*>& events) {
    QStringList list;
    for (const DatedRecord* e : events) {
        const QString dates = e->date1 == e->date2
                                  ? Date(e->date1)
                                  : Date(e->date1) + QStringLiteral("–") + Date(e->date2);
        list << QStringLiteral("%1 (%2)").arg(e->names[english], dates);
    }
    return list.join(QStringLiteral(", "));
}

// A link lands within one of its events; a headline comes at or after the start of one (a later
// one of the same tenth moves on).
bool TellsOfEvent(const DatedText& t, const std::vector<const DatedRecord*>& near) {
    return std::any_of(near.begin(), near.end(), [&](const DatedRecord* e) {
        return e->date1 <= t.date && (!t.link || t.date <= e->date2);
    });
}

void CheckAgainstEvents(const DatedText& t, const std::vector<const DatedRecord*>& near,
                        QStringList& problems) {
    if (near.empty() || TellsOfEvent(t, near)) return;
    problems << QStringLiteral("%1 at %2 %3 its event %4")
                    .arg(t.where, Date(t.date),
                         t.link ? QStringLiteral("lands outside") : QStringLiteral("comes before"),
                         EventList(near));
}

// A text that tells of no event of its date comes on or after the change of hands it tells of.
void CheckAgainstChanges(const DatedText& t, const std::vector<const PlaceName*>& places,
                         const std::vector<const DatedRecord*>& near, const PlaceOwners& owners,
                         QStringList& problems) {
    if (TellsOfEvent(t, near)) return;
    for (const PlaceName* p : places) {
        if (!p->point) continue;
        const std::vector<std::pair<int, int>> history = owners(p->lat, p->lon);
        int owner = -1;
        bool changesAtDate = false;
        for (const auto& [from, polity] : history) {
            if (from > t.date) break;
            changesAtDate = from == t.date && polity != owner;
            owner = polity;
        }
        if (changesAtDate) continue;
        const auto change = std::find_if(history.begin(), history.end(), [&](const auto& entry) {
            return entry.first > t.date && entry.first <= t.date + changeWindow &&
                   entry.second != owner;
        });
        if (change == history.end()) continue;
        problems << QStringLiteral("%1 at %2 comes before %3 changes hands at %4")
                        .arg(t.where, Date(t.date), p->name, Date(change->first));
        return;
    }
}

// A link whose words are a place's name shows a region that holds the place.
void CheckRegion(const TextRecords& texts, const DatedText& t, const std::vector<PlaceName>& names,
                 QStringList& problems) {
    if (t.region < 1 || std::size_t(t.region) > texts.regions.size()) return;
    const Region& r = texts.regions[std::size_t(t.region - 1)];
    static const QRegularExpression punctuation(QStringLiteral("^[(«„“\"']+|[).,;:!?»“”\"'·]+$"));
    const QString words = t.text.trimmed().remove(punctuation);
    bool named = false, held = false;
    for (const PlaceName& p : names) {
        if (!p.point || p.name != words) continue;
        named = true;
        held = held || (p.lat <= r.north && p.lat >= r.south && p.lon >= r.west && p.lon <= r.east);
    }
    if (named && !held) {
        problems << QStringLiteral("%1 shows region %2 (%3), whose box does not hold %4")
                        .arg(t.where)
                        .arg(t.region)
                        .arg(r.names[english], words);
    }
}

struct MapLink {
    QString path;  // "en/t151.htm"
    int line = 0;
    QString target;  // "qz:10854&vr=6", or "t152.htm?qz:…" for one that leads to that page
    QString text;
    int date = 0;
    int region = 0;
    QString Where() const {
        return QStringLiteral("pages/%1:%2: link \"%3\"").arg(path).arg(line).arg(text);
    }
};

// The map links of a page: its links to link commands, with their words.
std::vector<MapLink> MapLinks(const QString& path, const QString& page) {
    static const QRegularExpression link(
        QStringLiteral("<a\\s+href\\s*=\\s*[\"']?([^\"'>]*)[\"']?\\s*>(.*?)</a>"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression command(QStringLiteral("qz:(\\d{5})(?:.*&vr=(\\d+))?"));
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    std::vector<MapLink> links;
    for (QRegularExpressionMatchIterator it = link.globalMatch(page); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QRegularExpressionMatch c = command.match(m.captured(1));
        if (!c.hasMatch()) continue;
        MapLink l;
        l.path = path;
        l.line = int(page.left(m.capturedStart()).count(QLatin1Char('\n'))) + 1;
        l.target = m.captured(1);
        l.text = m.captured(2).remove(tag).simplified();
        l.date = c.captured(1).toInt();
        l.region = c.captured(2).toInt();
        links.push_back(l);
    }
    return links;
}

bool IsNarrativePage(const QString& path) {
    static const QRegularExpression form(QStringLiteral("^[a-z]{2}/t\\d{3}\\.htm$"));
    return form.match(path).hasMatch();
}

QString PageOfDate(int code) {
    const qint64 year = NarrativeYear(code / 10.0);
    return atlas.yearPage.Contains(year) ? QString::fromUtf8(atlas.yearPage[year]) : QString();
}

// A map link turns the narrative to the page of its date's year: its own page, unless it names
// the page it leads to before "?".
void CheckLinkPage(const MapLink& l, QStringList& problems) {
    const QString shown = PageOfDate(l.date);
    const QString own = l.path.section(QLatin1Char('/'), 1);
    const QString named =
        l.target.contains(QLatin1Char('?')) ? l.target.section(QLatin1Char('?'), 0, 0) : QString();
    const QString year = QString::number(NarrativeYear(l.date / 10.0));
    if (named.isEmpty() && shown != own) {
        problems << QStringLiteral(
                        "%1 at %2 turns the narrative to %3, the page of %4; a link meant to "
                        "lead there names it: \"%3?%5\"")
                        .arg(l.Where(), Date(l.date), shown, year, l.target);
    } else if (!named.isEmpty() && (named != shown || named == own)) {
        problems << QStringLiteral("%1 names %2, but at %3 the narrative shows %4")
                        .arg(l.Where(), named, Date(l.date), shown);
    }
}

// The pages of "de" and "el" carry the map links of "en", in the same order.
void CheckSameLinks(const std::map<QString, std::vector<MapLink>>& links, QStringList& problems) {
    for (const auto& [path, english] : links) {
        if (!path.startsWith(QLatin1String("en/"))) continue;
        for (const char* language : {"de", "el"}) {
            const QString other = QLatin1String(language) + path.mid(2);
            const auto found = links.find(other);
            if (found == links.end()) continue;
            const std::vector<MapLink>& theirs = found->second;
            std::size_t i = 0;
            while (i < english.size() && i < theirs.size() &&
                   english[i].target == theirs[i].target) {
                ++i;
            }
            if (i == english.size() && i == theirs.size()) continue;
            problems << QStringLiteral("pages/%1: map link %2 is \"%3\" where pages/%4 has \"%5\"")
                            .arg(other)
                            .arg(i + 1)
                            .arg(i < theirs.size() ? theirs[i].target : QString(), path,
                                 i < english.size() ? english[i].target : QString());
        }
    }
}

// A narrative move names the page that a jump to its date shows, so that stepping and jumping
// show one page.
void CheckNarrativeMoves(const TextRecords& texts, QStringList& problems) {
    for (const NarrativeMove& n : texts.narrative) {
        const QString page = QStringLiteral("t%1.htm").arg(n.page);
        const QString shown = PageOfDate(n.date);
        if (page == shown) continue;
        problems << n.at.Where() + QStringLiteral(
                                       ": %1 moves the narrative to %2, but a jump to that date "
                                       "shows %3, the page of %4")
                                       .arg(Date(n.date), page, shown)
                                       .arg(NarrativeYear(n.date / 10.0));
    }
}

std::vector<DatedText> EnglishDatedTexts(const TextRecords& texts,
                                         const std::map<QString, std::vector<MapLink>>& links) {
    std::vector<DatedText> dated;
    for (const Headline& h : texts.headlines) {
        dated.push_back({h.at.Where() + QStringLiteral(": headline \"%1\"").arg(h.texts[english]),
                         h.date, h.texts[english], false, 0});
    }
    for (const auto& [path, pageLinks] : links) {
        if (!path.startsWith(QLatin1String("en/"))) continue;
        for (const MapLink& l : pageLinks)
            dated.push_back({l.Where(), l.date, l.text, true, l.region});
    }
    return dated;
}

}  // namespace

void CheckDatedTexts(const TextRecords& texts, const PlaceOwners& owners, QStringList& problems) {
    BuildYearPages();
    std::map<QString, std::vector<MapLink>> links;
    for (const auto& [path, bytes] : texts.pages) {
        if (!IsNarrativePage(path)) continue;
        links[path] = MapLinks(path, QString::fromUtf8(bytes));
        for (const MapLink& l : links[path])
            CheckLinkPage(l, problems);
    }
    CheckSameLinks(links, problems);
    CheckNarrativeMoves(texts, problems);
    const std::vector<PlaceName> names = PlaceNames(texts);
    for (const DatedText& t : EnglishDatedTexts(texts, links)) {
        const std::vector<const PlaceName*> places = NamedPlaces(t.text, names);
        const std::vector<const DatedRecord*> near = NearEvents(texts, t, places);
        CheckAgainstEvents(t, near, problems);
        if (owners) CheckAgainstChanges(t, places, near, owners, problems);
        if (t.link) CheckRegion(texts, t, names, problems);
    }
}
