#pragma once

#include <QString>

#include <array>

// The editing rules of the date field, apart from its widget.

// The value of a field text: the number its digits and point spell; empty and "." are 0.
double DateFieldValue(const QString& text);

// What a key did to the field.
struct DateKeyResult {
    bool taken = true;    // false: the key is refused and goes on to the window
    bool commit = false;  // Enter or Return: the map moves to the typed date
};

// One key, as its one-character code, applied to the text and the caret; preedit is the text of
// the moment the field got the focus (Esc brings it back). A taken key leaves the caret within
// the text.
DateKeyResult DateFieldKey(QString& text, qsizetype& caret, const QString& preedit,
                           const QString& key);

// The caret position whose x is nearest to x; on a tie the lower position.
qsizetype NearestCaret(const std::array<int, 11>& caretXs, int x);
