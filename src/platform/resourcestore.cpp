/*
 * Reads from Qt's resource system by prefixing ":/" to the name.
 */
#include "platform/resourcestore.h"

#include <QFile>

#include <stdexcept>

QByteArray ResourceBytes(const QString& name) {
    QFile file(QStringLiteral(":/") + name);
    if (!file.open(QIODevice::ReadOnly)) {
        // The exception carries the name, without the prefix.
        throw std::runtime_error("missing resource " + name.toStdString());
    }
    return file.readAll();
}
