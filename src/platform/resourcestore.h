#pragma once

#include <QByteArray>
#include <QString>

// The raw bytes of a named resource shipped inside the program. A resource that cannot be read
// throws: the program cannot run without its files.
QByteArray ResourceBytes(const QString& name);
