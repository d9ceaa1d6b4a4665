#include "data/geometryloader.h"

#include "data/atlastables.h"
#include "data/atlasvalues.h"
#include "data/changetokens.h"
#include "data/filestore.h"
#include "data/parseint.h"
#include "data/recordfile.h"
#include "data/textfields.h"

#include <QByteArrayList>

#include <array>
#include <cmath>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

constexpr double largestDecimal = 1e15;  // far beyond every index, well within 64 bits

// The lines of the next record as read, untrimmed; false when the text ended inside it.
bool ReadRecord(RecordLines& lines, qsizetype lineCount) {
    lines.assign(1, ReadLine());
    return ReadRestOfRecord(lines, lineCount);
}

// A border's state at a date: 0 absent, 1 single, 2 double, from its level, the sum of the steps
// of its entries in force.
int BorderState(qint64 level) {
    return level <= 0 ? 0 : level == 1 ? 1 : 2;
}

qint64 BorderStep(char kind) {
    constexpr std::string_view kinds = "iosdku";
    constexpr std::array<qint64, 6> steps = {1, -1, 2, -1, -2, 1};
    const std::size_t at = kinds.find(kind);
    return at == std::string_view::npos ? 0 : steps[at];
}

// The token that moves a border from one state to another.
QByteArray BorderToken(qint64 id, int from, int to) {
    constexpr std::array<std::array<const char*, 3>, 3> codes = {
        {{"", "bi", "bs"}, {"bo", "", "bu"}, {"bk", "bd", ""}}};
    return Token(codes[std::size_t(from)][std::size_t(to)], id);
}

// Each entry is a kind letter and a date code, read by its trailing digits.
void FileBorderTokens(qint64 id, QByteArrayView events) {
    auto token = [id](int from, int to) { return BorderToken(id, from, to); };
    HistoryFiler<int, decltype(token)> filer(0, token);
    qint64 level = 0;
    ForEachPiece(events, [&](QByteArrayView entry) {
        if (entry.isEmpty()) return true;  // no kind, and the date code 0
        level += BorderStep(entry[0]);
        filer.Add(ParseInt(entry.sliced(1)), BorderState(level));
        return true;
    });
    filer.Finish();
}

// Entries "i" and "o" with a decimal date code switch the status; a history of one byte or none
// leaves the status as it is.
void FileMembershipTokens(qint64 n, QByteArrayView evodata) {
    if (evodata.size() <= 1) return;
    auto token = [n](bool, bool on) { return Token(on ? "ei" : "eo", n); };
    HistoryFiler<bool, decltype(token)> filer(false, token);
    bool status = false;
    ForEachPiece(evodata, [&](QByteArrayView entry) {
        if (entry.startsWith('i')) status = true;
        if (entry.startsWith('o')) status = false;
        filer.Add(DecimalFilingCode(entry.sliced(std::min<qsizetype>(1, entry.size()))), status);
        return true;
    });
    filer.Finish();
}

// An area's value text "0" means no area; any other is the area with its value as a number.
struct AreaState {
    bool present = false;
    qint64 value = 0;
    bool operator==(const AreaState& o) const {
        return present == o.present && (!present || value == o.value);
    }
};

QByteArray AreaToken(qint64 id, const AreaState& from, const AreaState& to) {
    const QByteArray old = from.present ? QByteArray::number(from.value) : "0";
    const QByteArray now = to.present ? QByteArray::number(to.value) : "0";
    return ValueToken(!to.present ? "po" : from.present ? "pc" : "pi", id, old, now);
}

// Each entry is a date code, a comma and the value text; without a comma the whole entry is the
// date and the value is empty.
void FileAreaTokens(qint64 id, QByteArrayView history) {
    auto token = [id](const AreaState& from, const AreaState& to) {
        return AreaToken(id, from, to);
    };
    HistoryFiler<AreaState, decltype(token)> filer(AreaState(), token);
    ForEachPiece(history, [&](QByteArrayView entry) {
        const qsizetype comma = entry.indexOf(',');
        const QByteArrayView value = comma < 0 ? QByteArrayView() : entry.sliced(comma + 1);
        filer.Add(ParseInt(comma < 0 ? entry : entry.first(comma)),
                  AreaState{value != "0", ParseInt(value)});
        return true;
    });
    filer.Finish();
}

