#pragma once

class QCursor;

// The pointer shapes that windows and controls show.
enum class MouseCursor {
    Arrow,
    Finger,
    IBeam,
    OpenHand,
    ClosedHand,
    MagnifyLarger,
    MagnifySmaller,
    ArrowNorthSouth,
    ArrowEastWest,
    Wait,
};

// Qt's cursor for a shape; the two magnifiers are drawn, as Qt has none.
QCursor CursorFor(MouseCursor shape);
