#pragma once

#include "pages/narrativescrollbar.h"
#include "pages/narrativeview.h"
#include "platform/window.h"

#include <QByteArray>

#include <memory>

class HTMLvu;
class ScrollBar;
class TextLabel;

// The narrative window beside the main window: it shows one page at a time, the page of the year
// on the map while it follows the date, or the help page, in a page viewer with a scroll bar.
class NarrWin final : public Window {
public:
    NarrWin();

    // Shows a page address (a page name of the current language's folder, optionally "#" and an
    // anchor) and brings the scroll bar up to date.
    void Update(const QByteArray& address);

    // Sets the scroll bar back to the top; the page follows it.
    void ResetScroll();

    // The page name shown and the anchor of the last address asked for.
    const QByteArray& PageName() const;
    const QByteArray& Anchor() const { return anchor; }

    HTMLvu* NarrHTML = nullptr;
    ScrollBar* NarrScroll = nullptr;
    TextLabel* LinkText = nullptr;  // receives the hover text; no room of its own

protected:
    void Event_Open() override;
    void Event_Close() override;
    void Event_Resized() override;

private:
    // The narrative's view of NarrScroll.
    class Bar final : public NarrativeScrollBar {
    public:
        explicit Bar(NarrWin& w) : w(w) {}
        int Value() const override;
        void SetValue(int value) override;
        void SetMaximum(int maximum) override;
        void SetPageStep(int step) override;
        void SetLineStep(int step) override;

    private:
        NarrWin& w;
    };

    void NarrHTML_MouseMove(int x, int y);
    void NarrHTML_MouseUp();
    void NarrScroll_ValueChanged();
    NarrativeView& View();

    Bar bar{*this};
    std::unique_ptr<NarrativeView> view;
    QByteArray anchor;
};

// The one narrative window, made (and so shown) when there is none, also after the user closed
// it.
NarrWin* NarrWinInstance();

// The narrative window if it exists, without making it.
NarrWin* ExistingNarrWin();
