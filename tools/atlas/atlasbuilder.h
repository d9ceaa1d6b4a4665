#pragma once

#include "atlasfiles.h"
#include "atlaslakes.h"
#include "atlassources.h"

#include <QString>
#include <QStringList>

#include <map>

// The frame of the region in map units: Iceland to the Urals and the Caspian, the North Cape to
// North Africa's coast and Mesopotamia.
inline constexpr FrameBox atlasFrame{-1800, -2100, 31000, 27000};
// Lines are kept to within this many map units: a map unit is a pixel at scale 1, and no view of
// the program is finer than 0.5.
inline constexpr double lineTolerance = 1.0;
// Closed coasts of less area (square map units) are left out: under a pixel at every scale.
inline constexpr double smallestIsland = 4.0;
// Seeds are placed on cells of 8 map units. A point of open land or sea lies within 500 units of a
// seed (600 pixels span 1200 units at the finest scale, 0.5); along the lines, within 40 units
// on land and 70 on water (20 and 35 pixels at the finest scale, 0.5). Water seeds lie farther
// apart in between (three times the depth), as their capacity is the tighter one.
inline constexpr SeedSpacing seedSpacing{8, {40, 500, 1}, {70, 500, 3}};

// The cells of the history: the source's regions cut at the frame and split as the sources say,
// with who owns each over time.
struct HistoryCells {
    std::vector<Cell> cells;
    std::vector<std::pair<QByteArray, QByteArray>> known;  // every country and cell name read
    AtlasSources sources;
    Ownership ownership;
    QStringList errors;  // of the sources, the splits and the ownership
    QStringList notes;   // what looks like a slip: land held by nobody inside one polity
    LakeCounts lakes;
};

// The source of the atlas: Natural Earth's GeoPackage and GSHHG's lake shores (see fetch.sh).
struct AtlasSourceFiles {
    QString regions;
    QString shores;
};

// Reads the geography and the history sources of atlasFolder and checks them; the lakes are cut
// out of the cells after the splits.
bool ReadHistoryCells(const AtlasSourceFiles& source, const QString& atlasFolder,
                      HistoryCells& history, QString& error);

// The same from cells that are already made (the tests give hand-made ones): splits them and
// resolves the ownership.
void MakeHistoryCells(std::vector<Cell> cells, std::vector<std::pair<QByteArray, QByteArray>> known,
                      const QString& atlasFolder, HistoryCells& history);

// Counts for the person who writes the sources.
QStringList SourceSummary(const HistoryCells& history);

struct AtlasBuild {
    HistoryCells history;
    AtlasContent content;
    std::map<QString, QByteArray> files;
    QStringList problems;  // what validation found; nothing is written unless it is empty
    QStringList summary;   // counts for the person who runs the builder
};

// Reads the source and the history, compiles, validates and counts the files; the program's
// loaders read them with the other shipped files of the resources folder. False when the source
// cannot be read; problems of the sources are in build.problems.
// With lenient, problems of the sources do not stop the compile (cells without an owner are held
// by nobody), so that a render shows the sources as they stand; such files are never written.
bool BuildAtlas(const AtlasSourceFiles& source, const QString& atlasFolder,
                const QString& resources, AtlasBuild& build, QString& error,
                bool lenient = false);

// Compiles cells and sources that are already read (the tests give hand-made ones), with the
// texts of textsFolder when one is named.
void CompileAtlas(HistoryCells& history, const QString& resources, AtlasBuild& build,
                  const FrameBox& frame = atlasFrame, bool lenient = false,
                  const QString& textsFolder = {});

// The id of the polity that owns the point (degrees) at the date (years): "none" for land held
// by nobody, empty for water and places outside the region.
QByteArray QueryOwnerId(const HistoryCells& history, double date, double lat, double lon);

// The lines of a checkpoint list (atlascheckpoints.h) that the history does not meet, each with
// what it holds instead; problems of the list itself too.
QStringList CheckCheckpoints(const HistoryCells& history, const QByteArray& list);

// The polity that owns the point (degrees) at the date (years), as one line of text.
QString QueryOwner(const HistoryCells& history, double date, double lat, double lon);
