/*
 * Turns the region and history sources into the atlas files, and answers questions about who owns
 * a point at a date. BuildAtlas reads the regions into cells and hands them to MakeHistoryCells,
 * which applies the splits and resolves ownership before CutSourceLakes cuts the lakes.
 * CompileAtlas then moves that HistoryCells into the AtlasBuild, compiles content and files, adds
 * the texts, validates, loads them and writes the summary. Errors flow forward through
 * history.errors and then build.problems, and each later step runs only while that list stays
 * empty or the build is lenient. QueryOwnerId, QueryOwner and CheckCheckpoints read a HistoryCells
 * directly, without compiling.
 */
#include "atlasbuilder.h"

#include "atlascheckpoints.h"
#include "atlascompile.h"
#include "atlasloadcheck.h"
#include "atlaspictures.h"
#include "atlassplit.h"
#include "atlastexts.h"
#include "conicprojection.h"
#include "engine/clickname.h"

#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>

namespace {

// The source is read a little beyond the frame so that every cell that reaches into it is found.
constexpr GeoBox sourceBox{-35, 18, 80, 82};

// Counts space-separated entries in chosen lines of five compiled files. files.at throws
// std::out_of_range if any of them is missing, so Count calls it only when files is not empty.
qsizetype TokenCount(const std::map<QString, QByteArray>& files) {
    // One change token per entry of the border, area, membership, click-name and place-name
    // histories.
    qsizetype tokens = 0;
    // A blank or all-space line gives 0, and any other line gives its single spaces plus one. For
    // example, " 12 15 20 " trims to "12 15 20", which has two spaces and so gives 3.
    const auto entries = [](const QByteArray& history) {
        return history.trimmed().isEmpty() ? 0 : history.trimmed().count(' ') + 1;
    };
    const auto lines = [](const QByteArray& text) { return text.split('\n'); };
    // Only the fourth line of each group of four is counted: indices 3, 7, 11 and so on.
    const QList<QByteArray> borders = lines(files.at(QStringLiteral("bdr2.txt")));
    for (qsizetype i = 3; i < borders.size(); i += 4)
        tokens += entries(borders[i]);
    // Here every second line is counted, starting at index 1.
    const QList<QByteArray> areas = lines(files.at(QStringLiteral("pt1.txt")));
    for (qsizetype i = 1; i < areas.size(); i += 2)
        tokens += entries(areas[i]);
    // Only the part after the first colon is counted. When a line has no colon, indexOf gives -1
    // and mid(0) keeps the whole line.
    for (const char* name : {"eus.txt", "cnam1.txt", "dnam1.txt"}) {
        for (const QByteArray& line : lines(files.at(QLatin1String(name))))
            tokens += entries(line.mid(line.indexOf(':') + 1));
    }
    return tokens;
}

// Fills build.summary from the source counts, the compile counts and sizes taken from the content
// and files. ms is the build time the caller measured.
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
    // The last line of SourceSummary is the error count, and it is dropped here.
    build.summary.removeLast();
    // QString::arg fills the lowest-numbered placeholder left, so the calls below fill %1 to %8 in
    // the order they are made. In the places line, realmLabels lands on %5 and listedPlaces on %8,
    // even though those placeholders appear out of order in the text.
    build.summary
        << QStringLiteral(
               "areas %1 with %2 seeds (%3 on ringed islands, %4 added to parts, %5 larger "
               "ones, %6 of them thin), %7 parts covered by their outline, %8 thin ones by a "
               "lake unseeded")
               .arg(counts.areas)
               .arg(seeds)
               .arg(islands)
               .arg(counts.parts.added)
               .arg(counts.parts.larger)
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
               "names, %8 rows of the Where list, %3 in all; closest neighbour colours %4 apart, "
               "%6 neighbours closer than %7")
               .arg(counts.labelPlaces)
               .arg(counts.namePlaces)
               .arg(c.places.size())
               .arg(counts.closestNeighbours, 0, 'f', 1)
               .arg(counts.realmLabels)
               .arg(counts.closePairs)
               .arg(2 * neighbourColourDistance)
               .arg(counts.listedPlaces)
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
    // Cells are tried in order and the first whose rings contain the projected point wins.
    const MapPoint m = ProjectToMap(lon, lat);
    for (std::size_t c = 0; c < history.cells.size(); ++c) {
        for (const auto& rings : history.cells[c].polygons) {
            if (InsideRings(rings, m.x, m.y)) return int(c);
        }
    }
    return -1;
}

