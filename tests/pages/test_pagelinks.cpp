/*
 * Tests of loading and following page addresses. LoadFromFile reads a page from the current
 * language's folder into a PageLayout and scrolls to its anchor, ClassifyLink sorts targets,
 * FollowLink and GetLinkText act on the hot spot under a viewer point, and OpenWebAddress hands
 * addresses to the installed WebBrowser. SetUp resets the data and engine state, chooses en and a
 * date range, and stores small linked pages. Recording hosts, a message box and a browser capture
 * each side effect for the checks.
 */
#include "pages/pagelinks.h"

#include "data/atlastables.h"
#include "data/atlasvalues.h"
#include "data/viewstate.h"
#include "engine/enginestate.h"
#include "pages/pagelayout.h"
#include "platform/webbrowser.h"

#include "support/packedatlas.h"
#include "support/plainfiles.h"
#include "support/recordingmaphost.h"
#include "support/recordingmessagebox.h"
#include "support/recordingpageshost.h"
#include "support/scriptedrandom.h"

#include <gtest/gtest.h>

namespace {

constexpr int pageWidth = 300;

// Installed as the web browser for its lifetime and removed on destruction; Open only records the
// address text.
class RecordingBrowser final : public WebBrowser {
public:
    RecordingBrowser() { InstallWebBrowser(this); }
    ~RecordingBrowser() override { InstallWebBrowser(nullptr); }
    void Open(const QUrl& address) override { opened.append(address.toString()); }
    QStringList opened;
};

class PageLinksTest : public testing::Test {
protected:
    void SetUp() override {
        ResetDataState();
        ResetEngineState();
        UseOwnFilesOnly();
        atlasValues.language = "en";
        view.minDate = 1000.0;
        view.maxDate = 2003.0;
        AddPlainFile("en\\a.htm", "<a name=top>A<p><a name=mid>mid<p><p><a href=b.htm#k>b</a>");
        AddPlainFile("en\\b.htm", "<p><p><p><a name=k>k and more text");
        AddPlainFile("en\\help.htm", "<p><a name=home>help<p><a href=a.htm>a</a>");
        AddPlainFile("de\\a.htm", "<p><a name=k>Seite a");
        page.fontsize = 16;
    }

    // The result is true when a different page was loaded and false when the address names the
    // page already shown.
    bool Load(const char* address) { return LoadFromFile(page, address, pageWidth); }

    // Returns the scroll a jump to this anchor produces, its y plus 3; reports a failure and
    // returns -1 if the anchor is absent.
    qint64 AnchorRow(const char* name) const {
        for (qint64 n = 1; n <= page.Nanchors; ++n)
            if (page.AnchorName[n] == name) return page.AnchorY[n] + 3;
        ADD_FAILURE() << "no anchor " << name;
        return -1;
    }

    // The middle of hot spot n, as a viewer point.
    std::pair<int, int> SpotMiddle(qint64 n) const {
        // ybase is subtracted because FollowLink and GetLinkText take viewer points, not page
        // points.
        return {int((page.Hotspotx1[n] + page.Hotspotx2[n]) / 2),
                int((page.Hotspoty1[n] + page.Hotspoty2[n]) / 2 - page.ybase)};
    }

