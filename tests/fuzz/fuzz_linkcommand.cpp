// Link commands of the pages on the test atlas: any target moves the map to a date inside the
// range and a colour scheme the program has, and asks for region boxes of the region table only.

#include "fuzzsupport.h"

#include "engine/enginestate.h"
#include "engine/parsedgeometry.h"
#include "pages/linkcommand.h"
#include "pages/pageshost.h"
#include "platform/picture.h"

#include <memory>

namespace {

class CheckingHost final : public PagesHost {
public:
    void SetLocation(double x1, double y1, double x2, double y2, bool) override {
        if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2))
            InvariantBroken("a region box that is no number", 0);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MakeApplicationOnce();
    static QuietMessageBox messages;
    InstallMessageBox(&messages);
    static CheckingHost host;
    InstallPagesHost(&host);
    static FixedRandom rng;
    static bool loaded = [] {
        UseTestAtlasWith({});
        ResetEngineState();
        ResetParsedGeometry();
        LoadFreshAtlas(rng);
        engine.mapWidth = 160, engine.mapHeight = 120;
        engine.mapPicture = std::make_shared<Picture>(160, 120, 0xFFFFFF);
        engine.mapCache = std::make_shared<Picture>(160, 120, 0xFFFFFF);
        engine.baseCache = std::make_shared<Picture>(160, 120, 0xFFFFFF);
        view.viewMapX = 2000, view.viewMapY = 1500, view.scale = 0.036;
        view.viewScreenX = 80, view.viewScreenY = 60;
        return true;
    }();
    (void)loaded;

    atlasValues.colorScheme = 0;
    ProcessCMD(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (view.curDate < view.minDate || view.curDate > view.maxDate)
        InvariantBroken("a date outside the range", qint64(view.curDate));
    if (atlasValues.colorScheme < 0 || atlasValues.colorScheme > 5)
        InvariantBroken("a colour scheme the program does not have", atlasValues.colorScheme);
    return 0;
}
