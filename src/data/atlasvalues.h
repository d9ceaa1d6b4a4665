#pragma once

#include <QByteArray>

class RandomGenerator;

// Module values of the atlas that are not tables.
struct AtlasValues {
    QByteArray language = "en";  // "en", "de" or "el": the folder of the text tables and pages
    RandomGenerator* rng = nullptr;  // created by the start-up step before any table is loaded
    double gamma = 0.0;
    int colorScheme = 0;  // 0 colour, 1 and 2 gray, 3 and 4 pale, 5 membership highlight
    qint64 maxBorderId = 0;
};

extern AtlasValues atlasValues;

void ResetAtlasValues();
