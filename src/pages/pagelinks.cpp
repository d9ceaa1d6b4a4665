/*
 * Turns link targets into actions on a page layout. ClassifyLink sorts a target. LoadFromFile
 * reads a page address from the file store and lays it out, or only moves to its anchor.
 * FollowLink acts on the hot spot under a click, and GetLinkText gives the hover text. The
 * layout's oldfile and golinkanchor carry the shown page and the pending anchor from one call to
 * the next.
 */
#include "pages/pagelinks.h"

#include "data/atlastables.h"
#include "data/atlasvalues.h"
#include "data/filestore.h"
#include "data/parseint.h"
#include "pages/linkcommand.h"
#include "pages/pagelayout.h"
#include "pages/pageshost.h"
#include "pages/sametext.h"
#include "platform/webbrowser.h"

#include <QLocale>

namespace {

// The entry of atlas.uiText put before a dated link's year.
constexpr qint64 datedLinkText = 33;

}  // namespace

LinkKind ClassifyLink(QByteArrayView target) {
    if (target.startsWith("http://") || target.startsWith("https://")) return LinkKind::WebAddress;
    if (target.contains("qz:")) return LinkKind::LinkCommand;
    return LinkKind::PageAddress;
}

bool LoadFromFile(PageLayout& page, QByteArrayView target, int width) {
    // A copy: the target may be a link of the page that the layout below replaces.
    const QByteArray address = target.toByteArray();
    QByteArrayView name = address;
    if (const qsizetype hash = address.indexOf('#'); hash >= 0) {
        name = QByteArrayView(address).first(hash);
        page.golinkanchor = address.sliced(hash + 1);
    }
    // The same page, case ignored, is not read again: "Help.htm#b" after "help.htm" only scrolls.
    if (SameText(name, page.oldfile)) {
        if (!page.golinkanchor.isEmpty()) page.MoveToAnchor(QByteArray(page.golinkanchor));
        return false;
    }
    OpenData(name, atlasValues.language);
    QByteArray text = fileStore.dataText;
    // Tabs, line ends and the other control codes 1 to 13 lay out as blanks.
    for (char& c : text) {
        if (c >= 1 && c <= 13) c = ' ';
    }
    page.LoadFromString(text, width);
    // Any page whose name holds "help.htm", in any case, also sets the narrative window's scroll
    // bar back.
    if (ContainsText(name, "help.htm")) Pages().ResetNarrativeScroll();
    page.oldfile = name.toByteArray();
    return true;
}

void FollowLink(PageLayout& page, int x, int y, int width) {
    const qint64 spot = page.HotspotAt(x, y);
    if (spot == 0) return;
    const QByteArray target = page.Linkaction[spot];  // the layout may replace the links
    switch (ClassifyLink(target)) {
        case LinkKind::WebAddress:
            OpenWebAddress(QString::fromUtf8(target));
            break;
        case LinkKind::LinkCommand:
            ProcessCMD(target);
            break;
        case LinkKind::PageAddress:
            LoadFromFile(page, target, width);
            break;
    }
}

QString GetLinkText(const PageLayout& page, int x, int y) {
    const qint64 spot = page.HotspotAt(x, y);
    if (spot == 0) return {};
    const QByteArray& target = page.Linkaction[spot];
    // Only targets holding "saec?", in any case, get the dated text; others show as they are.
    if (!ContainsText(target, "saec?")) return QString::fromUtf8(target);
    const QString text = QString::fromUtf8(target);
    const qsizetype d = text.indexOf(QLatin1String("d="), 0, Qt::CaseInsensitive);
    // The year is the number after "d=" divided by 10: d=14925 shows 1492.5. Without "d=", it
    // shows 0.
    const double code = d < 0 ? 0.0 : ParseDecimal(text.mid(d + 2).toUtf8());
    return QString::fromUtf8(atlas.uiText[datedLinkText]) +
           QString::number(code / 10, 'g', QLocale::FloatingPointShortest);
}
