/*
 * Holds the one shared MainWindowValues and fills two atlas tables from fixed data: the zoom
 * scales and a grey ramp for the banner.
 */
#include "mainwindow/mainwindowvalues.h"

#include "data/atlastables.h"
#include "platform/picture.h"

#include <QByteArrayList>

#include <cmath>

MainWindowValues mainValues;

void ResetMainWindowValues() {
    // Every field goes back to its in-class default, and both shared pictures are released.
    mainValues = MainWindowValues();
}

void BuildZoomTable() {
    const QByteArrayList fields =
        QByteArray("1,0.8,0.64,0.5,0.4,0.33,0.26,0.21,0.17,0.13").split(',');
    // n is 9 for the ten fields, so field 0.5 at i = 3 fills entry 4, entry 14 with 0.05 and entry
    // 24 with 0.005.
    const qint64 n = fields.size() - 1;
    for (qint64 i = 0; i <= n; ++i) {
        const double entry = fields[i].toDouble();
        atlas.zoomTable[i + 1] = entry;
        atlas.zoomTable[n + 2 + i] = entry / 10;
        atlas.zoomTable[2 * n + 3 + i] = entry / 100;
    }
}

void BuildBannerFade(Color from, Color to) {
    const qint64 r0 = (from >> 16) & 0xFF;
    const qint64 r1 = (to >> 16) & 0xFF;
    // Only the red channel of each colour is used; each entry repeats g in all three channels.
    for (qint64 i = 1; i <= atlas.bannerFade.upperBound; ++i) {
        // Halves round away from zero, as everywhere: entry 5 is 143.
        const qint64 g = std::llround((double(i) / 10.0) * double(r1 - r0)) + r0;
        atlas.bannerFade[i] = Color(g << 16 | g << 8 | g);
    }
}
