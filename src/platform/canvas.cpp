/*
 * Makes a Qt widget into a drawing surface driven by callbacks. A paint draws the backdrop and
 * then calls onPaint. Mouse, wheel, key and focus events go to the matching on-handlers, and the
 * modifier keys of the latest event are kept in eventKeys. A drag reaches onMouseDrag, and the
 * release reaches onMouseUp, only after onMouseDown accepted the press.
 */
#include "platform/canvas.h"

#include "platform/graphics.h"
#include "platform/keycodes.h"
#include "platform/picture.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace {

constexpr int wheelStep = 120;  // eighths of a degree in one notch

}  // namespace

Canvas::Canvas(QWidget* parent) : QWidget(parent) {
    // Tracking lets onMouseMove hear moves made with no button held.
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    setCursor(CursorFor(cursorShape));
}

void Canvas::SetBackdrop(std::shared_ptr<Picture> picture) {
    backdrop = std::move(picture);
    update();
}

void Canvas::SetMouseCursor(MouseCursor shape) {
    cursorShape = shape;
    setCursor(CursorFor(shape));
}

void Canvas::SetTakesFocus(bool takes) {
    setFocusPolicy(takes ? Qt::StrongFocus : Qt::NoFocus);
}

void Canvas::SetTransparent(bool transparent) {
    setAutoFillBackground(!transparent);
}

void Canvas::SetPaintsWhole(bool whole) {
    setAttribute(Qt::WA_OpaquePaintEvent, whole);
}

void Canvas::Invalidate(bool eraseBackground) {
    (void)eraseBackground;  // Qt erases only opaque controls, and always does
    update();
}

void Canvas::Refresh() {
    // Paints at once, where Invalidate's update only queues a paint.
    repaint();
}

void Canvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    Graphics g(painter, width(), height());
    // The backdrop is drawn at its own size from the corner, under whatever onPaint draws.
    if (backdrop) g.DrawPicture(*backdrop, 0, 0);
    if (onPaint) onPaint(g);
}

void Canvas::Press(QMouseEvent* event) {
    eventKeys = KeyState::FromQt(event->modifiers());
    // Always taken in Qt, so that a refused press does not reach the control beneath.
    event->accept();
    const QPoint at = event->position().toPoint();
    // A press with no onMouseDown, or one that it refuses, leaves the drags and the release that
    // follow unreported.
    pressTaken = onMouseDown && onMouseDown(at.x(), at.y());
}

void Canvas::mousePressEvent(QMouseEvent* event) {
    Press(event);
}

void Canvas::mouseDoubleClickEvent(QMouseEvent* event) {
    Press(event);  // Qt sends this in place of the second press
    const QPoint at = event->position().toPoint();
    if (onDoubleClick) onDoubleClick(at.x(), at.y());
}

void Canvas::mouseMoveEvent(QMouseEvent* event) {
    eventKeys = KeyState::FromQt(event->modifiers());
    const QPoint at = event->position().toPoint();
    // A move with any button held is a drag.
    if (event->buttons() == Qt::NoButton) {
        if (onMouseMove) onMouseMove(at.x(), at.y());
    } else if (pressTaken && onMouseDrag) {
        onMouseDrag(at.x(), at.y());
    }
}

void Canvas::mouseReleaseEvent(QMouseEvent* event) {
    eventKeys = KeyState::FromQt(event->modifiers());
    if (!pressTaken) return;
    pressTaken = false;
    const QPoint at = event->position().toPoint();
    if (onMouseUp) onMouseUp(at.x(), at.y());
}

void Canvas::enterEvent(QEnterEvent*) {
    if (onMouseEnter) onMouseEnter();
}

void Canvas::leaveEvent(QEvent*) {
    if (onMouseExit) onMouseExit();
}

void Canvas::wheelEvent(QWheelEvent* event) {
    eventKeys = KeyState::FromQt(event->modifiers());
    // Fine-grained wheels report parts of a notch: steps are counted once a notch is full.
    wheelRemainder += event->angleDelta();
    const int dx = -wheelRemainder.x() / wheelStep;
    const int dy = -wheelRemainder.y() / wheelStep;
    wheelRemainder += QPoint(dx, dy) * wheelStep;
    const QPoint at = event->position().toPoint();
    // A turn that is refused, or that is only part of a notch, is ignored so that Qt passes it on
    // to the parent.
    if ((dx || dy) && onMouseWheel && onMouseWheel(at.x(), at.y(), dx, dy))
        event->accept();
    else
        event->ignore();
}

void Canvas::keyPressEvent(QKeyEvent* event) {
    const QString key =
        KeyCode(event->key(), event->text(), event->modifiers() & Qt::KeypadModifier);
    // Keys that KeyCode gives no name for, or that onKeyDown refuses, go on to the parent.
    if (!key.isEmpty() && onKeyDown && onKeyDown(key))
        event->accept();
    else
        event->ignore();
}

void Canvas::focusInEvent(QFocusEvent*) {
    if (onGotFocus) onGotFocus();
}

void Canvas::focusOutEvent(QFocusEvent*) {
    if (onLostFocus) onLostFocus();
}
