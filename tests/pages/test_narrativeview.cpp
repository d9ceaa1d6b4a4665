/*
 * Exercises NarrativeView against a fake scroll bar and in-memory pages, checking where each page
 * opens, the range and steps the bar gets, and when the page is laid out again. FakeScrollBar
 * reports each change of value back to the view, so a scroll runs from the view to the bar and
 * back to the view. NarrativeHosts routes the engine's and the help page's requests into that same
 * view. Pages are built from numbered, anchored paragraphs, so the expected rows are looked up in
 * the laid-out page.
 */
#include "pages/narrativeview.h"

#include "data/atlasvalues.h"
#include "data/viewstate.h"
#include "engine/enginestate.h"
#include "engine/maphost.h"
#include "engine/mapstate.h"
#include "pages/narrativescrollbar.h"
#include "pages/pagelinks.h"
#include "pages/pageshost.h"

#include "support/enginefixture.h"
#include "support/plainfiles.h"
#include "support/recordingmessagebox.h"
#include "support/scriptedrandom.h"

#include <gtest/gtest.h>

namespace {

constexpr int viewerWidth = 300;
constexpr int viewerHeight = 200;
// The window is 15 wider than its viewer, and the resize test keeps that difference.
constexpr int windowWidth = viewerWidth + 15;

// Behaves as the platform's scroll bar: the value stays within 0 and the maximum, and only a
// change of it is reported.
class FakeScrollBar final : public NarrativeScrollBar {
public:
    int Value() const override { return value; }
    void SetValue(int v) override {
        // Clamping comes before the comparison, so a request beyond the range becomes a move to
        // its end, or no report at all if the bar already stands there.
        v = qBound(0, v, maximum);
        if (v == value) return;
        value = v;
        narrative->ScrollValueChanged(v);
    }
    void SetMaximum(int m) override {
        maximum = m;
        // Applying the value again lets a smaller maximum pull it back and report the move.
        SetValue(value);
    }
    void SetPageStep(int step) override { pageStep = step; }
    void SetLineStep(int step) override { lineStep = step; }

    // SetValue calls through this on every change, so it must be set before any change reaches the
    // bar.
    NarrativeView* narrative = nullptr;
    int value = 0;
    int maximum = 100;
    int pageStep = 20;
    int lineStep = 0;
};

// The narrative window as the rest of the program reaches it: the engine's narrative moves and
// the help page's request to scroll back.
class NarrativeHosts final : public MapHost, public PagesHost {
public:
    // Installs itself as both hosts for its lifetime; declared after the view in the fixture, it
    // is built after the view and removed before the view is destroyed.
    explicit NarrativeHosts(NarrativeView& view) : view(view) {
        InstallMapHost(this);
        InstallPagesHost(this);
    }
    ~NarrativeHosts() override {
        InstallMapHost(nullptr);
        InstallPagesHost(nullptr);
    }
    void UpdateNarrativePage(const QByteArray& address) override { view.Update(address); }
    void ResetNarrativeScroll() override { view.ResetScroll(); }

    NarrativeView& view;
};

// n paragraphs, with an anchor named after each.
QByteArray Paragraphs(int n) {
    QByteArray text;
    for (int i = 1; i <= n; ++i)
        text += "<p><a name=p" + QByteArray::number(i) + ">line " + QByteArray::number(i);
    return text;
}

class NarrativeViewTest : public testing::Test {
protected:
    void SetUp() override {
        ResetAllState();
        // Pages come only from files added here, under the language folder "en".
        UseOwnFilesOnly();
        atlasValues.language = "en";
        AddPlainFile("en\\long.htm", Paragraphs(200));
        AddPlainFile("en\\short.htm", Paragraphs(12));
        AddPlainFile("en\\help.htm", Paragraphs(30));
        bar.narrative = &view;
        view.SetViewerSize(viewerWidth, viewerHeight);
        view.WindowOpened(windowWidth);
    }

    qint64 AnchorRow(const char* name) const {
        // Anchors are counted from 1; the view opens three rows below an anchor's y, so that is
        // the row the tests expect.
        for (qint64 n = 1; n <= view.page.Nanchors; ++n)
            if (view.page.AnchorName[n] == name) return view.page.AnchorY[n] + 3;
        ADD_FAILURE() << "no anchor " << name;
        return -1;
    }
    // The bar's range ends half a viewer before the text's end: with a height of 200, ytext minus
    // 100.
    qint64 Maximum() const { return view.page.ytext - viewerHeight / 2; }

