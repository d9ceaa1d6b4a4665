/*
 * Maps a pixel of the pan pad to one of eight compass sectors of a ring round its centre, and a
 * sector to the pan step it asks for.
 */
#include "mainwindow/panpad.h"

#include <array>
#include <cmath>

namespace {

constexpr int padCentre = 27;
constexpr double degreesPerRadian = 57.3;
constexpr double halfSector = 22.5;
constexpr double sectorDegrees = 45;
constexpr double ringInner = 7;
constexpr double ringOuter = 23;
constexpr int step = 20;

constexpr std::array<QPoint, 9> steps{{
    {0, 0},
    {-step, 0},
    {-step, -step},
    {0, -step},
    {step, -step},
    {step, 0},
    {step, step},
    {0, step},
    {-step, step},
}};

// r outside 7 to 23 is the hole or beyond the ring; a in 0 to 359 gives 1 to 8.
int SectorOf(double r, double a) {
    if (r < ringInner || r > ringOuter) return 0;
    return int(1 + a / sectorDegrees);
}

}  // namespace

int PanPadPressSector(int x, int y) {
    const int dx = x - padCentre, dy = y - padCentre;
    const int r = int(std::sqrt(double(dx * dx + dy * dy)));
    // Half a sector is added so that sector 1 is centred on east, and screen y grows downward, so
    // angles run clockwise: (27, 40) gives a of about 112, sector 3.
    int a = int(degreesPerRadian * std::atan2(double(dy), double(dx)) + halfSector);
    if (a < 0) a += 360;
    return SectorOf(r, a);
}

int PanPadHoverSector(int x, int y) {
    const double dx = x - padCentre, dy = y - padCentre;
    const double r = std::sqrt(dx * dx + dy * dy);
    double a = degreesPerRadian * std::atan2(dy, dx) + halfSector;
    if (a < 0) a += 360.0;
    return SectorOf(r, a);
}

QPoint PanPadStep(int sector) {
    // A sector outside 0 to 8 gives no step, (0, 0).
    return sector >= 0 && sector < int(steps.size()) ? steps[std::size_t(sector)] : QPoint();
}
