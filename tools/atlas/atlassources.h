#pragma once

#include "atlasgeometry.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <map>
#include <vector>

// The history sources of atlas/ (format in atlas/README.md): polities, ownership statements,
// groups, splits and the labels that are not polities.

inline constexpr int atlasFirstDate = 10000;  // 1000.0
inline constexpr int atlasLastDate = 20030;   // 2003.0
inline constexpr int openEndDate = 21000;     // a last date past the atlas's end: still going
inline constexpr int sourceLanguageCount = 3;
inline constexpr const char* sourceLanguages[sourceLanguageCount] = {"en", "de", "el"};

using Texts = std::array<QByteArray, sourceLanguageCount>;  // en, de, el

struct SourcePlace {
    QString file;  // relative to the atlas folder
    int line = 0;
    QString Text() const { return file + QLatin1Char(':') + QString::number(line); }
};

struct DatedTexts {
    int date = 0;
    Texts text;  // a label "-" shows no label
    SourcePlace where;
};

struct DatedId {
    int date = 0;
    int polity = -1;  // -1: none
    QByteArray id;
    SourcePlace where;
    // An overlord line marked "outside": ruled by the overlord's prince (a crown of his own, a
    // client, an occupation) but no member of the realm that the overlord belongs to.
    bool outside = false;
};

struct SourcePolity {
    QByteArray id;
    SourcePlace where;
    std::vector<DatedTexts> names;
    std::vector<DatedTexts> labels;
    std::vector<DatedId> overlords;
    int eu = 0;  // date code of accession, 0 for none
    unsigned colour = 0;
    bool hasColour = false;
};

struct Statement {
    int date = 0;
    QByteArray owner;
    int polity = -1;  // -1: none
    QByteArray selectors;
    SourcePlace where;
};

struct GroupDef {
    QByteArray selectors;
    SourcePlace where;
};

struct SplitDef {
    QByteArray cell;  // "Country/Name"
    std::vector<GeoPoint> line;
    QByteArray first;
    GeoPoint at;
    QByteArray second;
    SourcePlace where;
};

struct MapLabelDef {
    int from = 0;
    int to = 0;
    int size = 0;
    GeoPoint at;
    Texts text;
    SourcePlace where;
};

struct AtlasSources {
    std::vector<SourcePolity> polities;
    std::map<QByteArray, int> polityIndex;
    std::vector<Statement> statements;
    std::map<QByteArray, GroupDef> groups;
    std::vector<SplitDef> splits;
    std::vector<MapLabelDef> labels;
    QStringList errors;  // "file:line: message"
};

// Reads every *.txt of polities/, history/, groups/, splits/ and labels/ below folder.
AtlasSources ReadAtlasSources(const QString& folder);

// Parses "YYYY.T" into a date code within 1000.0..2003.0; false otherwise.
bool ParseSourceDate(const QByteArray& text, int& code);

// A point given in degrees on the map, rounded to map units.
IntPoint ProjectDegrees(double lat, double lon);

// The date code as "YYYY.T".
QByteArray DateText(int code);

// The owner of every cell over time: (date code, polity or -1 for none) in date order, the first
// at 1000.0. Cells without any statement have an empty history.
using OwnerHistory = std::vector<std::pair<int, int>>;

struct Ownership {
    std::vector<OwnerHistory> history;  // by cell
    QStringList errors;
    std::size_t statementsUsed = 0;
};

// The name by which a selector names the cell: its admin-1 name, its fips code or "#fid" when
// the name is empty, and ":part" for a part of a split cell.
QByteArray CellSelectorName(const Cell& cell);

// Resolves every statement's selectors against the cells (known: every country and cell name of
// the source, including those cut away by the frame) and makes the histories; checks the
// overlords and that every cell is held from 1000.0.
Ownership ResolveOwnership(const AtlasSources& sources, const std::vector<Cell>& cells,
                           const std::vector<std::pair<QByteArray, QByteArray>>& known);

// The sovereign (top of the overlord chain) of a polity at a date. The chain follows the overlord
// lines; after an "outside" line it follows only further "outside" lines, so that a prince's
// lands outside a realm meet each other at single lines and the realm's members at double ones.
// -1 when the chain runs in a circle.
int SovereignAt(const AtlasSources& sources, int polity, int date);

// The realm whose label stands over the polity's land at the date: the first polity up the chain
// of member lines (an "outside" line ends it) that holds no land itself, by heldLand(polity).
// -1 for none.
template <typename HoldsLand>
int RealmAt(const AtlasSources& sources, int polity, int date, HoldsLand heldLand);

// The entry of a dated list in force at the date, the first one before it; nullptr when empty.
const DatedTexts* TextsAt(const std::vector<DatedTexts>& list, int date);

// The label of a polity at a date: its label line in force, or its name before any; the text "-"
// shows no label.
const DatedTexts* LabelAt(const SourcePolity& p, int date);

// The entry of a dated list in force at the date, or nullptr before the first.
template <typename T>
const T* InForce(const std::vector<T>& list, int date) {
    const T* found = nullptr;
    for (const T& e : list) {
        if (e.date > date) break;
        found = &e;
    }
    return found;
}

template <typename HoldsLand>
int RealmAt(const AtlasSources& sources, int polity, int date, HoldsLand heldLand) {
    for (std::size_t steps = 0; polity >= 0 && steps < sources.polities.size(); ++steps) {
        const DatedId* o = InForce(sources.polities[std::size_t(polity)].overlords, date);
        if (!o || o->polity < 0 || o->outside) return -1;
        polity = o->polity;
        if (!heldLand(polity)) return polity;
    }
    return -1;
}