void ReadMembershipLine(const QByteArray& line) {
    const qint64 n = DecimalIntegerPart(BeforeFirst(line, ':'));
    EUmemtype* member = RecordAt(atlas.euMembers, n);
    if (!member) return;  // names no polity
    member->evodata = AfterFirst(line, ':').trimmed().toByteArray();
}

void StoreBorder(qint64 id, const RecordLines& record) {
    if (id < 1 || !atlas.borderEvents.Contains(id)) return;
    if (id > atlasValues.maxBorderId) atlasValues.maxBorderId = id;
    atlas.borderBoxText[id] = record[1];
    atlas.borderPath[id] = record[2];
    atlas.borderEvents[id] = record[3];
}

void AppendBorderTokens() {
    for (qint64 id = 0; id <= atlasValues.maxBorderId; ++id) {
        FileBorderTokens(id, atlas.borderEvents[id]);
    }
}

// A record already made is set to zero rather than made again: a load into cleared tables (the
// fuzz targets, a load per input) then allocates nothing here.
template <typename Boxes>
void CreateRecords(Boxes& boxes) {
    for (auto& element : boxes) {
        if (element)
            element->set(zonetype());
        else
            element = std::make_shared<zonetype>();
    }
}

}  // namespace

qint64 DecimalIntegerPart(QByteArrayView text) {
    const double value = ParseDecimal(text);
    return std::abs(value) < largestDecimal ? qint64(value) : 0;
}

void LoadMemberships() {
    for (qint64 n = 1; n <= paletteSize; ++n)
        atlas.euMembers[n] = std::make_shared<EUmemtype>();
    OpenData("eus.txt");
    do {
        const QByteArray line = ReadLine();
        if (!line.contains(':')) break;
        ReadMembershipLine(line);
    } while (!AtEnd());
    CloseData();
    // Filed from the kept histories: of two lines for one index the later one holds.
    for (qint64 n = 1; n <= paletteSize; ++n)
        FileMembershipTokens(n, atlas.euMembers[n]->evodata);
}

void LoadGeographicFeatures() {
    OpenData("geo2.txt");
    RecordLines record;
    for (qint64 k = 1; atlas.geoHead.Contains(k) && ReadRecord(record, 3); ++k) {
        atlas.geoHead[k] = record[0];
        atlas.geoPath[k] = record[2];
        if (AtEnd()) break;
    }
    CloseData();
}

void LoadBorders() {
    OpenData("bdr2.txt");
    RecordLines record;
    while (ReadRecord(record, 4)) {
        StoreBorder(ParseInt(BeforeFirst(record[0], ':')), record);
        if (AtEnd()) break;
    }
    CloseData();
    AppendBorderTokens();
}

void LoadWaterSeeds() {
    OpenData("wt1.txt");
    do {
        const QByteArray line = ReadLine();
        const qint64 n = ParseInt(BeforeFirst(line, ':'));
        if (atlas.waterSeeds.Contains(n)) atlas.waterSeeds[n] = line;
    } while (!AtEnd());
    CloseData();
}

void LoadAreas() {
    OpenData("pt1.txt");
    RecordLines record;
    std::vector<qint64> ids;
    while (ReadRecord(record, 2)) {
        const qint64 id = ParseInt(BeforeFirst(record[0], ':'));
        if (id > 0 && atlas.pointSeeds.Contains(id)) {
            atlas.pointSeeds[id] = record[0];
            atlas.pointHistory[id] = record[1];
            ids.push_back(id);
        }
        if (AtEnd()) break;
    }
    CloseData();
    // In file order, each id where it was last read: a later record of an id replaces the earlier.
    std::unordered_map<qint64, std::size_t> lastRead;
    for (std::size_t k = 0; k < ids.size(); ++k)
        lastRead[ids[k]] = k;
    for (std::size_t k = 0; k < ids.size(); ++k)
        if (lastRead[ids[k]] == k) FileAreaTokens(ids[k], atlas.pointHistory[ids[k]]);
}

void CreateBoxRecords() {
    CreateRecords(atlas.repaintBoxes);
    CreateRecords(atlas.borderBoxes);
}
