#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include "data/textfields.h"

// Change tokens: a two-letter code, an argument of at least one byte without blanks, and one
// terminating blank, filed in the slot of timeline that belongs to their date code.

inline constexpr qint64 firstDateCode = 10000;  // slot 0 of timeline
inline constexpr qint64 lastDateCode = 60000;   // slot 50000

// Appends token + " " to the slot of the date code. A code that addresses no slot (a fault of the
// data, such as an empty history entry read as 0) files nothing and returns false.
bool AppendToken(qint64 dateCode, QByteArrayView token);

// code + id, for example "bi5".
QByteArray Token(QByteArrayView code, qint64 id);

// code + id + ":" + old + "," + new, for example "pc7:3,5".
QByteArray ValueToken(QByteArrayView code, qint64 id, QByteArrayView oldValue,
                      QByteArrayView newValue);

struct ChangeToken {
    QByteArrayView code;      // two bytes
    QByteArrayView argument;  // the rest
};

// The id, old and new value of a "pc"-style argument ("7:3,5"). Without ":" or "," the values
// are empty and the id is read from the whole argument.
struct ValueArgument {
    qint64 id = 0;
    QByteArrayView oldValue;
    QByteArrayView newValue;
};

ValueArgument SplitValueArgument(QByteArrayView argument);

// Calls visit(ChangeToken) for each token of a slot text in stored order, up to the first piece
// shorter than three bytes, which is the empty piece after the final blank.
template <typename Visit>
void ForEachToken(QByteArrayView slotText, Visit&& visit) {
    ForEachPiece(slotText, [&](QByteArrayView piece) {
        if (piece.size() < 3) return false;
        visit(ChangeToken{piece.first(2), piece.sliced(2)});
        return true;
    });
}
