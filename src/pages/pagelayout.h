#pragma once

#include "data/table.h"
#include "pages/pagepicture.h"
#include "platform/color.h"
#include "platform/picture.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>

#include <memory>

// The page viewer's layout half: lays one page of the page markup out into a page picture once,
// records its hot spots and anchors, and paints the band of the picture that starts at the scroll
// offset. Coordinates of hot spots and anchors are page-picture pixels; a viewer point (x, y) is
// the page point (x, y + ybase). The hot-spot and anchor tables are used from index 1.
class PageLayout {
public:
    static constexpr qint64 maxHotspots = 200;
    static constexpr qint64 maxAnchors = 100;
    static constexpr int pageRows = 16300;
    static constexpr Color blankColor = 0xF0F0F0;  // the page before any "body" tag
    static constexpr Color bodyColor = 0xF8F8F8;

    PageLayout();
    ~PageLayout();
    PageLayout(const PageLayout&) = delete;
    PageLayout& operator=(const PageLayout&) = delete;

    // The layout pass at a viewer width: makes the page picture anew and sets the hot spots, the
    // anchors, ytext and ybase (0, or the pending anchor's row when the page holds it). It tells
    // nothing of the pictures it cannot show; it counts them.
    void FillBfr(int width);
    // Takes a new page and lays it out; one message tells how many pictures it could not show.
    void LoadFromString(QByteArrayView source, int width);

    // Copies the band from row ybase onto a surface of the viewer's size (a picture or a
    // control's drawing surface); what lies outside the page picture, and the whole viewer
    // before the first layout, shows the blank page. Measures and lays out nothing.
    template <class Surface>
    void Paint(Surface& target) const {
        target.SetForeColor(blankColor);
        target.FillRect(0, 0, target.Width(), target.Height());
        if (!bfr) return;
        const int top = BandTop(target.Height());
        target.DrawPicture(*bfr, 0, 0, target.Width(), target.Height(), 0, top, target.Width(),
                           target.Height());
    }

    // The first hot spot that holds the viewer point strictly inside its edges, or 0.
    qint64 HotspotAt(int x, int y) const;

    // Scrolls to the first anchor named name (ignoring case) and clears the pending anchor; false,
    // with nothing changed, when the page has none.
    bool MoveToAnchor(QByteArrayView name);

    const Picture* PagePicture() const { return bfr.get(); }

    // Where a test or a very wide viewer needs a page picture of another kind.
    PictureAllocator allocatePicture = newPageLayoutPictures;

    QByteArray HTMLstring;
    qint64 ytext = 0;  // after a layout: the baseline of the last line, the page's height
    Color normalcolor = 0;
    Color linkcolor = 0;
    Table<qint64, maxHotspots> Hotspotx1{"Hotspotx1"};
    Table<qint64, maxHotspots> Hotspoty1{"Hotspoty1"};
    Table<qint64, maxHotspots> Hotspotx2{"Hotspotx2"};
    Table<qint64, maxHotspots> Hotspoty2{"Hotspoty2"};
    Table<QByteArray, maxHotspots> Linkaction{"Linkaction"};
    qint64 Nlinks = 0;
    qint64 ybase = 0;  // the page-picture row shown at the top of the viewer
    qint64 Nanchors = 0;
    Table<qint64, maxAnchors> AnchorY{"AnchorY"};
    Table<QByteArray, maxAnchors> AnchorName{"AnchorName"};
    QByteArray golinkanchor;     // pending anchor: the next layout that finds it scrolls to it
    QByteArray oldfile;          // page name of the last page loaded by its address
    qint64 fontsize = 0;         // base text size of the page, in points
    qint64 unshownPictures = 0;  // after a layout: the pictures missing, too short or undecodable

    // A line of the base text, in page rows: what a scroll bar's arrow moves the page by.
    int LineStep() const { return int(qBound(qint64(1), fontsize * 6 / 5, qint64(pageRows))); }

private:
    int BandTop(int height) const;
    void ProcessTag(QByteArray tag);
    void DisplayText(QByteArrayView run);
    void ProcessAttributeTag(const QByteArray& tag);
    void BeginHotspot(qint64 x, qint64 top);
    void EndHotspot();
    void AddAnchor(qint64 y, QByteArray name);
    void ChangeTextSize(qint64 delta);
    void DrawPagePicture(const Picture& picture);
    double TH() const;
    double TA() const;
    double Width(const QByteArray& text) const;

    // A word's width under the text settings it was measured with.
    struct MeasuredWord {
        QByteArray text;
        double size;
        bool bold, italic, underline;
        bool operator==(const MeasuredWord&) const = default;
        friend size_t qHash(const MeasuredWord& w, size_t seed) {
            return qHashMulti(seed, w.text, w.size, w.bold, w.italic, w.underline);
        }
    };

    std::unique_ptr<Picture> bfr;
    // The widths measured during one layout pass: a page repeats its words, and shaping one
    // costs more than the rest of the layout. Emptied after each pass.
    mutable QHash<MeasuredWord, double> widths;
    qint64 xtext = 0;
    qint64 rightmargin = 0;
    qint64 leftmargin = 0;
    bool openlink = false;
    bool spotOpen = false;  // the open link's line has a hot spot, Nlinks, still to be closed
    qint64 textSize = 0;    // may go below 1 through "small" or "sup"; drawing never does
    Color textColor = 0;
};
