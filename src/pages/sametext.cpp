/*
 * Both compare as UTF-8 text with Qt's case folding, so "HELP.HTM" matches "help.htm".
 */
#include "pages/sametext.h"

#include <QString>

bool SameText(QByteArrayView a, QByteArrayView b) {
    return QString::fromUtf8(a).compare(QString::fromUtf8(b), Qt::CaseInsensitive) == 0;
}

bool ContainsText(QByteArrayView text, QByteArrayView part) {
    return QString::fromUtf8(text).contains(QString::fromUtf8(part), Qt::CaseInsensitive);
}
