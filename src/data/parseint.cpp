/*
 * Turns byte text into numbers without failing. ParseInt scans the trailing digit run from its end
 * and saturates on overflow. ParseDecimal, ParseFiniteDecimal and DecimalDateCode all go through
 * ReadDecimal, which trims the text, drops one leading plus and hands the rest to std::from_chars.
 */
#include "data/parseint.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// The decimal number at the start of the trimmed text, with where it ends; nothing when there is
// none or it is not finite.
std::optional<std::pair<double, bool>> ReadDecimal(QByteArrayView text) {
    const QByteArrayView t = text.trimmed();
    const char* first = t.data();
    const char* last = first + t.size();
    // std::from_chars accepts a minus but not a plus, so one plus is skipped here.
    if (first != last && *first == '+') ++first;
    double value = 0.0;
    const std::from_chars_result read = std::from_chars(first, last, value);
    // An out-of-range number fails from_chars; infinity and NaN, which from_chars does read, fail
    // the finiteness test.
    if (read.ec != std::errc() || !std::isfinite(value)) return std::nullopt;
    return std::pair{value, read.ptr == last};
}

}  // namespace

qint64 ParseInt(QByteArrayView text) {
    qsizetype first = 0;
    qsizetype last = text.size() - 1;
    while (first <= last && IsBlank(text[first]))
        ++first;
    while (last >= first && IsBlank(text[last]))
        --last;
    if (first > last) return 0;

    const bool negative = text[first] == '-';
    const qsizetype stop = negative ? first + 1 : first;  // the sign is never a digit
    constexpr quint64 limit = quint64(std::numeric_limits<qint64>::max());

    quint64 result = 0;
    quint64 place = 1;
    bool placeBeyondRange = false;  // once past 10^18 a further non-zero digit overflows
    bool saturated = false;
    // Digits are read from the end, with place being 10 to their position: for " -42 " stop is 2,
    // '2' adds 2 and '4' adds 40, giving -42. A non-digit ends the run, so "a12" gives 12.
    for (qsizetype i = last; i >= stop; --i) {
        const char c = text[i];
        if (c < '0' || c > '9') break;
        const quint64 digit = quint64(c - '0');
        if (digit != 0) {
            // The digit fits only while digit times place keeps result within the qint64 maximum.
            if (placeBeyondRange || digit > (limit - result) / place)
                saturated = true;
            else
                result += digit * place;
        }
        // Place stops growing at 10^18, so zeros further left still add nothing.
        if (place > limit / 10)
            placeBeyondRange = true;
        else
            place *= 10;
    }
    if (saturated) return negative ? std::numeric_limits<qint64>::min() : qint64(limit);
    return negative ? -qint64(result) : qint64(result);
}

double ParseDecimal(QByteArrayView text) {
    const auto read = ReadDecimal(text);
    return read ? read->first : 0.0;
}

std::optional<double> ParseFiniteDecimal(QByteArrayView text) {
    const auto read = ReadDecimal(text);
    if (!read || !read->second) return std::nullopt;
    return read->first;
}

qint64 DecimalDateCode(QByteArrayView text) {
    constexpr double farBeyond = 1e15;  // far beyond every date code, well within 64 bits
    // Rounded up: 1999.2 gives 2000, and -0.5 gives 0.
    const double value = std::ceil(ParseDecimal(text));
    return std::abs(value) < farBeyond ? qint64(value) : 0;
}
