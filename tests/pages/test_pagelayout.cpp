/*
 * Tests of the page layout. Each test feeds a marked-up string to LoadFromString at a chosen
 * width, then checks the page picture's size and pixels, the parallel hot-spot arrays with their
 * Linkaction targets, the AnchorY and AnchorName arrays, and ytext and ybase. These arrays are
 * read from index 1 up to Nlinks or Nanchors. Expected positions come from a Measure that asks the
 * platform's Picture for the same font and size, so they follow the machine's font instead of
 * fixed pixels. A RecordingMessageBox in the fixture collects any message the layout shows.
 */
#include "pages/pagelayout.h"

#include "pages/pagepicture.h"
#include "platform/picture.h"

#include "support/packedatlas.h"
#include "support/plainfiles.h"
#include "support/recordingmessagebox.h"
#include "support/rgbtext.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// Default layout width in pixels; several tests probe column pageWidth - 2 as a point near the
// right edge.
constexpr int pageWidth = 300;
// Font size given to the page in SetUp; tests expecting other sizes build their own Measure, such
// as baseSize - 4 for a superscript.
constexpr int baseSize = 16;

// The measures of the page font, taken from the platform as the layout takes them, so that the
// expected positions follow whichever font the machine has.
struct Measure {
    // A 1x1 picture is enough: it only answers text-metric questions and is never drawn on.
    explicit Measure(qint64 size) : probe(1, 1) {
        probe.SetTextFont(QStringLiteral("Verdana"));
        probe.SetTextSize(double(size));
    }
    double th() const { return probe.TextHeight(); }
    double ta() const { return probe.TextAscent(); }
    // The platform's fractional width is truncated to whole pixels, because the hot-spot edges it
    // is compared with are qint64.
    qint64 Width(const char* text) const {
        return qint64(probe.TextWidth(QString::fromUtf8(text)));
    }
    Picture probe;
};

// A hot spot's edges and target.
struct Spot {
    qint64 x1, y1, x2, y2;
    QByteArray target;
    // Defaulted equality lets one EXPECT_EQ compare all four edges and the target; PrintTo below
    // makes a failing Spot readable.
    bool operator==(const Spot&) const = default;
};

// Found by gtest through argument lookup in this namespace, so a failure prints the corners and
// target instead of raw bytes.
void PrintTo(const Spot& s, std::ostream* out) {
    *out << "(" << s.x1 << "," << s.y1 << ")-(" << s.x2 << "," << s.y2 << ") "
         << s.target.toStdString();
}

class PageLayoutTest : public testing::Test {
protected:
    void SetUp() override {
        ResetDataState();
        UseOwnFilesOnly();
        page.fontsize = baseSize;
    }

    // Every layout in these tests goes through here; each call lays out the whole page anew, at
    // pageWidth unless a width is given.
    void Lay(const QByteArray& source, int width = pageWidth) {
        page.LoadFromString(source, width);
    }

    // Gathers hot spot n from the parallel arrays; n counts from 1, as everywhere in these tests.
    Spot SpotAt(qint64 n) const {
        return {page.Hotspotx1[n], page.Hotspoty1[n], page.Hotspotx2[n], page.Hotspoty2[n],
                page.Linkaction[n]};
    }

    Color PagePixel(int x, int y) const { return page.PagePicture()->GetPixel(x, y); }

    PageLayout page;
    RecordingMessageBox messages;
    // Metrics at baseSize, the size SetUp gives the page.
    const Measure m{baseSize};
};

// An 8-bit PNG of one colour, stored in the picture folder under name.
void StorePicture(const QByteArray& name, int width, int height, QRgb colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    AddPlainFile("im\\" + name, png);
}

