#pragma once

#include "platform/color.h"

#include <QtGlobal>

inline constexpr Color whiteColor = 0xFFFFFF;

// A colour from red, green and blue 0 to 255 (others are clamped), each channel corrected for
// atlasValues.gamma when it differs from 1.
Color MakeColor(qint64 red, qint64 green, qint64 blue);

// The colour phase of the atlas load: colour roles, the palettes, landColor and the label colours.
void LoadColours();

// Makes each colour role's gray variant active when colorScheme is above 0, else its colour one.
void SelectRoleColors();

// The steps of LoadColours, in the order it runs them.
void MakeRoleColors();
void ReadColourTable();    // paletteRGB and paletteGray from "clrs.txt"
void SpreadGrayPalette();  // pushes equal gray variants apart
void MakePalePalette();    // palettePale, the same for every atlas
// palette from colorScheme: colour, gray (1, 2), pale (3, 4), or in 5 colour for the members and
// pale for the others.
void SelectActivePalette();
