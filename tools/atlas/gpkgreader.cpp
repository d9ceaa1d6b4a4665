/*
 * Reads admin-1 regions and their polygons from a GeoPackage through SQLite. ReadSourceRegions
 * opens the file read-only and selects, in fid order, the states_provinces rows whose index box
 * meets the given box. It appends them to regions and hands each blob to ParseGeoPackageGeometry,
 * which skips the header and envelope and lets ReadWkb and ReadPolygon walk the WKB through one
 * WkbCursor. The first damaged geometry stops the read, naming its region.
 */
#include "gpkgreader.h"

#include <QtEndian>

#include <sqlite3.h>

#include <bit>
#include <cstdint>
#include <memory>

namespace {

constexpr std::uint32_t wkbPolygon = 3;
constexpr std::uint32_t wkbMultiPolygon = 6;

// Reads little- or big-endian values from a blob and notes when a read would pass its end.
class WkbCursor {
public:
    explicit WkbCursor(QByteArrayView bytes) : bytes_(bytes) {}

    bool Ok() const { return ok_; }
    qsizetype Pos() const { return pos_; }
    void Skip(qsizetype n) { Take(n); }
    std::uint8_t Byte() {
        const char* p = Take(1);
        return p ? std::uint8_t(*p) : 0;
    }
    std::uint32_t UInt(bool little) {
        const char* p = Take(4);
        if (!p) return 0;
        return little ? qFromLittleEndian<quint32>(p) : qFromBigEndian<quint32>(p);
    }
    double Double(bool little) {
        const char* p = Take(8);
        if (!p) return 0;
        return std::bit_cast<double>(little ? qFromLittleEndian<quint64>(p)
                                            : qFromBigEndian<quint64>(p));
    }
    qsizetype Left() const { return bytes_.size() - pos_; }

private:
    // Once a take fails, ok_ stays false and every later read yields 0 or null, so callers need to
    // check Ok() only after a run of reads. Comparing n with the bytes left avoids moving pos_
    // past the end.
    const char* Take(qsizetype n) {
        if (!ok_ || n > bytes_.size() - pos_) {
            ok_ = false;
            return nullptr;
        }
        const char* p = bytes_.data() + pos_;
        pos_ += n;
        return p;
    }

    QByteArrayView bytes_;
    qsizetype pos_ = 0;
    bool ok_ = true;
};

bool ReadPolygon(WkbCursor& in, bool little, GeoPolygon& polygon, QString& error) {
    const std::uint32_t ringCount = in.UInt(little);
    // Each ring needs at least its count: a huge count in a short blob is damage, not data.
    if (!in.Ok() || ringCount > std::uint32_t(in.Left() / 4)) {
        error = QStringLiteral("polygon ring count past the end of the geometry");
        return false;
    }
    for (std::uint32_t r = 0; r < ringCount; ++r) {
        const std::uint32_t pointCount = in.UInt(little);
        // Each point is two doubles, 16 bytes: with 40 bytes left, at most 2 points pass, which
        // also bounds the vector allocated next.
        if (!in.Ok() || pointCount > std::uint32_t(in.Left() / 16)) {
            error = QStringLiteral("ring point count past the end of the geometry");
            return false;
        }
        std::vector<GeoPoint> ring(pointCount);
        for (GeoPoint& p : ring) {
            p.lon = in.Double(little);
            p.lat = in.Double(little);
        }
        polygon.rings.push_back(std::move(ring));
    }
    return in.Ok();
}

bool ReadWkb(WkbCursor& in, std::vector<GeoPolygon>& polygons, QString& error, int depth) {
    const std::uint8_t order = in.Byte();
    if (order > 1) {
        error = QStringLiteral("bad WKB byte order %1").arg(order);
        return false;
    }
    const bool little = order == 1;
    const std::uint32_t type = in.UInt(little);
    if (!in.Ok()) {
        error = QStringLiteral("geometry ends inside its header");
        return false;
    }
    if (type == wkbPolygon) {
        // The polygon is added before it is read, so on failure polygons keeps a partial one.
        polygons.emplace_back();
        return ReadPolygon(in, little, polygons.back(), error);
    }
    // Depth 0 lets only the top geometry be a multipolygon; one nested inside falls through to the
    // unsupported type.
    if (type == wkbMultiPolygon && depth == 0) {
        const std::uint32_t count = in.UInt(little);
        // Each member needs at least 9 bytes (its order byte, type and ring count), which bounds
        // count by the bytes left.
        if (!in.Ok() || count > std::uint32_t(in.Left() / 9)) {
            error = QStringLiteral("multipolygon count past the end of the geometry");
            return false;
        }
        for (std::uint32_t i = 0; i < count; ++i) {
            if (!ReadWkb(in, polygons, error, depth + 1)) return false;
        }
        return true;
    }
    error = QStringLiteral("unsupported WKB geometry type %1").arg(type);
    return false;
}

struct SqliteCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StatementCloser {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};

// A NULL column gives an empty array; the text is taken up to its first zero byte.
QByteArray ColumnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? QByteArray(text) : QByteArray();
}

}  // namespace