// Even an empty source yields a picture of pageWidth by pageRows, all blankColor, with no links,
// anchors or scroll; the three probes cover a corner, the right edge and the bottom row.
TEST_F(PageLayoutTest, AnEmptyPageIsBlankWithNothingOnIt) {
    Lay("");
    ASSERT_NE(page.PagePicture(), nullptr);
    EXPECT_EQ(page.PagePicture()->Width(), pageWidth);
    EXPECT_EQ(page.PagePicture()->Height(), PageLayout::pageRows);
    for (auto [x, y] : {std::pair{0, 0}, {pageWidth - 1, 100}, {5, PageLayout::pageRows - 1}})
        EXPECT_EQ(Rgb(PagePixel(x, y)), Rgb(PageLayout::blankColor));
    EXPECT_EQ(page.ytext, 0);
    EXPECT_EQ(page.Nlinks, 0);
    EXPECT_EQ(page.Nanchors, 0);
    EXPECT_EQ(page.ybase, 0);
}

// The first layout leaves bold, italic, underline, big and a bare body tag open; the second must
// measure wwww at plain base size and leave the page unpainted, so no style or background carries
// over between layouts.
TEST_F(PageLayoutTest, EachLayoutStartsFromABlankPlainPage) {
    Lay("<body><b><i><u><big>bold");
    Lay("<a href=x>wwww</a>");
    // A hot spot spans its word plus the trailing blank, hence the width of "wwww ".
    EXPECT_EQ(page.Hotspotx2[1] - page.Hotspotx1[1], m.Width("wwww "));
    EXPECT_EQ(Rgb(PagePixel(pageWidth - 2, 200)), Rgb(PageLayout::blankColor));
}

TEST_F(PageLayoutTest, AWrappedLinkGivesOneHotSpotPerLineWithOneTarget) {
    // Room for one word a line: the second word of every line wraps.
    const qint64 w = m.Width("wwww ");
    // This width admits one "wwww " a line but not two, so the three words make three lines and
    // three hot spots.
    const int width = int(12 + w + w / 2);
    // The mixed-case href is stored lower-cased, as the expected target shows.
    Lay("<A HREF=\"T157.HTM#X\">wwww wwww wwww</a>", width);
    ASSERT_EQ(page.Nlinks, 3);
    const double th = m.th();
    // A wrapped line advances by 1.2 times the ascent. For example, with ta = 15.4 the step is
    // 18.48, so line2 = 18 and line3 = trunc(18.48 + 18) = 36.
    const qint64 line2 = qint64(1.2 * m.ta());
    const qint64 line3 = qint64(1.2 * m.ta() + line2);
    // Each spot reaches from th - 3 above its baseline to 3 below it; the first baseline is 0, so
    // its top is negative.
    EXPECT_EQ(SpotAt(1), (Spot{6, qint64(0 - th + 3), 6 + w, 3, "t157.htm#x"}));
    EXPECT_EQ(SpotAt(2), (Spot{6, qint64(line2 - th + 3), 6 + w, line2 + 3, "t157.htm#x"}));
    EXPECT_EQ(SpotAt(3), (Spot{6, qint64(line3 - th + 3), 6 + w, line3 + 3, "t157.htm#x"}));
    EXPECT_EQ(page.ytext, line3);
}

// A <br> inside a link keeps one hot spot, running from the first line's top to the second line's
// bottom, with x2 set by "cd". The second link is never closed but still yields a spot, and its
// target in single quotes is read.
TEST_F(PageLayoutTest, ABreakInsideALinkKeepsOneHotSpotAndAnOpenLinkIsClosedAtTheEnd) {
    Lay("<a href=x>ab<br>cd</a> <a href='y'>ef");
    ASSERT_EQ(page.Nlinks, 2);
    // After a <br> the baseline drops by th, not by the 1.2-ascent step used when words wrap.
    const qint64 line2 = qint64(m.th());
    EXPECT_EQ(SpotAt(1), (Spot{6, qint64(3 - m.th()), 6 + m.Width("cd "), line2 + 3, "x"}));
    const qint64 start = 6 + m.Width("cd ") + m.Width("");
    EXPECT_EQ(SpotAt(2),
              (Spot{start, qint64(line2 - m.th() + 3), start + m.Width("ef "), line2 + 3, "y"}));
}

