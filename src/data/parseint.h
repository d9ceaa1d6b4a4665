#pragma once

#include <QByteArrayView>

#include <optional>

// The integer formed by the run of ASCII digits at the end of the trimmed text, negative when the
// trimmed text begins with "-", 0 when there is none. Never fails; a run too long for 64 bits
// saturates at the largest magnitude.
qint64 ParseInt(QByteArrayView text);

// The decimal number (sign, digits, point, exponent) at the start of the trimmed text, ignoring
// what follows it; 0 when there is none or it is not finite.
double ParseDecimal(QByteArrayView text);

// The whole trimmed text as a finite decimal number (sign, digits, point, exponent); nothing when
// anything else stands in it.
std::optional<double> ParseFiniteDecimal(QByteArrayView text);

// The first date code at which an entry dated by text counts when its leading decimal number is
// compared with the date code: that number rounded up; 0 (no date code) when there is none or it
// is far beyond every date. Filing a token with it makes a step agree with a jump.
qint64 DecimalDateCode(QByteArrayView text);
