#pragma once

#include <QRect>
#include <QSize>

#include <optional>

// The width and height of the main screen.
QSize ScreenSize();

// Makes ScreenSize give size, so that a test opens windows as on another screen; nullopt asks the
// platform again.
void InjectScreenSize(std::optional<QSize> size);

// The part of the main screen that windows may take: the screen less the desktop's panels. With
// a screen size injected, the whole of it unless an area is injected too.
QRect AvailableArea();
void InjectAvailableArea(std::optional<QRect> area);
