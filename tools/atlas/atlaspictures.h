#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include <map>

// The pictures of "im" that the builder draws from the map with the program's engine.

// The date of the region overview pictures: the states of the atlas's last year, and in the
// membership scheme the members of that year.
inline constexpr double overviewDate = 2003.0;
// The date of the splash map.
inline constexpr double splashDate = 1560.0;
inline constexpr int overviewSize = 250;
inline constexpr int splashWidth = 600;
inline constexpr int splashHeight = 245;

// The region overview of a colour scheme, with the options window's overview transform; the
// tables must be loaded (LoadForLanguage).
QImage RenderOverviewPicture(int colorScheme);

// The splash and About picture of a language ("en", "de" or "el"): the map of Europe with the
// program's name; the tables must be loaded.
QImage RenderSplashPicture(const QByteArray& language);

// Renders the splash of every language and the overview of every scheme group from the files
// (the rest taken from the resources folder) and adds them as "im/..." PNG files. Returns what
// went wrong.
QStringList AddAtlasPictures(std::map<QString, QByteArray>& files, const QString& resources);