    PageLayout viewer;
    FakeScrollBar bar;
    NarrativeView view{viewer, bar};
    NarrativeHosts hosts{view};
    RecordingMessageBox messages;
};

TEST_F(NarrativeViewTest, APageOpensAtItsAnchorWithTheRangeOfItsLength) {
    view.Update("long.htm#p50");
    EXPECT_EQ(view.page.fontsize, 16);
    EXPECT_EQ(view.page.ybase, AnchorRow("p50"));
    EXPECT_EQ(bar.value, AnchorRow("p50"));
    EXPECT_EQ(bar.maximum, Maximum());
    EXPECT_EQ(bar.pageStep, viewerHeight);
    EXPECT_EQ(bar.lineStep, 19) << "a line of the 16-pixel text";
}

TEST_F(NarrativeViewTest, AShorterPageOpensAtItsAnchorNotAtTheEndOfItsRange) {
    view.Update("long.htm#p95");
    // The long page leaves the bar beyond 1000, so the short page must set its own anchor row
    // rather than keep or clamp the old value.
    ASSERT_GT(bar.value, 1000);
    view.Update("short.htm#p4");
    EXPECT_LT(AnchorRow("p4"), Maximum());
    EXPECT_EQ(view.page.ybase, AnchorRow("p4"));
    EXPECT_EQ(bar.value, AnchorRow("p4"));
}

TEST_F(NarrativeViewTest, AnAnchorBeyondTheRangeIsHeldAtItsEnd) {
    view.Update("short.htm#p12");
    // p12 lies past the maximum of a 12-paragraph page, so both the bar and the page stop at that
    // maximum.
    EXPECT_GT(AnchorRow("p12"), Maximum());
    EXPECT_EQ(bar.value, Maximum());
    EXPECT_EQ(view.page.ybase, Maximum());
}

TEST_F(NarrativeViewTest, ThePageIsLaidOutAgainOnlyWhenTheWidthChanges) {
    view.Update("long.htm#p100");
    const int scrolled = bar.value;
    // The picture's address tells whether a new layout was made.
    const Picture* before = view.page.PagePicture();

    view.SetViewerSize(viewerWidth, viewerHeight + 100);
    view.WindowResized(windowWidth);
    EXPECT_EQ(view.page.PagePicture(), before) << "a change of height alone keeps the page";
    EXPECT_EQ(view.page.ybase, scrolled);
    EXPECT_EQ(bar.pageStep, viewerHeight + 100);

    // A new width gives a fresh layout shown from its top while the bar keeps its old value, so
    // the page and the bar differ until the bar next moves.
    view.SetViewerSize(viewerWidth + 100, viewerHeight + 100);
    view.WindowResized(windowWidth + 100);
    EXPECT_EQ(view.page.PagePicture()->Width(), viewerWidth + 100);
    EXPECT_EQ(view.page.ybase, 0) << "the new layout shows the page from its top";
    EXPECT_EQ(bar.value, scrolled) << "the bar keeps its value until it moves";
}

TEST_F(NarrativeViewTest, TheHelpPageShowsItsAnchorOnlyWhileTheBarStandsAtTheTop) {
    // The bar starts at 0, so the first help page goes to its anchor; after the long page has
    // moved the bar down, the help page opens at the top.
    view.Update("help.htm#p20");
    EXPECT_EQ(view.page.ybase, AnchorRow("p20"));
    view.Update("long.htm#p90");
    view.Update("help.htm#p20");
    EXPECT_EQ(view.page.ybase, 0);
    EXPECT_EQ(bar.value, 0);
}

TEST_F(NarrativeViewTest, AClickBringsTheBarToThePageBeforeItsNewRange) {
    AddPlainFile("en\\links.htm", "<a href=long.htm#p90>far</a>" + Paragraphs(3));
    view.Update("links.htm");
    const int earlierMaximum = bar.maximum;
    const qint64 x = (view.page.Hotspotx1[1] + view.page.Hotspotx2[1]) / 2;
    const qint64 y = (view.page.Hotspoty1[1] + view.page.Hotspoty2[1]) / 2;
    // Hotspots are counted from 1; the point is the centre of the first link, to long.htm#p90.
    FollowLink(view.page, int(x), int(y), viewerWidth);
    view.ViewerMouseUp();
    // The anchor p90 lies past the short links page's maximum, and the value is set while that
    // maximum still holds, so the bar and the page stop there; the range of long.htm follows.
    EXPECT_EQ(bar.value, earlierMaximum);
    EXPECT_EQ(view.page.ybase, earlierMaximum);
    EXPECT_EQ(bar.maximum, Maximum());
}

// The engine's UpdateNarrative on the test atlas: the year page at the whole year's anchor.
TEST_F(NarrativeViewTest, TheNarrativeFollowsTheDateToTheYearPageAndItsAnchor) {
    ResetDataState();
    SeededRandom rng;
    LoadPackedAtlas("en", rng);
    // A lower viewer puts the end of the range only 20 rows before the text's end.
    view.SetViewerSize(viewerWidth, 40);
    ::view.curDate = 1519.6;
    ComputeMapState();
    // Without narrWinOpen the computation leaves the narrative alone; once it is set, the date
    // 1519.6 takes the view to t157.htm at the anchor 15200.
    EXPECT_EQ(view.page.oldfile, "") << "a window that does not follow stays";
    display.narrWinOpen = true;
    ComputeMapState();
    EXPECT_EQ(view.page.oldfile, "t157.htm");
    EXPECT_EQ(view.page.ybase, AnchorRow("15200"));
    EXPECT_EQ(bar.value, AnchorRow("15200"));
    EXPECT_TRUE(messages.messages.isEmpty());
}

}  // namespace
