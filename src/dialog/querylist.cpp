#include "dialog/querylist.h"

#include "data/atlastables.h"
#include "data/viewstate.h"
#include "dialog/maplocation.h"
#include "engine/clickname.h"

namespace {

// An end from 2100.0 on, the open end that the atlas writes, is still going; an earlier one is a
// date, also after the atlas's end (a person who died in 2022).
constexpr qint64 openEndCode = 20999;    // an end above it is still going
constexpr qint64 firstDateCode = 10000;  // a start at or below it began before the atlas
constexpr double openEndYear = 2100.0;
constexpr double firstYear = 1000.0;

QString BoxText(double x1, double y1, double x2, double y2) {
    return QStringLiteral("%1 %2 %3 %4")
        .arg(TruncToInt(x1))
        .arg(TruncToInt(y1))
        .arg(TruncToInt(x2))
        .arg(TruncToInt(y2));
}

bool InAtlasRange(qint64 date1, qint64 date2) {
    return double(date2) > 10 * view.minDate && double(date1) < 10 * view.maxDate;
}

QStringList Row(const QByteArray& name, qint64 date1, qint64 date2, const QString& box,
                const QByteArray& descriptor) {
    return {ShownName(name), QString::number(date1), QString::number(date2), box,
            QString::fromUtf8(descriptor)};
}

// People and events are shown at the box of their place; one whose place is not loaded has no
// box to show and is left out.
template <typename Record, qint64 UpperBound>
void AddPlacedRecords(const RecordTable<Record, UpperBound>& table,
                      std::vector<QStringList>& rows) {
    for (qint64 i = 1; i <= UpperBound && table[i]; ++i) {
        const Record& r = *table[i];
        if (r.name.startsWith('^') || !InAtlasRange(r.date1, r.date2)) continue;
        const placetype* place = r.placeID >= 1 ? RecordAt(atlas.places, r.placeID) : nullptr;
        if (!place) continue;
        rows.push_back(Row(r.name, r.date1, r.date2,
                           BoxText(place->x1, place->y1, place->x2, place->y2), r.descriptor));
    }
}

void AddPlaces(std::vector<QStringList>& rows) {
    for (qint64 i = 1; i <= atlas.places.size() - 1 && atlas.places[i]; ++i) {
        const placetype& p = *atlas.places[i];
        if (p.name.startsWith('^') || !InAtlasRange(p.date1, p.date2)) continue;
        rows.push_back(
            Row(p.name, p.date1, p.date2, BoxText(p.x1, p.y1, p.x2, p.y2), p.descriptor));
    }
}

void AddCities(std::vector<QStringList>& rows) {
    for (qint64 i = 1; i <= atlas.cities.size() - 1 && atlas.cities[i]; ++i) {
        const citiestype& c = *atlas.cities[i];
        if (c.name.startsWith('^')) continue;
        rows.push_back(Row(c.name, c.date1, c.date2, BoxText(c.x - 5, c.y - 5, c.x + 5, c.y + 5),
                           c.descriptor));
    }
}

}  // namespace

QString ShownName(const QByteArray& name) {
    QByteArray shown = JoinLabelLines(name);
    shown.replace('^', ' ');
    return QString::fromUtf8(shown);
}

std::vector<QStringList> QueryRows(int kind) {
    std::vector<QStringList> rows;
    switch (kind) {
        case int(QueryKind::Who):
            AddPlacedRecords(atlas.people, rows);
            break;
        case int(QueryKind::Where):
            AddPlaces(rows);
            AddCities(rows);
            break;
        case int(QueryKind::When):
            AddPlacedRecords(atlas.events, rows);
            break;
        default:
            break;
    }
    return rows;
}

QString PrincipalDates(qint64 start, qint64 end, const QString& openEnd) {
    const qint64 sy = start / 10;
    const qint64 ey = end / 10;
    QString text = start > firstDateCode ? QString::number(sy) : QString();
    if (end > openEndCode) return text.isEmpty() ? QStringLiteral("---") : text + openEnd;
    if (ey != sy) {
        if (!text.isEmpty()) text += QStringLiteral(" - ");
        text += QString::number(ey);
    }
    return text;
}

std::optional<double> LocationDateTarget(double start, double end) {
    if (start > firstYear || end < openEndYear) return (end + start) / 2;
    return std::nullopt;
}

MapBox ParseMapBox(const QString& cell) {
    const QStringList f = cell.split(QLatin1Char(' '));
    auto field = [&](int i) { return TruncToInt(f.value(i).toDouble()); };
    return {field(0), field(1), field(2), field(3)};
}
