#include "data/packedfiles.h"

// The builder registers the files it checks itself; it packs none.
const std::vector<PackedFile>& PackedFiles() {
    static const std::vector<PackedFile> none;
    return none;
}
