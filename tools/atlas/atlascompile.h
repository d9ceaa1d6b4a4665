#pragma once

#include "atlasfiles.h"
#include "atlassources.h"

#include <QStringList>

#include <array>
#include <vector>

// Compiles the history of the cells into the content of the shipped files: areas (cells with one
// history of owners), borders with their in/out/single/double events, the palette, click names,
// place labels and memberships.

// Two polities whose lands touch at one date differ in colour by at least this much (CIE76 delta
// E): clearly apart on the map.
inline constexpr double neighbourColourDistance = 12;

// Seeds put into the parts of areas that the seed placer missed or gave seeds too small for them.
struct PartSeeding {
    std::size_t added = 0;
    std::size_t thin = 0;         // of those, seeds less than a pixel off a line at scale 0.05
    std::size_t larger = 0;       // seeds larger than those of a seeded part
    std::size_t outlineOnly = 0;  // parts that their outline covers at every scale
    std::size_t byLake = 0;       // thin parts in or by a lake, left without a seed
};

struct CompileCounts {
    std::size_t areas = 0;
    std::size_t borders = 0;
    std::size_t tenures = 0;  // stretches of time in which a polity is on the map
    std::size_t labelPlaces = 0;
    std::size_t namePlaces = 0;
    std::size_t listedPlaces = 0;  // the rows of the Where list, one per polity and name
    std::size_t realmLabels = 0;  // of the label places, those of realms over their members' land
    std::size_t changeDates = 0;
    std::size_t mostBordersAtOnce = 0;
    std::size_t mostPolitiesAtOnce = 0;
    double closestNeighbours = 0;  // the smallest colour distance of two touching polities
    std::size_t closePairs = 0;    // touching polities less than twice that distance apart
    PartSeeding parts;
};

struct CompileInput {
    std::vector<Cell>* cells = nullptr;  // their polity becomes their area
    const AtlasSources* sources = nullptr;
    const std::vector<OwnerHistory>* owners = nullptr;  // by cell
    FrameBox frame;
    double lineTolerance = 1;
    double smallestIsland = 4;
    SeedSpacing spacing;
};

// Fills content; what makes the atlas unsound goes to problems.
CompileCounts CompileHistory(const CompileInput& in, AtlasContent& content, QStringList& problems);

// A palette index held by a polity from one date code up to (not including) another.
struct IndexUse {
    int polity = 0;
    int index = 0;
    int from = 0;
    int to = 0;
};

// Every pair of polities that hold one index at one date.
QStringList IndexClashes(const std::vector<IndexUse>& uses, const AtlasSources& sources);

// The box of a label's ink in map units, about, as the map draws it at its anchor: lines of 18 x
// size units, 1.15 sizes apart, the middle of their baselines on the anchor, capitals 0.8 high
// above their baseline and descenders 0.25 below, letters half as wide as high; the widest of the
// three languages.
FrameBox LabelBox(const std::array<QByteArray, 3>& text, IntPoint at, int fontsize);

// The colour difference (CIE76 over sRGB) of two colours 0xRRGGBB.
double ColourDistance(unsigned a, unsigned b);
