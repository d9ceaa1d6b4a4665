/*
 * Holds the date field's editing rules apart from any widget. DateFieldKey sends a digit or the
 * point through TypeCharacter's length and point rules, and other one-character codes to caret
 * moves, clearing, restoring or committing. It then keeps the caret within the text.
 * DateFieldValue reads the text as a number, and NearestCaret turns a press x into a caret
 * position from the x table the widget keeps.
 */
#include "mainwindow/dateentry.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr qsizetype maxTextLength = 7;
constexpr qsizetype maxLeadLength = 4;  // digits before the point, counted with the point
const QString dateCharacters = QStringLiteral(".1234567890");

constexpr char16_t keyEnter = 3;
constexpr char16_t keyEnd = 4;
constexpr char16_t keyBackspace = 8;
constexpr char16_t keyReturn = 13;
constexpr char16_t keyEsc = 27;
constexpr char16_t keyLeft = 28;
constexpr char16_t keyRight = 29;
constexpr char16_t keyDelete = 127;

// A digit or the point, under the rules of length and of the point.
bool TypeCharacter(QString& t, qsizetype& p, QChar key) {
    const qsizetype d = t.indexOf(QLatin1Char('.')) + 1;  // 1-based, 0 when there is none
    const qsizetype leadLength = d > 0 ? d : t.size();
    const qsizetype tailLength = d > 0 ? t.size() - d : 0;
    if (key == QLatin1Char('.') && d > 0) return false;
    if (t.size() >= maxTextLength) return false;
    // A key before the point, or with no point at all, is inserted at the caret while the lead is
    // at most four long; otherwise it may only be appended as the one tenth digit. For "19." with
    // the caret at 3, "5" is appended to give "19.5", and any further tenth is then refused.
    if ((d == 0 || p < d) && leadLength <= maxLeadLength) {
        t.insert(std::clamp<qsizetype>(p, 0, t.size()), key);
        p += 1;
        return true;
    }
    if (tailLength > 0) return false;
    t.append(key);
    p += 1;
    return true;
}

}  // namespace

double DateFieldValue(const QString& text) {
    return text.toDouble();  // empty, "." and anything unreadable give 0
}

DateKeyResult DateFieldKey(QString& t, qsizetype& p, const QString& preedit, const QString& key) {
    DateKeyResult result;
    if (key.size() != 1) return result;
    const QChar k = key.front();
    if (dateCharacters.contains(k)) {
        result.taken = TypeCharacter(t, p, k);
        // A refused character returns before the caret clamp, so text and caret stay exactly as
        // they were.
        if (!result.taken) return result;
    } else {
        switch (k.unicode()) {
            case keyEnter:
            case keyReturn:
                result.commit = true;
                break;
            case keyEnd:
                p = t.size();
                break;
            case keyBackspace:
                if (p > 0 && p <= t.size()) {
                    t.remove(p - 1, 1);
                    p -= 1;
                }
                break;
            case keyEsc:
                t = preedit;
                p = t.size();
                break;
            case keyLeft:
                p -= 1;
                break;
            case keyRight:
                p += 1;
                break;
            case keyDelete:
                t.clear();
                break;
            // Any other one-character code is taken and changes nothing.
            default:
                break;
        }
    }
    p = std::clamp<qsizetype>(p, 0, t.size());
    return result;
}

qsizetype NearestCaret(const std::array<int, 11>& caretXs, int x) {
    qsizetype best = 0;
    for (qsizetype i = 1; i < qsizetype(caretXs.size()); ++i)
        if (std::abs(caretXs[i] - x) < std::abs(caretXs[best] - x)) best = i;
    return best;
}
