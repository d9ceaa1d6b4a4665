#include "dialog/mapexport.h"

#include "data/atlastables.h"
#include "data/viewstate.h"
#include "engine/maprenderer.h"
#include "platform/picture.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double exportScaleCap = 0.5;
constexpr int stripHeight = 13;  // per k, the caption strip's height in pixels
constexpr int captionSize = 8;   // per k, in points at 72 dots per inch
constexpr int captionInset = 4;  // per k, the baseline's distance from the left and bottom
constexpr int captionWord = 46;
const QString makerNotice = QStringLiteral("Saeculora");

// Zoom entry - steps, never below the table's first entry: a zoom index restored below the
// zoom steps' range would otherwise reach entry 0 or beyond.
double FinerEntry(qint64 zoomIndex, qint64 steps) {
    const qint64 last = atlas.zoomTable.size() - 1;
    return atlas.zoomTable[std::clamp<qint64>(zoomIndex - steps, 1, last)];
}

QString RoundedYear() {
    return QString::number(qint64(std::lround(view.curDate)));
}

}  // namespace

ExportPlan ExportPlanFor(qint64 resolution, qint64 zoomIndex, double scale) {
    ExportPlan plan{1, scale};
    if (resolution == 2) plan = {2, FinerEntry(zoomIndex, 3)};
    if (resolution == 3) plan = {4, FinerEntry(zoomIndex, 6)};
    if (plan.scale > exportScaleCap) plan.scale = exportScaleCap;
    return plan;
}

QString ExportCaption() {
    return QString::fromUtf8(atlas.uiText[captionWord]) + RoundedYear() + QStringLiteral(".   ") +
           makerNotice;
}

QString ExportFileName() {
    QString name =
        QString::fromUtf8(atlas.uiText[captionWord]) + RoundedYear() + QStringLiteral(".png");
    // The caption word comes from a data file: it names a file, never a folder.
    name.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
    return name;
}

std::shared_ptr<Picture> RenderExportPicture(const ExportPlan& plan, int width, int height) {
    const int k = plan.k;
    const int w = qMax(1, k * width);
    const int h = qMax(1, k * height);
    auto picture = std::make_shared<Picture>(w, h);
    view.scale = plan.scale;
    view.viewScreenX = w / 2.0;
    view.viewScreenY = h / 2.0;
    RenderMap(picture, false);

    Picture& p = *picture;
    p.SetForeColor(0x000000);
    p.DrawRect(0, 0, w, h - stripHeight * k);
    p.SetForeColor(0xFFFFFF);
    p.FillRect(0, h - stripHeight * k, w, stripHeight * k);
    p.SetForeColor(0x000000);
    p.SetTextSize(captionSize * k);
    p.DrawText(ExportCaption(), captionInset * k, h - captionInset * k);
    return picture;
}

double PrintFit(double wid, double ht, double pw, double ph) {
    if (wid <= 0 || ht <= 0) return 1.0;
    return wid / ht < pw / ph ? ph / ht : pw / wid;
}
