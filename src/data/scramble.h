#pragma once

#include <QByteArray>

#include <array>
#include <cstdint>

// The nine values that every shipped file is combined with, byte j with value j mod 9.
// The packer and the reader both take them from here.
inline constexpr std::array<std::uint8_t, 9> scrambleKeyValues = {0x5A, 0xC3, 0x17, 0x8E, 0x61,
                                                                  0xF4, 0x2B, 0x9D, 0x40};

// Exclusive or with the repeating key: the same call scrambles and restores.
inline void ScrambleBytes(QByteArray& bytes) {
    char* p = bytes.data();
    const qsizetype n = bytes.size();
    for (qsizetype j = 0; j < n; ++j)
        p[j] = char(std::uint8_t(p[j]) ^ scrambleKeyValues[j % 9]);
}
