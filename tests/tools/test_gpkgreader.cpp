// GeoPackage geometry blobs: the header with each envelope size, both byte orders, and damaged
// blobs that must be refused with a reason instead of being read past their end.

#include "gpkgreader.h"

#include <gtest/gtest.h>

#include <QtEndian>

#include <cstring>

namespace {

class Blob {
public:
    // Writes the GeoPackage header: the "GP" magic, version 0, then the flags byte with bit 0 set
    // (little-endian), the envelope code in bits 1 to 3 and 0x10 when empty, then SRS id 4326 and
    // a zeroed envelope. For example, code 4 gives flags 0x09 and 8 doubles, so the header is 8 +
    // 64 = 72 bytes.
    Blob& Header(int envelopeCode, bool empty = false) {
        bytes += "GP";
        bytes += char(0);
        bytes += char((envelopeCode << 1) | (empty ? 0x10 : 0) | 1);
        UInt(4326, true);
        // Doubles per envelope code: none, xy, xyz, xym, xyzm. Only codes 0 to 4 may index it, so
        // a bad code is patched in after the blob is built.
        static constexpr int envelopeDoubles[] = {0, 4, 6, 6, 8};
        for (int i = 0; i < envelopeDoubles[envelopeCode]; ++i)
            Double(0, true);
        return *this;
    }
    Blob& Byte(char b) {
        bytes += b;
        return *this;
    }
    Blob& UInt(quint32 v, bool little) {
        char b[4];
        // The byte order is chosen by the caller, not the host, so blobs of either order can be
        // built on any machine.
        little ? qToLittleEndian(v, b) : qToBigEndian(v, b);
        bytes.append(b, 4);
        return *this;
    }
    Blob& Double(double d, bool little) {
        quint64 v;
        // Copies the double's bits into an integer so that the byte swap works on its IEEE bytes.
        std::memcpy(&v, &d, 8);
        char b[8];
        little ? qToLittleEndian(v, b) : qToBigEndian(v, b);
        bytes.append(b, 8);
        return *this;
    }
    Blob& Square(bool little) {
        // A WKB polygon: order byte (1 little, 0 big), type 3, one ring of five points. The ring
        // closes on its first point, and point 2 is (11, 51), which the read test checks as lon
        // and lat.
        Byte(little ? 1 : 0).UInt(3, little).UInt(1, little).UInt(5, little);
        const double points[5][2] = {{10, 50}, {11, 50}, {11, 51}, {10, 51}, {10, 50}};
        for (const auto& p : points)
            Double(p[0], little).Double(p[1], little);
        return *this;
    }

    QByteArray bytes;
};

TEST(GeoPackageGeometry, ReadsPolygonsWhateverTheEnvelopeAndByteOrder) {
    struct Case {
        const char* name;
        QByteArray blob;
        std::size_t polygons;
    };
    Blob multi;
    // A multipolygon (type 6) of 2 members, each with its own order byte, so a big-endian polygon
    // sits inside a little-endian container.
    multi.Header(1).Byte(1).UInt(6, true).UInt(2, true).Square(true).Square(false);
    const Case cases[] = {
        {"polygon, no envelope, little-endian", Blob().Header(0).Square(true).bytes, 1},
        {"polygon, xyzm envelope, big-endian", Blob().Header(4).Square(false).bytes, 1},
        {"multipolygon of a little- and a big-endian polygon", multi.bytes, 2},
        {"empty geometry", Blob().Header(1, true).bytes, 0},
    };
    for (const Case& c : cases) {
        std::vector<GeoPolygon> polygons;
        QString error;
        ASSERT_TRUE(ParseGeoPackageGeometry(c.blob, polygons, error))
            << c.name << ": " << error.toStdString();
        ASSERT_EQ(polygons.size(), c.polygons) << c.name;
        for (const GeoPolygon& p : polygons) {
            ASSERT_EQ(p.rings.size(), 1u) << c.name;
            ASSERT_EQ(p.rings[0].size(), 5u) << c.name;
            EXPECT_EQ(p.rings[0][2].lon, 11) << c.name;
            EXPECT_EQ(p.rings[0][2].lat, 51) << c.name;
        }
    }
}

TEST(GeoPackageGeometry, RefusesDamagedBlobsWithAReason) {
    // With the xy envelope, the 8-byte header and 32 envelope bytes come before the polygon. So
    // left(20) stops 12 bytes into the envelope, and dropping 3 bytes cuts the last double.
    const QByteArray square = Blob().Header(1).Square(true).bytes;
    const struct {
        const char* name;
        QByteArray blob;
    } cases[] = {
        {"not a GeoPackage blob", QByteArray("XX") + square.mid(2)},
        {"cut inside the envelope", square.left(20)},
        {"cut inside a point", square.left(square.size() - 3)},
        {"ring count far past the end",
         Blob().Header(0).Byte(1).UInt(3, true).UInt(0x7FFFFFFF, true).bytes},
        {"point count far past the end",
         Blob().Header(0).Byte(1).UInt(3, true).UInt(1, true).UInt(0x10000000, true).bytes},
        {"bad byte order", Blob().Header(0).Byte(7).UInt(3, true).bytes},
        {"a point geometry",
         Blob().Header(0).Byte(1).UInt(1, true).Double(1, true).Double(2, true).bytes},
        {"bad envelope code",
         [] {
             QByteArray b = Blob().Header(0).Square(true).bytes;
             // Index 3 is the flags byte. 7 << 1 puts envelope code 7, outside 0 to 4, and clears
             // the byte-order and empty bits.
             b[3] = char(7 << 1);
             return b;
         }()},
    };
    for (const auto& c : cases) {
        std::vector<GeoPolygon> polygons;
        QString error;
        // Each case must both return false and fill error.
        EXPECT_FALSE(ParseGeoPackageGeometry(c.blob, polygons, error)) << c.name;
        EXPECT_FALSE(error.isEmpty()) << c.name;
    }
}

TEST(GeoPackageSource, MissingFileIsAnErrorNotACrash) {
    std::vector<SourceRegion> regions;
    QString error;
    EXPECT_FALSE(
        ReadSourceRegions(QStringLiteral("/nonexistent/world.gpkg"), GeoBox{}, regions, error));
    EXPECT_FALSE(error.isEmpty());
}

}  // namespace