// The cells that share an edge with each cell, and whether a cell has an edge that it shares
// with none (it lies on the coast or the frame).
struct CellTouch {
    // neighbours[c] holds every other cell with at least one edge identical to one of c's edges.
    std::vector<std::set<int>> neighbours;
    // open[c] is 1 when some edge of c is used by no other cell.
    std::vector<char> open;
};

// Builds a map from each ring edge to the cells that use it. Edges match only when both cells have
// the same two end vertices, so an edge that a neighbour splits with an extra vertex matches
// nothing and marks both cells open.
CellTouch TouchingCells(const std::vector<Cell>& cells) {
    std::map<std::pair<std::uint64_t, std::uint64_t>, std::vector<int>> edges;
    const auto key = [](IntPoint p) {
        // Casting through uint32 keeps a negative coordinate from sign-extending. For example,
        // (-1, 2) packs to 0xFFFFFFFF00000002, with x in the high half and y in the low half.
        return std::uint64_t(std::uint32_t(p.x)) << 32 | std::uint32_t(p.y);
    };
    for (std::size_t c = 0; c < cells.size(); ++c) {
        for (const auto& polygon : cells[c].polygons) {
            for (const Ring& r : polygon) {
                for (std::size_t i = 0; i < r.size(); ++i) {
                    // The modulo wraps the last point to the first, so each ring is treated as
                    // closed.
                    const std::uint64_t a = key(r[i]), b = key(r[(i + 1) % r.size()]);
                    // Ordering the two keys makes a-to-b and b-to-a the same edge, as they are
                    // when two neighbours walk a shared edge in opposite directions.
                    edges[{std::min(a, b), std::max(a, b)}].push_back(int(c));
                }
            }
        }
    }
    CellTouch touch{std::vector<std::set<int>>(cells.size()), std::vector<char>(cells.size(), 0)};
    for (const auto& [edge, users] : edges) {
        // A list with several entries of the same cell (two of its own rings sharing an edge) does
        // not count as open. The a != b test also keeps a cell out of its own neighbour set.
        if (users.size() == 1) touch.open[std::size_t(users[0])] = 1;
        for (int a : users) {
            for (int b : users) {
                if (a != b) touch.neighbours[std::size_t(a)].insert(b);
            }
        }
    }
    return touch;
}

// The owner of a cell at a date code: -1 none, -2 no statement yet.
int CellOwnerAt(const HistoryCells& h, std::size_t cell, int date) {
    // The last entry in list order whose start is at or before the date wins. For example, with
    // {(100,3),(250,-1)}, date 200 gives 3, date 300 gives -1 and date 50 stays -2.
    int owner = -2;
    for (const auto& [from, polity] : h.ownership.history[cell]) {
        if (from <= date) owner = polity;
    }
    return owner;
}

// Cells held by nobody whose every neighbour is held by one polity, with the first date of it:
// a hole in a realm is most often a statement that is missing.
QStringList EnclosedUnheldLand(const HistoryCells& h) {
    // A cell on the coast or the frame is never enclosed.
    const CellTouch touch = TouchingCells(h.cells);
    // A cell with no neighbours at all is also skipped in the loop below.
    const std::vector<std::set<int>>& neighbours = touch.neighbours;
    const std::vector<char>& open = touch.open;
    const auto ownerAt = [&](int c, int date) {
        // Clamping -2 to -1 treats "no statement yet" the same as nobody.
        return std::max(-1, CellOwnerAt(h, std::size_t(c), date));
    };
    QStringList notes;
    for (std::size_t c = 0; c < h.cells.size(); ++c) {
        if (open[c] || neighbours[c].empty()) continue;
        // Only the dates when the cell or one of its neighbours changes hands can change the
        // answer, so those are the only dates tried. The set keeps them ascending.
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
            // The note needs exactly one owner around the cell, and that owner must be a polity. A
            // mix of owners, or unheld land all around, gives no note.
            if (around.size() != 1 || *around.begin() < 0) continue;
            notes << QStringLiteral("note: %1 is held by nobody at %2, inside %3")
                         .arg(QString::fromUtf8(h.cells[c].country + '/' +
                                                CellSelectorName(h.cells[c])),
                              QString::fromUtf8(DateText(date)),
                              QString::fromUtf8(
                                  h.sources.polities[std::size_t(*around.begin())].id));
            // Each cell gets at most one note, at the first date that qualifies.
            break;
        }
    }
    return notes;
}

