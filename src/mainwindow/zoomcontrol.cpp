/*
 * Steps the shared view's zoom index within its bounds and draws the zoom control: a strip with a
 * minus at the left, a plus at the right and a two-pixel marker placed by the index.
 */
#include "mainwindow/zoomcontrol.h"

#include "data/atlastables.h"
#include "data/viewstate.h"
#include "mainwindow/mainwindowvalues.h"
#include "platform/picture.h"

void StepZoom(qint64 direction) {
    if (direction > 0) {
        view.zoomIndex += 1;
        if (view.zoomIndexMax < view.zoomIndex) view.zoomIndex = view.zoomIndexMax;
    } else {
        view.zoomIndex -= 1;
        if (view.zoomIndex < view.zoomIndexMin) view.zoomIndex = view.zoomIndexMin;
    }
    // scale is read from the table after every step, also when the index was held at a bound.
    view.scale = atlas.zoomTable[view.zoomIndex];
}

int ZoomMarkerX(int width, qint64 zoomIndex) {
    // A control 60 wide at index 5 puts the marker at 60 - 15 + 10 = 55.
    return int(width - 3 * zoomIndex + 10);
}

int PaintZoomControl(Picture& p, bool lit, qint64 zoomIndex) {
    const int w = p.Width();
    const int h = p.Height();
    p.SetForeColor(mainValues.stripBackColor);
    p.FillRect(0, 0, w, h);
    p.SetForeColor(lit ? 0xFFFFFF : mainValues.glyphColor);
    // Lit draws white and lengthens each arm of the signs from 2 pixels to 3.
    const int a = lit ? 3 : 2;
    p.DrawLine(0, 0, w - 1, 0);
    p.DrawLine(0, h - 1, w - 1, h - 1);
    const int m = h / 2 + 1;
    p.DrawLine(3 - a, m, 3 + a, m);
    p.DrawLine(w - 3 - a, m, w - 3 + a, m);
    p.DrawLine(w - 3, m - a, w - 3, m + a);
    const int zoomx = ZoomMarkerX(w, zoomIndex);
    // The marker is two columns wide and stops 4 pixels short of the top and 5 of the bottom.
    p.DrawLine(zoomx, 4, zoomx, h - 5);
    p.DrawLine(zoomx + 1, 4, zoomx + 1, h - 5);
    return zoomx;
}
