#pragma once

#include "platform/color.h"

#include <QByteArray>

class RandomGenerator;

// Module values of the atlas that are not tables.
struct AtlasValues {
    QByteArray language = "en";      // "en", "de" or "el": the folder of the text tables and pages
    RandomGenerator* rng = nullptr;  // created by the start-up step before any table is loaded
    double gamma = 0.0;
    int colorScheme = 0;     // 0 colour, 1 and 2 gray, 3 and 4 pale, 5 membership highlight
    qint64 maxBorderId = 0;  // the highest border id of the border file

    // Colour roles: the active colour and its colour and gray variants.
    Color seaColor = 0, seaColorRGB = 0, seaColorGray = 0;
    Color lakeColor = 0, lakeColorRGB = 0, lakeColorGray = 0;
    Color coastColor = 0, coastColorRGB = 0, coastColorGray = 0;
    Color riverColor = 0, riverColorRGB = 0, riverColorGray = 0;
    Color borderColor = 0, borderColorRGB = 0, borderColorGray = 0;
    Color landColor = 0;   // the ground of every picture; no scheme changes it
    Color labelColor = 0;  // place names
    Color labelDark = 0;   // city marks and names
};

extern AtlasValues atlasValues;

void ResetAtlasValues();
