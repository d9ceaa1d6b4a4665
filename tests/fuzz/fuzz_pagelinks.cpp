// A page of the test atlas replaced by the input and loaded by its address, as the narrative
// loads it, then its first eight links hovered and clicked, each on the page as loaded: web
// addresses go to the browser, link commands move the map, page addresses load pages. The first
// byte chooses the viewer's width, the second the address. Only an http or https address with a
// host reaches the browser, a link command leaves the map inside its date range, and no region box
// moves the view to a number that is not finite.

#include "fuzzmap.h"

#include "pages/pagelayout.h"
#include "pages/pagelinks.h"
#include "platform/webbrowser.h"

#include <QUrl>

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

class CheckingBrowser final : public WebBrowser {
public:
    void Open(const QUrl& address) override {
        const QString scheme = address.scheme();
        if ((scheme != "http" && scheme != "https") || address.host().isEmpty())
            InvariantBroken("an address the browser must not open", 0,
                            address.toEncoded().left(200));
    }
};

// Hovers over and clicks link i at the middle of its hot spot; true when the page is still shown.
bool HoverAndClick(PageLayout& page, qint64 i, int width) {
    const int x = int((page.Hotspotx1[i] + page.Hotspotx2[i]) / 2);
    const int y = int((page.Hotspoty1[i] + page.Hotspoty2[i]) / 2 - page.ybase);
    const QByteArray shown = page.oldfile;
    (void)GetLinkText(page, x, y);
    atlasValues.colorScheme = 0;
    FollowLink(page, x, y, width);
    if (view.curDate < view.minDate || view.curDate > view.maxDate)
        InvariantBroken("a date outside the range", qint64(view.curDate));
    return page.oldfile == shown;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    MakeApplicationOnce();
    static QuietMessageBox messages;
    InstallMessageBox(&messages);
    static CheckingPagesHost host;
    InstallPagesHost(&host);
    static CheckingBrowser browser;
    InstallWebBrowser(&browser);
    LoadTestMapOnce();

    static constexpr int widths[] = {1, 137, 456};
    static constexpr const char* addresses[] = {"t157.htm", "T157.HTM#15200", "t157.htm#",
                                                "t157.htm#a#b"};
    const int width = widths[data[0] % std::size(widths)];
    const QByteArray address = addresses[data[1] % std::size(addresses)];
    UseTestAtlasWith({{"en\\t157.htm",
                       QByteArray(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2))}});
    static PageLayout page;
    page.allocatePicture = ShortPagePicture;
    page.fontsize = 16;
    page.oldfile.clear();
    page.golinkanchor.clear();
    LoadFromFile(page, address, width);
    // Links that leave the page go last: the page is laid out again only between two of them.
    std::vector<qint64> order(std::size_t(std::min<qint64>(page.Nlinks, 8)));
    std::iota(order.begin(), order.end(), 1);
    std::stable_partition(order.begin(), order.end(), [](qint64 i) {
        return ClassifyLink(page.Linkaction[i]) != LinkKind::PageAddress;
    });
    bool shown = true;
    for (const qint64 i : order) {
        if (!shown) LoadFromFile(page, address, width);
        shown = HoverAndClick(page, i, width);
    }
    return 0;
}
