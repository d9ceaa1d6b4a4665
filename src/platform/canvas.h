#pragma once

#include "platform/cursors.h"
#include "platform/keyboardstate.h"

#include <QWidget>

#include <functional>
#include <memory>

class Graphics;
class Picture;

// An owner-drawn control: it paints itself through onPaint and hears the mouse, the wheel, the
// keys and the focus through its handlers, in its own pixels. A press reaches onMouseDown; only
// when that returns true do the drag and the release of that press follow (the release even
// outside the control). A double click arrives as a press and then onDoubleClick. A key that
// onKeyDown refuses goes on to the window.
class Canvas : public QWidget {
public:
    explicit Canvas(QWidget* parent = nullptr);

    std::function<void(Graphics&)> onPaint;
    std::function<bool(int x, int y)> onMouseDown;
    std::function<void(int x, int y)> onMouseUp;
    std::function<void(int x, int y)> onMouseDrag;
    std::function<void(int x, int y)> onMouseMove;
    std::function<void(int x, int y)> onDoubleClick;
    std::function<void()> onMouseEnter;
    std::function<void()> onMouseExit;
    // Wheel steps: x to the right, y toward the user; true when the wheel was used.
    std::function<bool(int x, int y, int deltaX, int deltaY)> onMouseWheel;
    std::function<bool(const QString& key)> onKeyDown;
    std::function<void()> onGotFocus;
    std::function<void()> onLostFocus;

    // Drawn before onPaint; nullptr for none.
    void SetBackdrop(std::shared_ptr<Picture> picture);
    const std::shared_ptr<Picture>& Backdrop() const { return backdrop; }

    void SetMouseCursor(MouseCursor shape);
    MouseCursor MouseCursorShape() const { return cursorShape; }

    // Whether a press gives the control the keyboard focus, and Tab reaches it.
    void SetTakesFocus(bool takes);
    // An opaque control has its background erased before it paints; a transparent one shows
    // what lies beneath wherever it paints nothing.
    void SetTransparent(bool transparent);
    // A control that paints every one of its pixels itself: nothing beneath it is painted first.
    void SetPaintsWhole(bool whole);

    void Invalidate(bool eraseBackground = false);  // painted at the platform's next paint
    void Refresh();                                 // painted before this returns

    int Left() const { return x(); }
    int Top() const { return y(); }
    int Width() const { return width(); }
    int Height() const { return height(); }
    void SetLeft(int left) { move(left, y()); }
    void SetTop(int top) { move(x(), top); }
    void SetWidth(int w) { resize(qMax(w, 0), height()); }
    void SetHeight(int h) { resize(width(), qMax(h, 0)); }

    // The modifier keys held at the last mouse or wheel event.
    KeyState EventKeyState() const { return eventKeys; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void Press(QMouseEvent* event);

    std::shared_ptr<Picture> backdrop;
    MouseCursor cursorShape = MouseCursor::Arrow;
    KeyState eventKeys;
    bool pressTaken = false;
    QPoint wheelRemainder;
};
