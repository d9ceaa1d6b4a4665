// The atlas as shipped in resources/ (made by tools/atlas): it loads without a message in every
// language, keeps the capacities, and renders at dates across the whole range without a fill
// escaping into the water, with the seed under every shown label in its area's colour; stepping
// through the whole range agrees with jumping; overview pictures go into the build folder.

#include "atlascheckpoints.h"
#include "atlassources.h"
#include "data/atlastables.h"
#include "data/atlasvalues.h"
#include "data/filemessages.h"
#include "data/filestore.h"
#include "data/loadatlasdata.h"
#include "data/loadtexttables.h"
#include "data/parseint.h"
#include "data/viewstate.h"
#include "dialog/colorschemes.h"
#include "dialog/maplocation.h"
#include "engine/clickname.h"
#include "engine/enginestate.h"
#include "engine/maprenderer.h"
#include "engine/mapstate.h"
#include "engine/parsedgeometry.h"
#include "engine/timelinestepping.h"
#include "engine/viewtransform.h"
#include "platform/picture.h"
#include "support/mapagreement.h"
#include "support/recordingmaphost.h"
#include "support/recordingmessagebox.h"
#include "support/scriptedrandom.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSet>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>

namespace {

// The frame of the region in map units, as the builder cuts it, and its middle.
constexpr double frameLeft = -1800;
constexpr double frameTop = -2100;
constexpr double frameRight = 31000;
constexpr double frameBottom = 27000;
constexpr double middleX = (frameLeft + frameRight) / 2;
constexpr double middleY = (frameTop + frameBottom) / 2;
// The palette indices of the ground and of land held by nobody, as the builder writes them.
constexpr qint64 groundIndex = 7;
constexpr qint64 unheldIndex = 8;

std::string Rgb(Color c) {
    char text[8];
    std::snprintf(text, sizeof text, "#%06X", unsigned(c));
    return text;
}

using SeedAreas = std::map<std::pair<qint64, qint64>, qint64>;  // seed point to area id

SeedAreas AreasOfSeeds() {
    SeedAreas areas;
    for (qint64 id = 1; id <= atlas.pointSeeds.upperBound; ++id) {
        for (const SeedPoint& seed : AreaSeeds(id))
            areas[{qint64(seed.x), qint64(seed.y)}] = id;
    }
    return areas;
}

void LoadShippedAtlas(const QByteArray& language, RandomGenerator& rng) {
    ResetFileStore();
    ResetAtlasTables();
    ResetAtlasValues();
    ResetViewState();
    ResetEngineState();
    ResetParsedGeometry();
    RegisterEmbeddedFiles();
    atlasValues.language = language;
    atlasValues.rng = &rng;
    atlasValues.gamma = 1.0;
    view.minDate = 1000.0;
    view.maxDate = 2003.0;
    LoadTextTables();
    LoadAtlasData();
}

// Dates across the whole range: the first and last, and turning points between.
constexpr double sampleDates[] = {1000.0, 1204.3, 1453.4, 1648.8, 1815.5,
                                  1914.5, 1942.8, 1990.8, 2003.0};

class ShippedAtlasTest : public testing::Test {
protected:
    void SetUp() override {
        LoadShippedAtlas("en", rng);
        display.closeBorderGaps = true;
    }

    // A render of width by height pixels centred on (x, y) at scale, the caches kept.
    void Render(double date, double x, double y, double scale, int width, int height) {
        engine.mapWidth = width;
        engine.mapHeight = height;
        engine.mapPicture = std::make_shared<Picture>(width, height);
        engine.mapCache = std::make_shared<Picture>(width, height);
        engine.baseCache = std::make_shared<Picture>(width, height);
        view.viewMapX = x, view.viewMapY = y;
        view.viewScreenX = width / 2.0, view.viewScreenY = height / 2.0;
        view.scale = scale;
        view.curDate = date;
        ComputeMapState();
        RenderMap(engine.mapPicture, true);
    }

    bool Water(Color c) const { return c == atlasValues.seaColor || c == atlasValues.lakeColor; }

    // Pixels that are water in the base layer and something else than water or a border after
    // the areas: a fill that escaped its land.
    int Leaks() const {
        int leaks = 0;
        for (int y = 0; y < engine.mapHeight; ++y) {
            for (int x = 0; x < engine.mapWidth; ++x) {
                const Color after = engine.mapCache->GetPixel(x, y);
                if (Water(engine.baseCache->GetPixel(x, y)) &&
                    after != engine.baseCache->GetPixel(x, y) && after != atlasValues.borderColor) {
                    ++leaks;
                }
            }
        }
        return leaks;
    }

    // Ground-coloured pixels inside the frame: land that no seed reached, or water cut off.
    int GroundInsideFrame() const {
        int ground = 0;
        for (int y = 0; y < engine.mapHeight; ++y) {
            for (int x = 0; x < engine.mapWidth; ++x) {
                const double mx = ScreenToMapX(x), my = ScreenToMapY(y);
                if (mx > frameLeft && my > frameTop && mx < frameRight && my < frameBottom &&
                    engine.mapCache->GetPixel(x, y) == atlasValues.landColor) {
                    ++ground;
                }
            }
        }
        return ground;
    }

