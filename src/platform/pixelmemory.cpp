/*
 * Allocates uninitialised pixel memory: on Linux a request of at least 1 MiB becomes a private
 * anonymous mapping, otherwise a heap array, and the destructor frees it by whichever route the
 * mapped flag records.
 */
#include "platform/pixelmemory.h"

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace {

constexpr std::size_t mappedFrom = std::size_t(1) << 20;
#ifdef __linux__
// Older kernels refuse the advice, and the pages come at their first touch.
constexpr int populateWrite = 23;  // MADV_POPULATE_WRITE, from Linux 5.14
#endif

}  // namespace

PixelMemory::PixelMemory(std::size_t bytes, bool writtenWhole) : bytes(bytes) {
#ifdef __linux__
    if (bytes >= mappedFrom) {
        void* at = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        // A failed mapping falls through to the heap array below.
        if (at != MAP_FAILED) {
            madvise(at, bytes, MADV_HUGEPAGE);
            if (writtenWhole) madvise(at, bytes, populateWrite);
            start = static_cast<unsigned char*>(at);
            mapped = true;
            return;
        }
    }
#else
    (void)writtenWhole;
#endif
    start = new unsigned char[bytes == 0 ? 1 : bytes];
}

PixelMemory::~PixelMemory() {
#ifdef __linux__
    if (mapped) {
        // munmap takes the same length given to mmap, hence the stored byte count.
        munmap(start, bytes);
        return;
    }
#endif
    delete[] start;
}
