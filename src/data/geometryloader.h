#pragma once

#include <QByteArray>
#include <QByteArrayView>

// The language-free atlas files after the colour table. Each reads one file from its first line,
// files its change tokens in timeline and resets the reader. A file that ends inside a record
// drops that record; an id outside its table drops the record it heads.

// euMembers 1 to 256 with their entries from "eus.txt"; "e" tokens.
void LoadMemberships();

// geoHead and geoPath from "geo2.txt", numbered by position from 1.
void LoadGeographicFeatures();

// borderBoxText, borderPath and borderEvents from "bdr2.txt"; "b" tokens by ascending id.
void LoadBorders();

// waterSeeds from "wt1.txt", each line at its seed number.
void LoadWaterSeeds();

// pointSeeds and pointHistory from "pt1.txt"; "pi", "pc" and "po" tokens.
void LoadAreas();

// The records of repaintBoxes and borderBoxes, all four values 0.
void CreateBoxRecords();

// The leading decimal number of text (blanks before it allowed), its fraction dropped; 0 when
// the text does not begin with a number.
qint64 DecimalIntegerPart(QByteArrayView text);
