/*
 * Wraps a QPainter for a control's paint event. Each call sets the pen, brush or font from the
 * current foreground colour and text style just before drawing, so settings carry from call to
 * call. Text metrics use the same font as DrawText, resolved at the painter's device resolution.
 */
#include "platform/graphics.h"

#include "platform/picture.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

Graphics::Graphics(QPainter& p, int w, int h) : painter(p), width(w), height(h) {}

QFont Graphics::Font() const {
    const QPaintDevice* device = painter.device();
    // When the painter has no device, 72 is used as the resolution.
    return textStyle.Font(device ? device->logicalDpiY() : 72.0);
}

void Graphics::FillRect(int x, int y, int w, int h) {
    if (w <= 0 || h <= 0) return;
    painter.fillRect(QRect(x, y, w, h), QColor::fromRgb(foreColor));
}

void Graphics::DrawRect(int x, int y, int w, int h) {
    if (w <= 0 || h <= 0) return;
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QColor::fromRgb(foreColor));
    painter.setBrush(Qt::NoBrush);
    // Qt's one-pixel outline covers one pixel more than the rectangle's size, so w - 1 by h - 1
    // paints exactly w by h.
    painter.drawRect(x, y, w - 1, h - 1);
}

void Graphics::DrawLine(int x1, int y1, int x2, int y2) {
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QColor::fromRgb(foreColor));
    painter.drawLine(x1, y1, x2, y2);
}

void Graphics::DrawPicture(const Picture& source, int x, int y) {
    painter.drawImage(x, y, source.Image());
}

void Graphics::DrawPicture(const Picture& source, int dx, int dy, int dw, int dh, int sx, int sy,
                           int sw, int sh) {
    // The source rectangle is scaled to fill the destination rectangle.
    painter.drawImage(QRect(dx, dy, dw, dh), source.Image(), QRect(sx, sy, sw, sh));
}

void Graphics::DrawText(const QString& text, double x, double baselineY) {
    painter.setFont(Font());
    painter.setPen(QColor::fromRgb(foreColor));
    painter.drawText(QPointF(x, baselineY), text);
}

double Graphics::TextWidth(const QString& text) const {
    return QFontMetricsF(Font(), painter.device()).horizontalAdvance(text);
}

double Graphics::TextHeight() const {
    return QFontMetricsF(Font(), painter.device()).height();
}

double Graphics::TextAscent() const {
    return QFontMetricsF(Font(), painter.device()).ascent();
}
