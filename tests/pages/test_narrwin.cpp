/*
 * Runs the real narrative window, with its viewer NarrHTML, its scroll bar NarrScroll and its link
 * label, on in-memory pages. The checks cover the design size, what the window paints, scrolling
 * by wheel, arrow and value, layout on resize, following links, and closing. The fixture takes the
 * window from NarrWinInstance and closes it afterwards, delivering deferred deletes so that no
 * test inherits a window. Some checks read the screen and wait for it, because only the platform's
 * own paint shows whether the viewer repainted.
 */
#include "pages/narrwin.h"

#include "data/atlasvalues.h"
#include "engine/enginestate.h"
#include "pages/htmlvu.h"
#include "pages/narrwinpageshost.h"
#include "platform/scrollbar.h"
#include "platform/textlabel.h"

#include "support/packedatlas.h"
#include "support/plainfiles.h"
#include "support/recordingmessagebox.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

// n paragraphs, with an anchor named after each.
QByteArray Paragraphs(int n) {
    QByteArray text;
    for (int i = 1; i <= n; ++i)
        text += "<p><a name=p" + QByteArray::number(i) + ">line " + QByteArray::number(i);
    return text;
}

// The pages' host of the program, while it lives.
class InstalledHost final : public NarrWinPagesHost {
public:
    // Installed for the fixture's lifetime, so the window's page requests reach a pages host.
    InstalledHost() { InstallPagesHost(this); }
    ~InstalledHost() override { InstallPagesHost(nullptr); }
};

class NarrWinTest : public testing::Test {
protected:
    void SetUp() override {
        ResetDataState();
        ResetEngineState();
        UseOwnFilesOnly();
        atlasValues.language = "en";
        // long.htm opens with a link to short.htm#p3, so its first hotspot is that link; short.htm
        // has a body tag, which the tests see as the body colour.
        AddPlainFile("en\\long.htm", "<a href=short.htm#p3>short page</a>" + Paragraphs(80));
        AddPlainFile("en\\short.htm", "<body>" + Paragraphs(20));
        AddPlainFile("en\\help.htm", Paragraphs(40));
        window = NarrWinInstance();
    }
    void TearDown() override {
        // window is a QPointer, so it is null once the window has been deleted, as after the
        // closing test.
        if (window) window->close();
        // Deletion after close is deferred; delivering it here destroys the window before the next
        // test makes its own.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    qint64 AnchorRow(const char* name) const {
        const PageLayout& page = window->NarrHTML->page;
        for (qint64 n = 1; n <= page.Nanchors; ++n)
            if (page.AnchorName[n] == name) return page.AnchorY[n] + 3;
        ADD_FAILURE() << "no anchor " << name;
        return -1;
    }

    // The colour of a viewer pixel as the window shows it on the screen: what the platform had
    // the viewer paint by itself, without a paint forced for the look.
    Color OnScreen(QPoint at) const {
        // The grab takes window coordinates, so the viewer point is first mapped into the window.
        const QPoint inWindow = window->NarrHTML->mapTo(window, at);
        const QImage shown = window->screen()
                                 ->grabWindow(window->winId(), inWindow.x(), inWindow.y(), 1, 1)
                                 .toImage();
        // A failed grab gives a null image, read as 0; the alpha byte is masked off so that plain
        // colours compare.
        return shown.isNull() ? 0 : shown.pixel(0, 0) & 0xFFFFFF;
    }
    bool ShowsSoon(QPoint at, Color c) const {
        // Polls for up to 2000 ms, because the screen shows a paint only after the event loop has
        // run it.
        return QTest::qWaitFor([&] { return OnScreen(at) == c; }, 2000);
    }

