#pragma once

#include <memory>

class Picture;

inline constexpr int panPadPictureCount = 9;

// Pan-pad picture n: 0 neutral, 1 to 8 one per direction, east first, clockwise. Fetched by name
// at the first call and kept; nullptr when it cannot be read, and then fetched again next time.
std::shared_ptr<Picture> PanPadPicture(int n);
