#pragma once

#include <QByteArray>
#include <QPoint>

#include <optional>

class Picture;

// What a plain press on the map names, from the picture pixel under the pointer.
struct Identification {
    enum class Kind { Nothing, Sea, Label };
    Kind kind = Kind::Nothing;
    QByteArray text;  // for a label; empty text clears the label
};

// The polity, place and city under picture pixel (px, py) at the current view and date. A pixel
// outside mapCache, or a colour no palette entry or click-name record belongs to, names nothing.
Identification IdentifyAt(int px, int py);

// The label text from its parts: a city, a place name and the polity's click name, with the
// word put before the click name.
QByteArray IdLabelText(QByteArray cityName, const QByteArray& placeName, QByteArray clickName,
                       const QByteArray& clickWord);

// The window position of a label width pixels wide for a press at view pixel (x, y), over a map
// view canvasWidth pixels wide.
QPoint IdLabelPlace(int x, int y, int width, int canvasWidth);

// One fade step F (20 down to 1): each label pixel mixes toward the map pixel under it, the label
// lying at window (left, top). Pixels whose map position is outside map take the map's ground.
void FadeLabelPixels(Picture& label, const Picture& map, int left, int top, int width, int height,
                     int F);
