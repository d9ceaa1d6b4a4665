#pragma once

#include <QStringList>

#include <ostream>

// Lists of texts print as text in failure messages.
inline void PrintTo(const QStringList& list, std::ostream* out) {
    *out << '"' << list.join("\" \"").toStdString() << '"';
}