// Five anchors come from four tags. A name is lower-cased (Top becomes top). An href with ?qz:
// adds an anchor named by its number, one th above its baseline, and also stays a link. A name of
// qz:15300x gives both 15300, one th up, and the full name at the baseline.
TEST_F(PageLayoutTest, AnchorsComeFromNamesAndFromDateTags) {
    Lay("<br><a name=\"Top\"></a><a href=\"?qz:15200&cs=0\">1520</a><br>"
        "<a name=qz:15300x><a name=last>");
    // The leading <br> puts the first anchor one th down; the second <br> adds another th.
    const qint64 y1 = qint64(m.th());
    const qint64 y2 = qint64(m.th() + y1);
    ASSERT_EQ(page.Nanchors, 5);
    const std::pair<qint64, QByteArray> expected[] = {{y1, "top"},
                                                      {qint64(y1 - m.th()), "15200"},
                                                      {qint64(y2 - m.th()), "15300"},
                                                      {y2, "qz:15300x"},
                                                      {y2, "last"}};
    for (qint64 n = 1; n <= 5; ++n) {
        EXPECT_EQ(page.AnchorY[n], expected[n - 1].first) << n;
        EXPECT_EQ(page.AnchorName[n], expected[n - 1].second) << n;
    }
    EXPECT_EQ(page.Nlinks, 1);
}

// Each case lays out alone and expects its single anchor at lines × th. <BR> breaks in capitals;
// <br/> and <br /> do not; <P> counts two lines; <p class=x>, <hr> and unknown tags move nothing.
TEST_F(PageLayoutTest, TagsActByTheirWholeNameInAnyCase) {
    const struct {
        const char* name;
        QByteArray source;
        double lines;  // line heights below the top at which the anchor lies
    } cases[] = {
        {"capital break", "<BR><a name=a>", 1},
        {"break with a slash", "<br/><br /><a name=a>", 0},
        {"paragraph", "<P><a name=a>", 2},
        {"paragraph with an attribute", "<p class=x><hr width=5><a name=a>", 0},
        {"unknown and ignored tags", "<html><head><title><div><a name=a>", 0},
    };
    for (const auto& c : cases) {
        Lay(c.source);
        ASSERT_EQ(page.Nanchors, 1) << c.name;
        // The product is truncated: with th = 18.4, a paragraph puts the anchor at 36.
        EXPECT_EQ(page.AnchorY[1], qint64(c.lines * m.th())) << c.name;
    }
}

// The superscript's link is measured at the smaller size and raised; the link after </sup> is back
// on the baseline.
TEST_F(PageLayoutTest, ASuperscriptIsRaisedSmallerAndRestored) {
    Lay("ab<sup><a href=s>2</a></sup><a href=t>c</a>");
    ASSERT_EQ(page.Nlinks, 2);
    // Superscript text is 4 smaller than the base size.
    const Measure small(baseSize - 4);
    // The superscript starts where "ab " ends, less one blank, so no gap separates ab from the 2.
    const qint64 x = qint64(6 + m.Width("ab ") - m.probe.TextWidth(" "));
    // Raised by a third of the truncated line height: th = 18.4 gives 18, so the baseline moves to
    // -6.
    const qint64 raised = -(qint64(m.th()) / 3);
    EXPECT_EQ(page.Hotspotx1[1], x);
    EXPECT_EQ(page.Hotspoty1[1], qint64(raised - small.th() + 3));
    EXPECT_EQ(page.Hotspoty2[1], raised + 3);
    EXPECT_EQ(page.Hotspotx2[1], x + small.Width("2 "));
    EXPECT_EQ(page.Hotspoty2[2], 3) << "the baseline is back after /sup";
}

