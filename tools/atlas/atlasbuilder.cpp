#include "atlasbuilder.h"

#include "atlasloadcheck.h"
#include "atlassplit.h"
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

bool ReadHistoryCells(const QString& source, const QString& atlasFolder, HistoryCells& history,
                      QString& error) {
    std::vector<SourceRegion> regions;
    if (!ReadSourceRegions(source, sourceBox, regions, error)) return false;
    for (const SourceRegion& r : regions) {
        Cell named;
        named.name = r.name;
        named.fips = r.fips;
        named.fid = r.fid;
        history.known.emplace_back(r.admin, CellSelectorName(named));
    }
    std::vector<Polity> countries;
    history.cells = MakeCells(regions, atlasFrame, countries);
    history.sources = ReadAtlasSources(atlasFolder);
    history.errors = history.sources.errors;
    ApplySplits(history.sources.splits, history.cells, history.known, history.errors);
    history.ownership = ResolveOwnership(history.sources, history.cells, history.known);
    history.errors += history.ownership.errors;
    return true;
}

QStringList SourceSummary(const HistoryCells& history) {
    std::size_t changing = 0, held = 0;
    for (const OwnerHistory& h : history.ownership.history) {
        changing += h.size() > 1 ? 1 : 0;
        held += h.empty() ? 0 : 1;
    }
    const AtlasSources& s = history.sources;
    return {QStringLiteral("polities %1, statements %2, groups %3, splits %4, labels %5")
                .arg(s.polities.size())
                .arg(s.statements.size())
                .arg(s.groups.size())
                .arg(s.splits.size())
                .arg(s.labels.size()),
            QStringLiteral("cells %1, with an owner %2, with history (more than one owner) %3")
                .arg(history.cells.size())
                .arg(held)
                .arg(changing),
            QStringLiteral("errors %1").arg(history.errors.size())};
}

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
    build.problems = ValidateAtlasFiles(build.files);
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