bool ParseGeoPackageGeometry(QByteArrayView blob, std::vector<GeoPolygon>& polygons,
                             QString& error) {
    // Header: "GP", version, flags, srs id, then an envelope whose size the flags give.
    static constexpr int envelopeBytes[] = {0, 32, 48, 48, 64};
    if (blob.size() < 8 || blob[0] != 'G' || blob[1] != 'P') {
        error = QStringLiteral("not a GeoPackage geometry");
        return false;
    }
    const auto flags = std::uint8_t(blob[3]);
    // Flag bits 1 to 3 give the envelope code: flags 0x03 give code 1, a 32-byte envelope, so the
    // WKB starts at byte 40.
    const int envelope = (flags >> 1) & 7;
    if (envelope > 4) {
        error = QStringLiteral("bad envelope code %1").arg(envelope);
        return false;
    }
    // The empty flag is tested before the envelope is skipped, and it adds no polygon.
    if (flags & 0x10) return true;  // an empty geometry
    WkbCursor in(blob);
    in.Skip(8 + envelopeBytes[envelope]);
    if (!in.Ok()) {
        error = QStringLiteral("geometry ends inside its envelope");
        return false;
    }
    return ReadWkb(in, polygons, error, 0);
}

bool ReadSourceRegions(const QString& path, const GeoBox& box, std::vector<SourceRegion>& regions,
                       QString& error) {
    sqlite3* raw = nullptr;
    const QByteArray file = path.toLocal8Bit();
    // The handle is kept even when opening fails, so its message can still be read and the closer
    // still releases it.
    const int opened = sqlite3_open_v2(file.constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    std::unique_ptr<sqlite3, SqliteCloser> db(raw);
    if (opened != SQLITE_OK) {
        error =
            QStringLiteral("cannot open %1: %2").arg(path, QString::fromUtf8(sqlite3_errmsg(raw)));
        return false;
    }
    static constexpr char query[] =
        "SELECT s.name, s.admin, s.adm0_a3, s.sov_a3, s.geom, s.fips, s.fid FROM states_provinces "
        "s "
        "JOIN rtree_states_provinces_geom r ON r.id = s.fid "
        "WHERE r.maxx >= ?1 AND r.minx <= ?3 AND r.maxy >= ?2 AND r.miny <= ?4 ORDER BY s.fid";
    sqlite3_stmt* rawStatement = nullptr;
    if (sqlite3_prepare_v2(db.get(), query, -1, &rawStatement, nullptr) != SQLITE_OK) {
        error = QStringLiteral("%1 is not the expected GeoPackage: %2")
                    .arg(path, QString::fromUtf8(sqlite3_errmsg(db.get())));
        return false;
    }
    // Declared after db, the statement is destroyed first, so it is finalized before the database
    // closes.
    std::unique_ptr<sqlite3_stmt, StatementCloser> statement(rawStatement);
    sqlite3_bind_double(rawStatement, 1, box.minLon);
    sqlite3_bind_double(rawStatement, 2, box.minLat);
    sqlite3_bind_double(rawStatement, 3, box.maxLon);
    sqlite3_bind_double(rawStatement, 4, box.maxLat);
    int step = 0;
    while ((step = sqlite3_step(rawStatement)) == SQLITE_ROW) {
        SourceRegion region;
        region.name = ColumnText(rawStatement, 0);
        region.admin = ColumnText(rawStatement, 1);
        region.adminCode = ColumnText(rawStatement, 2);
        region.sovereignCode = ColumnText(rawStatement, 3);
        region.fips = ColumnText(rawStatement, 5);
        region.fid = sqlite3_column_int64(rawStatement, 6);
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(rawStatement, 4));
        // A NULL geom gives a null pointer with 0 bytes, which fails as not a GeoPackage geometry.
        const QByteArrayView blob(bytes, sqlite3_column_bytes(rawStatement, 4));
        QString why;
        // The first bad region stops the read; regions keeps those pushed before it.
        if (!ParseGeoPackageGeometry(blob, region.polygons, why)) {
            error = QStringLiteral("region %1: %2").arg(QString::fromUtf8(region.name), why);
            return false;
        }
        regions.push_back(std::move(region));
    }
    if (step != SQLITE_DONE) {
        error = QString::fromUtf8(sqlite3_errmsg(db.get()));
        return false;
    }
    return true;
}
