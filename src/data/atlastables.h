#pragma once

#include "data/records.h"
#include "data/table.h"
#include "platform/color.h"

#include <QByteArray>

// The atlas tables: fixed capacities, filled once at start-up by the loaders and then read (and,
// for the active lists, rewritten) by the map engine. Record lists are used from index 1.
struct AtlasTables {
    Table<Color, 256> palette{
        "palette"};  // by palette index 1 to paletteSize  // the active colours by palette index
    Table<Color, 256> paletteRGB{"paletteRGB"};
    Table<Color, 256> paletteGray{"paletteGray"};
    Table<Color, 256> palettePale{"palettePale"};
    RecordTable<EUmemtype, 256> euMembers{"euMembers"};
    RecordTable<clicknametype, 1000> clickNames{"clickNames"};

    // Change index: slot = date code - 10000.
    Table<QByteArray, 50000> timeline{"timeline"};

    // Geometry by border id, area id and feature number.
    Table<QByteArray, 50000> borderBoxText{"borderBoxText"};
    Table<QByteArray, 50000> borderPath{"borderPath"};
    Table<QByteArray, 50000> borderEvents{"borderEvents"};
    Table<QByteArray, 150000> pointSeeds{"pointSeeds"};
    Table<QByteArray, 150000> pointHistory{"pointHistory"};
    Table<QByteArray, 10000> waterSeeds{"waterSeeds"};
    Table<QByteArray, 5000> geoHead{"geoHead"};
    Table<QByteArray, 5000> geoPath{"geoPath"};

    // Active lists of the map engine.
    Table<qint64, 20000> activeBorders{"activeBorders"};  // negative for a double border
    RecordTable<zonetype, 25000> borderBoxes{"borderBoxes"};
    Table<bool, 20000> borderDirty{"borderDirty"};
    Table<qint64, 30000> activePoints{"activePoints"};
    Table<qint64, 30000> activePointValue{"activePointValue"};
    // As many as activePoints, so that every active area has a dirty flag.
    Table<bool, 30000> pointDirty{"pointDirty"};
    RecordTable<zonetype, 10000> repaintBoxes{"repaintBoxes"};

    // Language tables.
    RecordTable<placetype, 10000> places{"places"};
    RecordTable<peopletype, 5000> people{"people"};
    RecordTable<eventtype, 5000> events{"events"};
    RecordTable<citiestype, 5000> cities{"cities"};
    Table<QByteArray, 5000> headlines{"headlines"};
    Table<QByteArray, 1000> uiText{"uiText"};
    Table<QByteArray, 50> regionNames{"regionNames"};  // from index 0
    Table<QByteArray, 50> regionBoxes{"regionBoxes"};
    Table<QByteArray, 2100> yearPage{"yearPage"};  // by whole year

    Table<double, 30> zoomTable{"zoomTable"};
    Table<Color, 10> bannerFade{"bannerFade"};
};

extern AtlasTables atlas;

// The palette indexes that name a polity; 0 and anything outside the palette name none.
inline constexpr qint64 paletteSize = 256;
inline constexpr bool IsPaletteIndex(qint64 index) {
    return index >= 1 && index <= paletteSize;
}

// Gives every table its zero values again, as at program start.
void ResetAtlasTables();
