#include "atlasbuilder.h"

#include "atlascompile.h"
#include "atlasloadcheck.h"
#include "atlaspictures.h"
#include "atlassplit.h"
#include "atlastexts.h"
#include "conicprojection.h"

#include <QElapsedTimer>
#include <QFile>

#include <cstdint>
#include <set>

namespace {

// The source is read a little beyond the frame so that every cell that reaches into it is found.
constexpr GeoBox sourceBox{-35, 18, 80, 82};

qsizetype TokenCount(const std::map<QString, QByteArray>& files) {
    // One change token per entry of the border, area, membership, click-name and place-name
    // histories.
    qsizetype tokens = 0;
    const auto entries = [](const QByteArray& history) {
        return history.trimmed().isEmpty() ? 0 : history.trimmed().count(' ') + 1;
    };
    const auto lines = [](const QByteArray& text) { return text.split('\n'); };
    const QList<QByteArray> borders = lines(files.at(QStringLiteral("bdr2.txt")));
    for (qsizetype i = 3; i < borders.size(); i += 4)
        tokens += entries(borders[i]);
    const QList<QByteArray> areas = lines(files.at(QStringLiteral("pt1.txt")));
    for (qsizetype i = 1; i < areas.size(); i += 2)
        tokens += entries(areas[i]);
    for (const char* name : {"eus.txt", "cnam1.txt", "dnam1.txt"}) {
        for (const QByteArray& line : lines(files.at(QLatin1String(name))))
            tokens += entries(line.mid(line.indexOf(':') + 1));
    }
    return tokens;
}

void Count(AtlasBuild& build, const CompileCounts& counts, qint64 ms) {
    const AtlasContent& c = build.content;
    std::size_t borderPoints = 0, seeds = 0, islands = 0;
    for (const auto& b : c.geometry.borders)
        borderPoints += b.path.size();
    for (const AreaSeeds& a : c.seeds.areas) {
        seeds += a.seeds.size();
        islands += a.islandSeeds;
    }
    qint64 bytes = 0;
    for (const auto& [name, text] : build.files)
        bytes += text.size();
    build.summary = SourceSummary(build.history);
    build.summary.removeLast();
    build.summary
        << QStringLiteral(
               "areas %1 with %2 seeds (%3 on ringed islands, %4 added to parts, %5 of "
               "them thin), %6 parts covered by their outline, %7 thin ones by a lake unseeded")
               .arg(counts.areas)
               .arg(seeds)
               .arg(islands)
               .arg(counts.parts.added)
               .arg(counts.parts.thin)
               .arg(counts.parts.outlineOnly)
               .arg(counts.parts.byLake)
        << QStringLiteral("borders %1 with %2 points, at most %3 drawn at once")
               .arg(counts.borders)
               .arg(borderPoints)
               .arg(counts.mostBordersAtOnce)
        << QStringLiteral(
               "dates of change %1, polities on the map at most %2 at once, %3 "
               "stretches on the map")
               .arg(counts.changeDates)
               .arg(counts.mostPolitiesAtOnce)
               .arg(counts.tenures)
        << QStringLiteral(
               "places: %1 labels (%5 of realms over their members' land), %2 click "
               "names, %3 in all; closest neighbour colours %4 apart, %6 neighbours closer than %7")
               .arg(counts.labelPlaces)
               .arg(counts.namePlaces)
               .arg(c.places.size())
               .arg(counts.closestNeighbours, 0, 'f', 1)
               .arg(counts.realmLabels)
               .arg(counts.closePairs)
               .arg(2 * neighbourColourDistance)
        << QStringLiteral(
               "change tokens %1, water seeds %2, coasts %3, files %4 bytes, built in "
               "%5 ms")
               .arg(build.files.empty() ? 0 : TokenCount(build.files))
               .arg(c.seeds.water.size())
               .arg(c.geometry.coasts.size())
               .arg(bytes)
               .arg(ms);
}

}  // namespace

