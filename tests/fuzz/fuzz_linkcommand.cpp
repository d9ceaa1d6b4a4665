// Link commands of the pages on the test atlas: any target moves the map to a date inside the
// range and a colour scheme the program has, asks for region boxes of the region table only, and
// leaves the view finite whatever a region's box holds.

#include "fuzzmap.h"

#include "pages/linkcommand.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MakeApplicationOnce();
    static QuietMessageBox messages;
    InstallMessageBox(&messages);
    static CheckingPagesHost host;
    InstallPagesHost(&host);
    LoadTestMapOnce();

    atlasValues.colorScheme = 0;
    ProcessCMD(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (view.curDate < view.minDate || view.curDate > view.maxDate)
        InvariantBroken("a date outside the range", qint64(view.curDate));
    if (atlasValues.colorScheme < 0 || atlasValues.colorScheme > 5)
        InvariantBroken("a colour scheme the program does not have", atlasValues.colorScheme);
    return 0;
}
