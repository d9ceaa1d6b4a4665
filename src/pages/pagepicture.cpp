/*
 * Makes page pictures, giving up size rather than failing when memory runs short: MakePagePicture
 * retries through the given allocator, halving first the height and then the width.
 */
#include "pages/pagepicture.h"

#include "platform/picture.h"

#include <QtGlobal>

#include <new>

std::unique_ptr<Picture> TryMakePicture(int width, int height, Color fill) {
    auto picture = std::make_unique<Picture>(width, height, fill);
    // Qt gives a null image when the pixels cannot be allocated.
    if (picture->Width() != width || picture->Height() != height) return nullptr;
    return picture;
}

std::unique_ptr<Picture> MakePagePicture(int width, int height, Color fill,
                                         const PictureAllocator& allocate, int shortRows) {
    int w = qMax(width, 1);
    int h = qMax(height, 1);
    while (true) {
        if (std::unique_ptr<Picture> picture = allocate(w, h, fill)) return picture;
        // From 16300 rows the tries run 8150, 4075, 2037, 1024. Then the width halves at 1024
        // rows; fewer rows are tried only at width 1.
        if (h > shortRows)
            h = qMax(h / 2, shortRows);
        else if (w > 1)
            w /= 2;
        else if (h > 1)
            h /= 2;
        else
            throw std::bad_alloc();
    }
}