namespace {

// The index of the cell under a point (degrees), or -1.
int CellAt(const HistoryCells& history, double lat, double lon) {
    const MapPoint m = ProjectToMap(lon, lat);
    for (std::size_t c = 0; c < history.cells.size(); ++c) {
        for (const auto& rings : history.cells[c].polygons) {
            if (InsideRings(rings, m.x, m.y)) return int(c);
        }
    }
    return -1;
}

// Cells held by nobody whose every neighbour is held by one polity, with the first date of it:
// a hole in a realm is most often a statement that is missing.
QStringList EnclosedUnheldLand(const HistoryCells& h) {
    // Neighbours by shared edges; a cell on the coast or the frame is never enclosed.
    std::map<std::pair<std::uint64_t, std::uint64_t>, std::vector<int>> edges;
    const auto key = [](IntPoint p) {
        return std::uint64_t(std::uint32_t(p.x)) << 32 | std::uint32_t(p.y);
    };
    for (std::size_t c = 0; c < h.cells.size(); ++c) {
        for (const auto& polygon : h.cells[c].polygons) {
            for (const Ring& r : polygon) {
                for (std::size_t i = 0; i < r.size(); ++i) {
                    const std::uint64_t a = key(r[i]), b = key(r[(i + 1) % r.size()]);
                    edges[{std::min(a, b), std::max(a, b)}].push_back(int(c));
                }
            }
        }
    }
    std::vector<std::set<int>> neighbours(h.cells.size());
    std::vector<char> open(h.cells.size(), 0);
    for (const auto& [edge, users] : edges) {
        if (users.size() == 1) open[std::size_t(users[0])] = 1;
        for (int a : users) {
            for (int b : users) {
                if (a != b) neighbours[std::size_t(a)].insert(b);
            }
        }
    }
    const auto ownerAt = [&](int c, int date) {
        int owner = -1;
        for (const auto& [from, polity] : h.ownership.history[std::size_t(c)]) {
            if (from <= date) owner = polity;
        }
        return owner;
    };
    QStringList notes;
    for (std::size_t c = 0; c < h.cells.size(); ++c) {
        if (open[c] || neighbours[c].empty()) continue;
        std::set<int> dates;
        for (int n : neighbours[c]) {
            for (const auto& [from, polity] : h.ownership.history[std::size_t(n)])
                dates.insert(from);
        }
        for (const auto& [from, polity] : h.ownership.history[c])
            dates.insert(from);
        for (int date : dates) {
            if (ownerAt(int(c), date) != -1) continue;
            std::set<int> around;
            for (int n : neighbours[c])
                around.insert(ownerAt(n, date));
            if (around.size() != 1 || *around.begin() < 0) continue;
            notes << QStringLiteral("note: %1 is held by nobody at %2, inside %3")
                         .arg(QString::fromUtf8(h.cells[c].country + '/' +
                                                CellSelectorName(h.cells[c])),
                              QString::fromUtf8(DateText(date)),
                              QString::fromUtf8(
                                  h.sources.polities[std::size_t(*around.begin())].id));
            break;
        }
    }
    return notes;
}

}  // namespace

void MakeHistoryCells(std::vector<Cell> cells, std::vector<std::pair<QByteArray, QByteArray>> known,
                      const QString& atlasFolder, HistoryCells& history) {
    history.cells = std::move(cells);
    history.known = std::move(known);
    history.sources = ReadAtlasSources(atlasFolder);
    history.errors = history.sources.errors;
    ApplySplits(history.sources.splits, history.cells, history.known, history.errors);
    history.ownership = ResolveOwnership(history.sources, history.cells, history.known);
    history.errors += history.ownership.errors;
    if (history.errors.isEmpty()) history.notes = EnclosedUnheldLand(history);
}

