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

void InjectScreenSize(std::optional<QSize> size) {
    injected = size;
}
