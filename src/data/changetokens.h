#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include "data/textfields.h"

#include <algorithm>
#include <utility>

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

// The date code, kept within the index and one slot past its end, that the full evaluation compares
// with the date for an entry whose date is a decimal number: it is in force from that number
// rounded up.
qint64 DecimalFilingCode(QByteArrayView text);

// Files the tokens of one history so that stepping one tenth at a time reaches the state the full
// evaluation gives at every date, for damaged histories too. The evaluation stops at the first
// entry dated after the date, so an entry takes effect at the latest date of the entries up to it;
// one dated before the index takes effect in its first slot (no jump reaches an earlier date), one
// after its end never. A slot gets one token, from the state before it to the state after it, or
// none, so that a step back undoes the slot exactly. MakeToken(before, after) gives the token.
template <typename State, typename MakeToken>
class HistoryFiler {
public:
    HistoryFiler(State start, MakeToken makeToken)
        : before(start), after(std::move(start)), makeToken(std::move(makeToken)) {}
    // The state after an entry with the given date code.
    void Add(qint64 dateCode, State state) {
        const qint64 bounded = dateCode < firstDateCode  ? firstDateCode
                               : dateCode > lastDateCode ? lastDateCode + 1
                                                         : dateCode;
        if (bounded > latest) latest = bounded;
        if (latest != slotCode) {
            Flush();
            slotCode = latest;
        }
        after = std::move(state);
    }
    void Finish() { Flush(); }

private:
    void Flush() {
        if (slotCode <= lastDateCode && !(before == after))
            AppendToken(slotCode, makeToken(before, after));
        before = after;
    }

    qint64 latest = firstDateCode;
    qint64 slotCode = firstDateCode;
    State before;
    State after;
    MakeToken makeToken;
};