// A city's cross stands on land a little inside the coast, so that a click on it finds its land
// and not the water: two pixels at the finest scale, a pixel at 0.26.
constexpr double cityCoastMargin = 4;

// Finds the distance from (x, y) to the segment a-b by clamping the projection onto the segment to
// 0..1. For example, with a=(0,0), b=(10,0) and the point (15,3), t is 1.5, clamped to 1, giving a
// distance of hypot(5,3), about 5.83. A zero-length segment measures to a.
double SegmentDistance(double x, double y, IntPoint a, IntPoint b) {
    const double dx = b.x - a.x, dy = b.y - a.y, length = dx * dx + dy * dy;
    const double t = length > 0 ? std::clamp(((x - a.x) * dx + (y - a.y) * dy) / length, 0.0, 1.0)
                                : 0.0;
    return std::hypot(x - (a.x + t * dx), y - (a.y + t * dy));
}

// Returns the smallest distance to any segment between consecutive coast points. With no coasts it
// returns 1e9, so every point counts as far from the coast.
double CoastDistance(const AtlasGeometry& geometry, double x, double y) {
    double coast = 1e9;
    for (const CoastLine& line : geometry.coasts) {
        for (std::size_t i = 1; i < line.path.size(); ++i)
            coast = std::min(coast, SegmentDistance(x, y, line.path[i - 1], line.path[i]));
    }
    return coast;
}

// Whether a cell has a point the margin deep inside the coast: on land too narrow for it (a rock
// like Gibraltar) a city may stand anywhere. A cell more than fifteen margins across has room.
bool HasRoom(const Cell& cell, const AtlasGeometry& geometry) {
    // The box starts inverted and then grows over the outer ring (front) of each polygon only.
    FrameBox box{std::numeric_limits<int>::max(), std::numeric_limits<int>::max(),
                 std::numeric_limits<int>::min(), std::numeric_limits<int>::min()};
    for (const auto& rings : cell.polygons) {
        for (const IntPoint& p : rings.front()) {
            box.x1 = std::min(box.x1, p.x), box.y1 = std::min(box.y1, p.y);
            box.x2 = std::max(box.x2, p.x), box.y2 = std::max(box.y2, p.y);
        }
    }
    // A box wider or taller than 60 units (15 times the margin of 4) is taken to have room without
    // scanning.
    if (std::max(box.x2 - box.x1, box.y2 - box.y1) > 15 * cityCoastMargin) return true;
    // Otherwise each integer point of the box, at most 61 by 61, is tried. Each try scans all the
    // coasts through CoastDistance.
    for (int y = box.y1; y <= box.y2; ++y) {
        for (int x = box.x1; x <= box.x2; ++x) {
            const bool inside = std::any_of(cell.polygons.begin(), cell.polygons.end(),
                                            [&](const auto& r) { return InsideRings(r, x, y); });
            if (inside && CoastDistance(geometry, x, y) >= cityCoastMargin) return true;
        }
    }
    return false;
}

// The cities whose point lies in the water, or nearer the coast than the margin where its land
// has room for it.
QStringList CitiesOffLand(const std::vector<CityPoint>& cities, const std::vector<Cell>& cells,
                          const AtlasGeometry& geometry) {
    QStringList problems;
    for (const CityPoint& city : cities) {
        const MapPoint m = ProjectToMap(city.lon, city.lat);
        // The first cell containing the point is used, as in CellAt.
        const auto cell = std::find_if(cells.begin(), cells.end(), [&](const Cell& c) {
            return std::any_of(c.polygons.begin(), c.polygons.end(),
                               [&](const auto& rings) { return InsideRings(rings, m.x, m.y); });
        });
        const double coast = CoastDistance(geometry, m.x, m.y);
        // A city passes when it is on land and either far enough from the coast or in a cell too
        // small to hold any point that far.
        if (cell != cells.end() && (coast >= cityCoastMargin || !HasRoom(*cell, geometry)))
            continue;
        // The message shows the distance when the city is on land too near the coast, and "in the
        // water" when no cell holds it.
        problems << city.where + QStringLiteral(": %1 at %2 %3 lies %4")
                                     .arg(city.name)
                                     .arg(city.lat)
                                     .arg(city.lon)
                                     .arg(cell != cells.end()
                                              ? QStringLiteral("%1 map units from the coast")
                                                    .arg(coast, 0, 'f', 1)
                                              : QStringLiteral("in the water"));
    }
    return problems;
}

}  // namespace