namespace {

bool ReadFile(const QString& path, QByteArray& bytes, QString& error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    bytes = file.readAll();
    return true;
}

// The lakes of the shore file less those that lakes.txt of the sources leaves out, cut out of
// the cells.
bool CutSourceLakes(const QString& shores, const QString& atlasFolder, HistoryCells& history,
                    QString& error) {
    QByteArray text, leave;
    if (!ReadFile(shores, text, error)) return false;
    if (QFile::exists(atlasFolder + QStringLiteral("/lakes.txt")) &&
        !ReadFile(atlasFolder + QStringLiteral("/lakes.txt"), leave, error)) {
        return false;
    }
    const std::vector<ShoreRing> rings = ReadShoreRings(text, history.lakes.open);
    const std::vector<LakeLeftOut> leftOut = ReadLakesLeftOut(leave, history.errors);
    const std::vector<Lake> lakes =
        MakeLakes(rings, atlasFrame, leftOut, history.lakes, history.errors);
    CutLakes(lakes, history.cells, history.lakes);
    return true;
}

}  // namespace

bool ReadHistoryCells(const AtlasSourceFiles& source, const QString& atlasFolder,
                      HistoryCells& history, QString& error) {
    std::vector<SourceRegion> regions;
    if (!ReadSourceRegions(source.regions, sourceBox, regions, error)) return false;
    std::vector<std::pair<QByteArray, QByteArray>> known;
    for (const SourceRegion& r : regions) {
        Cell named;
        named.name = r.name;
        named.fips = r.fips;
        named.fid = r.fid;
        known.emplace_back(r.admin, CellSelectorName(named));
    }
    std::vector<Polity> countries;
    MakeHistoryCells(MakeCells(regions, atlasFrame, countries), std::move(known), atlasFolder,
                     history);
    return CutSourceLakes(source.shores, atlasFolder, history, error);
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
            QStringLiteral("lakes %1 of %2 km² or more: %3 left out by the sources, %4 open to "
                           "the sea already, %5 cut out of the land with %6 islands; %7 pieces "
                           "of the shore file close nowhere")
                .arg(history.lakes.read)
                .arg(smallestLake)
                .arg(history.lakes.leftOut)
                .arg(history.lakes.coastal)
                .arg(history.lakes.cut)
                .arg(history.lakes.islands)
                .arg(history.lakes.open),
            QStringLiteral("errors %1").arg(history.errors.size())};
}

void CompileAtlas(HistoryCells& history, const QString& resources, AtlasBuild& build,
                  const FrameBox& frame, bool lenient, const QString& textsFolder) {
    QElapsedTimer timer;
    timer.start();
    build.problems = history.errors;
    build.history = std::move(history);
    if (!build.problems.isEmpty() && !lenient) return;
    for (OwnerHistory& h : build.history.ownership.history) {
        if (h.empty() || h.front().first != atlasFirstDate)
            h.insert(h.begin(), {atlasFirstDate, -1});
    }
    CompileInput in;
    in.cells = &build.history.cells;
    in.sources = &build.history.sources;
    in.owners = &build.history.ownership.history;
    in.frame = frame;
    in.lineTolerance = lineTolerance;
    in.smallestIsland = smallestIsland;
    in.spacing = seedSpacing;
    const CompileCounts counts = CompileHistory(in, build.content, build.problems);
    build.files = MakeAtlasFiles(build.content);
    if (!textsFolder.isEmpty()) {
        // The sites of the texts follow the map places, so their place numbers come after them.
        int mapPlaceCount = 0;
        MapPlacesOnly(build.files[QStringLiteral("en/places.mit")], mapPlaceCount);
        const HistoryCells& h = build.history;
        const PlaceOwners owners = [&h](double lat, double lon) {
            const int c = CellAt(h, lat, lon);
            return c < 0 ? OwnerHistory() : h.ownership.history[std::size_t(c)];
        };
        AddTextFiles(textsFolder, mapPlaceCount, build.files, build.problems, owners);
    }
    build.problems += ValidateAtlasFiles(build.files);
    if (build.problems.isEmpty()) build.problems = LoadWithProgram(build.files, resources);
    Count(build, counts, timer.elapsed());
}

