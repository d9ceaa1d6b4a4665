#pragma once

// Lambert's conformal conic projection of the atlas: standard parallels 35 and 65 degrees north,
// centred on 15 degrees east, 50 degrees north, one map unit being 170 metres on a sphere of
// radius 6371 km, x to the right and y downward. Cities and labels given in degrees use it too.
struct MapPoint {
    double x = 0;
    double y = 0;
};

MapPoint ProjectToMap(double lon, double lat);

// The map point of (15 E, 50 N), chosen so that Prague lies at (10500, 12000), the centre of the
// program's first view.
inline constexpr double projectionOriginX = 10735;
inline constexpr double projectionOriginY = 12058;
