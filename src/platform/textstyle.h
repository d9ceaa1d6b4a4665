#pragma once

#include <QFont>
#include <QString>

// The text settings of a drawing surface. The size is in pixels of the surface.
struct TextStyle {
    QString family = QStringLiteral("Times");
    double size = 12.0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool antialias = true;

    // The font on a device of dotsPerInch, so that the size stays in its pixels.
    QFont Font(double dotsPerInch = 72.0) const {
        QFont font(family);
        font.setPointSizeF((size > 0 ? size : 12.0) * 72.0 /
                           (dotsPerInch > 0 ? dotsPerInch : 72.0));
        font.setBold(bold);
        font.setItalic(italic);
        font.setUnderline(underline);
        if (!antialias) font.setStyleStrategy(QFont::NoAntialias);
        return font;
    }
};
