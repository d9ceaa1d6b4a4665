#include "engine/parsedgeometry.h"

#include "data/atlastables.h"
#include "data/parseint.h"
#include "engine/samebuffer.h"

#include <QByteArrayView>

#include <algorithm>
#include <limits>

namespace {

// One parsed text and the text it came from. Holding the text keeps its buffer alive, so a
// table entry that shows the same buffer still holds the same text.
template <typename T>
struct ParsedEntry {
    QByteArray source;
    T value{};
    bool parsed = false;
};

template <typename T>
class ParsedTable {
public:
    template <typename Table, typename Parse>
    const T& Get(const Table& table, qint64 i, Parse parse) {
        if (entries.empty()) entries.resize(std::size_t(Table::size()));
        const QByteArray& text = table[i];
        ParsedEntry<T>& entry = entries[std::size_t(i)];
        if (!entry.parsed || !SameText(entry.source, text)) {
            entry.source = text;
            entry.value = parse(QByteArrayView(text));
            entry.parsed = true;
        }
        return entry.value;
    }
    void Clear() { std::vector<ParsedEntry<T>>().swap(entries); }

    // The table's entry and the parsed one first; once they are near, the parsed points, which
    // data(value) gives.
    template <typename Table, typename Data>
    void Prefetch(const Table& table, qint64 i, bool points, Data data) const {
        if (!Table::Contains(i) || entries.empty()) return;
        const ParsedEntry<T>& entry = entries[std::size_t(i)];
        if (points) {
            if (entry.parsed) __builtin_prefetch(data(entry.value));
            return;
        }
        __builtin_prefetch(table.begin() + i);
        __builtin_prefetch(&entry);
        __builtin_prefetch(reinterpret_cast<const char*>(&entry) + sizeof(entry) - 1);
    }

private:
    std::vector<ParsedEntry<T>> entries;
};

ParsedTable<Polyline> borderLines;
ParsedTable<Polyline> geoLines;
ParsedTable<AreaSeedList> areaSeeds;
ParsedTable<WaterSeed> waterSeeds;

// Calls visit with each piece of text between single separators, empty pieces included.
template <typename Visit>
void ForEachPiece(QByteArrayView text, char separator, Visit visit) {
    qsizetype start = 0;
    while (true) {
        const qsizetype at = text.indexOf(separator, start);
        if (at < 0) {
            visit(text.sliced(start));
            return;
        }
        visit(text.sliced(start, at - start));
        start = at + 1;
    }
}

// x "," y: x is the text before the first comma and y all the text after it. An item without a
// comma (also the empty item of a doubled or trailing blank) is no point.
Polyline ParsePolyline(QByteArrayView text) {
    Polyline line;
    std::vector<MapPoint>& points = line.points;
    ForEachPiece(text, ' ', [&](QByteArrayView item) {
        const qsizetype comma = item.indexOf(',');
        if (comma < 0) return;
        points.push_back(
            {double(ParseInt(item.first(comma))), double(ParseInt(item.sliced(comma + 1)))});
    });
    if (points.empty()) return line;
    line.x1 = line.x2 = points.front().x;
    line.y1 = line.y2 = points.front().y;
    for (const MapPoint& p : points) {
        line.x1 = std::min(line.x1, p.x), line.x2 = std::max(line.x2, p.x);
        line.y1 = std::min(line.y1, p.y), line.y2 = std::max(line.y2, p.y);
    }
    return line;
}

// The first three numbers of x "," y "," s, or false when there are fewer.
bool ParseSeed(QByteArrayView item, SeedPoint& seed) {
    qint64 numbers[3] = {};
    int count = 0;
    ForEachPiece(item, ',', [&](QByteArrayView field) {
        if (count < 3) numbers[count] = ParseInt(field);
        ++count;
    });
    if (count < 3) return false;
    seed = {double(numbers[0]), double(numbers[1]), double(numbers[2])};
    return true;
}

// The seeds after the first colon, separated by single blanks; an item without three numbers is
// left out.
AreaSeedList ParseAreaSeeds(QByteArrayView text) {
    AreaSeedList list;
    std::vector<SeedPoint>& seeds = list.seeds;
    const qsizetype colon = text.indexOf(':');
    if (colon < 0) return list;
    ForEachPiece(text.sliced(colon + 1), ' ', [&](QByteArrayView item) {
        SeedPoint seed;
        if (ParseSeed(item, seed)) seeds.push_back(seed);
    });
    if (seeds.empty()) return list;
    list.x1 = list.x2 = seeds.front().x;
    list.y1 = list.y2 = seeds.front().y;
    list.maxSize = seeds.front().size;
    for (const SeedPoint& s : seeds) {
        list.x1 = std::min(list.x1, s.x), list.x2 = std::max(list.x2, s.x);
        list.y1 = std::min(list.y1, s.y), list.y2 = std::max(list.y2, s.y);
        list.maxSize = std::max(list.maxSize, s.size);
    }
    return list;
}

WaterSeed ParseWaterSeed(QByteArrayView text) {
    WaterSeed water;
    const qsizetype colon = text.indexOf(':');
    if (text.size() < 2 || colon < 0) return water;
    water.kind =
        ParseSeed(text.sliced(colon + 1), water.seed) ? WaterSeed::Seed : WaterSeed::Malformed;
    return water;
}

const Polyline noLine;
const AreaSeedList noSeeds;

}  // namespace

const Polyline& BorderLine(qint64 borderId) {
    if (borderId == std::numeric_limits<qint64>::min()) return noLine;
    const qint64 id = borderId < 0 ? -borderId : borderId;
    if (!atlas.borderPath.Contains(id)) return noLine;
    return borderLines.Get(atlas.borderPath, id, ParsePolyline);
}

const Polyline& GeoLine(qint64 feature) {
    if (!atlas.geoPath.Contains(feature)) return noLine;
    return geoLines.Get(atlas.geoPath, feature, ParsePolyline);
}

const AreaSeedList& AreaSeedsWithBox(qint64 pointId) {
    if (!atlas.pointSeeds.Contains(pointId)) return noSeeds;
    return areaSeeds.Get(atlas.pointSeeds, pointId, ParseAreaSeeds);
}

WaterSeed WaterSeedAt(qint64 index) {
    if (!atlas.waterSeeds.Contains(index)) return {};
    return waterSeeds.Get(atlas.waterSeeds, index, ParseWaterSeed);
}

void PrefetchBorderLine(qint64 borderId, bool points) {
    if (borderId == std::numeric_limits<qint64>::min()) return;
    borderLines.Prefetch(atlas.borderPath, borderId < 0 ? -borderId : borderId, points,
                         [](const Polyline& line) { return line.points.data(); });
}

void PrefetchAreaSeeds(qint64 pointId, bool seeds) {
    areaSeeds.Prefetch(atlas.pointSeeds, pointId, seeds,
                       [](const AreaSeedList& list) { return list.seeds.data(); });
}

void ResetParsedGeometry() {
    borderLines.Clear();
    geoLines.Clear();
    areaSeeds.Clear();
    waterSeeds.Clear();
}
