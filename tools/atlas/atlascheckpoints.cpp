/*
 * Turns a checkpoint list into CheckPoint records, one per line, and collects a message for each
 * bad line instead of stopping. ParseCheckPoints reads the date and place at the start of a line.
 * It then either takes a polity id, or, when " | " follows, passes the fields to ParseReaderPoint
 * for the owner, realm, label or border kind. MeetsPattern, BorderLevelName and PointFailure let a
 * caller compare what the map shows with a parsed point and word the result.
 */
#include "atlascheckpoints.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// Fails on an unparsable number or on a latitude beyond ±90 or a longitude beyond ±180; at is
// written even when it fails.
bool ParsePoint(const QByteArray& lat, const QByteArray& lon, GeoPoint& at) {
    bool okLat = false, okLon = false;
    at.lat = lat.toDouble(&okLat);
    at.lon = lon.toDouble(&okLon);
    return okLat && okLon && std::abs(at.lat) <= 90 && std::abs(at.lon) <= 180;
}

// The fields of a line parted by " | ": a bare "|" stays inside its field, so that a pattern may
// hold alternatives.
QList<QByteArray> Fields(const QByteArray& text) {
    QList<QByteArray> fields;
    qsizetype from = 0;
    // For example, "a | b|c | d" gives "a", "b|c" and "d".
    for (qsizetype bar; (bar = text.indexOf(" | ", from)) >= 0; from = bar + 3)
        fields << text.mid(from, bar - from);
    fields << text.mid(from);
    return fields;
}

// "DATE LAT LON" at the start of a line.
bool ParsePlace(const QList<QByteArray>& words, CheckPoint& p) {
    return words.size() >= 3 && ParseSourceDate(words[0], p.date) &&
           ParsePoint(words[1], words[2], p.at);
}

// The fields after "DATE LAT LON |": KIND | EXPECTED | note; false with a message otherwise.
bool ParseReaderPoint(const QList<QByteArray>& fields, CheckPoint& p, QString& error) {
    if (fields.size() < 3) {
        error = QStringLiteral("expected DATE LAT LON | KIND | EXPECTED | note");
        return false;
    }
    const QByteArray kind = fields[1].trimmed();
    QByteArray expected = fields[2].simplified();
    if (kind == "owner" || kind == "realm" || kind == "label") {
        p.kind = kind == "owner"   ? PointKind::owner
                 : kind == "realm" ? PointKind::realm
                                   : PointKind::label;
        // For example, "not Rome|Venice" sets negated and leaves the pattern "Rome|Venice".
        p.negated = expected.startsWith("not ");
        if (p.negated) expected = expected.mid(4).trimmed();
        p.pattern = QString::fromUtf8(expected);
        // The pattern is compiled here so that a bad one is reported with its line rather than
        // only failing to match later.
        const QRegularExpression pattern(p.pattern);
        if (expected.isEmpty() || !pattern.isValid()) {
            error = QStringLiteral("bad pattern \"%1\"").arg(p.pattern);
            return false;
        }
        return true;
    }
    if (kind == "border") {
        p.kind = PointKind::border;
        const QList<QByteArray> w = expected.split(' ');
        static const QByteArray levels[] = {"none", "single", "double"};
        // An empty EXPECTED gives an empty first word, which matches no level; the level is the
        // word's position, so "double" gives 2.
        const auto level = std::find(std::begin(levels), std::end(levels), w.value(0));
        if (w.size() != 3 || level == std::end(levels) || !ParsePoint(w[1], w[2], p.other)) {
            error = QStringLiteral("expected border EXPECTED as single|double|none LAT LON");
            return false;
        }
        p.level = int(level - std::begin(levels));
        return true;
    }
    error = QStringLiteral("unknown kind \"%1\" (owner, realm, label, border)").arg(QString::fromUtf8(kind));
    return false;
}

}  // namespace

CheckPointList ParseCheckPoints(const QByteArray& list) {
    CheckPointList out;
    int line = 0;
    for (const QByteArray& raw : list.split('\n')) {
        // Blank and comment lines are counted too, so p.line matches the line in the file.
        ++line;
        // Simplifying collapses runs of blanks, so " | " is found however the bars were spaced.
        const QByteArray text = raw.simplified();
        if (text.isEmpty() || text.startsWith('#')) continue;
        CheckPoint p;
        p.line = line;
        p.text = text;
        QString error;
        // Fields are parted by " | ", so that a pattern may hold a bare "|" between alternatives.
        const qsizetype bar = text.indexOf(" | ");
        const QList<QByteArray> words = text.left(bar < 0 ? text.size() : bar).simplified().split(' ');
        if (!ParsePlace(words, p)) {
            error = QStringLiteral("expected DATE LAT LON (YYYY.T, degrees) first");
        } else if (bar >= 0) {
            // The reader form needs exactly DATE LAT LON before the first bar.
            if (words.size() != 3)
                error = QStringLiteral("expected DATE LAT LON | KIND | EXPECTED | note");
            else
                ParseReaderPoint(Fields(text), p, error);
        } else if (words.size() < 4) {
            error = QStringLiteral("expected DATE LAT LON ID comment");
        } else {
            // Words after the id are a comment and are dropped.
            p.id = words[3];
        }
        if (!error.isEmpty()) {
            out.errors << QStringLiteral("checkpoint line %1: %2").arg(line).arg(error);
            continue;
        }
        out.points.push_back(std::move(p));
    }
    return out;
}

bool MeetsPattern(const CheckPoint& point, const QString& text) {
    bool meets = false;
    // The word "none" is compared exactly, not as a pattern, and is met only by empty text.
    if (point.pattern == QLatin1String("none")) {
        meets = text.isEmpty();
    } else {
        const QRegularExpression pattern(point.pattern, QRegularExpression::CaseInsensitiveOption);
        // Empty text never meets a real pattern, so a "not" pattern holds where nothing is found.
        meets = !text.isEmpty() && pattern.match(text).hasMatch();
    }
    // For example, the pattern "none", negated, holds for the text "Rome".
    return meets != point.negated;
}

QString BorderLevelName(int level) {
    static const char* const names[] = {"none", "single", "double"};
    // A level out of range is clamped, so -1 reads "none" and 5 reads "double".
    return QLatin1String(names[std::clamp(level, 0, 2)]);
}

QString PointFailure(const CheckPoint& point, const QString& found) {
    return QStringLiteral("checkpoint line %1 (%2): %3 found")
        .arg(point.line)
        .arg(QString::fromUtf8(point.text), found.isEmpty() ? QStringLiteral("none") : found);
}