    // The wheel turned one notch toward the user over a control.
    static void WheelDown(QWidget* over) {
        const QPointF at(over->width() / 2.0, over->height() / 2.0);
        // An angle delta of -120 on the y axis is one standard notch toward the user.
        QWheelEvent turn(at, over->mapToGlobal(at), {}, QPoint(0, -120), Qt::NoButton,
                         Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(over, &turn);
    }

    // A move with no button held, straight to the viewer.
    void MovePointer(QPoint at) {
        QMouseEvent move(QEvent::MouseMove, at, window->NarrHTML->mapToGlobal(at), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(window->NarrHTML, &move);
    }

    QPointer<NarrWin> window;
    RecordingMessageBox messages;
    InstalledHost host;
};

TEST_F(NarrWinTest, TheWindowOpensAtItsDesignWithABlankViewer) {
    // Design numbers: the window is 471 by 512, the viewer 456 by 508 one row down, and the bar 16
    // wide from x 455.
    EXPECT_EQ(window->Width(), 471);
    EXPECT_EQ(window->Height(), 512);
    EXPECT_EQ(window->NarrHTML->geometry(), QRect(0, 1, 456, 508));
    EXPECT_EQ(window->NarrScroll->geometry(), QRect(455, 1, 16, 510));
    EXPECT_EQ(window->NarrHTML->page.fontsize, 16);
    const QImage shown = window->NarrHTML->grab().toImage();
    // grab() paints the viewer into a pixmap, so this reads what the viewer paints, not the
    // screen.
    EXPECT_EQ(shown.pixel(440, 300) & 0xFFFFFF, PageLayout::blankColor) << "before any page";
    window->Update("short.htm");
    const QImage page = window->NarrHTML->grab().toImage();
    EXPECT_EQ(page.pixel(440, 300) & 0xFFFFFF, PageLayout::bodyColor);
}

// Two pages that open at the same row leave the scroll bar where it stood; the new page must
// show all the same, not the page before it.
TEST_F(NarrWinTest, ANewPageShowsAlsoWhereItOpensAtTheRowOfTheLast) {
    AddPlainFile("en\\plain.htm", Paragraphs(20));  // no "body": the blank page's colour
    const QPoint ground(440, 300);
    window->Update("short.htm");
    ASSERT_TRUE(ShowsSoon(ground, PageLayout::bodyColor));
    // short.htm and plain.htm both open at row 0, so the bar's value does not change and reports
    // nothing; the viewer must still repaint for the new page.
    window->Update("plain.htm");
    EXPECT_EQ(window->NarrScroll->Value(), 0);
    EXPECT_TRUE(ShowsSoon(ground, PageLayout::blankColor)) << "the old page still shows";
    window->Update("short.htm");
    EXPECT_TRUE(ShowsSoon(ground, PageLayout::bodyColor)) << "the old page still shows";
}

// The wheel over the text or over the bar scrolls by the platform's lines a notch; an arrow of
// the bar steps one line of the text.
TEST_F(NarrWinTest, TheWheelAndTheArrowsScrollByLines) {
    window->Update("long.htm");
    const int line = window->NarrScroll->singleStep();
    EXPECT_EQ(line, window->NarrHTML->page.LineStep());
    EXPECT_GE(line, 16) << "a line of the 16-pixel text";
    // A notch moves by the platform's wheel lines times the line step; for example, three lines of
    // 19 rows make 57.
    const int notch = QApplication::wheelScrollLines() * line;
    WheelDown(window->NarrHTML);
    EXPECT_EQ(window->NarrScroll->Value(), notch);
    EXPECT_EQ(window->NarrHTML->page.ybase, notch);
    // Over the bar, a notch adds the same amount; the arrow action then adds one line.
    WheelDown(window->NarrScroll);
    EXPECT_EQ(window->NarrScroll->Value(), 2 * notch);
    window->NarrScroll->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(window->NarrHTML->page.ybase, 2 * notch + line);
}

TEST_F(NarrWinTest, AnUpdateMovesTheBarAndTheBarMovesThePage) {
    window->Update("long.htm#p30");
    EXPECT_EQ(window->PageName(), "long.htm");
    EXPECT_EQ(window->Anchor(), "p30");
    EXPECT_EQ(window->NarrHTML->page.ybase, AnchorRow("p30"));
    EXPECT_EQ(window->NarrScroll->Value(), AnchorRow("p30"));
    // The range ends half the 508-row viewer before the text's end.
    EXPECT_EQ(window->NarrScroll->maximum(), window->NarrHTML->page.ytext - 508 / 2);
    EXPECT_EQ(window->NarrScroll->pageStep(), 508);

    // Moving the bar directly reaches the page through the bar's change report.
    window->NarrScroll->SetValue(40);
    EXPECT_EQ(window->NarrHTML->page.ybase, 40);
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(NarrWinTest, TheHelpPageOpensFromTheTopWhenTheBarStoodLower) {
    // The bar stood at p30's row, so the help page ignores its anchor and starts from 0.
    window->Update("long.htm#p30");
    window->Update("help.htm#p30");
    EXPECT_EQ(window->NarrScroll->Value(), 0);
    EXPECT_EQ(window->NarrHTML->page.ybase, 0);
}

TEST_F(NarrWinTest, ANewWidthLaysThePageOutAgainAndAHeightAloneDoesNot) {
    window->Update("long.htm#p30");
    const Picture* before = window->NarrHTML->page.PagePicture();
    // A height of 400 leaves a viewer of 396, four rows less as in the design (512 and 508), and
    // keeps the laid-out picture.
    window->SetHeight(400);
    EXPECT_EQ(window->NarrHTML->page.PagePicture(), before);
    EXPECT_EQ(window->NarrScroll->pageStep(), 396);

    // A width of 600 leaves 585 for the viewer, fifteen less as in the design (471 and 456), and a
    // new layout of that width shown from the top.
    window->SetWidth(600);
    EXPECT_EQ(window->NarrHTML->Width(), 585);
    EXPECT_EQ(window->NarrHTML->page.PagePicture()->Width(), 585);
    EXPECT_EQ(window->NarrHTML->page.ybase, 0);
}

TEST_F(NarrWinTest, AClickOnALinkLoadsItsPageAndTheBarFollows) {
    window->Update("long.htm");
    const PageLayout& page = window->NarrHTML->page;
    ASSERT_GE(page.Nlinks, 1);
    // Hotspots are in page coordinates and counted from 1; subtracting ybase gives the point
    // within the viewer.
    const QPoint link(int(page.Hotspotx1[1] + page.Hotspotx2[1]) / 2,
                      int(page.Hotspoty1[1] + page.Hotspoty2[1]) / 2 - int(page.ybase));

    // Hovering shows the finger and puts the link's target in LinkText; moving away restores the
    // arrow.
    MovePointer(link);
    EXPECT_EQ(window->NarrHTML->MouseCursorShape(), MouseCursor::Finger);
    EXPECT_EQ(window->LinkText->text(), "short.htm#p3");
    MovePointer(QPoint(400, 400));
    EXPECT_EQ(window->NarrHTML->MouseCursorShape(), MouseCursor::Arrow);

    // The click loads short.htm; the bar then stands at the page's row, with the range of the new
    // page.
    QTest::mouseClick(window->NarrHTML, Qt::LeftButton, {}, link);
    EXPECT_EQ(page.oldfile, "short.htm");
    EXPECT_EQ(window->NarrScroll->Value(), page.ybase);
    EXPECT_EQ(window->NarrScroll->maximum(), page.ytext - 508 / 2);
}

TEST_F(NarrWinTest, ClosingStopsFollowingAndTheNextUseMakesAFreshWindow) {
    // Following is turned on, and the window gets a page and a new width, so the fresh window can
    // show that none of these are kept.
    display.narrWinOpen = true;
    window->Update("long.htm#p30");
    window->SetWidth(300);
    window->close();
    // Closing clears narrWinOpen at once; the window itself is destroyed only when deferred
    // deletes are delivered.
    EXPECT_FALSE(display.narrWinOpen);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(ExistingNarrWin(), nullptr);

    // The new window has the design width of 471 again, not 300, and no page.
    window = NarrWinInstance();
    EXPECT_EQ(window->Width(), 471);
    EXPECT_TRUE(window->NarrHTML->page.oldfile.isEmpty());
}

}  // namespace
