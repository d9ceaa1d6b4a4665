#pragma once

#include <QByteArrayView>

// The integer formed by the run of ASCII digits at the end of the trimmed text, negative when the
// trimmed text begins with "-", 0 when there is none. Never fails; a run too long for 64 bits
// saturates at the largest magnitude.
qint64 ParseInt(QByteArrayView text);

// The decimal number (sign, digits, point, exponent) at the start of the trimmed text, ignoring
// what follows it; 0 when there is none or it is not finite.
double ParseDecimal(QByteArrayView text);
