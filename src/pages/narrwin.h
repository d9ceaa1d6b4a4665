#pragma once

#include "platform/window.h"

#include <QByteArray>

// The narrative window beside the main window: it shows one page at a time, the page of the year
// on the map while it follows the date, or the help page.
class NarrWin final : public Window {
public:
    NarrWin();

    // Moves the window to a page address: a page name of the current language's folder,
    // optionally "#" and an anchor.
    void Update(const QByteArray& address);

    const QByteArray& PageName() const { return pageName; }
    const QByteArray& Anchor() const { return anchor; }

    int oldwidth = 0;  // the width at the last open or resize: the page is laid out anew only
                       // when it differs

protected:
    void Event_Open() override;
    void Event_Close() override;

private:
    QByteArray pageName;
    QByteArray anchor;
};

// The one narrative window, made (and so shown) when there is none, also after the user closed
// it.
NarrWin* NarrWinInstance();

// The narrative window if it exists, without making it.
NarrWin* ExistingNarrWin();
