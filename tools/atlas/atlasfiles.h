#pragma once

#include "atlasgeometry.h"
#include "seedplacer.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <map>
#include <vector>

inline constexpr int paletteSize = 256;
inline constexpr int landPaletteIndex = 7;  // the ground colour of every map picture
inline constexpr int presentFrom = 10000;   // date codes of the present-day owner
inline constexpr int presentTo = 20030;

// Everything the files are written from.
struct AtlasContent {
    std::vector<Polity> polities;
    AtlasGeometry geometry;
    SeedPlan seeds;
    std::vector<int> paletteIndex;  // by polity
    std::vector<unsigned> palette;  // 0xRRGGBB, entries 1 to 256 at 0 to 255
};

// Palette indexes by polity (in polity order, never the land entry) and 256 distinct colours,
// neighbours drawn in different hues.
void AssignPalette(AtlasContent& content);

// The generated files by their path below resources/, CR LF line ends.
std::map<QString, QByteArray> MakeAtlasFiles(const AtlasContent& content);

// What is wrong with the generated files: capacities, histories, boxes, colours. Empty when sound.
QStringList ValidateAtlasFiles(const std::map<QString, QByteArray>& files);
