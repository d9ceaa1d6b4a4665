#pragma once

#include "platform/color.h"
#include "platform/textstyle.h"

#include <QFont>
#include <QString>

class Picture;
class QPainter;
class QPaintDevice;

// The drawing surface of a control's paint event, with a foreground colour and a text font that
// hold from one operation to the next. Text sizes are in pixels, as on a Picture.
class Graphics {
public:
    Graphics(QPainter& painter, int width, int height);

    int Width() const { return width; }
    int Height() const { return height; }

    void SetForeColor(Color c) { foreColor = c & colorMask; }
    void SetTextFont(const QString& family) { textStyle.family = family; }
    void SetTextSize(double pixels) { textStyle.size = pixels; }
    void SetBold(bool on) { textStyle.bold = on; }
    void SetItalic(bool on) { textStyle.italic = on; }
    void SetUnderline(bool on) { textStyle.underline = on; }

    void FillRect(int x, int y, int w, int h);
    void DrawRect(int x, int y, int w, int h);  // an outline exactly w by h pixels
    void DrawLine(int x1, int y1, int x2, int y2);
    void DrawPicture(const Picture& source, int x, int y);
    void DrawPicture(const Picture& source, int dx, int dy, int dw, int dh, int sx, int sy, int sw,
                     int sh);
    void DrawText(const QString& text, double x, double baselineY);
    double TextWidth(const QString& text) const;
    double TextHeight() const;  // line height
    double TextAscent() const;

private:
    QFont Font() const;

    QPainter& painter;
    int width;
    int height;
    Color foreColor = 0;
    TextStyle textStyle;
};
