/*
 * Splits atlas text lines into fields at single blanks and counts and cuts text by UTF-8 character
 * rather than by byte. ReadGridLine and MapUnitsAt turn a line of coordinates into map units,
 * using the grid factor unless the line starts with a colon.
 */
#include "data/textfields.h"

#include "data/parseint.h"

namespace {

// A UTF-8 continuation byte has the form 10xxxxxx, so masking with 0xC0 keeps its top two bits:
// 0xA9 gives 0x80 and continues a character, while 0xC3 gives 0xC0 and starts one.
bool ContinuesCharacter(char byte) {
    return (quint8(byte) & 0xC0) == 0x80;
}

// Byte offset of character index (from 0), or the text's size when it has fewer characters.
qsizetype CharacterOffset(QByteArrayView text, qsizetype index) {
    qsizetype seen = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The first byte always starts a character, even a stray continuation byte, just as
        // CharacterCount counts it, so the two functions agree. For "né!" (n, C3, A9, !), index 2
        // gives offset 3.
        if (i > 0 && ContinuesCharacter(text[i])) continue;
        if (seen == index) return i;
        ++seen;
    }
    return text.size();
}

}  // namespace

QByteArrayList SplitAtBlanks(QByteArrayView text) {
    QByteArrayList pieces;
    ForEachPiece(text, [&](QByteArrayView piece) {
        pieces.append(piece.toByteArray());
        return true;
    });
    return pieces;
}

QByteArrayView FieldAt(const QByteArrayList& fields, qsizetype i) {
    return i < fields.size() ? QByteArrayView(fields[i]) : QByteArrayView();
}

QByteArrayView BeforeFirst(QByteArrayView text, char separator) {
    const qsizetype at = text.indexOf(separator);
    return at < 0 ? QByteArrayView() : text.first(at);
}

QByteArrayView AfterFirst(QByteArrayView text, char separator) {
    const qsizetype at = text.indexOf(separator);
    return at < 0 ? text : text.sliced(at + 1);
}

QByteArray CollapseBlankPairs(QByteArrayView text) {
    return text.toByteArray().replace("  ", " ");
}

qsizetype CharacterCount(QByteArrayView text) {
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (i == 0 || !ContinuesCharacter(text[i])) ++count;
    }
    return count;
}

QByteArray CharactersFrom(QByteArrayView text, qsizetype first, qsizetype count) {
    const qsizetype start = CharacterOffset(text, first);
    // The stop is counted from start on the rest of the text, so a count that runs past the end
    // stops at the text's size: for "abc" with first 1 and count 9, the result is "bc".
    const qsizetype stop = start + CharacterOffset(text.sliced(start), count);
    return text.sliced(start, stop - start).toByteArray();
}

GridLine ReadGridLine(QByteArrayView trimmedLine) {
    GridLine line;
    if (trimmedLine.startsWith(':')) {
        line.factor = 1.0;
        trimmedLine = trimmedLine.sliced(1);
    }
    line.fields = SplitAtBlanks(trimmedLine);
    return line;
}

double MapUnitsAt(const GridLine& line, qsizetype i) {
    return double(IntegerAt(line.fields, i)) * line.factor;
}

qint64 IntegerAt(const QByteArrayList& fields, qsizetype i) {
    return ParseInt(FieldAt(fields, i));
}
