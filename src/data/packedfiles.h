#pragma once

#include <vector>

// One shipped file as the packer embedded it: its key and the name of its resource.
struct PackedFile {
    const char* key;
    const char* resource;
};

// The table that the packer generates, in registration order. It is defined by the packed
// resource library linked into the program (or into a test).
const std::vector<PackedFile>& PackedFiles();
