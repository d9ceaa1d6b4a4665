#pragma once

#include "platform/color.h"

#include <functional>
#include <memory>

class Picture;

// Makes a picture of exactly width x height filled with fill, or gives nullptr when its memory
// cannot be had.
using PictureAllocator = std::function<std::unique_ptr<Picture>(int width, int height, Color fill)>;

std::unique_ptr<Picture> TryMakePicture(int width, int height, Color fill);

// The allocator that each page layout starts with, at its making: a fuzz target that makes a
// window of page viewers for every input has them lay out from the first page on pictures of
// another kind.
inline std::unique_ptr<Picture> (*newPageLayoutPictures)(int width, int height,
                                                         Color fill) = TryMakePicture;

// The page picture at width x height, or, when that cannot be had, a shorter one (down to
// shortRows) and then a narrower one: a very wide window loses the bottom of a long page rather
// than its page. Throws std::bad_alloc only when not even one pixel can be had.
std::unique_ptr<Picture> MakePagePicture(int width, int height, Color fill,
                                         const PictureAllocator& allocate, int shortRows = 1024);
