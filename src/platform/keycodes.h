#pragma once

#include <QString>

// The one-character code of a pressed key: Return 13, keypad Enter 3, End 4, Backspace 8, Esc 27,
// the arrows 28 (left) to 31 (down), Delete 127, F1 to F12 as 200 to 211, otherwise the typed
// character. Empty when the press is no key of its own (a modifier pressed alone, a key that
// types nothing).
QString KeyCode(int qtKey, const QString& typed, bool keypad);
