/*
 * Builds change tokens, files them into timeline slots and splits them again. Each token is
 * appended to its slot with a trailing blank, so a slot keeps its tokens in filing order.
 * SplitValueArgument undoes the layout that ValueToken writes, and DecimalFilingCode bounds a
 * decimal date the same way HistoryFiler bounds a date code.
 */
#include "data/changetokens.h"

#include "data/atlastables.h"
#include "data/parseint.h"

#include <cmath>

bool AppendToken(qint64 dateCode, QByteArrayView token) {
    if (dateCode < firstDateCode || dateCode > lastDateCode) return false;
    // Code 10000 maps to slot 0 and code 60000 to slot 50000.
    QByteArray& slot = atlas.timeline[dateCode - firstDateCode];
    slot.append(token);
    slot.append(' ');
    return true;
}

QByteArray Token(QByteArrayView code, qint64 id) {
    return code.toByteArray() + QByteArray::number(id);
}

QByteArray ValueToken(QByteArrayView code, qint64 id, QByteArrayView oldValue,
                      QByteArrayView newValue) {
    QByteArray token = Token(code, id);
    token.append(':');
    token.append(oldValue);
    token.append(',');
    token.append(newValue);
    return token;
}

ValueArgument SplitValueArgument(QByteArrayView argument) {
    const qsizetype colon = argument.indexOf(':');
    if (colon < 0) return {ParseInt(argument), {}, {}};
    const QByteArrayView values = argument.sliced(colon + 1);
    const qsizetype comma = values.indexOf(',');
    // "7:3" has a colon but no comma, so it gives id 7, old value "3" and an empty new value.
    if (comma < 0) return {ParseInt(argument.first(colon)), values, {}};
    return {ParseInt(argument.first(colon)), values.first(comma), values.sliced(comma + 1)};
}

qint64 DecimalFilingCode(QByteArrayView text) {
    // Rounding up: 1234.2 gives 1235. Values below the index give 10000, and values above it give
    // 60001, which addresses no slot.
    const double value = std::ceil(ParseDecimal(text));
    if (value < double(firstDateCode)) return firstDateCode;
    if (value > double(lastDateCode)) return lastDateCode + 1;
    return qint64(value);
}