void MakeHistoryCells(std::vector<Cell> cells, std::vector<std::pair<QByteArray, QByteArray>> known,
                      const QString& atlasFolder, HistoryCells& history) {
    // The order of steps matters. The sources are read first, and their errors seed the list.
    // Splits then change the cells and the known names, and ownership is resolved on the split
    // cells.
    history.cells = std::move(cells);
    history.known = std::move(known);
    history.sources = ReadAtlasSources(atlasFolder);
    history.errors = history.sources.errors;
    ApplySplits(history.sources.splits, history.cells, history.known, history.errors);
    history.ownership = ResolveOwnership(history.sources, history.cells, history.known);
    history.errors += history.ownership.errors;
    // The enclosure notes are looked for only when the sources, splits and ownership gave no
    // error.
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
    // lakes.txt is optional. When it is absent, leave stays empty and no lake is left out.
    if (!ReadFile(shores, text, error)) return false;
    if (QFile::exists(atlasFolder + QStringLiteral("/lakes.txt")) &&
        !ReadFile(atlasFolder + QStringLiteral("/lakes.txt"), leave, error)) {
        return false;
    }
    const std::vector<ShoreRing> rings = ReadShoreRings(text, history.lakes.open);
    // Problems inside the lakes.txt list go to history.errors, not to error, so they do not make
    // this return false.
    const std::vector<LakeLeftOut> leftOut = ReadLakesLeftOut(leave, history.errors);
    const std::vector<Lake> lakes =
        MakeLakes(rings, atlasFrame, leftOut, history.lakes, history.errors);
    // The lakes are cut after the splits and ownership, into the cells as they now stand.
    CutLakes(lakes, history.cells, history.lakes);
    return true;
}

}  // namespace

bool ReadHistoryCells(const AtlasSourceFiles& source, const QString& atlasFolder,
                      HistoryCells& history, QString& error) {
    std::vector<SourceRegion> regions;
    // The regions are read from sourceBox, which is wider than atlasFrame, and MakeCells then cuts
    // them at the frame.
    if (!ReadSourceRegions(source.regions, sourceBox, regions, error)) return false;
    std::vector<std::pair<QByteArray, QByteArray>> known;
    for (const SourceRegion& r : regions) {
        // A throwaway Cell carries only the fields that CellSelectorName uses, so each known name
        // is formed just as a real cell's name would be.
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
        // changing counts cells with more than one entry. held counts cells with any entry at all,
        // including an entry of -1.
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
    // The problems begin with the errors of the sources.
    build.problems = history.errors;
    // history is moved into build, so any later read must go through build.history.
    build.history = std::move(history);
    // When it stops here, content, files and summary stay as the caller left them.
    if (!build.problems.isEmpty() && !lenient) return;
    for (OwnerHistory& h : build.history.ownership.history) {
        // Each history gets a leading "nobody" entry at atlasFirstDate unless it already starts
        // there. An empty history becomes that one entry, so from that date on CellOwnerAt gives
        // -1 in place of -2.
        if (h.empty() || h.front().first != atlasFirstDate)
            h.insert(h.begin(), {atlasFirstDate, -1});
    }
    CompileInput in;
    // CompileInput keeps pointers into build.history, so build must not move while CompileHistory
    // runs.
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
        // operator[] inserts an empty en/places.mit entry if the compiled files lack one.
        MapPlacesOnly(build.files[QStringLiteral("en/places.mit")], mapPlaceCount);
        const HistoryCells& h = build.history;
        // The lambda refers to build.history. It gives the history of the cell under a point, or
        // an empty history for water.
        const PlaceOwners owners = [&h](double lat, double lon) {
            const int c = CellAt(h, lat, lon);
            return c < 0 ? OwnerHistory() : h.ownership.history[std::size_t(c)];
        };
        const TextSources texts = ReadTextSources(textsFolder);
        CompileTexts(texts, mapPlaceCount, build.files, build.problems, owners,
                     build.content.polityRows);
        build.problems += CitiesOffLand(TextCities(texts), build.history.cells,
                                        build.content.geometry);
    }
    build.problems += ValidateAtlasFiles(build.files);
    // The files are loaded with the program only when nothing has gone wrong so far, since loading
    // replaces the whole problem list.
    if (build.problems.isEmpty()) build.problems = LoadWithProgram(build.files, resources);
    Count(build, counts, timer.elapsed());
}

