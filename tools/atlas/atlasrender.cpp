/*
 * Renders the atlas into an image with the program's own engine. RenderLoadedAtlas resets the
 * engine and parsed geometry, sets the date range, display switches, colour scheme and palette,
 * gives the engine three fresh pictures of the requested size, places the view from a
 * MapPlacement, then computes the map state and draws. RenderAtlas first loads the tables for a
 * language and, if that reports problems, returns an empty image with the problems in error;
 * FitBox gives it a placement that centres the box. All of this goes through the engine's shared
 * globals, so renders must run one after another.
 */
#include "atlasrender.h"

#include "atlasloadcheck.h"
#include "data/atlasvalues.h"
#include "data/colourloader.h"
#include "data/viewstate.h"
#include "engine/enginestate.h"
#include "engine/maprenderer.h"
#include "engine/mapstate.h"
#include "engine/parsedgeometry.h"
#include "platform/picture.h"

#include <algorithm>

// The scale is the smaller of the two axis ratios, so the whole box fits; std::max(1, …) keeps a
// zero-width box from dividing by zero. Example: a box 0..200 by 0..100 in a 400×100 picture gives
// scale min(2, 1) = 1.
MapPlacement FitBox(const FrameBox& box, int width, int height) {
    return {(box.x1 + box.x2) / 2.0, (box.y1 + box.y2) / 2.0, width / 2.0, height / 2.0,
            std::min(width / double(std::max(1, box.x2 - box.x1)),
                     height / double(std::max(1, box.y2 - box.y1)))};
}

QImage RenderLoadedAtlas(double date, const MapPlacement& placement, int width, int height,
                         const RenderStyle& style) {
    ResetEngineState();
    ResetParsedGeometry();
    view.minDate = 1000.0;
    view.maxDate = 2003.0;
    display = DisplaySwitches{};
    display.closeBorderGaps = true;
    display.showCountryNames = style.countryNames;
    atlasValues.colorScheme = style.colorScheme;
    SelectActivePalette();
    SelectRoleColors();
    engine.mapWidth = width;
    engine.mapHeight = height;
    engine.mapPicture = std::make_shared<Picture>(width, height);
    engine.mapCache = std::make_shared<Picture>(width, height);
    engine.baseCache = std::make_shared<Picture>(width, height);
    view.viewMapX = placement.mapX;
    view.viewMapY = placement.mapY;
    view.viewScreenX = placement.screenX;
    view.viewScreenY = placement.screenY;
    view.scale = placement.scale;
    view.rotationCos = 1.0;
    view.rotationSin = 0.0;
    view.curDate = date;
    ComputeMapState();
    RenderMap(engine.mapPicture, true);
    return engine.mapPicture->Image();
}

QImage RenderAtlas(const std::map<QString, QByteArray>& files, const QString& folder,
                   const char* language, double date, const FrameBox& box, int width, int height,
                   QString& error) {
    const QStringList problems = LoadForLanguage(files, folder, language);
    if (!problems.isEmpty()) {
        error = problems.join(QLatin1Char('\n'));
        return {};
    }
    return RenderLoadedAtlas(date, FitBox(box, width, height), width, height, {});
}
