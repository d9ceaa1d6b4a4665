#pragma once

#include <QByteArray>

// Whether a table entry still holds the text of a kept copy: the copy holds its buffer, which
// therefore cannot have been changed or given to another text.
inline bool SameText(const QByteArray& kept, const QByteArray& text) {
    return kept.constData() == text.constData() && kept.size() == text.size();
}
