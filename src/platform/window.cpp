/*
 * Lays out a top-level window as an optional menu bar over a content widget that holds every
 * placed control. laidOut is the content size; each size change, from code or from the window
 * system, goes through FollowSize, which places bar and content and shifts the controls by the
 * change according to their locks. Painting and mouse positions are moved down by the bar's height
 * so the Event_ hooks work in content coordinates, and size limits on the outer widget include the
 * bar.
 */
#include "platform/window.h"

#include "platform/graphics.h"
#include "platform/keycodes.h"
#include "platform/picture.h"
#include "platform/programend.h"
#include "platform/screen.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include <algorithm>

// Example: a control at x 10 with width 100, in a window growing by dw 50, gets width 150 when
// locked left and right, moves to x 60 when locked only right, and stays put when locked only left
// or not at all.
QRect FollowLocks(QRect r, Locks locks, int dw, int dh) {
    if (locks.left && locks.right)
        r.setWidth(r.width() + dw);
    else if (locks.right)
        r.moveLeft(r.left() + dw);
    if (locks.top && locks.bottom)
        r.setHeight(r.height() + dh);
    else if (locks.bottom)
        r.moveTop(r.top() + dh);
    return r;
}

Window::Window() : QWidget(nullptr), content(new QWidget(this)) {
    setAutoFillBackground(true);
    content->setGeometry(QRect(QPoint(0, 0), laidOut));
}

void Window::ApplyDesign(const WindowDesign& design) {
    minimum = QSize(design.minWidth, design.minHeight);
    maximum = QSize(design.maxWidth, design.maxHeight);
    resizable = design.resizable;
    setWindowTitle(design.title);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor::fromRgb(design.background));
    setPalette(p);
    // A plain box (the splash and About picture) stays above the windows that open after it, or the
    // main window would hide it while it waits for its click.
    setWindowFlags(design.plainBox ? Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                                   : Qt::Window);
    // Set before the resize so that FollowSize sees no change: the controls keep their design
    // rectangles and Event_Resized does not run.
    laidOut = QSize(design.width, design.height);
    ApplySizeLimits();
    resize(laidOut + QSize(0, MenuBarHeight()));
    FollowSize(laidOut);
}

void Window::PlaceControl(QWidget* control, QRect rect, Locks locks) {
    control->setParent(content);
    control->setGeometry(rect);
    control->raise();
    // A control deleted later reads as null through the QPointer and is skipped by FollowSize.
    placed.push_back({control, locks});
}

void Window::Open(bool visible) {
    if (visible) show();
    Event_Open();
}

void Window::ShowPainted(int milliseconds) {
    Show();
    // repaint paints at once; it is skipped when the window was deleted while waiting.
    if (WaitForExposure(milliseconds, QEventLoop::AllEvents)) Refresh();
}

void Window::WaitUntilShown(int milliseconds) {
    WaitForExposure(milliseconds, QEventLoop::ExcludeUserInputEvents);
}

bool Window::WaitForExposure(int milliseconds, QEventLoop::ProcessEventsFlags events) {
    const QPointer<Window> self(this);  // a key or click in the events may close it
    const QDeadlineTimer deadline(milliseconds);
    // Stops on exposure, on deletion, while there is no native window, or at the deadline,
    // processing events for at most 20 ms per pass; a timeout still returns true if the window
    // exists.
    while (self && windowHandle() && !windowHandle()->isExposed() && !deadline.hasExpired())
        QCoreApplication::processEvents(events, 20);
    return !self.isNull();
}

// Example: a frame from (90, 70) to (1110, 730) round a geometry from (100, 100) to (1100, 720)
// gives margins 10, 30, 10, 10.
QMargins Window::FrameMargins() const {
    const QRect frame = frameGeometry(), content = geometry();
    return {content.left() - frame.left(), content.top() - frame.top(),
            frame.right() - content.right(), frame.bottom() - content.bottom()};
}

void Window::SetLeft(int left) {
    QRect r = geometry();
    r.moveLeft(left);
    setGeometry(r);
}

void Window::SetTop(int top) {
    QRect r = geometry();
    r.moveTop(top);
    setGeometry(r);
}

void Window::SetWidth(int width) {
    // Clamped to the design limits: with a maximum of 1200, SetWidth(2000) gives 1200; the widget
    // is made taller than that by the menu bar.
    const QSize size(std::clamp(width, minimum.width(), maximum.width()), Height());
    resize(size + QSize(0, MenuBarHeight()));
    FollowSize(size);  // at once: the caller may read the controls' sizes next
}

