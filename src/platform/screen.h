#pragma once

#include <QSize>

#include <optional>

// The width and height of the main screen.
QSize ScreenSize();

// Makes ScreenSize give size, so that a test opens windows as on another screen; nullopt asks the
// platform again.
void InjectScreenSize(std::optional<QSize> size);
