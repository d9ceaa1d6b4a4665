// The history compile of the atlas builder on hand-made cells and sources: reading and checking
// the sources, splitting a cell along a line, borders that go single and double as overlords
// change, seeds in every part (slivers too), palette indices never shared and neighbours apart
// in colour.

#include "atlasbuilder.h"
#include "atlascheckpoints.h"
#include "atlascompile.h"
#include "atlassplit.h"
#include "conicprojection.h"
#include "seedplacer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// Cells are squares of 1000 map units around the projection's origin (15 E, 50 N), so that
// split lines in degrees fall on them.
constexpr int side = 1000;
const int originX = int(projectionOriginX);
const int originY = int(projectionOriginY);
constexpr FrameBox smallFrame{int(projectionOriginX) - 4000, int(projectionOriginY) - 3000,
                              int(projectionOriginX) + 4000, int(projectionOriginY) + 3000};

Ring Square(int x, int y, int w = side, int h = side) {
    return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
}

Cell MakeCell(const char* country, const char* name, std::vector<Ring> polygons) {
    Cell c;
    c.country = country;
    c.name = name;
    for (Ring& r : polygons)
        c.polygons.push_back({std::move(r)});
    return c;
}

// West and East side by side; Island apart in the sea, in two pieces.
std::vector<Cell> Land() {
    return {MakeCell("Land", "West", {Square(originX - side, originY - side / 2)}),
            MakeCell("Land", "East", {Square(originX, originY - side / 2)}),
            MakeCell("Isles", "Island",
                     {Square(originX - 3000, originY + 1500, 600, 600),
                      Square(originX + 2000, originY + 1500, 600, 600)})};
}

std::vector<std::pair<QByteArray, QByteArray>> Known(const std::vector<Cell>& cells) {
    std::vector<std::pair<QByteArray, QByteArray>> known;
    for (const Cell& c : cells)
        known.emplace_back(c.country, c.name);
    known.emplace_back("Land", "Faraway");  // cut away by the frame
    return known;
}