    // The colour at a place at a date, seen at scale 0.26: the pixel there, or the nearest that
    // is no line where a line or a coast passes right there; water where only water is near. The
    // place lies in the middle of its pixel, so that the nearest pixels are those on its side of
    // a line that passes close by.
    Color ColourAt(double date, const GeoPoint& at) {
        const IntPoint m = ProjectDegrees(at.lat, at.lon);
        constexpr int side = 121, middle = side / 2;
        Render(date, m.x, m.y, 0.26, side, side);
        const auto onLine = [this](Color c) {
            return c == atlasValues.borderColor || c == atlasValues.coastColor || Water(c);
        };
        static const std::vector<std::pair<int, int>> nearest = [] {
            std::vector<std::pair<int, int>> offsets;
            for (int dy = -4; dy <= 4; ++dy) {
                for (int dx = -4; dx <= 4; ++dx)
                    offsets.push_back({dx, dy});
            }
            std::stable_sort(offsets.begin(), offsets.end(), [](const auto& a, const auto& b) {
                return a.first * a.first + a.second * a.second <
                       b.first * b.first + b.second * b.second;
            });
            return offsets;
        }();
        for (const auto& [dx, dy] : nearest) {
            const Color c = engine.mapCache->GetPixel(middle + dx, middle + dy);
            if (!onLine(c)) return c;
        }
        const Color here = engine.mapCache->GetPixel(middle, middle);
        return Water(here) ? here : atlasValues.seaColor;
    }

    // The palette index of a polity's colour, 0 for any other (water, lines, land held by
    // nobody).
    static qint64 IndexOf(Color c) {
        for (qint64 index = 1; index <= 256; ++index) {
            if (index != groundIndex && index != unheldIndex &&
                atlas.palette[index] == c)
                return index;
        }
        return 0;
    }