// Each case lays out the same word twice. The second spot must match a fresh measurement at the
// case's size, bold and italic, so a width remembered from the first setting would fail the check.
TEST_F(PageLayoutTest, AWordMeasuredBeforeIsMeasuredAgainUnderOtherTextSettings) {
    const struct {
        const char* name;
        QByteArray source;  // a link "wwww", then the same link under other settings
        qint64 size;
        bool bold, italic;
    } cases[] = {
        {"larger", "<a href=x>wwww</a><big><a href=x>wwww</a>", baseSize + 3, false, false},
        {"back to the base size", "<big><a href=x>wwww</a></big><a href=x>wwww</a>", baseSize,
         false, false},
        {"bold", "<a href=x>wwww</a><b><a href=x>wwww</a>", baseSize, true, false},
        {"italic", "<a href=x>wwww</a><i><a href=x>wwww</a>", baseSize, false, true},
        {"plain after bold", "<b><a href=x>wwww</a></b><a href=x>wwww</a>", baseSize, false, false},
    };
    for (const auto& c : cases) {
        Lay(c.source);
        ASSERT_EQ(page.Nlinks, 2) << c.name;
        Measure expected(c.size);
        expected.probe.SetBold(c.bold);
        expected.probe.SetItalic(c.italic);
        // Links are underlined, so the expected measure turns underline on too.
        expected.probe.SetUnderline(true);
        EXPECT_EQ(page.Hotspotx2[2] - page.Hotspotx1[2], expected.Width("wwww ")) << c.name;
    }
}

// Eight rounds of <small><sup> would push the size below one. The link inside must measure at size
// 1, and after all are closed a <br> still advances by the base th, which shows the size was
// restored.
TEST_F(PageLayoutTest, TheTextSizeNeverDropsBelowOneAndComesBack) {
    QByteArray source;
    for (int i = 0; i < 8; ++i)
        source += "<small><sup>x";
    source += "<a href=tiny>wwww</a>";
    for (int i = 0; i < 8; ++i)
        source += "</sup></small>";
    Lay(source + "<br><a name=a>");
    EXPECT_EQ(page.Hotspotx2[1] - page.Hotspotx1[1], Measure(1).Width("wwww "));
    EXPECT_EQ(page.AnchorY[1], qint64(m.th()));
}

// A body tag with an attribute leaves the page blank. A bare body tag paints the whole page
// bodyColor, top and bottom rows alike, even after text was placed, and the pen keeps its
// position.
TEST_F(PageLayoutTest, ABodyTagPaintsThePageOnlyWithoutAttributes) {
    const int x = pageWidth - 2;
    const int y = PageLayout::pageRows - 2;
    Lay("<body bgcolor='#f8f8f8'><br>text");
    EXPECT_EQ(Rgb(PagePixel(x, y)), Rgb(PageLayout::blankColor));
    Lay("<br><body><a name=a>");
    EXPECT_EQ(Rgb(PagePixel(x, y)), Rgb(PageLayout::bodyColor));
    EXPECT_EQ(Rgb(PagePixel(x, 2)), Rgb(PageLayout::bodyColor));
    EXPECT_EQ(page.AnchorY[1], qint64(m.th())) << "the pen stays";
}

// A picture 40 wider than the page is centred, so it starts left of column 0 and covers both
// edges; its rows are 4 to 9. The missing picture adds no height, so both anchors share one y.
TEST_F(PageLayoutTest, AWidePictureIsCentredFromANegativeXAndAMissingOneLeavesNoRoom) {
    StorePicture("wide.png", pageWidth + 40, 6, qRgb(255, 0, 0));
    Lay("<img src=\"WIDE.png\"><a name=a><img src=none.png><a name=b>");
    // Rows 4 and 9 are the first and last of the six picture rows; rows 3 and 10, checked below,
    // lie just outside.
    for (auto [px, py] : {std::pair{0, 4}, {pageWidth - 1, 9}})
        EXPECT_EQ(Rgb(PagePixel(px, py)), "#FF0000") << px << "," << py;
    EXPECT_EQ(Rgb(PagePixel(0, 3)), Rgb(PageLayout::blankColor));
    EXPECT_EQ(Rgb(PagePixel(0, 10)), Rgb(PageLayout::blankColor));
    EXPECT_EQ(page.AnchorY[1], 4 + 24 + 6);
    EXPECT_EQ(page.AnchorY[2], 4 + 24 + 6);
    // A load with an unshown picture gives one message with the count.
    EXPECT_EQ(messages.messages, QStringList{"Pictures of this page that could not be shown: 1."});
}

