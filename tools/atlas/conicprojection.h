#pragma once

// Lambert's conformal conic projection of the atlas: standard parallels 35 and 65 degrees north,
// centred on 15 degrees east, 50 degrees north, one map unit being 150 metres on a sphere of
// radius 6371 km, x to the right and y downward. Cities and labels given in degrees use it too.
struct MapPoint {
    double x = 0;
    double y = 0;
};

MapPoint ProjectToMap(double lon, double lat);

// The map point of (15 E, 50 N), chosen so that the region lies within 0..38000 in x and y.
inline constexpr double projectionOriginX = 15000;
inline constexpr double projectionOriginY = 17000;