bool BuildAtlas(const AtlasSourceFiles& source, const QString& atlasFolder,
                const QString& resources, AtlasBuild& build, QString& error, bool lenient) {
    HistoryCells history;
    if (!ReadHistoryCells(source, atlasFolder, history, error)) return false;
    CompileAtlas(history, resources, build, atlasFrame, lenient,
                 atlasFolder + QStringLiteral("/texts"));
    // The pictures are drawn from the map only when it is sound and is to be written.
    if (!lenient && build.problems.isEmpty())
        build.problems = AddAtlasPictures(build.files, resources);
    return true;
}

namespace {

// The cell under a point and its owner at a date code (-1 none, -2 no owner, -3 no cell).
std::pair<const Cell*, int> OwnerAt(const HistoryCells& history, int code, double lat, double lon) {
    const int c = CellAt(history, lat, lon);
    if (c < 0) return {nullptr, -3};
    int owner = -2;
    for (const auto& [from, polity] : history.ownership.history[std::size_t(c)]) {
        if (from <= code) owner = polity;
    }
    return {&history.cells[std::size_t(c)], owner};
}

}  // namespace

QByteArray QueryOwnerId(const HistoryCells& history, double date, double lat, double lon) {
    int code = 0;
    if (!ParseSourceDate(QByteArray::number(date, 'f', 1), code)) return {};
    const auto [cell, owner] = OwnerAt(history, code, lat, lon);
    if (owner == -1) return "none";
    return owner >= 0 ? history.sources.polities[std::size_t(owner)].id : QByteArray();
}

QStringList CheckCheckpoints(const HistoryCells& history, const QByteArray& list) {
    QStringList problems;
    int line = 0;
    for (const QByteArray& raw : list.split('\n')) {
        ++line;
        const QList<QByteArray> f = raw.simplified().split(' ');
        if (f.size() < 4 || f[0].startsWith('#')) continue;
        const QByteArray found =
            QueryOwnerId(history, f[0].toDouble(), f[1].toDouble(), f[2].toDouble());
        if (found != f[3]) {
            problems << QStringLiteral("checkpoint line %1 (%2): %3 expected, %4 found")
                            .arg(line)
                            .arg(QString::fromUtf8(raw.simplified()), QString::fromUtf8(f[3]),
                                 found.isEmpty() ? QStringLiteral("nothing")
                                                 : QString::fromUtf8(found));
        }
    }
    return problems;
}

QString QueryOwner(const HistoryCells& history, double date, double lat, double lon) {
    const MapPoint m = ProjectToMap(lon, lat);
    const QString where = QStringLiteral("%1 N %2 E (map %3, %4) at %5:")
                              .arg(lat)
                              .arg(lon)
                              .arg(qRound(m.x))
                              .arg(qRound(m.y))
                              .arg(date, 0, 'f', 1);
    int code = 0;
    if (!ParseSourceDate(QByteArray::number(date, 'f', 1), code))
        return where + QStringLiteral(" outside 1000.0..2003.0");
    for (std::size_t c = 0; c < history.cells.size(); ++c) {
        const Cell& cell = history.cells[c];
        for (const auto& rings : cell.polygons) {
            if (!InsideRings(rings, m.x, m.y)) continue;
            const QString cellName = QString::fromUtf8(cell.country + '/' + CellSelectorName(cell));
            int owner = -2;
            for (const auto& [from, polity] : history.ownership.history[c]) {
                if (from <= code) owner = polity;
            }
            if (owner == -2) return where + QStringLiteral(" no owner (%1)").arg(cellName);
            if (owner < 0) return where + QStringLiteral(" none (%1)").arg(cellName);
            const SourcePolity& p = history.sources.polities[std::size_t(owner)];
            const DatedTexts* name = InForce(p.names, code);
            if (!name && !p.names.empty()) name = &p.names.front();
            return where + QStringLiteral(" %1 %2 (%3)")
                               .arg(QString::fromUtf8(p.id),
                                    name ? QString::fromUtf8(name->text[0]) : QString(), cellName);
        }
    }
    return where + QStringLiteral(" water or outside the region");
}