class AtlasCompileTest : public testing::Test {
protected:
    void Write(const QString& path, const QByteArray& text) {
        const QString full = dir.filePath(path);
        QDir().mkpath(QFileInfo(full).path());
        QFile f(full);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    static constexpr char polities[] =
        "polity KING\n"
        "name 1000.0 | Kingdom | Königreich | Βασίλειο\n"
        "label 1000.0 | King]dom | König]reich | Βασί]λειο\n"
        "polity DUKE\n"
        "name 1000.0 | Duchy | Herzogtum | Δουκάτο\n"
        "overlord 1000.0 | KING\n"
        "overlord 1500.0 | -\n"
        "eu 1958.0\n"
        "colour #80C080\n"
        "polity ISLE\n"
        "name 1000.0 | Isles | Inseln | Νησιά\n"
        "name 1800.0 | Republic of the Isles | Inselrepublik | Δημοκρατία των Νήσων\n";

    HistoryCells Read(std::vector<Cell> cells) {
        HistoryCells h;
        const auto known = Known(cells);
        MakeHistoryCells(std::move(cells), known, dir.path(), h);
        return h;
    }

    // Compiles the cells with West the kingdom's, East the duchy's and the Isles' at every date.
    void CompileWithOwners(std::vector<Cell> cells, AtlasBuild& build) {
        Write(QStringLiteral("polities/t.txt"), polities);
        Write(QStringLiteral("history/t.txt"),
              "1000.0 | KING | Land/West\n"
              "1000.0 | DUKE | Land/East\n"
              "1000.0 | ISLE | Isles\n");
        HistoryCells h = Read(std::move(cells));
        ASSERT_TRUE(h.errors.isEmpty()) << h.errors.join(QLatin1Char('\n')).toStdString();
        CompileAtlas(h, QStringLiteral(SHIPPED_RESOURCES), build, smallFrame);
        ASSERT_TRUE(build.problems.isEmpty())
            << build.problems.join(QLatin1Char('\n')).toStdString();
    }

    QTemporaryDir dir;
};

TEST_F(AtlasCompileTest, SourceProblemsNameTheirFileAndLine) {
    struct Case {
        const char* name;
        const char* history;
        const char* expected;
    };
    const Case cases[] = {
        {"date with two decimals", "1453.45 | KING | Land\n", "history/t.txt:1: bad date"},
        {"date before the atlas", "0999.9 | KING | Land\n", "history/t.txt:1: bad date"},
        {"unknown polity", "1000.0 | EMPIRE | Land\n", "unknown polity EMPIRE"},
        {"unknown cell with a hint", "1000.0 | KING | Land/west\n", "did you mean \"West\""},
        {"unknown country", "1000.0 | KING | Atlantis\n", "no country \"Atlantis\""},
        {"unknown group", "1000.0 | KING | @Nowhere\n", "unknown group @Nowhere"},
        {"unknown part", "1000.0 | KING | Land/West:north\n", "has no part \"north\""},
        {"one cell twice at one date", "1000.0 | KING | Land\n1000.0 | DUKE | Land/East\n",
         "history/t.txt:2: Land/East is given twice at 1000.0 (also at history/t.txt:1)"},
        {"no owner at the start", "1000.1 | KING | Land; Isles\n",
         "no owner at 1000.0 for 2 cell(s) of Land"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write(QStringLiteral("polities/t.txt"), polities);
        Write(QStringLiteral("history/t.txt"), QByteArray(c.history) + "1000.0 | ISLE | Isles\n");
        const HistoryCells h = Read(Land());
        EXPECT_TRUE(h.errors.join(QLatin1Char('\n')).contains(QLatin1String(c.expected)))
            << h.errors.join(QLatin1Char('\n')).toStdString();
    }
    // A cell cut away by the frame is no error; a Greek name without Greek letters is.
    Write(QStringLiteral("polities/t.txt"),
          QByteArray(polities) + "polity BAD\nname 1000.0 | Bad | Schlecht | Kako\n");
    Write(QStringLiteral("history/t.txt"),
          "1000.0 | KING | Land; Land/Faraway\n1000.0 | ISLE | Isles\n");
    const HistoryCells h = Read(Land());
    ASSERT_EQ(h.errors.size(), 1) << h.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(h.errors[0].startsWith(QLatin1String("polities/t.txt:14: the el text")));
}

TEST_F(AtlasCompileTest, SplitCutsACellAlongItsLineAndKeepsEdgesShared) {
    // A line from north to south through West that bends out into East and back: West's west
    // part and two corners of its east part, and two new points on the edge that East shares.
    Write(QStringLiteral("splits/t.txt"),
          "split Land/West | 51.0 14.5; 50.0 15.1; 49.0 14.5 | west 50.0 14.5 | east\n");
    Write(QStringLiteral("polities/t.txt"), polities);
    Write(QStringLiteral("history/t.txt"),
          "1000.0 | KING | Land; Isles\n1200.0 | DUKE | Land/West:east\n");
    HistoryCells h = Read(Land());
    ASSERT_TRUE(h.errors.isEmpty()) << h.errors.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(h.cells.size(), 4u);
    double whole = 0, west = 0;
    for (const Cell& c : h.cells) {
        if (c.name != "West") continue;
        EXPECT_EQ(c.polygons.size(), c.part == "west" ? 1u : 2u) << c.part.toStdString();
        for (const auto& polygon : c.polygons)
            (c.part == "west" ? west : whole) += SignedArea(polygon.front());
    }
    whole += west;
    EXPECT_DOUBLE_EQ(whole, double(side) * side);
    EXPECT_GT(west, 0.5 * whole);
    EXPECT_LT(west, whole);
    // Every edge is shared or on the coast: one island outline for West and East together, the
    // split line a border between two owners.
    for (std::size_t c = 0; c < h.cells.size(); ++c)
        h.cells[c].polity = h.ownership.history[c].size() > 1 ? 1 : 0;
    const AtlasGeometry g = BuildAtlasGeometry(h.cells, smallFrame, 0.5, 4);
    int islands = 0;
    for (const CoastLine& line : g.coasts)
        islands += line.closed ? 1 : 0;
    EXPECT_EQ(islands, 3);
    EXPECT_EQ(g.coasts.size(), 3u);
    EXPECT_FALSE(g.borders.empty());
}

TEST_F(AtlasCompileTest, SplitsThatCannotBeMadeAreRefused) {
    struct Case {
        const char* name;
        const char* splits;
        const char* expected;
    };
    const Case cases[] = {
        {"ends inside the cell", "split Land/West | 51.0 14.93; 50.0 14.93 | a 50.0 14.5 | b\n",
         "both its ends must lie outside"},
        {"misses the cell", "split Land/West | 51.0 10.0; 49.0 10.0 | a 50.0 14.5 | b\n",
         "does not cut Land/West in two"},
        {"unknown cell", "split Land/North | 51.0 14.9; 49.0 14.9 | a 50.0 14.5 | b\n",
         "no cell \"Land/North\""},
        // A part is split once, into names that no other part of its cell has, after its cell.
        {"a part split twice",
         "split Land/West | 51.5 14.0; 48.5 14.0 | a 50.0 13.0 | b\n"
         "split Land/West:b | 50.0 13.8; 50.0 15.2 | c 50.5 14.5 | b\n"
         "split Land/West:b | 49.5 13.8; 49.5 15.2 | d 49.2 14.5 | b\n",
         "splits/t.txt:3: Land/West:b is split twice"},
        {"a name another part has",
         "split Land/West | 51.5 14.0; 48.5 14.0 | a 50.0 13.0 | b\n"
         "split Land/West:b | 50.0 13.8; 50.0 15.2 | a 50.5 14.5 | c\n",
         "splits/t.txt:2: Land/West has a part named a or c already"},
        {"a part before its cell is split",
         "split Land/West:b | 50.0 13.8; 50.0 15.2 | c 50.5 14.5 | b\n", "no cell \"Land/West:b\""},
        {"a part of a part named", "split Land/West:b:c | 50.0 13.8; 50.0 15.2 | d 50.5 14.5 | e\n",
         "a split names one cell as Country/Name or a part of one"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write(QStringLiteral("splits/t.txt"), c.splits);
        Write(QStringLiteral("polities/t.txt"), polities);
        Write(QStringLiteral("history/t.txt"), "1000.0 | KING | Land; Isles\n");
        const HistoryCells h = Read(Land());
        EXPECT_TRUE(h.errors.join(QLatin1Char('\n')).contains(QLatin1String(c.expected)))
            << h.errors.join(QLatin1Char('\n')).toStdString();
    }
}

TEST_F(AtlasCompileTest, APartIsSplitOnceMoreAndItsPiecesTakeTheNewNames) {
    // West is cut north-south at 14 E; its east strip again at 50 N, by a line from the west
    // part into East. The south piece keeps the name east and alone the statements on it.
    Write(QStringLiteral("splits/t.txt"),
          "split Land/West | 51.5 14.0; 48.5 14.0 | west 50.0 13.0 | east\n"
          "split Land/West:east | 50.0 13.8; 50.0 15.2 | north 50.5 14.5 | east\n");
    Write(QStringLiteral("polities/t.txt"), polities);
    Write(QStringLiteral("history/t.txt"),
          "1000.0 | KING | Land; Isles\n1200.0 | DUKE | Land/West:east\n"
          "1300.0 | ISLE | Land/West:north\n");
    const HistoryCells h = Read(Land());
    ASSERT_TRUE(h.errors.isEmpty()) << h.errors.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(h.cells.size(), 5u);
    double area = 0;
    std::map<QByteArray, OwnerHistory> owners;
    std::map<QByteArray, double> middleY;
    for (std::size_t c = 0; c < h.cells.size(); ++c) {
        if (h.cells[c].name != "West") continue;
        owners[h.cells[c].part] = h.ownership.history[c];
        for (const auto& polygon : h.cells[c].polygons)
            area += SignedArea(polygon.front());
        const Ring& ring = h.cells[c].polygons.front().front();
        for (IntPoint p : ring)
            middleY[h.cells[c].part] += double(p.y) / double(ring.size());
    }
    EXPECT_DOUBLE_EQ(area, double(side) * side);
    EXPECT_EQ(owners["west"], (OwnerHistory{{10000, 0}}));
    EXPECT_EQ(owners["east"], (OwnerHistory{{10000, 0}, {12000, 1}}));
    EXPECT_EQ(owners["north"], (OwnerHistory{{10000, 0}, {13000, 2}}));
    EXPECT_LT(middleY["north"], middleY["east"]);  // y runs downward
}

TEST_F(AtlasCompileTest, BordersFollowOwnersAndOverlordsAndEveryPartHasASeed) {
    Write(QStringLiteral("polities/t.txt"), polities);
    Write(QStringLiteral("history/t.txt"),
          "1000.0 | KING | Land/West\n"
          "1000.0 | DUKE | Land/East\n"
          "1000.0 | none | Isles\n"
          "1300.0 | ISLE | Isles\n"
          "1600.0 | KING | Land/East       # the duchy falls to the crown\n"
          "1900.0 | DUKE | Land/East\n");
    // A sliver of the island, 12 units wide: too thin to keep its seed off the coast at the
    // coarsest scale where a seed is used, and seeded all the same.
    std::vector<Cell> land = Land();
    land[2].polygons.push_back({Square(originX - 1000, originY + 2500, 400, 12)});
    HistoryCells h = Read(std::move(land));
    ASSERT_TRUE(h.errors.isEmpty()) << h.errors.join(QLatin1Char('\n')).toStdString();
    AtlasBuild build;
    CompileAtlas(h, QStringLiteral(SHIPPED_RESOURCES), build, smallFrame);
    ASSERT_TRUE(build.problems.isEmpty()) << build.problems.join(QLatin1Char('\n')).toStdString();
    // One border between West and East: single while the duke is the king's vassal, double when
    // he is his own lord, gone while the king holds both, double again after.
    ASSERT_EQ(build.content.geometry.borders.size(), 1u);
    EXPECT_EQ(build.content.borderEvents[0], "i10000 u15000 k16000 s19000");
    // The areas take the palette index of their owner, a shade of the ground (8) where nobody
    // holds it.
    const std::vector<Cell>& cells = build.history.cells;
    const auto historyOf = [&](const char* name) {
        for (const Cell& c : cells) {
            if (c.name == name) return build.content.areaHistory[std::size_t(c.polity)];
        }
        return QByteArray();
    };
    const QList<QByteArray> west = historyOf("West").split(',');
    const QList<QByteArray> east = historyOf("East").split(' ');
    ASSERT_EQ(west.size(), 2);
    ASSERT_EQ(east.size(), 3);
    const QByteArray king = west[1], duke = east[0].split(',')[1];
    EXPECT_NE(king, duke);
    EXPECT_EQ(east[1], "16000," + king);
    EXPECT_TRUE(east[2].startsWith("19000,"));
    EXPECT_TRUE(historyOf("Island").startsWith("10000,8 13000,"));
    const unsigned kingColour = build.content.palette[std::size_t(king.toInt() - 1)];
    const unsigned dukeColour = build.content.palette[std::size_t(duke.toInt() - 1)];
    EXPECT_GE(ColourDistance(kingColour, dukeColour), neighbourColourDistance);
    // Every piece of the island has a seed of its own, the sliver one of the smallest size.
    for (const Cell& c : cells) {
        for (const auto& polygon : c.polygons) {
            const auto& seeds = build.content.seeds.areas[std::size_t(c.polity)].seeds;
            const auto seed = std::find_if(seeds.begin(), seeds.end(), [&](const Seed& s) {
                return InsideRings(polygon, s.x, s.y);
            });
            ASSERT_NE(seed, seeds.end()) << c.name.toStdString();
            if (polygon.front()[2].y - polygon.front()[0].y == 12) {
                EXPECT_EQ(seed->size, 1);
            }
        }
    }
    // Memberships follow the palette index of the duchy from 1958, click names its names.
    const QByteArray laterDuke = east[2].split(',')[1];
    EXPECT_EQ(build.content.memberships[std::size_t(laterDuke.toInt() - 1)], "i19580");
    const QByteArray isleIndex = historyOf("Island").split(',').last();
    const QList<QByteArray> names =
        build.content.clickNames[std::size_t(isleIndex.toInt() - 1)].split(' ');
    ASSERT_EQ(names.size(), 2);
    EXPECT_TRUE(names[0].startsWith("13000,p"));
    EXPECT_TRUE(names[1].startsWith("18000,p"));
    const int place = names[1].mid(7).toInt();
    EXPECT_EQ(build.content.places[std::size_t(place - 1)].text[2], "^Δημοκρατία των Νήσων");
    // The kingdom's label is shown from 1000.0 in the middle of its land.
    bool labelled = false;
    for (const PlaceRecord& p : build.content.places)
        labelled = labelled || (p.text[1] == "^König]reich" && p.evodata.startsWith("i10000"));
    EXPECT_TRUE(labelled);
}

// A sliver in a lake gets no seed: where the seed missed it at a coarse scale it could land on
// the lake, which an area fill does not stop. The same sliver in the sea gets one.
TEST_F(AtlasCompileTest, ASliverInALakeGetsNoSeed) {
    std::vector<Cell> land = Land();
    Ring lake = Square(originX - 800, originY - 300, 600, 600);
    std::reverse(lake.begin(), lake.end());
    land[0].polygons[0].push_back(lake);
    const Ring inLake = Square(originX - 700, originY - 6, 400, 12);
    land[0].polygons.push_back({inLake});
    const Ring inSea = Square(originX - 1000, originY + 2500, 400, 12);
    land[2].polygons.push_back({inSea});
    AtlasBuild build;
    ASSERT_NO_FATAL_FAILURE(CompileWithOwners(std::move(land), build));
    const auto seeded = [&](const Ring& ring) {
        for (const AreaSeeds& a : build.content.seeds.areas) {
            for (const Seed& s : a.seeds) {
                if (InsideRings({ring}, s.x, s.y)) return true;
            }
        }
        return false;
    };
    EXPECT_FALSE(seeded(inLake));
    EXPECT_TRUE(seeded(inSea));
    // The lake is water with a seed of its own.
    EXPECT_TRUE(std::any_of(build.content.seeds.water.begin(), build.content.seeds.water.end(),
                            [](const Seed& s) { return s.size < 0; }));
}

// A part fills wherever it is a pixel deep: its deepest point gets a seed as large as that allows
// (a seed of size s is used above scale 0.05 / s), so that the West, 500 units deep, fills at
// scale 0.0025 where it is 1.25 pixels deep. No seed comes closer to a line than a pixel where it
// is used, nor than 1.5 pixels above scale 0.03, where a double border is two pixels wide: the
// strip on the island, 40 units deep, keeps seeds of size 1.
TEST_F(AtlasCompileTest, APartGetsASeedAsLargeAsItsDepthAllows) {
    std::vector<Cell> land = Land();
    const Ring strip = Square(originX - 1000, originY + 2500, 600, 80);
    land[2].polygons.push_back({strip});
    AtlasBuild build;
    ASSERT_NO_FATAL_FAILURE(CompileWithOwners(std::move(land), build));
    const LineIndex lines(build.content.geometry);
    bool westFills = false, stripSeeded = false;
    for (const Cell& c : build.history.cells) {
        for (const Seed& s : build.content.seeds.areas[std::size_t(c.polity)].seeds) {
            const double depth = lines.Distance(s.x, s.y, 1e9);
            const double from = areaThreshold / s.size;
            EXPECT_GE(depth * from, 1.0) << s.x << "," << s.y << "," << s.size;
            if (s.size > 1) {
                EXPECT_GE(depth * std::max(from, thickBorderScale), seedMarginPixels)
                    << s.x << "," << s.y << "," << s.size;
            }
            if (c.name == "West" && InsideRings(c.polygons[0], s.x, s.y))
                westFills = westFills || 0.0025 * s.size > areaThreshold;
            stripSeeded = stripSeeded || InsideRings({strip}, s.x, s.y);
        }
    }
    EXPECT_TRUE(westFills);
    EXPECT_TRUE(stripSeeded);
}

// Owners that never change: the borders still go single and double as the middle one's overlord
// changes, and as the overlord of its overlord does.
TEST_F(AtlasCompileTest, BordersFollowTheOverlordChainsWhileTheOwnersStay) {
    Write(QStringLiteral("polities/t.txt"),
          "polity KING\nname 1000.0 | Kingdom | Königreich | Βασίλειο\n"
          "overlord 1000.0 | -\noverlord 1600.0 | EMP\n"
          "polity MARCH\nname 1000.0 | March | Mark | Μαρκιωνία\n"
          "overlord 1000.0 | KING\noverlord 1400.0 | EMP\noverlord 1500.0 | -\n"
          "overlord 1700.0 | KING\n"
          "polity EMP\nname 1000.0 | Empire | Reich | Αυτοκρατορία\neu 1958.0\n");
    Write(QStringLiteral("history/t.txt"),
          "1000.0 | KING | Land/West\n1000.0 | MARCH | Land/Middle\n1000.0 | EMP | Land/East\n");
    HistoryCells h = Read({MakeCell("Land", "West", {Square(originX - side, originY)}),
                           MakeCell("Land", "Middle", {Square(originX, originY)}),
                           MakeCell("Land", "East", {Square(originX + side, originY)})});
    ASSERT_TRUE(h.errors.isEmpty()) << h.errors.join(QLatin1Char('\n')).toStdString();
    AtlasBuild build;
    CompileAtlas(h, QStringLiteral(SHIPPED_RESOURCES), build, smallFrame);
    ASSERT_TRUE(build.problems.isEmpty()) << build.problems.join(QLatin1Char('\n')).toStdString();
    const auto eventsBetween = [&](const char* a, const char* b) {
        const auto areaOf = [&](const char* name) {
            for (const Cell& c : build.history.cells) {
                if (c.name == name) return c.polity;
            }
            return -1;
        };
        for (std::size_t i = 0; i < build.content.geometry.borders.size(); ++i) {
            const BorderChain& chain = build.content.geometry.borders[i];
            if (std::minmax(chain.polityA, chain.polityB) == std::minmax(areaOf(a), areaOf(b)))
                return build.content.borderEvents[i];
        }
        return QByteArray("no border");
    };
    // The march under the king, then the emperor, then its own lord; at 1600 the king goes
    // under the emperor, and at 1700 the march under the king, so under the emperor too.
    EXPECT_EQ(eventsBetween("West", "Middle"), "i10000 u14000 d17000");
    EXPECT_EQ(eventsBetween("Middle", "East"), "s10000 d14000 u15000 d17000");
}

// A polity's label stands in its home part, the land it has held longest, even when a later
// conquest is larger; it comes back there after a few years in the hands of another.
TEST_F(AtlasCompileTest, LabelsStandInTheHomePart) {
    Write(QStringLiteral("polities/t.txt"), polities);
    Write(QStringLiteral("history/t.txt"),
          "1000.0 | KING | Land/West\n1000.0 | none | Land/East; Land/North\n"
          "1800.0 | KING | Land/East\n1960.0 | DUKE | Land/West\n1965.0 | KING | Land/West\n");
    HistoryCells h = Read({MakeCell("Land", "West", {Square(originX - 2000, originY, 600, 600)}),
                           MakeCell("Land", "East", {Square(originX + 1000, originY)}),
                           MakeCell("Land", "North", {Square(originX + 1000, originY - side)})});
    ASSERT_TRUE(h.errors.isEmpty()) << h.errors.join(QLatin1Char('\n')).toStdString();
    AtlasBuild build;
    CompileAtlas(h, QStringLiteral(SHIPPED_RESOURCES), build, smallFrame);
    ASSERT_TRUE(build.problems.isEmpty()) << build.problems.join(QLatin1Char('\n')).toStdString();
    // Where the kingdom's label stands at a date code.
    const auto labelAt = [&](int date) {
        for (const PlaceRecord& p : build.content.places) {
            if (p.text[0] != "^King]dom") continue;
            bool shown = false;
            for (const QByteArray& entry : p.evodata.split(' ')) {
                if (entry.mid(1).toInt() <= date) shown = entry.startsWith('i');
            }
            if (shown) return p.label.x;
        }
        return 0;
    };
    EXPECT_LT(labelAt(18500), originX);  // the larger conquest of 1800 is not home
    EXPECT_GT(labelAt(19620), originX);  // the only land left
    EXPECT_LT(labelAt(19900), originX);  // home again after five years away
}

// The Where list: a row per polity and name after the places of the map, which it leaves out.
TEST_F(AtlasCompileTest, WhereListHasARowPerPolityAndName) {
    Write(QStringLiteral("polities/t.txt"),
          "polity EMP\nname 1000.0 | Kingdom | Kaiserreich | Αυτοκρατορία\n"
          "polity KING\nname 1000.0 | Kingdom | Königreich | Βασίλειο\n"
          "overlord 1000.0 | EMP\noverlord 1500.0 | -\neu 1958.0\n"
          "polity DUKE\nname 1000.0 | Duchy | Herzogtum | Δουκάτο\nlabel 1000.0 | - | - | -\n"
          "overlord 1000.0 | KING\n"
          "polity ISLE\nname 1000.0 | Isles | Inseln | Νησιά\n"
          "name 1800.0 | Republic of the Isles | Inselrepublik | Δημοκρατία των Νήσων\n"
          "name 1850.0 | Isles | Inseln | Νησιά\n");
    Write(QStringLiteral("history/t.txt"),
          "1000.0 | KING | Land/West; Isles/Islet\n1000.0 | DUKE | Land/East\n"
          "1000.0 | none | Isles/Island\n1300.0 | ISLE | Isles/Island\n"
          "1500.0 | KING | Land/East\n1900.0 | none | Isles/Islet\n");
    std::vector<Cell> land = Land();
    land.push_back(MakeCell("Isles", "Islet", {Square(originX - 3500, originY - 2500, 100, 100)}));
    HistoryCells h = Read(std::move(land));
    ASSERT_TRUE(h.errors.isEmpty()) << h.errors.join(QLatin1Char('\n')).toStdString();
    AtlasBuild build;
    CompileAtlas(h, QStringLiteral(SHIPPED_RESOURCES), build, smallFrame);
    ASSERT_TRUE(build.problems.isEmpty()) << build.problems.join(QLatin1Char('\n')).toStdString();
    const std::vector<PlaceRecord>& places = build.content.places;
    const PolityRows& rows = build.content.polityRows;
    ASSERT_EQ(rows.size(), 5u);
    // The labels and click names come first, each hidden from the lists in every language.
    const std::size_t first = std::size_t(rows.front().place - 1);
    EXPECT_EQ(first, places.size() - rows.size());
    for (std::size_t n = 0; n < first; ++n) {
        for (const QByteArray& text : places[n].text)
            EXPECT_TRUE(text.startsWith('^')) << text.toStdString();
    }
    const auto landBox = [&](const char* name) {
        for (const Cell& c : build.history.cells) {
            if (c.name == name) return c.polygons.front().front();
        }
        return Ring();
    };
    const Ring west = landBox("West"), east = landBox("East");
    const struct {
        const char* id;
        const char* en;
        const char* de;
        int from, to;
        int x1, x2;  // of the land's box
        bool labelled;
    } expected[] = {
        // The empire over its members' land, with the name that the kingdom shares in English
        // told apart by their years; the islet is too small to widen the boxes. The kingdom's
        // land is that of the middle of its time, after it took the duchy's.
        {"EMP", "Kingdom^(1000\u20131499)", "Kaiserreich", 10000, 14999, west[0].x, east[1].x,
         true},
        {"KING", "Kingdom^(1000\u2013)", "Königreich", 10000, 21000, west[0].x, east[1].x, true},
        {"DUKE", "Duchy", "Herzogtum", 10000, 14999, east[0].x, east[1].x, false},
        // One row per name, however often the name comes back.
        {"ISLE", "Isles", "Inseln", 13000, 21000, originX - 3000, originX + 2600, true},
        {"ISLE", "Republic of the Isles", "Inselrepublik", 18000, 18499, originX - 3000,
         originX + 2600, true},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(expected[i].en);
        const PlaceRecord& r = places[std::size_t(rows[i].place - 1)];
        EXPECT_EQ(rows[i].id, expected[i].id);
        EXPECT_EQ(rows[i].labelled, expected[i].labelled);
        EXPECT_EQ(r.text[0], expected[i].en);
        EXPECT_EQ(r.text[1], expected[i].de);
        EXPECT_EQ(r.from, expected[i].from);
        EXPECT_EQ(r.to, expected[i].to);
        EXPECT_EQ(r.box.x1, expected[i].x1);
        EXPECT_EQ(r.box.x2, expected[i].x2);
        EXPECT_TRUE(r.evodata.isEmpty());  // never on the map
    }
}

TEST_F(AtlasCompileTest, ValidationRefusesAPartWithoutSeedAndASharedIndex) {
    std::map<QString, QByteArray> files = {
        {QStringLiteral("clrs.txt"), {}},
        {QStringLiteral("geo2.txt"), {}},
        {QStringLiteral("bdr2.txt"), {}},
        {QStringLiteral("wt1.txt"), {}},
        {QStringLiteral("cnam1.txt"), {}},
        {QStringLiteral("dnam1.txt"), {}},
        {QStringLiteral("eus.txt"), {}},
        {QStringLiteral("en/places.mit"), "places\r\n"},
        {QStringLiteral("de/places.mit"), "places\r\n"},
        {QStringLiteral("el/places.mit"), "places\r\n"},
        {QStringLiteral("pt1.txt"), "1:\r\n10000,3\r\n"},
    };
    const QString problems = ValidateAtlasFiles(files).join(QLatin1Char('\n'));
    EXPECT_TRUE(problems.contains(QLatin1String("area 1: no seeds"))) << problems.toStdString();

    Write(QStringLiteral("polities/t.txt"), polities);
    const AtlasSources s = ReadAtlasSources(dir.path());
    const std::vector<IndexUse> apart = {{0, 5, 10000, 12000}, {1, 5, 12000, 20031}};
    EXPECT_TRUE(IndexClashes(apart, s).isEmpty());
    const std::vector<IndexUse> clash = {
        {0, 5, 10000, 19000}, {1, 5, 12000, 13000}, {2, 5, 14000, 20031}};
    EXPECT_EQ(IndexClashes(clash, s).join(QLatin1Char('\n')).toStdString(),
              "KING and DUKE share palette index 5 at 1200.0\n"
              "KING and ISLE share palette index 5 at 1400.0");
}

// An empire of princes: the prince's crown outside it and the empire's client are marked
// "outside". The empire's frontier runs between the prince's land and his crown (double), the
// crown's lands meet at a single line, and the empire's label stands over its member alone.
class RealmTest : public AtlasCompileTest {
protected:
    void SetUp() override {
        Write(QStringLiteral("polities/t.txt"),
              "polity EMP\nname 1000.0 | Empire | Reich | Αυτοκρατορία\n"
              "polity PRINCE\nname 1000.0 | Principality | Fürstentum | Ηγεμονία\n"
              "overlord 1000.0 | EMP\noverlord 1800.0 | -\n"
              "polity CROWN\nname 1000.0 | Crown | Krone | Στέμμα\n"
              "overlord 1000.0 | PRINCE | outside\n"
              "polity MARCH\nname 1000.0 | March | Mark | Μαρκιωνία\n"
              "overlord 1000.0 | CROWN | outside\n"
              "polity CLIENT\nname 1000.0 | Client | Klient | Πελάτης\n"
              "overlord 1000.0 | EMP | outside\neu 1958.0\n");
        Write(QStringLiteral("history/t.txt"),
              "1000.0 | PRINCE | Land/A\n1000.0 | CROWN | Land/B\n1000.0 | MARCH | Land/C\n"
              "1000.0 | CLIENT | Land/D\n");
        std::vector<Cell> cells;
        for (int i = 0; i < 4; ++i) {
            static const char* names[] = {"A", "B", "C", "D"};
            cells.push_back(
                MakeCell("Land", names[i], {Square(originX - 2 * side + i * side, originY - side)}));
        }
        h = Read(std::move(cells));
        ASSERT_TRUE(h.errors.isEmpty()) << h.errors.join(QLatin1Char('\n')).toStdString();
    }

    int Id(const char* id) const { return h.sources.polityIndex.at(id); }

    HistoryCells h;
};

TEST_F(RealmTest, OutsideLinesEndTheRealmButNotThePrincesRule) {
    const AtlasSources& s = h.sources;
    EXPECT_EQ(SovereignAt(s, Id("PRINCE"), 10000), Id("EMP"));
    EXPECT_EQ(SovereignAt(s, Id("CROWN"), 10000), Id("PRINCE"));
    EXPECT_EQ(SovereignAt(s, Id("MARCH"), 10000), Id("PRINCE"));  // outside after outside
    EXPECT_EQ(SovereignAt(s, Id("CLIENT"), 10000), Id("EMP"));
    const auto holds = [&](int q) { return q != Id("EMP"); };
    EXPECT_EQ(RealmAt(s, Id("PRINCE"), 10000, holds), Id("EMP"));
    EXPECT_EQ(RealmAt(s, Id("CROWN"), 10000, holds), -1);
    EXPECT_EQ(RealmAt(s, Id("CLIENT"), 10000, holds), -1);
    EXPECT_EQ(RealmAt(s, Id("PRINCE"), 18000, holds), -1);  // his own lord

    AtlasBuild build;
    HistoryCells copy = h;
    CompileAtlas(copy, QStringLiteral(SHIPPED_RESOURCES), build, smallFrame);
    ASSERT_TRUE(build.problems.isEmpty()) << build.problems.join(QLatin1Char('\n')).toStdString();
    std::map<std::pair<QByteArray, QByteArray>, QByteArray> events;
    for (std::size_t i = 0; i < build.content.geometry.borders.size(); ++i) {
        const BorderChain& b = build.content.geometry.borders[i];
        events[{build.history.cells[std::size_t(b.polityA)].name,
                build.history.cells[std::size_t(b.polityB)].name}] = build.content.borderEvents[i];
    }
    // The empire's frontier: double until the prince is his own lord and the crown his alone.
    EXPECT_EQ((events[{"A", "B"}].toStdString()), "s10000 d18000");
    EXPECT_EQ((events[{"B", "C"}].toStdString()), "i10000");  // the crown and its march
    EXPECT_EQ((events[{"C", "D"}].toStdString()), "s10000");  // the prince's and the client
    // The empire's label: over the prince's land, never over the client's.
    int labels = 0;
    for (const PlaceRecord& p : build.content.places) {
        if (p.text[0] != "Empire" || p.fontsize == 0) continue;
        ++labels;
        EXPECT_LT(p.label.x, originX - side) << p.label.x;
    }
    EXPECT_EQ(labels, 1);
}

TEST_F(RealmTest, ReaderPointsTellOwnersRealmsLabelsAndLines) {
    // The cells' middles in degrees, 50.75 N: A at 11.4 E, B at 13.8, C at 16.2, D at 18.6.
    const QByteArray list =
        "# a comment\n"
        "1500.0 50.75 11.4 | owner | ^principality$ | A, case-insensitive\n"
        "1500.0 50.75 11.4 | realm | Empire | A\n"
        "1900.0 50.75 11.4 | realm | none | A after 1800\n"
        "1500.0 50.75 18.6 | realm | none | D, a client\n"
        "1500.0 50.75 18.6 | realm | not Empire | D\n"
        "1500.0 50.75 11.4 | label | Principality | A\n"
        "1500.0 50.75 11.4 | border | double 50.75 13.8 | A and B\n"
        "1500.0 50.75 13.8 | border | single 50.75 16.2 | B and C\n"
        "1500.0 50.75 11.4 | border | none 50.8 11.5 | within A\n"
        "1500.0 50.75 11.4 PRINCE old form\n"
        "1500.0 52.5 11.4 | owner | none | the sea\n";
    EXPECT_EQ(CheckCheckpoints(h, list).join(QLatin1Char('\n')).toStdString(), "");
    const QByteArray wrong =
        "1500.0 50.75 18.6 | realm | Empire | the client\n"
        "1500.0 50.75 11.4 | border | single 50.75 13.8 | the frontier\n"
        "1500.0 50.75 11.4 | border | double 50.75 18.6 | across three lines\n"
        "1500.0 50.75 11.4 | owner | not Principality | A\n"
        "1500.0 50.75 11.4 CROWN old form\n";
    const QStringList problems = CheckCheckpoints(h, wrong);
    ASSERT_EQ(problems.size(), 5) << problems.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(problems[0].toStdString(),
              "checkpoint line 1 (1500.0 50.75 18.6 | realm | Empire | the client): none found");
    EXPECT_TRUE(problems[1].contains(QLatin1String("double found")));
    EXPECT_TRUE(problems[2].contains(QLatin1String("crosses 3 lines")));
    EXPECT_TRUE(problems[3].contains(QLatin1String("Principality found")));
    EXPECT_TRUE(problems[4].contains(QLatin1String("CROWN expected, PRINCE found")));
}

TEST(CheckPointList, ParsesEveryKindAndNamesBadLines) {
    const CheckPointList list = ParseCheckPoints(
        "1780.0 49.84 24.03 | realm | not Holy Roman | Lviv\n"
        "1780.0 49.84 24.03 | border | double 48.62 22.30 | x\n"
        "1780.0 49.84 24.03 GALICIA_AUT Lviv\n"
        "1780.0 49.84 24.03 | shape | x | y\n"
        "1780.0 49.84 24.03 | owner | ( | an unclosed group\n"
        "1780.0 49.84 24.03 | border | thick 48.62 22.30\n"
        "1780.5x 49.84 24.03 | owner | Galicia\n"
        "1780.0 49.84 | owner | Galicia\n"
        "1700.0 54.31 13.08 | owner | Sweden|Swedish | Stralsund\n");
    ASSERT_EQ(list.points.size(), 4u);
    EXPECT_EQ(list.points[0].kind, PointKind::realm);
    EXPECT_TRUE(list.points[0].negated);
    EXPECT_EQ(list.points[0].pattern, QStringLiteral("Holy Roman"));
    EXPECT_EQ(list.points[1].level, 2);
    EXPECT_DOUBLE_EQ(list.points[1].other.lon, 22.30);
    EXPECT_EQ(list.points[2].id, "GALICIA_AUT");
    EXPECT_EQ(list.points[3].pattern, QStringLiteral("Sweden|Swedish"));
    ASSERT_EQ(list.errors.size(), 5) << list.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(list.errors[0].startsWith(QLatin1String("checkpoint line 4: unknown kind")));
    EXPECT_TRUE(list.errors[1].startsWith(QLatin1String("checkpoint line 5: bad pattern")));
    EXPECT_TRUE(list.errors[4].startsWith(QLatin1String("checkpoint line 8:")));
    // "none" is no owner; a pattern is found anywhere, whatever the case; "not" turns it round.
    CheckPoint p;
    p.kind = PointKind::owner;
    p.pattern = QStringLiteral("none");
    EXPECT_TRUE(MeetsPattern(p, QString()));
    EXPECT_FALSE(MeetsPattern(p, QStringLiteral("Nonesuch")));
    p.pattern = QStringLiteral("prussia$");
    EXPECT_TRUE(MeetsPattern(p, QStringLiteral("Kingdom of Prussia")));
    EXPECT_FALSE(MeetsPattern(p, QString()));
    p.negated = true;
    EXPECT_FALSE(MeetsPattern(p, QStringLiteral("Kingdom of Prussia")));
    EXPECT_TRUE(MeetsPattern(p, QString()));
}

// A label stands wholly on its polity's land where it fits there: the kingdom's land is a U
// around the duchy, whose middle the kingdom's label must leave; a thin land by the frame keeps
// its label inside the frame.
TEST_F(AtlasCompileTest, LabelsStandOnTheirLandAndInsideTheFrame) {
    Write(QStringLiteral("polities/t.txt"), polities);
    Write(QStringLiteral("history/t.txt"),
          "1000.0 | KING | Land/Left; Land/Bottom; Land/Right\n1000.0 | DUKE | Land/Middle\n"
          "1000.0 | ISLE | Isles\n");
    const int top = originY - 1500;
    HistoryCells h =
        Read({MakeCell("Land", "Left", {Square(originX - 1100, top, 600, 3000)}),
              MakeCell("Land", "Middle", {Square(originX - 500, top, 1000, 2400)}),
              MakeCell("Land", "Bottom", {Square(originX - 500, top + 2400, 1000, 600)}),
              MakeCell("Land", "Right", {Square(originX + 500, top, 600, 3000)}),
              MakeCell("Isles", "Island", {Square(smallFrame.x1, originY - 400, 260, 800)})});
    ASSERT_TRUE(h.errors.isEmpty()) << h.errors.join(QLatin1Char('\n')).toStdString();
    AtlasBuild build;
    CompileAtlas(h, QStringLiteral(SHIPPED_RESOURCES), build, smallFrame);
    // What is wrong with a label (off its land where it fits, across the frame) is a problem.
    ASSERT_TRUE(build.problems.isEmpty()) << build.problems.join(QLatin1Char('\n')).toStdString();
    bool king = false, isle = false;
    for (const PlaceRecord& p : build.content.places) {
        if (p.fontsize == 0) continue;
        const FrameBox box = LabelBox(p.text, p.label, p.fontsize);
        if (p.text[0] == "^King]dom") {
            king = true;
            // Wholly on the kingdom's land, off the duchy's between the arms of the U.
            for (int i = 0; i <= 10; ++i) {
                for (int j = 0; j <= 10; ++j) {
                    const double x = box.x1 + (box.x2 - box.x1) * i / 10.0;
                    const double y = box.y1 + (box.y2 - box.y1) * j / 10.0;
                    bool onKing = false;
                    for (const Cell& c : build.history.cells) {
                        if (c.name != "Middle" && c.country == "Land")
                            onKing = onKing || InsideRings(c.polygons.front(), x, y);
                    }
                    EXPECT_TRUE(onKing) << x << "," << y;
                }
            }
        }
        if (p.text[0] == "^Isles") {
            isle = true;
            EXPECT_GE(box.x1, smallFrame.x1) << p.label.x;
        }
    }
    EXPECT_TRUE(king);
    EXPECT_TRUE(isle);
}

// A city's cross stands on its land, a little inside the coast.
TEST_F(AtlasCompileTest, CitiesInTheWaterOrOnTheCoastAreRefused) {
    Write(QStringLiteral("polities/t.txt"), polities);
    Write(QStringLiteral("history/t.txt"), "1000.0 | KING | Land\n1000.0 | ISLE | Isles\n");
    // 50.0 14.7 lies well inside West; 51.0 15.0 in the sea north of the land; the shore city
    // two units inside West's northern coast.
    double shore = 50.7;
    while (ProjectToMap(14.7, shore).y > originY - side / 2 + 2)
        shore += 0.0001;
    const QByteArray shoreText = QByteArray::number(shore, 'f', 4);
    Write(QStringLiteral("texts/cities/t.txt"),
          "city 1000.0 | 2100.0 | 50.0 14.7 | Inland | Binnen | Μεσόγεια\n"
          "city 1000.0 | 2100.0 | 51.0 15.0 | Sunken | Versunken | Βυθισμένη\n"
          "city 1000.0 | 2100.0 | " + shoreText + " 14.7 | Shore | Ufer | Ακτή\n");
    HistoryCells h = Read(Land());
    AtlasBuild build;
    CompileAtlas(h, QStringLiteral(SHIPPED_RESOURCES), build, smallFrame, false,
                 dir.filePath(QStringLiteral("texts")));
    const QString problems = build.problems.join(QLatin1Char('\n'));
    EXPECT_FALSE(problems.contains(QLatin1String("Inland"))) << problems.toStdString();
    EXPECT_TRUE(problems.contains(QLatin1String("cities/t.txt:2: Sunken at 51 15 lies in the water")))
        << problems.toStdString();
    EXPECT_TRUE(problems.contains(QStringLiteral("cities/t.txt:3: Shore at %1 14.7 lies 2")
                                      .arg(shoreText.toDouble())))
        << problems.toStdString();
}

}  // namespace
