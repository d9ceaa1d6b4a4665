#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The query kinds, by the row of the kind popup.
enum class QueryKind { Who = 0, Where = 1, When = 2 };

// The rows of the query list for the popup row kind (no rows for any other value): shown name,
// start and end date codes, map box and descriptor. A table ends at its first empty slot; names
// that begin with "^" and, except cities, records outside the atlas's date range are left out.
std::vector<QStringList> QueryRows(int kind);

// The shown name: its lines joined (JoinLabelLines), every "^" a blank.
QString ShownName(const QByteArray& name);

// The principal-dates line of start and end date codes; openEnd follows the start year of an
// entry that is still going.
QString PrincipalDates(qint64 start, qint64 end, const QString& openEnd);

// The date that Location Date moves to for start and end in years, or none when the entry spans
// from the atlas's first date to an open end.
std::optional<double> LocationDateTarget(double start, double end);

// The map box of a row's box cell: four integers, each cut toward zero; missing fields give 0.
struct MapBox {
    qint64 x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
MapBox ParseMapBox(const QString& cell);
