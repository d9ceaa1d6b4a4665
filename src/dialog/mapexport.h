#pragma once

#include <QString>

#include <memory>

class Picture;

// The size factor and the scale of an export at resolution (0 or 1 as displayed, 2 finer, 3
// finest), from the zoom entry and the scale shown; never above 0.5.
struct ExportPlan {
    int k = 1;
    double scale = 0.0;
};
ExportPlan ExportPlanFor(qint64 resolution, qint64 zoomIndex, double scale);

// The caption of an exported picture: the caption word, the rounded year and the maker's notice.
QString ExportCaption();
// The save dialog's default name: the caption word, the rounded year and ".png", with no path.
QString ExportFileName();

// The map at plan's scale about the view's centre, k times width by height, framed, with the
// caption strip. Renders through the engine with the export view, and leaves that view in place.
std::shared_ptr<Picture> RenderExportPicture(const ExportPlan& plan, int width, int height);

// The print scale of a wid by ht picture on a printable area pw by ph: to the printable height
// when the picture is narrower in proportion, else to its width.
double PrintFit(double wid, double ht, double pw, double ph);
