#pragma once

#include <QtGlobal>

// A 24-bit colour written 0xRRGGBB; the top byte is always zero.
using Color = quint32;

inline constexpr Color colorMask = 0xFFFFFF;
