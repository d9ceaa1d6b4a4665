#include "platform/screen.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

std::optional<QSize> injected;

}  // namespace

QSize ScreenSize() {
    if (injected) return *injected;
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize();
}

double ScreenRefreshRate() {
    constexpr double usualRate = 60.0;
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double rate = screen ? screen->refreshRate() : 0.0;
    return rate >= 1.0 ? rate : usualRate;
}

void InjectScreenSize(std::optional<QSize> size) {
    injected = size;
}