bool BuildAtlas(const AtlasSourceFiles& source, const QString& atlasFolder,
                const QString& resources, AtlasBuild& build, QString& error, bool lenient) {
    HistoryCells history;
    // Returns false only when the source files cannot be read. Problems found later are left in
    // build.problems, and true is still returned.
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
std::pair<int, int> OwnerAt(const HistoryCells& history, int code, GeoPoint at) {
    const int c = CellAt(history, at.lat, at.lon);
    // -3 means the point lies in no cell. -2 means no statement yet, as in CellOwnerAt.
    if (c < 0) return {-1, -3};
    return {c, CellOwnerAt(history, std::size_t(c), code)};
}

// What a reader point finds, as text: the owner's English name, the realm's label, or the line
// between two polities; empty for none. Problems of the place itself go to problem.
QString ReaderFinding(const HistoryCells& h, const CheckPoint& p, QString& problem) {
    const AtlasSources& s = h.sources;
    // Every kind of point starts from the owner of the cell under p.at.
    const int owner = OwnerAt(h, p.date, p.at).second;
    const auto polityName = [&](int polity) {
        const DatedTexts* name = TextsAt(s.polities[std::size_t(polity)].names, p.date);
        // A name in force at the date has its label lines joined. With no such name the result is
        // empty.
        return name ? QString::fromUtf8(JoinLabelLines(name->text[0])) : QString();
    };
    const auto labelText = [&](int polity) {
        const DatedTexts* label =
            polity >= 0 ? LabelAt(s.polities[std::size_t(polity)], p.date) : nullptr;
        // A label of "-" counts as no label, and so does a negative owner.
        return label && label->text[0] != "-" ? QString::fromUtf8(JoinLabelLines(label->text[0]))
                                              : QString();
    };
    if (p.kind == PointKind::owner) return owner >= 0 ? polityName(owner) : QString();
    if (p.kind == PointKind::label) return labelText(owner);
    // The owner of every cell at the date is worked out once. holds[q] marks polities that hold at
    // least one cell, which is what RealmAt's test asks for.
    std::vector<int> owners(h.cells.size());
    std::vector<char> holds(s.polities.size(), 0);
    for (std::size_t c = 0; c < h.cells.size(); ++c) {
        owners[c] = CellOwnerAt(h, c, p.date);
        if (owners[c] >= 0) holds[std::size_t(owners[c])] = 1;
    }
    if (p.kind == PointKind::realm) {
        return labelText(
            RealmAt(s, owner, p.date, [&](int q) { return holds[std::size_t(q)] != 0; }));
    }
    // The owners along the straight way to the other point, a sample a map unit apart.
    const MapPoint from = ProjectToMap(p.at.lon, p.at.lat), to = ProjectToMap(p.other.lon, p.other.lat);
    // One step per started map unit keeps the samples at most a unit apart. For example, a length
    // of 3.2 gives 4 steps and five samples at 0, 0.8, 1.6, 2.4 and 3.2.
    const int steps = std::max(1, int(std::ceil(std::hypot(to.x - from.x, to.y - from.y))));
    std::vector<int> way;
    for (int i = 0; i <= steps; ++i) {
        const double x = from.x + (to.x - from.x) * i / steps, y = from.y + (to.y - from.y) * i / steps;
        int here = -3;
        // The first cell that holds the sample ends the search. here stays -3 when no cell holds
        // it, which means water.
        for (std::size_t c = 0; c < h.cells.size() && here == -3; ++c) {
            for (const auto& rings : h.cells[c].polygons) {
                if (InsideRings(rings, x, y)) here = owners[c];
            }
        }
        // Runs of the same owner collapse, so [5,5,7,7] becomes [5,7]. A way of A, B, A keeps
        // three entries.
        if (way.empty() || way.back() != here) way.push_back(here);
    }
    if (std::count(way.begin(), way.end(), -3)) {
        problem = QStringLiteral("the way between the points crosses water");
        return {};
    }
    if (way.size() > 2) {
        problem = QStringLiteral("the way between the points crosses %1 lines").arg(way.size() - 1);
        return {};
    }
    // A single run means no line is crossed, which is level 0.
    if (way.size() == 1) return BorderLevelName(0);
    // Unheld land on either side, or one shared sovereign, makes level 1. Two sovereigns make
    // level 2.
    const bool one = way[0] < 0 || way[1] < 0 ||
                     SovereignAt(s, way[0], p.date) == SovereignAt(s, way[1], p.date);
    return BorderLevelName(one ? 1 : 2);
}

}  // namespace

