#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QByteArrayView>

// The fields of a line of the atlas text files. Lengths count bytes unless a name says
// characters.

// Place and city coordinates are written on a grid this many map units wide.
inline constexpr double gridFactor = 175.0 / 24.0;

// Calls visit(piece) for each piece between single blanks, in order, until visit returns false.
// Two blanks in a row give an empty piece; the empty text has no pieces. Allocates nothing.
template <typename Visit>
void ForEachPiece(QByteArrayView text, Visit&& visit) {
    if (text.isEmpty()) return;
    qsizetype start = 0;
    while (true) {
        qsizetype blank = text.indexOf(' ', start);
        if (blank < 0) blank = text.size();
        if (!visit(text.sliced(start, blank - start))) return;
        if (blank >= text.size()) return;
        start = blank + 1;
    }
}

// The pieces between single blanks, as ForEachPiece walks them.
QByteArrayList SplitAtBlanks(QByteArrayView text);

// Piece i (from 0), or the empty text when the line has fewer pieces.
QByteArrayView FieldAt(const QByteArrayList& fields, qsizetype i);

// The text before the first separator; the empty text when there is none.
QByteArrayView BeforeFirst(QByteArrayView text, char separator);

// The text after the first separator; the whole text when there is none.
QByteArrayView AfterFirst(QByteArrayView text, char separator);

// Replaces each pair of adjacent blanks, taken from the left without overlap, by one blank.
QByteArray CollapseBlankPairs(QByteArrayView text);

// UTF-8 characters: a byte that continues a sequence belongs to the character before it.
qsizetype CharacterCount(QByteArrayView text);

// At most count characters, from character first (counted from 0), byte for byte.
QByteArray CharactersFrom(QByteArrayView text, qsizetype first, qsizetype count);

// A line of coordinates and integers, with the factor that turns its coordinates into map units:
// the grid factor, or 1 when the line begins with ":".
struct GridLine {
    QByteArrayList fields;
    double factor = gridFactor;
};

GridLine ReadGridLine(QByteArrayView trimmedLine);

// Field i as a coordinate in map units.
double MapUnitsAt(const GridLine& line, qsizetype i);

// Field i as an integer, never scaled.
qint64 IntegerAt(const QByteArrayList& fields, qsizetype i);
