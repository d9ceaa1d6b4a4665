// The page viewer's layout pass on any page at any width, then hits, anchors and painting.

#include "fuzzsupport.h"

#include "pages/pagelayout.h"
#include "platform/picture.h"

#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    MakeApplicationOnce();
    static QuietMessageBox messages;
    InstallMessageBox(&messages);
    FixedRandom rng;
    static bool loaded = [&] {
        UseTestAtlasWith({});
        LoadFreshAtlas(rng);
        return true;
    }();
    (void)loaded;

    // The first two bytes choose the viewer's width. A layout and a viewer for each width serve
    // every input, as one viewer serves every page.
    static constexpr int widths[] = {1, 137, 300};
    static PageLayout layouts[std::size(widths)];
    static std::unique_ptr<Picture> viewers[std::size(widths)];
    const int choice = (data[0] << 8 | data[1]) % int(std::size(widths));
    const int width = widths[choice];
    const QByteArrayView page(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));
    PageLayout& layout = layouts[choice];
    layout.allocatePicture = ShortPagePicture;
    layout.LoadFromString(page, width);
    if (layout.Nlinks < 0 || layout.Nlinks > PageLayout::maxHotspots)
        InvariantBroken("hot spots beyond the table", layout.Nlinks);
    if (layout.Nanchors < 0 || layout.Nanchors > PageLayout::maxAnchors)
        InvariantBroken("anchors beyond the table", layout.Nanchors);
    for (qint64 i = 1; i <= layout.Nlinks; ++i)
        layout.HotspotAt(int(layout.Hotspotx1[i]) + 1, int(layout.Hotspoty1[i] - layout.ybase) + 1);
    if (layout.Nanchors > 0) layout.MoveToAnchor(layout.AnchorName[1]);
    if (!viewers[choice]) viewers[choice] = std::make_unique<Picture>(width, 120, 0xFFFFFF);
    layout.Paint(*viewers[choice]);
    return 0;
}
