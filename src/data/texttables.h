#pragma once

#include "data/records.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// The tables of the user's language, read from the folder that atlasValues.language names. Each
// loader opens its file, fills its table from index 1 (regions from 0) and closes the reader.

// The seven tables in their fixed order, the cities' change tokens among them.
void LoadLanguageTables();

void LoadMessageTable();  // "saecstr.mit" into uiText
void LoadPlaces();        // "places.mit"
void LoadPeople();        // "people.mit"
void LoadEvents();        // "events.mit"
void LoadHeadlines();     // "headstr.mit"
void LoadCities();        // "cities.mit", with a "cc" token where a city begins and after it ends
void LoadRegions();       // "vreg.mit" into regionNames and regionBoxes

// One line of the message table: trimmed, cut after an optional label ending in "@", and stripped
// of its first and last character.
QByteArray MessageEntry(QByteArrayView line);

// The box of region n, corners as written: nothing when n is outside the table, when its text does
// not begin with four finite numbers between single blanks, or when the box has no area. A box
// that is not one never moves the view.
std::optional<zonetype> ReadRegionBox(qint64 n);

// Entry n of the message table, or english while the table has none or is itself damaged (before
// the tables load, a damaged table): a failure is never told with nothing.
QString MessageText(qint64 n, const QString& english);
