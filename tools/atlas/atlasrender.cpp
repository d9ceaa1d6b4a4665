#include "atlasrender.h"

#include "atlasloadcheck.h"
#include "data/viewstate.h"
#include "engine/enginestate.h"
#include "engine/maprenderer.h"
#include "engine/mapstate.h"
#include "engine/parsedgeometry.h"
#include "platform/picture.h"

#include <algorithm>

QImage RenderAtlas(const std::map<QString, QByteArray>& files, const QString& folder,
                   const char* language, double date, const FrameBox& box, int width, int height,
                   QString& error) {
    const QStringList problems = LoadForLanguage(files, folder, language);
    if (!problems.isEmpty()) {
        error = problems.join(QLatin1Char('\n'));
        return {};
    }
    ResetEngineState();
    ResetParsedGeometry();
    view.minDate = 1000.0;
    view.maxDate = 2003.0;
    display.closeBorderGaps = true;
    display.showCountryNames = true;
    engine.mapWidth = width;
    engine.mapHeight = height;
    engine.mapPicture = std::make_shared<Picture>(width, height);
    engine.mapCache = std::make_shared<Picture>(width, height);
    engine.baseCache = std::make_shared<Picture>(width, height);
    view.viewMapX = (box.x1 + box.x2) / 2.0;
    view.viewMapY = (box.y1 + box.y2) / 2.0;
    view.viewScreenX = width / 2.0;
    view.viewScreenY = height / 2.0;
    view.scale = std::min(width / double(std::max(1, box.x2 - box.x1)),
                          height / double(std::max(1, box.y2 - box.y1)));
    view.curDate = date;
    ComputeMapState();
    RenderMap(engine.mapPicture, true);
    return engine.mapPicture->Image();
}
