#include "atlasbuilder.h"

#include "atlasloadcheck.h"
#include "atlastexts.h"
#include "conicprojection.h"

#include <QElapsedTimer>

namespace {

// The source is read a little beyond the frame so that every cell that reaches into it is found.
constexpr GeoBox sourceBox{-35, 18, 80, 82};

void Count(AtlasBuild& build, qint64 ms) {
    const AtlasContent& c = build.content;
    std::size_t borderPoints = 0, coastPoints = 0, seeds = 0;
    for (const auto& b : c.geometry.borders)
        borderPoints += b.path.size();
    for (const auto& l : c.geometry.coasts)
        coastPoints += l.path.size();
    std::size_t areas = 0, islands = 0;
    QStringList unfilled, stray;
    for (std::size_t p = 0; p < c.seeds.areas.size(); ++p) {
        const AreaSeeds& a = c.seeds.areas[p];
        seeds += a.seeds.size();
        islands += a.islandSeeds;
        areas += a.seeds.empty() ? 0 : 1;
        if (a.seeds.empty()) unfilled << QString::fromUtf8(c.polities[p].name);
        if (a.straySeed) stray << QString::fromUtf8(c.polities[p].name);
    }
    qint64 bytes = 0;
    for (const auto& [name, text] : build.files)
        bytes += text.size();
    build.summary
        << QStringLiteral("cells %1, polities %2, areas %3 with %4 seeds")
               .arg(build.cells.size())
               .arg(c.polities.size())
               .arg(areas)
               .arg(seeds)
        << QStringLiteral(
               "borders %1 with %2 points, coasts %3 with %4 points "
               "(%5 tiny islands left out)")
               .arg(c.geometry.borders.size())
               .arg(borderPoints)
               .arg(c.geometry.coasts.size())
               .arg(coastPoints)
               .arg(c.geometry.droppedIslands)
        << QStringLiteral("water seeds %1, files %2 bytes, built in %3 ms")
               .arg(c.seeds.water.size())
               .arg(bytes)
               .arg(ms)
        << QStringLiteral("islands ringed by water seeds: %1").arg(islands)
        << QStringLiteral("one stray seed: %1").arg(stray.join(QStringLiteral(", ")))
        << QStringLiteral("too small for any seed: %1").arg(unfilled.join(QStringLiteral(", ")));
}

}  // namespace

bool BuildAtlas(const QString& source, const QString& resources, AtlasBuild& build,
                QString& error) {
    QElapsedTimer timer;
    timer.start();
    std::vector<SourceRegion> regions;
    if (!ReadSourceRegions(source, sourceBox, regions, error)) return false;
    AtlasContent& content = build.content;
    build.cells = MakeCells(regions, atlasFrame, content.polities);
    content.geometry = BuildAtlasGeometry(build.cells, atlasFrame, lineTolerance, smallestIsland);
    content.seeds = PlaceSeeds(build.cells, content.polities.size(), content.geometry, seedSpacing);
    AssignPalette(content);
    build.files = MakeAtlasFiles(content);
    int mapPlaceCount = 0;
    MapPlacesOnly(build.files[QStringLiteral("en/places.mit")], mapPlaceCount);
    AddTextFiles(resources + QStringLiteral("/../atlas/texts"), mapPlaceCount, build.files,
                 build.problems);
    build.problems += ValidateAtlasFiles(build.files);
    if (build.problems.isEmpty()) build.problems = LoadWithProgram(build.files, resources);
    Count(build, timer.elapsed());
    return true;
}

QString QueryOwner(const AtlasBuild& build, double date, double lat, double lon) {
    const MapPoint m = ProjectToMap(lon, lat);
    const QString where = QStringLiteral("%1 N %2 E (map %3, %4)")
                              .arg(lat)
                              .arg(lon)
                              .arg(qRound(m.x))
                              .arg(qRound(m.y));
    if (date < presentFrom / 10.0 || date > presentTo / 10.0) {
        return where + QStringLiteral(": the atlas holds no owner at %1").arg(date);
    }
    for (const Cell& cell : build.cells) {
        for (const auto& rings : cell.polygons) {
            if (InsideRings(rings, m.x, m.y)) {
                return where + QStringLiteral(" at %1: %2 (%3)")
                                   .arg(date)
                                   .arg(QString::fromUtf8(
                                            build.content.polities[std::size_t(cell.polity)].name),
                                        QString::fromUtf8(cell.name));
            }
        }
    }
    return where + QStringLiteral(" at %1: water or outside the region").arg(date);
}