    PageLayout page;
    RecordingMapHost map;
    RecordingPagesHost pages;
    RecordingMessageBox messages;
    RecordingBrowser browser;
};

TEST_F(PageLinksTest, ATargetIsAWebAddressALinkCommandOrAPageAddress) {
    const struct {
        const char* target;
        LinkKind kind;
    } cases[] = {
        {"http://example.org/", LinkKind::WebAddress},
        {"https://example.org/?qz:15190", LinkKind::WebAddress},
        {"HTTP://example.org/", LinkKind::PageAddress},
        {"?qz:15190&cs=0", LinkKind::LinkCommand},
        {"t157.htm#15200", LinkKind::PageAddress},
        {"#x", LinkKind::PageAddress},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClassifyLink(c.target), c.kind) << c.target;
}

// A first load scrolls to mid and records a.htm in oldfile. A name differing only in case is the
// page shown: it is not reloaded, only scrolled. An anchor the page lacks leaves ybase alone and
// waits in golinkanchor.
TEST_F(PageLinksTest, AnAddressLoadsItsPageAtItsAnchorAndTheShownPageOnlyMoves) {
    EXPECT_TRUE(Load("a.htm#mid"));
    EXPECT_EQ(page.ybase, AnchorRow("mid"));
    EXPECT_EQ(page.oldfile, "a.htm");

    page.ybase = 50;
    EXPECT_FALSE(Load("A.HTM#top")) << "a name differing in case is the page shown";
    EXPECT_EQ(page.ybase, AnchorRow("top"));
    EXPECT_FALSE(Load("a.htm#none"));
    EXPECT_EQ(page.ybase, AnchorRow("top")) << "an anchor the page lacks changes nothing";
    EXPECT_EQ(page.golinkanchor, "none");
    EXPECT_TRUE(messages.messages.isEmpty());
}

// k is not on a.htm, so it waits, and loading b.htm, which has it, scrolls there and clears the
// request.
TEST_F(PageLinksTest, AnAnchorNotFoundIsCarriedOverToTheNextPage) {
    Load("a.htm#k");
    EXPECT_EQ(page.ybase, 0);
    EXPECT_EQ(page.golinkanchor, "k");
    EXPECT_TRUE(Load("b.htm"));
    EXPECT_EQ(page.ybase, AnchorRow("k"));
    EXPECT_TRUE(page.golinkanchor.isEmpty());
}

// A missing file is reported with its language folder, leaves an empty page and still becomes
// oldfile. Shown again after another page, it is not reported a second time.
TEST_F(PageLinksTest, AMissingPageIsReportedAndShownEmpty) {
    Load("a.htm");
    EXPECT_TRUE(Load("nowhere.htm#x"));
    EXPECT_EQ(
        messages.messages,
        QStringList{"Error 1: the file \u201Cen\\nowhere.htm\u201D is missing from the atlas."});
    EXPECT_EQ(page.Nanchors, 0);
    EXPECT_EQ(page.oldfile, "nowhere.htm");
    EXPECT_FALSE(Load("nowhere.htm")) << "the missing page now counts as shown";
    Load("a.htm");
    EXPECT_TRUE(Load("nowhere.htm"));
    EXPECT_EQ(messages.messages.size(), 1) << "a missing page is told once, however often shown";
}

// Newline, tab and CR LF each become blanks; CR LF gives two, so the third tag is not read as a
// name anchor.
TEST_F(PageLinksTest, ControlCodesOfAPageLayOutAsBlanks) {
    AddPlainFile("en\\c.htm", "<a\nname=n><a\tname=t><a\r\nname=r>");
    Load("c.htm");
    ASSERT_EQ(page.Nanchors, 2);
    EXPECT_EQ(page.AnchorName[1], "n");
    EXPECT_EQ(page.AnchorName[2], "t") << "two blanks in a row are no \"a name\"";
}

// Only help.htm resets the narrative scroll. Switching to de loads de\\a.htm, whose k anchor is
// found.
TEST_F(PageLinksTest, TheHelpPageSetsTheNarrativeScrollBackAndPagesComeFromTheLanguage) {
    Load("a.htm");
    EXPECT_EQ(pages.narrativeScrollResets, 0);
    Load("help.htm#home");
    EXPECT_EQ(pages.narrativeScrollResets, 1);
    EXPECT_EQ(page.ybase, AnchorRow("home"));

    atlasValues.language = "de";
    Load("a.htm#k");
    EXPECT_EQ(page.ybase, AnchorRow("k"));
}

// A web link reaches the browser. A link command sets view.curDate (qz:15190 gives 1519.0) and
// invalidates the map canvas once. A click over no hot spot changes nothing, and a page link loads
// b.htm at k.
TEST_F(PageLinksTest, AClickFollowsTheLinkByItsKind) {
    AddPlainFile("en\\links.htm",
                 "<a href=\"https://example.org/?qz:1\">web</a><br><a href='?qz:15190'>cmd</a><br>"
                 "<a href=b.htm#k>page</a>");
    Load("links.htm");
    ASSERT_EQ(page.Nlinks, 3);

    auto [wx, wy] = SpotMiddle(1);
    FollowLink(page, wx, wy, pageWidth);
    EXPECT_EQ(browser.opened, QStringList{"https://example.org/?qz:1"});

    auto [cx, cy] = SpotMiddle(2);
    FollowLink(page, cx, cy, pageWidth);
    EXPECT_DOUBLE_EQ(view.curDate, 1519.0);
    EXPECT_EQ(map.canvasInvalidations, 1);

    FollowLink(page, pageWidth - 2, 1000, pageWidth);  // over no link
    EXPECT_EQ(page.oldfile, "links.htm");

    auto [px, py] = SpotMiddle(3);
    FollowLink(page, px, py, pageWidth);
    EXPECT_EQ(page.oldfile, "b.htm");
    EXPECT_EQ(page.ybase, AnchorRow("k"));
    EXPECT_TRUE(messages.messages.isEmpty());
}

// #x has an empty page name, so the load looks for en\\, reports it missing and leaves no links.
TEST_F(PageLinksTest, AnAnchorOnlyTargetIsAPageWithAnEmptyName) {
    AddPlainFile("en\\x.htm", "<a href=\"#x\">anchor only</a>");
    Load("x.htm");
    auto [x, y] = SpotMiddle(1);
    FollowLink(page, x, y, pageWidth);
    EXPECT_EQ(messages.messages,
              QStringList{"Error 1: the file \u201Cen\\\u201D is missing from the atlas."});
    EXPECT_EQ(page.Nlinks, 0);
}

// Non-http schemes, an address with no host, and a bare page name never reach the browser.
TEST_F(PageLinksTest, OnlyWebAddressesReachTheBrowser) {
    for (const char* address : {"http://example.org/a", "https://example.org/b?c=1"})
        OpenWebAddress(address);
    for (const char* address : {"file:///etc/passwd", "javascript:alert(1)", "http://", "t1.htm"})
        OpenWebAddress(address);
    EXPECT_EQ(browser.opened, (QStringList{"http://example.org/a", "https://example.org/b?c=1"}));
}

// For links with a d= or D= value, the hover text is uiText[33] plus the year (15195 shows as
// 1519.5); a link command without one shows Go to 0; a page link shows its target; off any link
// the text is empty.
TEST_F(PageLinksTest, TheHoverTextNamesTheLinkOrTheYearOfADatedOne) {
    atlas.uiText[33] = "Go to ";
    AddPlainFile("en\\h.htm",
                 "<a href=\"saec?qz:15195&D=15195\">a</a><br><a href=saec?qz:1>b</a><br>"
                 "<a href=b.htm#k>c</a><br><a href=\"SAEC?d=15200\">d</a>");
    Load("h.htm");
    ASSERT_EQ(page.Nlinks, 4);
    const QString expected[] = {"Go to 1519.5", "Go to 0", "b.htm#k", "Go to 1520"};
    for (qint64 n = 1; n <= 4; ++n) {
        auto [x, y] = SpotMiddle(n);
        EXPECT_EQ(GetLinkText(page, x, y), expected[n - 1]) << n;
    }
    EXPECT_EQ(GetLinkText(page, pageWidth - 2, 1000), "");
}

// The test atlas's pages, in each language: the year page opens at its date anchor and the help
// page finds its picture and links.
TEST_F(PageLinksTest, TheTestAtlasPagesLoadInEveryLanguage) {
    // Replaces the stored files with the embedded test atlas.
    ResetFileStore();
    RegisterEmbeddedFiles();
    for (const char* language : {"en", "de", "el"}) {
        SCOPED_TRACE(language);
        PageLayout viewer;
        viewer.fontsize = 16;
        atlasValues.language = language;
        LoadFromFile(viewer, "t157.htm#15200", pageWidth);
        ASSERT_GT(viewer.Nanchors, 0);
        EXPECT_GT(viewer.ybase, 3);
        EXPECT_TRUE(viewer.golinkanchor.isEmpty());
        LoadFromFile(viewer, "help.htm", pageWidth);
        QByteArrayList targets;
        for (qint64 n = 1; n <= viewer.Nlinks; ++n)
            targets.append(viewer.Linkaction[n]);
        EXPECT_TRUE(targets.contains("t157.htm#15200"));
        EXPECT_TRUE(targets.contains("?qz:15800&vr=2&cs=5"));
        EXPECT_TRUE(targets.contains("https://example.org/"));
    }
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join(" | ").toStdString();
}

}  // namespace
