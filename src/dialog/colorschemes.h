#pragma once

#include <QByteArrayView>

// The scheme popup's row that shows colorScheme when the window opens, or -1 for none.
int SchemeRowOf(int colorScheme);
// The colorScheme that a row of the scheme popup sets; -1 for a row outside the popup.
int SchemeOfRow(int row);
// The region overview's picture of a scheme.
QByteArrayView OverviewPictureName(int colorScheme);