    SeededRandom rng;
    RecordingMapHost host;
    RecordingMessageBox messages;
};

TEST_F(ShippedAtlasTest, LoadsEveryLanguageWithoutAMessageAndWithRoomInTheTables) {
    for (const QByteArray language : {"en", "de", "el"}) {
        SCOPED_TRACE(language.toStdString());
        SeededRandom seeded;
        LoadShippedAtlas(language, seeded);
        ReportDamagedFiles();
        EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join(" | ").toStdString();
        // The messages of damaged files in the language, with the places of what they name.
        const QString missing = FileMessage(FileMessageEntry::missingFile);
        EXPECT_EQ(missing.startsWith(QStringLiteral("the file")), language == "en")
            << missing.toStdString();
        EXPECT_TRUE(FileMessage(FileMessageEntry::shortFile).contains(QStringLiteral("%2")));
        for (FileMessageEntry e :
             {FileMessageEntry::missingFile, FileMessageEntry::shortFile,
              FileMessageEntry::damagedFiles, FileMessageEntry::unshownPictures})
            EXPECT_TRUE(FileMessage(e).contains(QStringLiteral("%1")));
        qint64 places = 0;
        while (RecordAt(atlas.places, places + 1))
            ++places;
        EXPECT_GT(places, 60);
        EXPECT_LT(places, 8000);
        EXPECT_GT(atlasValues.maxBorderId, 100);
        EXPECT_LT(atlasValues.maxBorderId, 16000);
        EXPECT_FALSE(atlas.geoPath[100].isEmpty());
        EXPECT_TRUE(atlas.geoPath[4000].isEmpty());
        EXPECT_FALSE(atlas.waterSeeds[1000].isEmpty());
        EXPECT_TRUE(atlas.waterSeeds[8000].isEmpty());
    }
    QSet<Color> colours;
    for (qint64 n = 1; n <= 256; ++n)
        colours.insert(atlas.paletteRGB[n]);
    EXPECT_EQ(colours.size(), 256);
    for (Color reserved :
         {Color(0), Color(0xFF0000), atlasValues.seaColorRGB, atlasValues.lakeColorRGB,
          atlasValues.coastColorRGB, atlasValues.riverColorRGB}) {
        EXPECT_FALSE(colours.contains(reserved)) << Rgb(reserved);
    }
}

TEST_F(ShippedAtlasTest, NoFillEscapesIntoTheWaterAtAnyScale) {
    struct View {
        const char* name;
        double x, y, scale;
    };
    const View views[] = {
        {"whole region", middleX, middleY, 0.034},
        {"default view", 10500, 12000, 0.064},
        {"Alps", 8970, 13820, 0.26},
        {"Aegean", 16900, 18230, 0.1},
        {"Denmark", 8530, 8090, 0.5},
        {"Caspian", 27500, 13820, 0.064},
        {"Norway's coast", 5440, 2360, 0.26},
        {"region from afar", middleX, middleY, 0.0064},
    };
    for (const View& v : views) {
        for (double date : sampleDates) {
            Render(date, v.x, v.y, v.scale, 600, 450);
            EXPECT_EQ(Leaks(), 0) << v.name << " in " << date;
        }
    }
}

TEST_F(ShippedAtlasTest, OverviewFillsTheLandAndShowsEveryLabelOnItsColour) {
    const SeedAreas areaOfSeed = AreasOfSeeds();
    for (double date : sampleDates) {
        SCOPED_TRACE(date);
        Render(date, middleX, middleY, 0.034, 1200, 1080);
        EXPECT_EQ(Leaks(), 0);
        // Left in the ground colour: micro-states too small for a seed, land that nobody held,
        // and fjords and inlets that the coast lines cut off from the open sea at this scale.
        const QString file = QStringLiteral(OVERVIEW_DIR "/overview-%1.png").arg(date, 0, 'f', 1);
        EXPECT_TRUE(engine.mapCache->Image().save(file)) << file.toStdString();
        // A label stands on its polity: the seed under it shows the colour of its area now.
        std::map<qint64, qint64> valueOf;
        for (const auto& [id, value] : ActiveAreas())
            valueOf[id] = value;
        int checked = 0;
        for (qint64 i = 1; const placetype* place = RecordAt(atlas.places, i); ++i) {
            if (!place->active) continue;
            const auto area = areaOfSeed.find({qint64(place->xseed), qint64(place->yseed)});
            if (area == areaOfSeed.end()) continue;  // a label that is not a polity's
            const std::vector<SeedPoint>& seeds = AreaSeeds(area->second);
            const auto seed = std::find_if(seeds.begin(), seeds.end(), [&](const SeedPoint& s) {
                return s.x == place->xseed && s.y == place->yseed;
            });
            if (seed->size * view.scale <= 0.05) continue;
            ASSERT_TRUE(valueOf.count(area->second)) << place->name.toStdString();
            ++checked;
            const int x = int(MapToScreenX(place->xseed)), y = int(MapToScreenY(place->yseed));
            EXPECT_EQ(Rgb(engine.mapCache->GetPixel(x, y)),
                      Rgb(atlas.palette[valueOf[area->second]]))
                << place->name.toStdString();
        }
        EXPECT_GT(checked, 25);
    }
}

// Views tiled over the whole region at the finest scale of the program and down to just above the
// one where the smallest land seeds come into use: every fill stays out of the water, and almost
// every piece of land or water that the lines and the picture's edge cut off holds a seed. The
// worst views are printed for the next round of seed placement.
TEST_F(ShippedAtlasTest, CloseUpViewsFillAlmostEveryPixel) {
    constexpr int width = 800, height = 600;
    struct Result {
        int ground;
        std::string view;
        double date, x, y, scale;
    };
    std::vector<Result> results;
    long long total = 0;
    const double dates[] = {1000.0, 1250.0, 1453.4, 1700.0, 1914.5, 2003.0};
    std::size_t rendered = 0;
    for (double scale : {0.5, 0.26, 0.13, 0.07}) {
        long long atScale = 0;
        const double stepX = width / scale, stepY = height / scale;
        for (double y = frameTop + stepY / 2; y - stepY / 2 < frameBottom; y += stepY) {
            for (double x = frameLeft + stepX / 2; x - stepX / 2 < frameRight; x += stepX) {
                const double date = dates[rendered++ % std::size(dates)];
                Render(date, x, y, scale, width, height);
                char name[80];
                std::snprintf(name, sizeof name, "scale %.2f at %.0f,%.0f in %.1f", scale, x, y,
                              date);
                EXPECT_EQ(Leaks(), 0) << name;
                const int ground = GroundInsideFrame();
                atScale += ground;
                results.push_back({ground, name, date, x, y, scale});
            }
        }
        std::printf("scale %.2f: %lld ground pixels\n", scale, atScale);
        total += atScale;
    }
    std::sort(results.begin(), results.end(),
              [](const Result& a, const Result& b) { return a.ground > b.ground; });
    std::printf("%zu close-up views, %lld ground pixels in all; the worst:\n", results.size(),
                total);
    for (std::size_t i = 0; i < std::min<std::size_t>(12, results.size()); ++i)
        std::printf("  %6d  %s\n", results[i].ground, results[i].view.c_str());
    for (std::size_t i = 0; i < std::min<std::size_t>(4, results.size()); ++i) {
        const Result& r = results[i];
        Render(r.date, r.x, r.y, r.scale, width, height);
        const QString file = QStringLiteral(OVERVIEW_DIR "/closeup-worst-%1.png").arg(i + 1);
        EXPECT_TRUE(engine.mapCache->Image().save(file)) << file.toStdString();
    }
    // What is left lies mostly in spits, channels and islands too narrow for a seed of the
    // smallest size, 1, which is used from scale 0.05 (land) or 0.1 (water) on and must lie 1.5
    // pixels off every line there: 30 map units (15 pixels at 0.5) on land, 15 on water. Only an
    // island with open water around it, which water seeds can ring, gets a narrower one.
    // The history's borders (some 2,400 chains against the present day's 160) cut the land into
    // many more narrow pieces.
    EXPECT_LT(results.front().ground, 12500) << results.front().view;
    EXPECT_LT(total, 450000);
}

TEST_F(ShippedAtlasTest, DefaultViewShowsCentralEurope) {
    display.showCountryNames = true;
    Render(2003.0, 10500, 12000, 0.064, 1150, 860);
    EXPECT_TRUE(engine.mapPicture->Image().save(QStringLiteral(OVERVIEW_DIR "/default-view.png")));
    // Prague, 50.09 N 14.42 E, lies in the middle in the colour of the Czech Republic.
    const int x = int(MapToScreenX(10500)), y = int(MapToScreenY(12000));
    ASSERT_TRUE(engine.mapCache->Inside(x, y));
    const Color c = engine.mapCache->GetPixel(x, y);
    qint64 owner = 1;
    while (owner < 256 && atlas.palette[owner] != c)
        ++owner;
    ASSERT_NE(RecordAt(atlas.clickNames, owner), nullptr) << Rgb(c);
    EXPECT_EQ(atlas.clickNames[owner]->name, "Czech Republic");
}

void ExpectSameState(const MapState& stepped, const MapState& expected, const std::string& where) {
    EXPECT_EQ(stepped.borders, expected.borders) << where;
    EXPECT_EQ(stepped.areas, expected.areas) << where;
    EXPECT_EQ(stepped.placeActive, expected.placeActive) << where;
    EXPECT_EQ(stepped.memberStatus, expected.memberStatus) << where;
    EXPECT_EQ(stepped.clickNames, expected.clickNames) << where;
    EXPECT_EQ(stepped.palette, expected.palette) << where;
}

// The histories that a jump reads, entry by entry, to evaluate one of them at a date the way a
// jump does without evaluating the whole map.
enum class History { border, area, place, clickName, member };

struct HistoryRef {
    History kind;
    qint64 id;
    auto operator<=>(const HistoryRef&) const = default;
};

const QByteArray& HistoryText(const HistoryRef& h) {
    switch (h.kind) {
        case History::border:
            return atlas.borderEvents[h.id];
        case History::area:
            return atlas.pointHistory[h.id];
        case History::place:
            return atlas.places[h.id]->evodata;
        case History::clickName:
            return atlas.clickNames[h.id]->evodata;
        case History::member:
            break;
    }
    return atlas.euMembers[h.id]->evodata;
}

// The date code of an entry: the digits after a kind letter, or before the comma.
int EntryDate(QByteArrayView entry) {
    qsizetype i = 0;
    while (i < entry.size() && !std::isdigit(static_cast<unsigned char>(entry[i])))
        ++i;
    int code = 0;
    while (i < entry.size() && std::isdigit(static_cast<unsigned char>(entry[i])))
        code = code * 10 + (entry[i++] - '0');
    return code;
}

// What the history gives at the date code: the border's level (a negative id when double), the
// area's value, the place's or membership's state (1 or 0), or the click name's reference; 0 is
// absent.
qint64 Evaluate(const HistoryRef& h, int date) {
    qint64 value = 0;
    for (QByteArrayView rest(HistoryText(h)); !rest.isEmpty();) {
        const qsizetype blank = rest.indexOf(' ');
        const QByteArrayView entry = blank < 0 ? rest : rest.first(blank);
        rest = blank < 0 ? QByteArrayView() : rest.sliced(blank + 1);
        if (entry.isEmpty() || EntryDate(entry) > date) break;
        switch (h.kind) {
            case History::border: {
                static constexpr char kinds[] = "ioskud";
                static constexpr int steps[] = {1, -1, 2, -2, 1, -1};
                const char* kind = std::strchr(kinds, entry[0]);
                value += kind && *kind ? steps[kind - kinds] : 0;
                break;
            }
            case History::area:
                value = ParseInt(entry.sliced(entry.indexOf(',') + 1));
                break;
            case History::place:
            case History::member:
                value = entry[0] == 'i' ? 1 : entry[0] == 'o' ? 0 : value;
                break;
            case History::clickName:
                value = ParseInt(entry.sliced(entry.indexOf(',') + 2));
                break;
        }
    }
    return value;
}

// Every history by the date codes of its entries.
std::vector<std::vector<HistoryRef>> HistoriesByDate() {
    std::vector<std::vector<HistoryRef>> at(std::size_t(atlasLastDate) + 2);
    const auto add = [&](HistoryRef h) {
        const QByteArray& text = HistoryText(h);
        if (text.isEmpty()) return;
        for (const QByteArray& entry : text.split(' ')) {
            const int code = EntryDate(entry);
            if (code >= 0 && code < int(at.size())) at[std::size_t(code)].push_back(h);
        }
    };
    for (qint64 id = 0; id <= atlas.borderEvents.upperBound; ++id)
        add({History::border, id});
    for (qint64 id = 0; id <= atlas.pointHistory.upperBound; ++id)
        add({History::area, id});
    for (qint64 i = 1; RecordAt(atlas.places, i); ++i)
        add({History::place, i});
    for (qint64 i = 1; RecordAt(atlas.clickNames, i); ++i)
        add({History::clickName, i});
    for (qint64 n = 1; n <= 256; ++n) {
        if (atlas.euMembers[n]) add({History::member, n});
    }
    for (auto& list : at) {
        std::sort(list.begin(), list.end());
        list.erase(std::unique(list.begin(), list.end()), list.end());
    }
    return at;
}

// The stepped map, looked up by id: borders (negative when double) and areas with their values.
struct SteppedLookup {
    std::vector<std::pair<qint64, qint64>> borders;  // by id, the id as the active list holds it
    std::vector<std::pair<qint64, qint64>> areas;

