/*
 * Builds the narrative window, a page viewer, a scroll bar and a link-text label, and wires their
 * events to a NarrativeView that keeps the scroll and layout rules. The view reaches the scroll
 * bar only through the nested Bar, whose methods forward each call to NarrScroll unchanged. Every
 * call into the view goes through View(), which first copies the viewer's current size, so the
 * view does not work from an old size. The window is tracked by a QPointer, which becomes null
 * once that window is destroyed.
 */
#include "pages/narrwin.h"

#include "engine/enginestate.h"
#include "pages/htmlvu.h"
#include "platform/scrollbar.h"
#include "platform/textlabel.h"

#include <QPointer>

namespace {

QPointer<NarrWin> instance;

}  // namespace

NarrWin::NarrWin() {
    WindowDesign design;
    design.width = 471;
    design.height = 512;
    design.minWidth = 64;
    design.minHeight = 64;
    design.maxWidth = 32000;
    design.maxHeight = 32000;
    design.title = QStringLiteral("Saeculora");
    ApplyDesign(design);

    // Viewer and bar overlap by one column, as designed.
    NarrHTML = new HTMLvu;
    NarrHTML->SetTakesFocus(false);
    NarrHTML->SetTransparent(true);
    PlaceControl(NarrHTML, QRect(0, 1, 456, 508), Locks{true, true, true, true});
    NarrScroll = new ScrollBar;
    NarrScroll->setFocusPolicy(Qt::StrongFocus);
    NarrScroll->SetPageStep(20);
    PlaceControl(NarrScroll, QRect(455, 1, 16, 510), Locks{false, true, true, true});
    LinkText = new TextLabel;
    LinkText->setText(QStringLiteral("..."));
    LinkText->setFont(FontOf(QStringLiteral("Arial"), 12));
    LinkText->SetTextColor(0x000000);
    LinkText->setAutoFillBackground(true);
    PlaceControl(LinkText, QRect(2, 492, 0, 20), Locks{true, false, false, true});

    // Made after NarrHTML, because the view binds to the viewer's page by reference; bar is the
    // Bar adapter.
    view = std::make_unique<NarrativeView>(NarrHTML->page, bar);
    // Set from the layout before any page loads; each Update sets it again for its page.
    NarrScroll->SetLineStep(NarrHTML->page.LineStep());
    // A wheel turn over the viewer scrolls the bar instead, and the bar's result is the handler's.
    NarrHTML->onMouseWheel = [this](int, int, int, int down) {
        return NarrScroll->ScrollByWheel(down);
    };
    NarrHTML->onMouseMove = [this](int x, int y) { NarrHTML_MouseMove(x, y); };
    NarrHTML->onMouseUp = [this](int, int) { NarrHTML_MouseUp(); };
    NarrScroll->onValueChanged = [this] { NarrScroll_ValueChanged(); };
}

NarrativeView& NarrWin::View() {
    // The size is copied on every access, so a resize needs no separate call to reach the view.
    view->SetViewerSize(NarrHTML->Width(), NarrHTML->Height());
    return *view;
}

void NarrWin::Update(const QByteArray& address) {
    const qsizetype hash = address.indexOf('#');
    // Keeps the text after the first '#': "intro#a2" keeps "a2", and an address without '#' keeps
    // an empty anchor.
    anchor = hash < 0 ? QByteArray() : address.mid(hash + 1);
    View().Update(address);
    // The bar repaints the viewer only when its value changes, and two pages may open at the
    // same row: the new page would stay hidden behind the old one.
    NarrHTML->Invalidate();
}

const QByteArray& NarrWin::PageName() const {
    return NarrHTML->page.oldfile;
}

void NarrWin::ResetScroll() {
    View().ResetScroll();
}

void NarrWin::NarrHTML_MouseMove(int x, int y) {
    const QString text = NarrHTML->GetLinkText(x, y);
    LinkText->setText(text);
    // An empty link text means no link under the pointer, so the arrow shows; any link shows the
    // finger.
    NarrHTML->SetMouseCursor(text.isEmpty() ? MouseCursor::Arrow : MouseCursor::Finger);
}

void NarrWin::NarrHTML_MouseUp() {
    View().ViewerMouseUp();
}

void NarrWin::NarrScroll_ValueChanged() {
    View().ScrollValueChanged(NarrScroll->Value());
    // The page has followed the bar, so the viewer is repainted here.
    NarrHTML->Invalidate();
}

void NarrWin::Event_Open() {
    View().WindowOpened(Width());
}

void NarrWin::Event_Close() {
    display.narrWinOpen = false;  // no longer follows the date
}

void NarrWin::Event_Resized() {
    View().WindowResized(Width());
    // The new width or range may leave the bar's value unchanged, so the viewer is repainted
    // directly.
    NarrHTML->Invalidate();
}

int NarrWin::Bar::Value() const {
    return w.NarrScroll->Value();
}

void NarrWin::Bar::SetValue(int value) {
    w.NarrScroll->SetValue(value);
}

void NarrWin::Bar::SetMaximum(int maximum) {
    w.NarrScroll->SetMaximum(maximum);
}

void NarrWin::Bar::SetPageStep(int step) {
    w.NarrScroll->SetPageStep(step);
}

void NarrWin::Bar::SetLineStep(int step) {
    w.NarrScroll->SetLineStep(step);
}

NarrWin* NarrWinInstance() {
    return WindowInstance(instance);
}

NarrWin* ExistingNarrWin() {
    // Returns the tracked window without going through WindowInstance; null when none is tracked
    // or it has been destroyed.
    return instance.data();
}
