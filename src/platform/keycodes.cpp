/*
 * Maps a Qt key and its typed text to a one-character code: the fixed table first, then the
 * function keys by arithmetic, else the typed text.
 */
#include "platform/keycodes.h"

#include <Qt>

#include <array>

namespace {

struct KeyEntry {
    int qtKey;
    char16_t code;
};

constexpr std::array<KeyEntry, 10> fixedCodes{{
    {Qt::Key_Return, 13},
    {Qt::Key_End, 4},
    {Qt::Key_Backspace, 8},
    {Qt::Key_Escape, 27},
    {Qt::Key_Left, 28},
    {Qt::Key_Right, 29},
    {Qt::Key_Up, 30},
    {Qt::Key_Down, 31},
    {Qt::Key_Delete, 127},
    {Qt::Key_Enter, 3},
}};

constexpr int firstFunctionCode = 200;

}  // namespace

QString KeyCode(int qtKey, const QString& typed, bool keypad) {
    // Some platforms report keypad Enter as Return with the keypad flag.
    if (qtKey == Qt::Key_Return && keypad) qtKey = Qt::Key_Enter;
    // A linear search; Return with the keypad flag has already become Enter, so it gives 3, not
    // 13.
    for (const KeyEntry& entry : fixedCodes)
        if (entry.qtKey == qtKey) return QString(QChar(entry.code));
    // The function keys follow each other in Qt's numbering, so F3, two past F1, gives 200 + 2 =
    // 202.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
        return QString(QChar(char16_t(firstFunctionCode + qtKey - Qt::Key_F1)));
    if (typed.isEmpty()) return {};
    return typed;
}
