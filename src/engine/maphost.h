#pragma once

#include <QByteArray>
#include <QString>

// What the map engine asks of the windows. The main window implements it; tests install a
// recorder. Without one installed, every request does nothing and the canvas has no size.
class MapHost {
public:
    virtual ~MapHost() = default;

    // The map canvas: its size and its deferred and immediate repaints.
    virtual int CanvasWidth() { return 0; }
    virtual int CanvasHeight() { return 0; }
    virtual void InvalidateCanvas() {}
    virtual void RefreshCanvas() {}

    // Hides the identification label over the map at once.
    virtual void HideIdLabel() {}

    // The date field's text, followed by its deferred repaint.
    virtual void ShowDateText(const QString& text) { (void)text; }

    // The headline strip's deferred repaint.
    virtual void InvalidateHeadline() {}

    // The visible map rectangle for the options window, which repaints its overview. Creating that
    // window may render the map once more before this returns.
    virtual void PublishVisibleRect(qint64 vmx1, qint64 vmy1, qint64 vmx2, qint64 vmy2) {
        (void)vmx1, (void)vmy1, (void)vmx2, (void)vmy2;
    }

    // Moves the narrative window to a page address (page name, "#" and anchor).
    virtual void UpdateNarrativePage(const QByteArray& address) { (void)address; }
};

// Installs host (not owned); nullptr restores the host that does nothing.
void InstallMapHost(MapHost* host);

MapHost& Host();
