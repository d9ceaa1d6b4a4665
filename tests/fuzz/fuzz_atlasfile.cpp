// Atlas files of the test atlas replaced by the input (a byte before each chooses which), then
// the whole atlas loaded in the start-up's order. Every loaded atlas keeps a well-formed change
// index.

#include "fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    MakeApplicationOnce();
    static QuietMessageBox messages;
    InstallMessageBox(&messages);
    UseTestAtlasWith(FilesOfInput(data, size));
    FixedRandom rng;
    LoadFreshAtlas(rng);
    CheckTimelineTokens();
    ForgetInput();
    return 0;
}