    SteppedLookup() : areas(ActiveAreas()) {
        for (qint64 id : ActiveBorders())
            borders.emplace_back(std::abs(id), id);
        std::sort(borders.begin(), borders.end());
        std::sort(areas.begin(), areas.end());
    }

    static qint64 Find(const std::vector<std::pair<qint64, qint64>>& list, qint64 id) {
        const auto it =
            std::lower_bound(list.begin(), list.end(), std::pair<qint64, qint64>(id, 0),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
        return it != list.end() && it->first == id ? it->second : 0;
    }
};

// The stepped map agrees with what a jump reads from one history: expected is its evaluation.
void ExpectStepped(const HistoryRef& h, qint64 expected, const SteppedLookup& stepped,
                   const std::string& where) {
    switch (h.kind) {
        case History::border:
            EXPECT_EQ(SteppedLookup::Find(stepped.borders, h.id), expected <= 0   ? 0
                                                                  : expected == 1 ? h.id
                                                                                  : -h.id)
                << where << ": border " << h.id;
            break;
        case History::area:
            EXPECT_EQ(SteppedLookup::Find(stepped.areas, h.id), expected)
                << where << ": area " << h.id;
            break;
        case History::place:
            EXPECT_EQ(atlas.places[h.id]->active, expected == 1) << where << ": place " << h.id;
            break;
        case History::member:
            EXPECT_EQ(atlas.euMembers[h.id]->status, expected == 1) << where << ": member " << h.id;
            break;
        case History::clickName: {
            const QByteArray shown = atlas.clickNames[h.id]->name;
            SetClickName(h.id, expected);
            EXPECT_EQ(shown, atlas.clickNames[h.id]->name) << where << ": click name " << h.id;
            atlas.clickNames[h.id]->name = shown;
            break;
        }
    }
}

// Stepping tenth by tenth from 1000.0 to 2003.0 and back gives the map that a jump gives at every
// tenth. At every tenth, each history with an entry there is evaluated as a jump reads it and
// compared with the stepped map, and the number of borders and areas on the map is kept; at a
// tenth without entries a jump gives the map of the tenth before. Every tenth year the whole
// stepped state is compared with a fresh evaluation, and every century the colours of a
// whole-region picture.
TEST_F(ShippedAtlasTest, SteppingAgreesWithJumpingAtEveryTenth) {
    constexpr int width = 400, height = 360;
    Render(1000.0, middleX, middleY, 0.012, width, height);
    std::vector<std::pair<int, int>> samples;
    for (qint64 id = 1; id <= atlas.pointSeeds.upperBound; ++id) {
        for (const SeedPoint& s : AreaSeeds(id)) {
            const int x = int(MapToScreenX(s.x)), y = int(MapToScreenY(s.y));
            if (s.size * view.scale > 0.05 && engine.mapCache->Inside(x, y))
                samples.push_back({x, y});
        }
    }
    const std::vector<std::vector<HistoryRef>> byDate = HistoriesByDate();
    const auto compare = [&](bool pixels, const std::string& where) {
        const double date = view.curDate;
        const SteppingLists stepped = SteppingLists::Save();
        ComputeMapState();
        ExpectSameState(stepped.flags, Capture(), where);
        if (pixels) {
            const auto shown = engine.mapPicture, cache = engine.mapCache, base = engine.baseCache;
            MakeMapPictures(width, height);
            RenderMap(engine.mapPicture, true);
            const auto fresh = engine.mapCache;
            engine.mapPicture = shown, engine.mapCache = cache, engine.baseCache = base;
            for (const auto& [x, y] : samples) {
                if (fresh->GetPixel(x, y) == atlasValues.borderColor) continue;
                EXPECT_EQ(Rgb(cache->GetPixel(x, y)), Rgb(fresh->GetPixel(x, y)))
                    << where << " at pixel " << x << "," << y;
            }
        }
        stepped.Restore();
        view.curDate = date;
    };
    constexpr int first = 10000, last = 20030;
    qint64 borders = engine.activeBorderCount, areas = engine.activePointCount;
    for (int direction : {1, -1}) {
        for (int code = direction > 0 ? first : last;
             code + direction >= first && code + direction <= last; code += direction) {
            const int next = code + direction;
            view.stepForward = direction > 0;
            view.curDate = next / 10.0;
            StepTimeline();
            const std::string where =
                (direction > 0 ? "forwards at " : "backwards at ") + std::to_string(next);
            // The entries of the tenth that the step applies forwards, or undoes backwards.
            const std::vector<HistoryRef>& entries =
                byDate[std::size_t(direction > 0 ? next : code)];
            if (!entries.empty()) {
                const SteppedLookup stepped;
                for (const HistoryRef& h : entries) {
                    const qint64 now = Evaluate(h, next);
                    const int change = int(now > 0) - int(Evaluate(h, code) > 0);
                    if (h.kind == History::border) borders += change;
                    if (h.kind == History::area) areas += change;
                    ExpectStepped(h, now, stepped, where);
                }
            }
            EXPECT_EQ(engine.activeBorderCount, borders) << where;
            EXPECT_EQ(engine.activePointCount, areas) << where;
            if (next % 100 == 0) compare(next % 1000 == 0, where);
            ASSERT_FALSE(HasFailure());
        }
        if (direction > 0) {
            ASSERT_EQ(view.curDate, 2003.0);
        }
    }
    EXPECT_EQ(view.curDate, 1000.0);
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(ShippedAtlasTest, SteppingAgreesWithJumping) {
    Render(1957.5, 10500, 12000, 0.064, 600, 450);
    for (int i = 0; i < 12; ++i) {
        view.stepForward = true;
        view.curDate += 0.1;
        StepTimeline();
    }
    const std::shared_ptr<Picture> stepped = engine.mapCache;
    std::vector<bool> steppedStatus;
    for (qint64 n = 1; n <= 256; ++n)
        steppedStatus.push_back(atlas.euMembers[n]->status);
    Render(view.curDate, 10500, 12000, 0.064, 600, 450);
    int members = 0;
    for (qint64 n = 1; n <= 256; ++n) {
        EXPECT_EQ(steppedStatus[std::size_t(n - 1)], atlas.euMembers[n]->status) << n;
        members += atlas.euMembers[n]->status ? 1 : 0;
    }
    EXPECT_GE(members, 6);  // the founders of 1958, and the lands that went in with them
    EXPECT_EQ(stepped->Image(), engine.mapCache->Image());
}

// The checkpoint list (dated places and their owners, checked against the sources by the builder)
// holds on the shipped atlas: a click at the place names its owner as the sources name it then.
TEST_F(ShippedAtlasTest, CheckpointsShowTheirOwnersClickName) {
    const AtlasSources sources = ReadAtlasSources(QStringLiteral(ATLAS_SOURCES_DIR));
    ASSERT_TRUE(sources.errors.isEmpty()) << sources.errors.join(QLatin1Char('\n')).toStdString();
    QFile list(QStringLiteral(CHECKPOINT_LIST));
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    const CheckPointList points = ParseCheckPoints(list.readAll());
    EXPECT_TRUE(points.errors.isEmpty()) << points.errors.join(QLatin1Char('\n')).toStdString();
    int checked = 0;
    for (const CheckPoint& point : points.points) {
        if (point.kind != PointKind::ownerId) continue;
        SCOPED_TRACE(point.text.toStdString());
        const Color c = ColourAt(point.date / 10.0, point.at);
        ++checked;
        if (point.id == "none") {
            EXPECT_EQ(Rgb(c), Rgb(atlas.palette[unheldIndex]));
            continue;
        }
        const auto polity = sources.polityIndex.find(point.id);
        ASSERT_NE(polity, sources.polityIndex.end());
        const DatedTexts* name = TextsAt(sources.polities[std::size_t(polity->second)].names,
                                         point.date);
        const qint64 index = IndexOf(c);
        if (!index || !RecordAt(atlas.clickNames, index)) {
            ADD_FAILURE() << "no polity's colour: " << Rgb(c);
            continue;
        }
        EXPECT_EQ(atlas.clickNames[index]->name.toStdString(),
                  ClickNameText(name->text[0]).toStdString());
    }
    EXPECT_GT(checked, 50);
}

// What a reader sees on the shipped map at a point of the reader list, as its kind asks: the
// owner's click name, the label written over the owner's land, the label of the realm that the
// owner belongs to (found through the sources' overlords and written over a member's land), or
// the border line the straight way to the other point crosses.
class ReaderView {
public:
    ReaderView(const AtlasSources& sources, const SeedAreas& areaOfSeed, const CheckPoint& point,
               qint64 index)
        : sources_(sources), areaOfSeed_(areaOfSeed), point_(point), index_(index) {
        for (const auto& [id, value] : ActiveAreas()) {
            valueOf_[id] = value;
            if (RecordAt(atlas.clickNames, value)) namesWithLand_.insert(atlas.clickNames[value]->name);
        }
    }

    // The polities that the sources name as a click on the colour shows them.
    std::vector<int> PolitiesOf(qint64 index) const {
        std::vector<int> found;
        if (!index || !RecordAt(atlas.clickNames, index)) return found;
        for (std::size_t p = 0; p < sources_.polities.size(); ++p) {
            const DatedTexts* name = TextsAt(sources_.polities[p].names, point_.date);
            if (name && ClickNameText(name->text[0]) == atlas.clickNames[index]->name)
                found.push_back(int(p));
        }
        return found;
    }

    bool HoldsLand(int polity) const {
        const DatedTexts* name = TextsAt(sources_.polities[std::size_t(polity)].names, point_.date);
        return name && namesWithLand_.count(ClickNameText(name->text[0]));
    }

    int RealmOf(int polity) const {
        return RealmAt(sources_, polity, point_.date, [&](int q) { return HoldsLand(q); });
    }

    // The colour under an active label of the text: the area value under its seed; 0 when no
    // such label is shown.
    std::vector<qint64> LabelledColours(const QByteArray& text) const {
        std::vector<qint64> colours;
        for (qint64 i = 1; const placetype* place = RecordAt(atlas.places, i); ++i) {
            // The map's places carry the Where list's leading "^", which the map leaves out.
            const QByteArray& name = place->name;
            if (!place->active || (name.startsWith('^') ? name.mid(1) : name) != text) continue;
            const auto area = areaOfSeed_.find({qint64(place->xseed), qint64(place->yseed)});
            if (area == areaOfSeed_.end() || !valueOf_.count(area->second)) continue;
            colours.push_back(valueOf_.at(area->second));
        }
        return colours;
    }

    // The label of a polity (empty for none) and whether it is shown on land whose colour
    // passes onLand.
    template <typename Test>
    std::pair<QString, bool> ShownLabel(int polity, Test onLand) const {
        const DatedTexts* label = polity >= 0 ? LabelAt(sources_.polities[std::size_t(polity)],
                                                        point_.date)
                                              : nullptr;
        if (!label || label->text[0] == "-") return {QString(), true};
        const std::vector<qint64> colours = LabelledColours(label->text[0]);
        return {QString::fromUtf8(JoinLabelLines(label->text[0])),
                std::any_of(colours.begin(), colours.end(), onLand)};
    }

    // What the point finds; problem tells why it cannot be read.
    QString Finding(QString& problem) const {
        if (point_.kind == PointKind::owner) {
            return index_ ? QString::fromUtf8(atlas.clickNames[index_]->name) : QString();
        }
        std::set<std::pair<QString, bool>> found;
        for (int polity : PolitiesOf(index_)) {
            if (point_.kind == PointKind::label) {
                found.insert(ShownLabel(polity, [&](qint64 c) { return c == index_; }));
            } else {
                const int realm = RealmOf(polity);
                found.insert(ShownLabel(realm, [&](qint64 c) {
                    const std::vector<int> on = PolitiesOf(c);
                    return std::any_of(on.begin(), on.end(),
                                       [&](int q) { return RealmOf(q) == realm; });
                }));
            }
        }
        if (found.size() > 1) problem = QStringLiteral("polities of one name disagree");
        if (found.empty()) return {};
        if (!found.begin()->second) problem = QStringLiteral("the label is not shown over its land");
        return found.begin()->first;
    }

private:
    const AtlasSources& sources_;
    const SeedAreas& areaOfSeed_;
    const CheckPoint& point_;
    qint64 index_;
    std::map<qint64, qint64> valueOf_;
    std::set<QByteArray> namesWithLand_;
};

MapPoint ToMap(const GeoPoint& at) {
    const IntPoint m = ProjectDegrees(at.lat, at.lon);
    return {double(m.x), double(m.y)};
}

bool Crosses(MapPoint a, MapPoint b, MapPoint c, MapPoint d) {
    const auto side = [](MapPoint p, MapPoint q, MapPoint r) {
        const double cross = (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
        return (cross > 0) - (cross < 0);
    };
    return side(a, b, c) * side(a, b, d) < 0 && side(c, d, a) * side(c, d, b) < 0;
}

// The border lines of the map now that the straight way from a to b crosses: the signed ids of
// the active borders (negative when double), one entry a crossing; problem when a coast crosses.
std::vector<qint64> LinesCrossed(MapPoint a, MapPoint b, QString& problem) {
    const auto crossings = [&](const std::vector<MapPoint>& points) {
        int n = 0;
        for (std::size_t i = 1; i < points.size(); ++i)
            n += Crosses(a, b, points[i - 1], points[i]) ? 1 : 0;
        return n;
    };
    for (qint64 f = 1; f <= atlas.geoPath.upperBound && !atlas.geoPath[f].isEmpty(); ++f) {
        if (crossings(GeoPoints(f))) problem = QStringLiteral("the way crosses a coast");
    }
    std::vector<qint64> crossed;
    for (qint64 k = 1; k <= engine.activeBorderCount; ++k) {
        const qint64 id = atlas.activeBorders[k];
        crossed.insert(crossed.end(), std::size_t(crossings(BorderPoints(id))), id);
    }
    return crossed;
}

// The reader checkpoints hold on the shipped atlas as a reader sees it: the owner's click name,
// the labels over the owner's land and its realm's members, the single and double lines.
TEST_F(ShippedAtlasTest, ReaderPointsHoldOnTheShippedMap) {
    const AtlasSources sources = ReadAtlasSources(QStringLiteral(ATLAS_SOURCES_DIR));
    ASSERT_TRUE(sources.errors.isEmpty()) << sources.errors.join(QLatin1Char('\n')).toStdString();
    QFile list(QStringLiteral(READER_POINT_LIST));
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    const CheckPointList points = ParseCheckPoints(list.readAll());
    EXPECT_TRUE(points.errors.isEmpty()) << points.errors.join(QLatin1Char('\n')).toStdString();
    const SeedAreas areaOfSeed = AreasOfSeeds();
    std::map<PointKind, int> checked;
    for (const CheckPoint& point : points.points) {
        SCOPED_TRACE(point.text.toStdString());
        const qint64 index = IndexOf(ColourAt(point.date / 10.0, point.at));
        QString problem, found;
        bool holds = false;
        if (point.kind == PointKind::border) {
            if (!index) problem = QStringLiteral("the point lies on no polity's land");
            const std::vector<qint64> crossed =
                LinesCrossed(ToMap(point.at), ToMap(point.other), problem);
            if (crossed.size() > 1) problem = QStringLiteral("the way crosses several lines");
            found = BorderLevelName(crossed.empty() ? 0 : crossed.front() < 0 ? 2 : 1);
            holds = found == BorderLevelName(point.level);
        } else {
            found = ReaderView(sources, areaOfSeed, point, index).Finding(problem);
            holds = MeetsPattern(point, found);
        }
        EXPECT_TRUE(holds && problem.isEmpty())
            << PointFailure(point, found).toStdString() << " " << problem.toStdString();
        ++checked[point.kind];
    }
    for (PointKind kind : {PointKind::owner, PointKind::realm, PointKind::label, PointKind::border})
        EXPECT_GT(checked[kind], 3);
}

// The shipped overview pictures lie under the options window's overview transform, which places
// its boxes on them: a place's map point converts to the overview pixel that shows it, land
// under a city and water in the open sea; each picture is in its scheme's colours.
TEST_F(ShippedAtlasTest, OverviewPicturesAgreeWithTheOverviewTransform) {
    const struct {
        const char* name;
        double lat, lon;
        bool land;
    } places[] = {
        {"Madrid", 40.42, -3.70, true},         {"Paris", 48.86, 2.35, true},
        {"Vienna", 48.21, 16.37, true},         {"Warsaw", 52.23, 21.01, true},
        {"Moscow", 55.76, 37.62, true},         {"Ankara", 39.93, 32.86, true},
        {"Perugia", 43.11, 12.39, true},        {"Bay of Biscay", 45.5, -4.0, false},
        {"North Sea", 56.0, 3.0, false},        {"middle of the Adriatic", 43.0, 15.0, false},
        {"Tyrrhenian Sea", 40.0, 12.0, false},  {"middle of the Black Sea", 43.3, 34.0, false},
        {"Gulf of Bothnia", 62.5, 20.0, false}, {"Baltic east of Oland", 56.0, 18.5, false},
    };
    std::map<int, std::shared_ptr<Picture>> pictures;
    for (int scheme : {0, 2, 4, 5}) {
        pictures[scheme] = LoadEmbeddedPicture(OverviewPictureName(scheme));
        ASSERT_TRUE(pictures[scheme]);
        ASSERT_EQ(pictures[scheme]->Width(), 250);
        ASSERT_EQ(pictures[scheme]->Height(), 250);
    }
    const auto at = [&](int scheme, const IntPoint& m) {
        return pictures[scheme]->GetPixel(int(vux(m.x)), int(vuy(m.y)));
    };
    for (const auto& place : places) {
        SCOPED_TRACE(place.name);
        const IntPoint m = ProjectDegrees(place.lat, place.lon);
        if (place.land) {
            EXPECT_NE(Rgb(at(0, m)), Rgb(atlasValues.seaColorRGB));
            // A gray variant: its channels lie within the loader's jitter of each other.
            const Color gray = at(2, m);
            const int r = int(gray >> 16), g = int((gray >> 8) & 0xFF), b = int(gray & 0xFF);
            EXPECT_LE(std::max({r, g, b}) - std::min({r, g, b}), 6) << Rgb(gray);
            EXPECT_NE(Rgb(gray), Rgb(atlasValues.seaColorGray));
        } else {
            EXPECT_EQ(Rgb(at(0, m)), Rgb(atlasValues.seaColorRGB));
            EXPECT_EQ(Rgb(at(2, m)), Rgb(atlasValues.seaColorGray));
            EXPECT_EQ(Rgb(at(4, m)), Rgb(atlasValues.seaColorGray));
        }
    }
    // In the membership scheme a member of the overview's year keeps its colour, and the others
    // are pale as in the pale scheme.
    const IntPoint madrid = ProjectDegrees(40.42, -3.70), moscow = ProjectDegrees(55.76, 37.62);
    EXPECT_EQ(Rgb(at(5, madrid)), Rgb(at(0, madrid)));
    EXPECT_EQ(Rgb(at(5, moscow)), Rgb(at(4, moscow)));
    EXPECT_NE(Rgb(at(4, moscow)), Rgb(at(0, moscow)));
}

}  // namespace
