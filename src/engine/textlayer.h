#pragma once

#include <QByteArray>
#include <QList>

class Picture;
class PixelBoxes;
struct placetype;

// Draws the labels of the active places and the cities of the current date onto pic. usePicSize
// tests visibility against pic's own size, otherwise against mapWidth by mapHeight. Notes in
// inked, when given, boxes that hold every pixel it may set.
void DrawMapText(Picture& pic, bool usePicSize, PixelBoxes* inked = nullptr);

// Whether the text layer draws the label of place, wherever it lies, and the cities of the date,
// at the present scale with the present switches.
bool MapLabelDrawn(const placetype& place);
bool CitiesDrawn();
// Whether the text layer draws a line of the place's label, were it active, on a map of width
// by height pixels.
bool MapLabelShown(const placetype& place, double width, double height);

// Where a city's name goes: the offset from the city's point (sx, sy) to the start of the
// name's baseline, for a name w wide and h high (whole pixels), chosen by how busy pic is under
// each of four positions: right, below, left, above.
struct NameOffset {
    double dx = 0.0;
    double dy = 0.0;
};
NameOffset CityNameOffset(const Picture& pic, double sx, double sy, double w, double h);

// The lines of a map label: hidden text after a later "^" dropped, then a leading "^" and a
// leading ":", then split at every "]".
QList<QByteArray> MapLabelLines(const QByteArray& name);
