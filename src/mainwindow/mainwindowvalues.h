#pragma once

#include "platform/color.h"

#include <QtGlobal>

#include <memory>

class Picture;

// The main window's own values: interface colours, the animation and mouse state and the
// pictures only it draws. The date, view and zoom are in `view`, the switches in `display`, the
// shared map pictures in `engine`.
struct MainWindowValues {
    Color glyphColor = 0;         // glyphs and frames of the drawn buttons
    Color pressedColor = 0;       // label and date text; top of the banner's grey ramp
    Color speedTickOffColor = 0;  // unlit speed ticks; the date field with the focus
    Color stripBackColor = 0;     // the control strip, the buttons and the banner

    qint64 stepsPerTick = 0;  // tenths of a year per animation tick
    qint64 speedMarkerX = 0;
    double wheelZoomTime = 0.0;   // clock time of the last wheel step; 0: no render pending
    double resizeTime = 0.0;      // clock time of the last size step; 0: no render pending
    double wheelBaseScale = 0.0;  // the scale of the map the wheel preview is drawn from
    qint64 wheelPreviewKey = 0;   // mapPicture's content key after the last wheel preview
    qint64 mouseMode = 0;         // 0 normal, 1 hand pan
    bool hiddenCheckFlag = false;

    std::shared_ptr<Picture> scratchPicture;  // the copy the drag and wheel previews draw from
    std::shared_ptr<Picture> idLabelPicture;
};

extern MainWindowValues mainValues;

void ResetMainWindowValues();

// Entries 1 to 30 of zoomTable: ten scales, the same divided by 10 and divided by 100.
void BuildZoomTable();

// Entries 1 to 10 of bannerFade: a grey ramp from the red of `from` to the red of `to`.
void BuildBannerFade(Color from, Color to);
