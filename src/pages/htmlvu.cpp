/*
 * A canvas that paints its PageLayout, follows a link on each press and passes loading and layout
 * calls on at the control's current width.
 */
#include "pages/htmlvu.h"

#include "pages/pagelinks.h"
#include "platform/graphics.h"

HTMLvu::HTMLvu(QWidget* parent) : Canvas(parent) {
    onPaint = [this](Graphics& g) { page.Paint(g); };
    onMouseDown = [this](int x, int y) { return Event_MouseDown(x, y); };
}

bool HTMLvu::Event_MouseDown(int x, int y) {
    // Every press repaints, whether or not it hit a link.
    FollowLink(page, x, y, Width());
    Invalidate();
    return true;
}

bool HTMLvu::LoadFromFile(QByteArrayView address) {
    const bool loaded = ::LoadFromFile(page, address, Width());
    // A failed load leaves the page as it was and asks for no repaint.
    if (loaded) Invalidate();
    return loaded;
}

void HTMLvu::LoadFromString(QByteArrayView source) {
    page.LoadFromString(source, Width());
}

void HTMLvu::FillBfr() {
    page.FillBfr(Width());
}

QString HTMLvu::GetLinkText(int x, int y) const {
    return ::GetLinkText(page, x, y);
}
