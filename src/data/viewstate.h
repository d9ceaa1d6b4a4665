#pragma once

#include <QtGlobal>

// The date and the view: what the map shows and where.
struct ViewState {
    double curDate = 0.0;  // the date shown, in years, kept to tenths
    double altDate = 0.0;  // the date that the swap control exchanges with curDate
    double targetDate = 0.0;
    double minDate = 0.0;
    double maxDate = 0.0;
    bool stepForward = false;  // direction of the last tenth step

    // A map point (x, y) lies at pixel ((x - viewMapX) * scale + viewScreenX, ...).
    double viewMapX = 0.0;
    double viewMapY = 0.0;
    double viewScreenX = 0.0;
    double viewScreenY = 0.0;
    double scale = 0.0;       // pixels per map unit
    qint64 zoomIndex = 0;     // the selected zoomTable entry, restored from the settings
    qint64 zoomIndexMin = 0;  // the most and the least detailed entry the zoom steps select
    qint64 zoomIndexMax = 0;
    double rotationCos = 1.0;
    double rotationSin = 0.0;
};

extern ViewState view;

void ResetViewState();
