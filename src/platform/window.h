#pragma once

#include "platform/color.h"
#include "platform/cursors.h"

#include <QEventLoop>
#include <QMargins>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class Graphics;
class Picture;
class QMenuBar;

// Which window edges a control keeps its distance to when the window changes size.
struct Locks {
    bool left = false;
    bool top = false;
    bool right = false;
    bool bottom = false;
};

// The design properties of a window, applied at once when it is made.
struct WindowDesign {
    int width = 1000;
    int height = 600;
    int minWidth = 0;
    int minHeight = 0;
    int maxWidth = 10000;
    int maxHeight = 6000;
    QString title;
    Color background = 0xFFFFFF;
    bool resizable = true;
    bool plainBox = false;  // no frame or title bar
};

// The control rectangle that follows a change of the window by dw x dh: a side locked on both
// ends grows, one locked only at the far end moves.
QRect FollowLocks(QRect control, Locks locks, int dw, int dh);

// A top-level window. Its controls are children of its content, in creation order, so that their
// positions are content coordinates and a later control lies above an earlier one. A menu bar,
// when the window shows one, lies above the content and never covers or moves it. When the
// content size changes, each control follows its locks from its current rectangle, at once when
// the code sets the size, and Event_Resized runs once for each real change.
class Window : public QWidget {
public:
    Window();

    void ApplyDesign(const WindowDesign& design);
    // Makes control a child of the content at rect (window coordinates), above those before.
    void PlaceControl(QWidget* control, QRect rect, Locks locks);

    // Shows the window (unless hidden is asked for) and runs its open event.
    void Open(bool visible = true);

    int Left() const { return geometry().x(); }
    int Top() const { return geometry().y(); }
    int Width() const { return laidOut.width(); }
    int Height() const { return laidOut.height(); }
    void SetLeft(int left);
    void SetTop(int top);
    void SetWidth(int width);
    void SetHeight(int height);

    bool FullScreen() const { return windowState().testFlag(Qt::WindowFullScreen); }
    void SetFullScreen(bool on);
    bool MenuBarVisible() const { return menuBarVisible; }
    // Shows or hides the menu bar; the content takes over or gives back its rows, since the
    // window's size is the platform's in full screen and restored by it on leaving.
    void SetMenuBarVisible(bool visible);
    // Shows bar above the content, which keeps its size: the window grows by the bar's height.
    void ShowMenuBar(QMenuBar* bar);
    QMenuBar* ShownMenuBar() const;

    void Show() {
        show();
        raise();
    }
    void Hide() { hide(); }
    // Shows the window and paints it before returning: a new window is painted only once the
    // window system exposes it, so events are processed until it has, for at most milliseconds.
    void ShowPainted(int milliseconds);
    // Processes events other than the user's until the window system shows the window, for at
    // most milliseconds; a window manager has framed it by then.
    void WaitUntilShown(int milliseconds);
    // What a window manager draws round the window: known once it has framed the window, and
    // none without one.
    QMargins FrameMargins() const;

    // The picture the window shows under what it paints itself; nullptr shows none.
    void SetBackdrop(std::shared_ptr<Picture> picture);
    const std::shared_ptr<Picture>& Backdrop() const { return backdrop; }

    void SetMouseCursor(MouseCursor shape);
    void Invalidate() { update(); }
    void Refresh() { repaint(); }
    // Brings the window to the front with the keyboard focus.
    void SetFocus();
    // Places the window in the middle of the screen it is on.
    void CentreOnScreen();

protected:
    virtual void Event_Open() {}
    virtual void Event_Close() {}
    virtual void Event_Resized() {}
    // The key as its one-character code; true when it was handled.
    virtual bool Event_KeyDown(const QString& key) {
        (void)key;
        return false;
    }
    virtual void Event_Paint(Graphics& g) { (void)g; }
    // True takes the press, so that its release reaches Event_MouseUp.
    virtual bool Event_MouseDown(int x, int y) {
        (void)x;
        (void)y;
        return false;
    }
    virtual void Event_MouseUp(int x, int y) {
        (void)x;
        (void)y;
    }

    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Processes events until the window system exposes the window, for at most milliseconds;
    // false when the window went away meanwhile.
    bool WaitForExposure(int milliseconds, QEventLoop::ProcessEventsFlags events);
    // Follows a new content size; the menu bar and the content are placed anew in any case.
    void FollowSize(QSize size);
    int MenuBarHeight() const;
    void ApplySizeLimits();

    struct PlacedControl {
        QPointer<QWidget> control;
        Locks locks;
    };
    std::vector<PlacedControl> placed;
    QSize laidOut{1000, 600};
    QSize minimum{0, 0};
    QSize maximum{10000, 6000};
    bool resizable = true;
    QWidget* content;
    QPointer<QMenuBar> menuBar;
    bool menuBarVisible = true;
    std::shared_ptr<Picture> backdrop;
    bool mouseTaken = false;
};

// The one instance of a window class: made and opened at the first call, again after the user
// closed it. A call made while the window's open step runs yields the window being opened.
template <class W>
W* WindowInstance(QPointer<W>& slot, bool visible = true) {
    if (!slot) {
        slot = new W();
        slot->setAttribute(Qt::WA_DeleteOnClose);
        slot->Open(visible);
    }
    return slot.data();
}
