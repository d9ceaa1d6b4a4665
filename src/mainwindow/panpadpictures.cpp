/*
 * Loads the nine pan-pad pictures from resources on demand and caches each in its own slot.
 */
#include "mainwindow/panpadpictures.h"

#include "platform/picture.h"

#include <QFile>

#include <array>

namespace {

std::array<std::shared_ptr<Picture>, panPadPictureCount> kept;

}  // namespace

std::shared_ptr<Picture> PanPadPicture(int n) {
    if (n < 0 || n >= panPadPictureCount) return nullptr;
    if (!kept[n]) {
        // n fills the name: picture 3 is read from btn3f.bmp.
        QFile file(QStringLiteral(":/panpad/btn%1f.bmp").arg(n));
        if (file.open(QIODevice::ReadOnly)) kept[n] = Picture::FromBytes(file.readAll());
    }
    return kept[n];
}
