// One atlas file of the test atlas replaced by the input (its first byte chooses which), then
// the whole atlas loaded in the start-up's order. Every loaded atlas keeps a well-formed change
// index.

#include "fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    MakeApplicationOnce();
    static QuietMessageBox messages;
    InstallMessageBox(&messages);
    const std::string_view key = fuzzedFileKeys[data[0] % fuzzedFileKeys.size()];
    UseTestAtlasWith(key, QByteArray(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1)));
    FixedRandom rng;
    LoadFreshAtlas(rng);
    CheckTimelineTokens();
    return 0;
}