// A page of many broken pictures, laid out again at every width: one message a load.
TEST_F(PageLayoutTest, APagesUnshownPicturesAreToldOnceALoadWithTheirCount) {
    // The short file, the junk file and 300 references to seven absent names make 302 failures;
    // ok.png loads.
    StorePicture("ok.png", 4, 4, qRgb(0, 0, 255));
    AddPlainFile("im\\short.png", "123456789");
    AddPlainFile("im\\junk.png", "this is not a picture at all");
    QByteArray source = "<img src=ok.png><img src=short.png><img src=junk.png>";
    for (int i = 0; i < 300; ++i)
        source += "<img src=gone" + QByteArray::number(i % 7) + ".png>";
    const QString told = QStringLiteral("Pictures of this page that could not be shown: 302.");
    Lay(source);
    EXPECT_EQ(messages.messages, QStringList{told});
    // FillBfr lays out again at another width without loading, and tells nothing new.
    page.FillBfr(pageWidth - 40);
    page.FillBfr(pageWidth);
    EXPECT_EQ(messages.messages, QStringList{told}) << "a new layout is no new load";
    // A fresh load of the same page tells the count again.
    Lay(source);
    EXPECT_EQ(messages.messages, QStringList({told, told}));
    Lay("<img src=ok.png>");
    EXPECT_EQ(messages.messages.size(), 2) << "a page of sound pictures tells nothing";
}

// An unclosed '<' ends the page there, so the second anchor's tag is never read; a trailing '<'
// also ends the page without harm to what came before.
TEST_F(PageLayoutTest, ALessThanWithoutItsCloseEndsThePage) {
    Lay("<a name=a>one <a name=b");
    EXPECT_EQ(page.Nanchors, 1);
    Lay("<a name=a>tail<");
    EXPECT_EQ(page.Nanchors, 1);
}

// With 250 links, 250 anchors and a long wrapping link, only the first maxHotspots spots and
// maxAnchors anchors are kept. Later ones are dropped rather than overwriting, as the last stored
// entries l200 and n100 show.
TEST_F(PageLayoutTest, HotSpotsAndAnchorsBeyondTheirCapacityAreIgnored) {
    QByteArray source;
    for (int i = 1; i <= 250; ++i)
        source += "<a href=l" + QByteArray::number(i) + ">x</a><a name=n" + QByteArray::number(i) +
                  "><br>";
    Lay(source + "<a href=wrap>wwww wwww wwww wwww wwww wwww wwww wwww</a>");
    EXPECT_EQ(page.Nlinks, PageLayout::maxHotspots);
    EXPECT_EQ(page.Linkaction[PageLayout::maxHotspots], "l200");
    EXPECT_EQ(page.Nanchors, PageLayout::maxAnchors);
    EXPECT_EQ(page.AnchorName[PageLayout::maxAnchors], "n100");
}

