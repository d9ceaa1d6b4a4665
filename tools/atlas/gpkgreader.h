#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <vector>

struct GeoPoint {
    double lon = 0;
    double lat = 0;
};

// Rings as stored: the first is the outer ring, the others holes; the closing point is kept.
struct GeoPolygon {
    std::vector<std::vector<GeoPoint>> rings;
};

// One admin-1 region of the source with the admin-0 country and sovereign it belongs to.
struct SourceRegion {
    QByteArray name;
    QByteArray fips;       // its code, often empty
    qint64 fid = 0;        // its row in the source
    QByteArray admin;      // the country's name
    QByteArray adminCode;  // its three-letter code
    QByteArray sovereignCode;
    std::vector<GeoPolygon> polygons;
};

struct GeoBox {
    double minLon = -180;
    double minLat = -90;
    double maxLon = 180;
    double maxLat = 90;
};

// Parses a GeoPackage geometry blob holding a WKB polygon or multipolygon. Returns false with a
// reason for anything else or for a damaged blob.
bool ParseGeoPackageGeometry(QByteArrayView blob, std::vector<GeoPolygon>& polygons,
                             QString& error);

// Reads the regions of layer states_provinces whose index box meets box.
bool ReadSourceRegions(const QString& path, const GeoBox& box, std::vector<SourceRegion>& regions,
                       QString& error);
