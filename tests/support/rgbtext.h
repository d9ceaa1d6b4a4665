#pragma once

#include "platform/color.h"

#include <cstdio>
#include <string>

// A colour as #RRGGBB, so that a failed comparison of pixels reads well.
inline std::string Rgb(Color c) {
    char text[12];  // room for stray bits above the colour too
    std::snprintf(text, sizeof text, "#%06X", unsigned(c));
    return text;
}
