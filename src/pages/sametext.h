#pragma once

#include <QByteArrayView>

// Page names, anchor names and the keys of link commands compare without regard to case.
bool SameText(QByteArrayView a, QByteArrayView b);

// Whether text holds part anywhere, without regard to case.
bool ContainsText(QByteArrayView text, QByteArrayView part);
