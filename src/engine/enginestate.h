#pragma once

#include "engine/pixelboxes.h"
#include "platform/color.h"

#include <QByteArray>

#include <array>
#include <memory>
#include <optional>

class Picture;

// Everything the base layer depends on: the view, the picture's size, the colours of the ground
// and of the water and its lines, and the versions of the tables of the geography and the water.
struct BaseLayerKey {
    std::array<double, 7> placement;
    int width, height;
    Color land, sea, lake, coast, river;
    int colorScheme;
    quint64 geoHeadVersion, geoPathVersion, waterSeedsVersion;
    bool operator==(const BaseLayerKey&) const = default;
};

// The shown map as the last compose left it: mapCache with the text layer drawn inside
// textBoxes, and mapCache changed since inside cacheChanges. It holds while both pictures keep
// the content keys noted, and nothing is known of it otherwise. The text was drawn with the view's
// placement in textPlacement and the sizes, switches and colours in textInputs; textStale tells
// that a label or city changed since.
// A step may leave its compose pending: the compose then makes what the step's own compose would
// have made, as long as mapCache keeps the content key pendingCacheKey.
struct ComposedMap {
    bool known = false;
    qint64 shownKey = 0;
    qint64 cacheKey = 0;
    PixelBoxes textBoxes;
    PixelBoxes cacheChanges;
    bool textStale = true;
    std::array<double, 9> textInputs{};
    std::array<double, 7> textPlacement{};
    bool pending = false;
    qint64 pendingCacheKey = 0;
};

// The map engine's own values: active list counts, redraw flags, the banner and the pictures.
struct EngineState {
    qint64 activeBorderCount = 0;
    qint64 activePointCount = 0;
    // What the last evaluation of the lists could not hold; while any, a step evaluates them too.
    qint64 bordersLeftOut = 0;
    qint64 areasLeftOut = 0;
    qint64 repaintCount = 0;
    bool bordersChanged = false;
    bool pointsChanged = false;
    bool needFullRedraw = false;

    QByteArray headline;
    int bannerState = 0;
    Color stripBackColor = 0;  // the headline strip's background, set by the main window

    // Created once by the main window at the size of the screen.
    std::shared_ptr<Picture> mapPicture;  // the map as shown
    std::shared_ptr<Picture> mapCache;    // the same without the text layer
    std::shared_ptr<Picture> baseCache;   // land, geographic lines and water only
    // What baseCache was last drawn for, and the picture it was drawn into: the main window may
    // put a new one in its place.
    std::optional<BaseLayerKey> baseCacheKey;
    std::weak_ptr<Picture> baseCacheDrawn;
    std::shared_ptr<Picture> bannerPicture;
    ComposedMap composed;
    int mapWidth = 0;
    int mapHeight = 0;
};

// Switches set by the windows and read by the engine.
struct DisplaySwitches {
    bool showCountryNames = false;
    bool showCities = false;
    bool showCityNames = false;
    bool showHeadlines = false;
    bool closeBorderGaps = false;
    bool narrWinOpen = false;  // the narrative window is shown and follows the date
    int speedLevel = 0;        // animation speed 1 to 8
    int idLabelTicks = 0;      // countdown of the identification label's fade
};

extern EngineState engine;

// The active list counts, never beyond the lists' capacity, for loops over the lists.
qint64 ActiveBorderCount();
qint64 ActivePointCount();
extern DisplaySwitches display;

void ResetEngineState();
