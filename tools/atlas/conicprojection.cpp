/*
 * Projects degrees to map units with a spherical Lambert conformal conic. The cone constants come
 * from the two standard parallels once, on ProjectToMap's first call, and each point's radius and
 * angle give its offset from the projection origin, with y growing southward.
 */
#include "conicprojection.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double degree = std::numbers::pi / 180;
constexpr double parallel1 = 35 * degree;
constexpr double parallel2 = 65 * degree;
constexpr double originLat = 50 * degree;
constexpr double originLon = 15;
constexpr double unitsPerRadian = 6371000.0 / 170.0;

struct ConeConstants {
    double n;
    double f;
    double rho0;
};

double TanHalf(double lat) {
    return std::tan(std::numbers::pi / 4 + lat / 2);
}

ConeConstants MakeCone() {
    ConeConstants c{};
    c.n = std::log(std::cos(parallel1) / std::cos(parallel2)) /
          std::log(TanHalf(parallel2) / TanHalf(parallel1));
    c.f = std::cos(parallel1) * std::pow(TanHalf(parallel1), c.n) / c.n;
    c.rho0 = c.f / std::pow(TanHalf(originLat), c.n);
    return c;
}

}  // namespace

MapPoint ProjectToMap(double lon, double lat) {
    static const ConeConstants cone = MakeCone();
    const double rho = cone.f / std::pow(TanHalf(lat * degree), cone.n);
    const double theta = cone.n * (lon - originLon) * degree;
    const double east = rho * std::sin(theta);
    // The origin itself, 50 N 15 E, gives theta 0 and rho equal to rho0, so it lands exactly at
    // (projectionOriginX, projectionOriginY).
    const double north = cone.rho0 - rho * std::cos(theta);
    return {projectionOriginX + east * unitsPerRadian, projectionOriginY - north * unitsPerRadian};
}
