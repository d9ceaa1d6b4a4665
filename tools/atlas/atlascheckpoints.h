#pragma once

#include "atlassources.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

// The checkpoint lists of tests/tools: dated places and what holds there. Two forms of line:
//   DATE LAT LON ID comment                 the polity id of atlas/polities (or none) that owns
//                                           the point
//   DATE LAT LON | KIND | EXPECTED | note   what a reader sees there (format in atlas/README.md):
//     owner   EXPECTED is a pattern for the English name of the polity that owns the point
//     realm   EXPECTED is a pattern for the English label of the realm over the point
//     label   EXPECTED is a pattern for the English label of the polity that owns the point
//     border  EXPECTED is "single|double|none LAT LON": the line that the straight way over land
//             from the point to the second point crosses, the only one
// A pattern is a regular expression found anywhere in the text, case-insensitive; "none" stands
// for no owner (water, land held by nobody) or no realm; "not " before it expects anything else.

enum class PointKind { ownerId, owner, realm, label, border };

struct CheckPoint {
    int line = 0;
    QByteArray text;  // the line as written, blanks simplified
    int date = 0;
    GeoPoint at;
    PointKind kind = PointKind::ownerId;
    QByteArray id;    // ownerId: the polity id or "none"
    QString pattern;  // owner, realm, label: the pattern, or "none"
    bool negated = false;
    int level = 0;  // border: 0 none, 1 single, 2 double
    GeoPoint other;
};

struct CheckPointList {
    std::vector<CheckPoint> points;
    QStringList errors;  // "checkpoint line N: message"
};

CheckPointList ParseCheckPoints(const QByteArray& list);

// Whether text (empty for none) is what an owner, realm or label point expects.
bool MeetsPattern(const CheckPoint& point, const QString& text);

// "none", "single" or "double".
QString BorderLevelName(int level);

// The message for a point that does not hold: its line, what it expects and what was found.
QString PointFailure(const CheckPoint& point, const QString& found);
