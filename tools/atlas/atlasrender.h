#pragma once

#include "atlasgeometry.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <map>

// Where the map lies in a picture: map point (mapX, mapY) at pixel (screenX, screenY), scale
// pixels per map unit.
struct MapPlacement {
    double mapX = 0;
    double mapY = 0;
    double screenX = 0;
    double screenY = 0;
    double scale = 1;
};

// The box (map units) fitted into a picture of width by height, centred.
MapPlacement FitBox(const FrameBox& box, int width, int height);

struct RenderStyle {
    int colorScheme = 0;  // as the scheme popup applies it: palette and water colours
    bool countryNames = true;
};

// Renders the map of the loaded tables (LoadForLanguage) at a date with the program's own engine,
// as the map window shows it in the style.
QImage RenderLoadedAtlas(double date, const MapPlacement& placement, int width, int height,
                         const RenderStyle& style);

// Renders the map of the files at a date as the map window shows it with the country names on:
// box (map units) fitted into a picture of width by height. The tables of the program stay
// loaded with the files afterwards.
QImage RenderAtlas(const std::map<QString, QByteArray>& files, const QString& folder,
                   const char* language, double date, const FrameBox& box, int width, int height,
                   QString& error);
