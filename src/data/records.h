#pragma once

#include <QByteArray>

// Record types of the atlas tables. Every field starts at its zero value; texts are the UTF-8
// bytes of the data files.

// A place and its map label.
struct placetype {
    double xlab = 0.0;   // x of the label's centre
    double xseed = 0.0;  // x of the seed point whose colour identifies the place
    double ylab = 0.0;
    double yseed = 0.0;
    double x1 = 0.0;  // map box
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;
    QByteArray name;  // with "]" between label lines and "^" before hidden text
    qint64 fontsize = 0;
    qint64 date1 = 0;
    qint64 date2 = 0;
    QByteArray descriptor;
    bool active = false;  // the label is shown at the current date
    QByteArray evodata;   // visibility entries of the place-name schedule
};

// A person.
struct peopletype {
    QByteArray name;
    qint64 placeID = 0;  // index into places
    qint64 date1 = 0;
    qint64 date2 = 0;
    QByteArray descriptor;
};

// An event: the same fields as a person.
struct eventtype {
    QByteArray name;
    qint64 placeID = 0;
    qint64 date1 = 0;
    qint64 date2 = 0;
    QByteArray descriptor;
};

// The name that a click on a polity shows.
struct clicknametype {
    QByteArray name;  // the name valid at the current date
    QByteArray evodata;
};

struct citiestype {
    double x = 0.0;
    double y = 0.0;
    qint64 date1 = 0;  // exists from this date code
    qint64 date2 = 0;  // up to this date code
    QByteArray name;
    QByteArray descriptor;
};

// An axis-parallel rectangle: a border box in map units or a repaint rectangle in pixels.
struct zonetype {
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;

    void set(const zonetype& other) {
        x1 = other.x1;
        y1 = other.y1;
        x2 = other.x2;
        y2 = other.y2;
    }
    bool operator==(const zonetype&) const = default;
};

// Membership status of the polity with the same palette index.
struct EUmemtype {
    bool status = false;
    QByteArray evodata;
};
