#pragma once

#include <QByteArrayView>

// Carries out a link command of a page: sets curDate from its date code, applies its "d", "vr"
// and "cs" fields in order, then evaluates and draws the map once at the new date.
void ProcessCMD(QByteArrayView target);
