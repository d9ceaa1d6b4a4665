#pragma once

#include "atlasgeometry.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <map>

// Renders the map of the files at a date with the program's own engine, as the map window
// shows it with the country names on: box (map units) fitted into a picture of width by height.
// The tables of the program stay loaded with the files afterwards.
QImage RenderAtlas(const std::map<QString, QByteArray>& files, const QString& folder,
                   const char* language, double date, const FrameBox& box, int width, int height,
                   QString& error);
