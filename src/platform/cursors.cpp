/*
 * Maps each MouseCursor shape to a Qt cursor. Most shapes map to Qt's built-in shapes; the two
 * magnifiers are pixmaps drawn on first use and kept in function statics.
 */
#include "platform/cursors.h"

#include <QCursor>
#include <QPainter>
#include <QPixmap>

namespace {

constexpr int magnifierSize = 32;
constexpr int lensCentre = 12;
constexpr int lensRadius = 9;

// A lens with a handle to the lower right and a plus or a minus in it; the hot spot is the lens
// centre.
QCursor Magnifier(bool larger) {
    QPixmap pixmap(magnifierSize, magnifierSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(lensCentre, lensCentre);
    // Each stroke is drawn twice, a wide white pass under a narrow black one, so the outline shows
    // on both light and dark backgrounds.
    for (const auto& [colour, width] : {std::pair{Qt::white, 5}, std::pair{Qt::black, 2}}) {
        painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(centre, lensRadius, lensRadius);
        painter.drawLine(QPointF(19, 19), QPointF(28, 28));
        // The horizontal bar alone is the minus; the larger magnifier adds the vertical bar to
        // make a plus.
        painter.drawLine(QPointF(8, 12), QPointF(16, 12));
        if (larger) painter.drawLine(QPointF(12, 8), QPointF(12, 16));
    }
    // The hot spot at (12, 12) puts the click point at the lens centre.
    return QCursor(pixmap, lensCentre, lensCentre);
}

}  // namespace

QCursor CursorFor(MouseCursor shape) {
    switch (shape) {
        case MouseCursor::Arrow:
            return Qt::ArrowCursor;
        case MouseCursor::Finger:
            return Qt::PointingHandCursor;
        case MouseCursor::IBeam:
            return Qt::IBeamCursor;
        case MouseCursor::OpenHand:
            return Qt::OpenHandCursor;
        case MouseCursor::ClosedHand:
            return Qt::ClosedHandCursor;
        case MouseCursor::MagnifyLarger: {
            static const QCursor cursor = Magnifier(true);
            return cursor;
        }
        case MouseCursor::MagnifySmaller: {
            static const QCursor cursor = Magnifier(false);
            return cursor;
        }
        case MouseCursor::ArrowNorthSouth:
            return Qt::SizeVerCursor;
        case MouseCursor::ArrowEastWest:
            return Qt::SizeHorCursor;
        case MouseCursor::Wait:
            return Qt::WaitCursor;
    }
    // Reached only for a value outside the enumerators, since every named shape returns above.
    return Qt::ArrowCursor;
}