// HotspotAt returns the spot number, or 0 for none, and a point on any edge misses. It takes
// viewer points and adds ybase, so with ybase 7 the point 7 rows higher finds the same spot.
TEST_F(PageLayoutTest, TheHitTestIsStrictOnEveryEdgeAndFollowsTheScrollOffset) {
    Lay("<p><a href=x>wwww</a>");
    const qint64 x1 = page.Hotspotx1[1], y1 = page.Hotspoty1[1];
    const qint64 x2 = page.Hotspotx2[1], y2 = page.Hotspoty2[1];
    const int midX = int((x1 + x2) / 2), midY = int((y1 + y2) / 2);
    const struct {
        const char* name;
        qint64 x, y;
        qint64 spot;
    } cases[] = {
        {"inside", midX, midY, 1},           {"on the left edge", x1, midY, 0},
        {"on the right edge", x2, midY, 0},  {"on the top edge", midX, y1, 0},
        {"on the bottom edge", midX, y2, 0}, {"just inside a corner", x1 + 1, y1 + 1, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(page.HotspotAt(int(c.x), int(c.y)), c.spot) << c.name;
        page.ybase = 7;
        EXPECT_EQ(page.HotspotAt(int(c.x), int(c.y - 7)), c.spot) << c.name << ", scrolled";
        // Reset so the next case starts unscrolled.
        page.ybase = 0;
    }
}

// A pending golinkanchor is matched without case (B finds b). The first of two b anchors wins,
// ybase becomes its y plus 3, and the request is cleared. An anchor the page lacks leaves ybase 0
// and the request pending.
TEST_F(PageLayoutTest, APendingAnchorScrollsTheLayoutAndIsConsumed) {
    page.golinkanchor = "B";
    Lay("<a name=a><p><a name=b><p><a name=b>");
    EXPECT_EQ(page.ybase, qint64(2 * m.th()) + 3);
    EXPECT_TRUE(page.golinkanchor.isEmpty());
    page.golinkanchor = "zz";
    Lay("<a name=a>");
    EXPECT_EQ(page.ybase, 0);
    EXPECT_EQ(page.golinkanchor, "zz") << "stays pending for a later layout";
}

// Paint copies page rows from ybase onward into the viewer; before any layout it shows blankColor.
TEST_F(PageLayoutTest, PaintingCopiesTheBandFromTheScrollOffset) {
    Picture viewer(pageWidth, 40, 0x123456);
    page.Paint(viewer);
    EXPECT_EQ(Rgb(viewer.GetPixel(5, 5)), Rgb(PageLayout::blankColor)) << "before any layout";

    StorePicture("band.png", pageWidth, 6, qRgb(0, 0, 255));
    Lay("<img src=band.png>");
    // The picture rows 4 to 9 land on viewer rows 0 to 5, and viewer row 6 is blank again.
    page.ybase = 4;
    page.Paint(viewer);
    EXPECT_EQ(Rgb(viewer.GetPixel(3, 0)), "#0000FF");
    EXPECT_EQ(Rgb(viewer.GetPixel(3, 5)), "#0000FF");
    EXPECT_EQ(Rgb(viewer.GetPixel(3, 6)), Rgb(PageLayout::blankColor));

    // Scrolled far below the picture, the viewer shows only blankColor.
    page.ybase = PageLayout::pageRows - 10;
    page.Paint(viewer);
    EXPECT_EQ(Rgb(viewer.GetPixel(3, 20)), Rgb(PageLayout::blankColor)) << "below the picture";
}

// allocatePicture is replaced by one that refuses any picture above a pixel budget. The layout
// then settles for a shorter picture, down to height 1024, and at that height for a narrower one.
TEST_F(PageLayoutTest, APagePictureThatCannotBeHadIsShorterOrNarrower) {
    const struct {
        const char* name;
        qint64 budget;  // pixels the allocator grants
        int width, height;
    } cases[] = {
        {"fits", 400LL * 16300, 400, 16300},
        {"shorter", 400LL * 2000, 400, 1024},
        {"narrower at the shortest", 200LL * 1024, 200, 1024},
    };
    for (const auto& c : cases) {
        PageLayout wide;
        wide.allocatePicture = [&](int w, int h, Color fill) -> std::unique_ptr<Picture> {
            // nullptr is the refusal; otherwise TryMakePicture builds the real picture.
            if (qint64(w) * h > c.budget) return nullptr;
            return TryMakePicture(w, h, fill);
        };
        wide.LoadFromString("<p>text", 400);
        EXPECT_EQ(wide.PagePicture()->Width(), c.width) << c.name;
        EXPECT_EQ(wide.PagePicture()->Height(), c.height) << c.name;
    }
}

}  // namespace
