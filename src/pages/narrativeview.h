#pragma once

#include "pages/pagelayout.h"

#include <QByteArrayView>
#include <QString>

class NarrativeScrollBar;

// The rules of the narrative window apart from its widgets: the page its viewer shows, where the
// page stands, the range of its scroll bar and when the page is laid out again. The window keeps
// the viewer's size current and repaints the viewer after each call that moves or replaces the
// page.
class NarrativeView {
public:
    static constexpr qint64 textSize = 16;

    // page is the viewer's layout; both outlive the narrative.
    NarrativeView(PageLayout& page, NarrativeScrollBar& bar);

    void SetViewerSize(int width, int height);
    int ViewerWidth() const { return viewerWidth; }
    int ViewerHeight() const { return viewerHeight; }

    // Shows the page of an address (page name, optionally "#" and an anchor) at its anchor, held
    // to the end of the scroll range.
    void Update(QByteArrayView address);

    // The scroll bar moved: the page follows it.
    void ScrollValueChanged(int value);

    // After every click on the viewer, which may have moved the page or loaded another.
    void ViewerMouseUp();

    // The window opened or took a new size; a new width lays the page out again.
    void WindowOpened(int windowWidth);
    void WindowResized(int windowWidth);

    // The window's own scroll bar set back to the top (the help page asks for it).
    void ResetScroll();

    PageLayout& page;

private:
    void SetScrollRange();

    NarrativeScrollBar& bar;
    int viewerWidth = 0;
    int viewerHeight = 0;
    int oldwidth = 0;
};
