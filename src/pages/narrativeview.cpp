#include "pages/narrativeview.h"

#include "pages/narrativescrollbar.h"
#include "pages/pagelinks.h"

#include <QtGlobal>

#include <limits>

namespace {

// A page row as a scroll-bar value, which is never negative.
int ScrollValue(qint64 row) {
    return int(qBound(qint64(0), row, qint64(std::numeric_limits<int>::max())));
}

}  // namespace

NarrativeView::NarrativeView(PageLayout& page, NarrativeScrollBar& bar) : page(page), bar(bar) {
    page.fontsize = textSize;
}

void NarrativeView::SetViewerSize(int width, int height) {
    viewerWidth = width;
    viewerHeight = height;
}

void NarrativeView::SetScrollRange() {
    // The page scrolls until its last line stands in the middle of the viewer; a page shorter
    // than that does not scroll.
    const qint64 maximum = page.ytext - viewerHeight / 2;
    bar.SetMaximum(ScrollValue(maximum));
    bar.SetPageStep(viewerHeight);
}

void NarrativeView::Update(QByteArrayView address) {
    LoadFromFile(page, address, viewerWidth);
    // Taken before the new range can clamp the bar, whose change would move the page first.
    const qint64 anchorRow = page.ybase;
    bar.SetLineStep(page.LineStep());
    SetScrollRange();
    bar.SetValue(ScrollValue(anchorRow));
}

void NarrativeView::ScrollValueChanged(int value) {
    page.ybase = value;
}

void NarrativeView::ViewerMouseUp() {
    bar.SetValue(ScrollValue(page.ybase));
    SetScrollRange();
}

void NarrativeView::WindowOpened(int windowWidth) {
    oldwidth = windowWidth;
}

void NarrativeView::WindowResized(int windowWidth) {
    if (windowWidth != oldwidth) page.FillBfr(viewerWidth);
    oldwidth = windowWidth;
    SetScrollRange();
}

void NarrativeView::ResetScroll() {
    bar.SetValue(0);
}
