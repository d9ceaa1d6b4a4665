/*
 * Answers screen queries from test overrides held in two optionals, falling back to the primary
 * screen, or to an empty size or rectangle when there is none.
 */
#include "platform/screen.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

std::optional<QSize> injected;
std::optional<QRect> injectedArea;

}  // namespace

QSize ScreenSize() {
    if (injected) return *injected;
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize();
}

void InjectScreenSize(std::optional<QSize> size) {
    injected = size;
}

QRect AvailableArea() {
    if (injectedArea) return *injectedArea;
    // An injected size alone gives the whole screen from the origin: 800 by 600 gives QRect(0, 0,
    // 800, 600).
    if (injected) return QRect(QPoint(0, 0), *injected);
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void InjectAvailableArea(std::optional<QRect> area) {
    injectedArea = area;
}
