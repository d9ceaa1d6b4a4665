#pragma once

#include "atlasgeometry.h"
#include "atlastexts.h"
#include "seedplacer.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <map>
#include <vector>

inline constexpr int paletteSize = 256;
inline constexpr int landPaletteIndex = 7;    // the ground colour of every map picture
inline constexpr int unheldPaletteIndex = 8;  // land held by nobody the map names

// A place of the places.mit files: a polity's map label for a stretch of time, the name that a
// click on a polity shows, or a label that is not a polity.
struct PlaceRecord {
    std::array<QByteArray, 3> text;  // en, de, el
    IntPoint label;
    IntPoint seed;  // a seed of the polity's area under the label
    FrameBox box;
    int fontsize = 1;
    int from = 0;  // date codes
    int to = 0;
    QByteArray evodata;  // the place-name entries; empty for a click name
};

// Everything the files are written from.
struct AtlasContent {
    AtlasGeometry geometry;
    SeedPlan seeds;                        // by area
    std::vector<QByteArray> borderEvents;  // by border of the geometry
    std::vector<QByteArray> areaHistory;   // by area
    std::vector<unsigned> palette;         // 0xRRGGBB, entries 1 to 256 at 0 to 255
    std::vector<PlaceRecord> places;       // place n at n - 1
    PolityRows polityRows;                 // the places of the Where list by polity
    std::vector<QByteArray> clickNames;    // entries of palette index n at n - 1
    std::vector<QByteArray> memberships;   // entries of palette index n at n - 1
};

// The generated files by their path below resources/, CR LF line ends.
std::map<QString, QByteArray> MakeAtlasFiles(const AtlasContent& content);

// What is wrong with the generated files: capacities, histories, boxes, colours. Empty when sound.
QStringList ValidateAtlasFiles(const std::map<QString, QByteArray>& files);

// Black, red and the colour roles of the map, which no polity may share.
bool ReservedColour(unsigned colour);
