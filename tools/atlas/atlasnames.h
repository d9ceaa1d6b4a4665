#pragma once

#include <QByteArray>

// The map label of a country in "en", "de" or "el", from its name in the source; "]" breaks a
// label into lines. A name without an entry is taken as it stands.
QByteArray PolityLabel(const QByteArray& sourceName, const QByteArray& language);

// The date code from which a country is a member of the union that colour scheme 5 highlights,
// or 0.
int MembershipStart(const QByteArray& sourceName);