void Window::SetHeight(int height) {
    const QSize size(Width(), std::clamp(height, minimum.height(), maximum.height()));
    resize(size + QSize(0, MenuBarHeight()));
    FollowSize(size);
}

void Window::SetMenuBarVisible(bool visible) {
    menuBarVisible = visible;
    // Without a bar only the flag is kept, and ShowMenuBar applies it.
    if (!menuBar) return;
    menuBar->setVisible(visible);
    ApplySizeLimits();
    // The outer size stays the same, so the content gains or loses the bar's height.
    FollowSize(size() - QSize(0, MenuBarHeight()));
}

void Window::ShowMenuBar(QMenuBar* bar) {
    menuBar = bar;
    bar->setParent(this);
    bar->setNativeMenuBar(false);  // drawn in the window on every desktop
    bar->setVisible(menuBarVisible);
    ApplySizeLimits();
    // Resized to laidOut plus the bar, so the content keeps its size.
    resize(laidOut + QSize(0, MenuBarHeight()));
    FollowSize(laidOut);
}

void Window::SetFullScreen(bool on) {
    // Only the full-screen bit changes; maximised or minimised bits are kept.
    setWindowState(on ? windowState() | Qt::WindowFullScreen
                      : windowState() & ~Qt::WindowFullScreen);
}

void Window::SetBackdrop(std::shared_ptr<Picture> picture) {
    backdrop = std::move(picture);
    update();
}

void Window::SetMouseCursor(MouseCursor shape) {
    setCursor(CursorFor(shape));
}

void Window::SetFocus() {
    raise();
    activateWindow();
    setFocus();
}

QMenuBar* Window::ShownMenuBar() const {
    return menuBar.data();
}

void Window::CentreOnScreen() {
    const QSize screen = ScreenSize();
    move((screen.width() - width()) / 2, (screen.height() - height()) / 2);
}

int Window::MenuBarHeight() const {
    return menuBar && menuBarVisible ? menuBar->sizeHint().height() : 0;
}

void Window::ApplySizeLimits() {
    const QSize bar(0, MenuBarHeight());
    // The limits sit on the outer widget, so the bar's height is added; a window that is not
    // resizable is pinned to its laid-out size.
    if (resizable) {
        setMinimumSize(minimum + bar);
        setMaximumSize(maximum + bar);
    } else {
        setFixedSize(laidOut + bar);
    }
}

void Window::FollowSize(QSize size) {
    const int bar = MenuBarHeight();
    if (menuBar) menuBar->setGeometry(0, 0, size.width(), bar);
    content->setGeometry(0, bar, size.width(), size.height());
    const int dw = size.width() - laidOut.width();
    const int dh = size.height() - laidOut.height();
    if (dw == 0 && dh == 0) return;
    // laidOut changes before the controls move, so Event_Resized sees the new size and a second
    // call with the same size moves nothing. Example: going from 1000 by 600 to 1100 by 650 shifts
    // the controls by dw 100 and dh 50.
    laidOut = size;
    for (const PlacedControl& p : placed)
        if (p.control) p.control->setGeometry(FollowLocks(p.control->geometry(), p.locks, dw, dh));
    Event_Resized();
}

void Window::resizeEvent(QResizeEvent* event) {
    // The event's size includes the menu bar.
    FollowSize(event->size() - QSize(0, MenuBarHeight()));
}

void Window::closeEvent(QCloseEvent* event) {
    event->accept();
    if (!ProgramEnding()) Event_Close();  // an ending program saves nothing more
}

void Window::keyPressEvent(QKeyEvent* event) {
    const QString key =
        KeyCode(event->key(), event->text(), event->modifiers() & Qt::KeypadModifier);
    if (!key.isEmpty() && Event_KeyDown(key))
        event->accept();
    else
        event->ignore();
}

void Window::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Shifted below the bar and sized to the content, so the backdrop at (0, 0) and Event_Paint,
    // drawn over it, use content coordinates.
    painter.translate(0, MenuBarHeight());
    Graphics g(painter, laidOut.width(), laidOut.height());
    if (backdrop) g.DrawPicture(*backdrop, 0, 0);
    Event_Paint(g);
}

void Window::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint() - QPoint(0, MenuBarHeight());
    // Remembered so that only the release of a taken press reaches Event_MouseUp.
    mouseTaken = Event_MouseDown(at.x(), at.y());
    event->setAccepted(mouseTaken);
}

void Window::mouseReleaseEvent(QMouseEvent* event) {
    if (!mouseTaken) return event->ignore();
    mouseTaken = false;
    const QPoint at = event->position().toPoint() - QPoint(0, MenuBarHeight());
    Event_MouseUp(at.x(), at.y());
}
