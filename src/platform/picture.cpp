#include "platform/picture.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

#include <cstdlib>
#include <vector>

namespace {

constexpr int dotsPerMeterAt72Dpi = 2835;

void SetResolution(QImage& image) {
    image.setDotsPerMeterX(dotsPerMeterAt72Dpi);
    image.setDotsPerMeterY(dotsPerMeterAt72Dpi);
}

}  // namespace

Picture::Picture(int width, int height, Color fill)
    : image(qMax(width, 0), qMax(height, 0), QImage::Format_RGB32) {
    image.fill(0xFF000000u | (fill & colorMask));  // Qt leaves a new image uninitialised
    SetResolution(image);
}

Picture::Picture(QImage decoded) : image(std::move(decoded)) {
    SetResolution(image);
}

std::shared_ptr<Picture> Picture::FromPng(const QByteArray& bytes) {
    QImage decoded;
    if (!decoded.loadFromData(bytes, "PNG")) return nullptr;
    return std::shared_ptr<Picture>(new Picture(decoded.convertToFormat(QImage::Format_RGB32)));
}

std::shared_ptr<Picture> Picture::FromBytes(const QByteArray& bytes) {
    QImage decoded;
    if (!decoded.loadFromData(bytes)) return nullptr;
    return std::shared_ptr<Picture>(new Picture(decoded.convertToFormat(QImage::Format_RGB32)));
}

std::unique_ptr<Picture> Picture::Scratch(int width, int height) {
    return std::unique_ptr<Picture>(
        new Picture(QImage(qMax(width, 0), qMax(height, 0), QImage::Format_RGB32)));
}

void Picture::FillRect(int x, int y, int w, int h) {
    if (w <= 0 || h <= 0) return;
    QPainter painter(&image);
    painter.fillRect(QRect(x, y, w, h), QColor::fromRgb(foreColor));
}

void Picture::DrawRect(int x, int y, int w, int h) {
    if (w <= 0 || h <= 0) return;
    QPainter painter(&image);
    const QColor c = QColor::fromRgb(foreColor);
    painter.fillRect(QRect(x, y, w, 1), c);
    painter.fillRect(QRect(x, y + h - 1, w, 1), c);
    painter.fillRect(QRect(x, y, 1, h), c);
    painter.fillRect(QRect(x + w - 1, y, 1, h), c);
}

void Picture::DrawLine(int x1, int y1, int x2, int y2) {
    // Bresenham, so that both end points and every step are exact.
    const int dx = std::abs(x2 - x1);
    const int dy = -std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1;
    const int sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    while (true) {
        SetPixel(x1, y1, foreColor);
        if (x1 == x2 && y1 == y2) return;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x1 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y1 += sy;
        }
    }
}

void Picture::DrawPicture(const Picture& source, int x, int y) {
    QPainter painter(&image);
    painter.drawImage(QPoint(x, y), source.image);
}

void Picture::DrawPicture(const Picture& source, int dx, int dy, int dw, int dh, int sx, int sy,
                          int sw, int sh) {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QRect(dx, dy, dw, dh), source.image, QRect(sx, sy, sw, sh));
}

void Picture::DrawText(const QString& text, double x, double baselineY) {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing, textStyle.antialias);
    painter.setFont(textStyle.Font());
    painter.setPen(QColor::fromRgb(foreColor));
    painter.drawText(QPointF(x, baselineY), text);
}

double Picture::TextWidth(const QString& text) const {
    return QFontMetricsF(textStyle.Font(), &image).horizontalAdvance(text);
}

double Picture::TextHeight() const {
    return QFontMetricsF(textStyle.Font(), &image).height();
}

double Picture::TextAscent() const {
    return QFontMetricsF(textStyle.Font(), &image).ascent();
}

void Picture::FloodFill(int x, int y, Color c) {
    const Color target = GetPixel(x, y);
    c &= colorMask;
    if (!Inside(x, y) || target == c) return;

    const int w = image.width();
    const int h = image.height();
    QRgb* bits = reinterpret_cast<QRgb*>(image.bits());
    const qsizetype stride = image.bytesPerLine() / qsizetype(sizeof(QRgb));
    const QRgb fill = 0xFF000000u | c;
    auto matches = [&](int px, int py) { return (bits[py * stride + px] & colorMask) == target; };

    // Non-recursive scanline fill: one region may cover the whole picture.
    std::vector<QPoint> seeds{QPoint(x, y)};
    while (!seeds.empty()) {
        const QPoint p = seeds.back();
        seeds.pop_back();
        if (!matches(p.x(), p.y())) continue;
        int left = p.x();
        int right = p.x();
        while (left > 0 && matches(left - 1, p.y()))
            --left;
        while (right < w - 1 && matches(right + 1, p.y()))
            ++right;
        QRgb* row = bits + p.y() * stride;
        for (int i = left; i <= right; ++i)
            row[i] = fill;
        for (int ny : {p.y() - 1, p.y() + 1}) {
            if (ny < 0 || ny >= h) continue;
            bool inRun = false;
            for (int i = left; i <= right; ++i) {
                const bool m = matches(i, ny);
                if (m && !inRun) seeds.emplace_back(i, ny);
                inRun = m;
            }
        }
    }
}