QByteArray QueryOwnerId(const HistoryCells& history, double date, double lat, double lon) {
    int code = 0;
    // The date is written with one decimal and parsed back into a date code. When parsing fails,
    // the result is empty.
    if (!ParseSourceDate(QByteArray::number(date, 'f', 1), code)) return {};
    GeoPoint at;
    at.lat = lat;
    at.lon = lon;
    const int owner = OwnerAt(history, code, at).second;
    // -2 (no statement) and -3 (no cell) both give an empty result.
    if (owner == -1) return "none";
    return owner >= 0 ? history.sources.polities[std::size_t(owner)].id : QByteArray();
}

QStringList CheckCheckpoints(const HistoryCells& history, const QByteArray& list) {
    const CheckPointList points = ParseCheckPoints(list);
    // Problems of the list itself come first.
    QStringList problems = points.errors;
    for (const CheckPoint& p : points.points) {
        if (p.kind == PointKind::ownerId) {
            // The checkpoint's date is divided by ten before QueryOwnerId formats it with one
            // decimal and parses it back.
            const QByteArray found = QueryOwnerId(history, p.date / 10.0, p.at.lat, p.at.lon);
            if (found == p.id) continue;
            problems << QStringLiteral("checkpoint line %1 (%2): %3 expected, %4 found")
                            .arg(p.line)
                            .arg(QString::fromUtf8(p.text), QString::fromUtf8(p.id),
                                 found.isEmpty() ? QStringLiteral("nothing")
                                                 : QString::fromUtf8(found));
            continue;
        }
        QString problem;
        const QString found = ReaderFinding(history, p, problem);
        // Border points must match the level's name exactly, while every other kind is tested by
        // MeetsPattern.
        const bool holds = p.kind == PointKind::border ? found == BorderLevelName(p.level)
                                                       : MeetsPattern(p, found);
        // A point fails on a mismatch or on any problem of its own. The failure text joins what
        // was found with the problem.
        if (!holds || !problem.isEmpty())
            problems << PointFailure(p, problem.isEmpty() ? found : found + ", " + problem);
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
    // The quoted range is fixed text, shown for any date that ParseSourceDate rejects.
    if (!ParseSourceDate(QByteArray::number(date, 'f', 1), code))
        return where + QStringLiteral(" outside 1000.0..2003.0");
    for (std::size_t c = 0; c < history.cells.size(); ++c) {
        const Cell& cell = history.cells[c];
        for (const auto& rings : cell.polygons) {
            if (!InsideRings(rings, m.x, m.y)) continue;
            const QString cellName = QString::fromUtf8(cell.country + '/' + CellSelectorName(cell));
            int owner = -2;
            // This repeats CellOwnerAt for the cell, before the -2 and -1 cases are named.
            for (const auto& [from, polity] : history.ownership.history[c]) {
                if (from <= code) owner = polity;
            }
            if (owner == -2) return where + QStringLiteral(" no owner (%1)").arg(cellName);
            if (owner < 0) return where + QStringLiteral(" none (%1)").arg(cellName);
            const SourcePolity& p = history.sources.polities[std::size_t(owner)];
            const DatedTexts* name = InForce(p.names, code);
            // With no name in force at the date, the first name stands in. Here the name's first
            // line is used as written, without JoinLabelLines.
            if (!name && !p.names.empty()) name = &p.names.front();
            return where + QStringLiteral(" %1 %2 (%3)")
                               .arg(QString::fromUtf8(p.id),
                                    name ? QString::fromUtf8(name->text[0]) : QString(), cellName);
        }
    }
    // Reached only when no polygon of any cell holds the point.
    return where + QStringLiteral(" water or outside the region");
}
