#pragma once

#include <cstddef>

// The memory of a picture's pixels, not initialised. A large one is the picture's own mapping of
// the system's memory, given back whole when the picture is released, so that an export's
// pictures hold nothing after the export (memory taken from the usual heap may stay with the
// process). It is backed by huge pages where the system allows, and, for a picture that is
// written whole, made present at once: the first touch of fresh memory takes a fault every page,
// some 30 microseconds each on a virtual machine, a second for an export picture of 4 KB pages.
// A small one comes from the heap.
class PixelMemory {
public:
    PixelMemory(std::size_t bytes, bool writtenWhole);
    ~PixelMemory();
    PixelMemory(const PixelMemory&) = delete;
    PixelMemory& operator=(const PixelMemory&) = delete;

    unsigned char* Data() const { return start; }

private:
    unsigned char* start = nullptr;
    std::size_t bytes = 0;
    bool mapped = false;
};
