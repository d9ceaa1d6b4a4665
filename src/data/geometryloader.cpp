#include "data/geometryloader.h"

#include "data/atlastables.h"
#include "data/atlasvalues.h"
#include "data/changetokens.h"
#include "data/filestore.h"
#include "data/parseint.h"
#include "data/recordfile.h"
#include "data/textfields.h"

#include <QByteArrayList>

#include <cmath>
#include <memory>
#include <string_view>

namespace {

constexpr double largestDecimal = 1e15;  // far beyond every index, well within 64 bits

// The lines of the next record as read, untrimmed; false when the text ended inside it.
bool ReadRecord(RecordLines& lines, qsizetype lineCount) {
    lines.assign(1, ReadLine());
    return ReadRestOfRecord(lines, lineCount);
}

// The kind letters a history entry of each family may begin with; the map state evaluates no
// other, so an entry of another kind files no token either.
constexpr std::string_view borderKinds = "iosdku";
constexpr std::string_view membershipKinds = "io";

// One token per entry, a kind letter followed by a date code: family + kind + id. The date is
// read as the full evaluation reads it: memberships by their leading decimal number, borders by
// their trailing digits.
void AppendKindTokens(char family, std::string_view kinds, qint64 id, const QByteArray& history) {
    for (const QByteArray& entry : SplitAtBlanks(history)) {
        // An empty entry has no kind and the date code 0, which files nothing.
        if (entry.isEmpty() || kinds.find(entry[0]) == std::string_view::npos) continue;
        const QByteArray code = QByteArray(1, family) + entry.left(1);
        const QByteArrayView date = QByteArrayView(entry).sliced(1);
        AppendToken(family == 'e' ? DecimalDateCode(date) : ParseInt(date), Token(code, id));
    }
}

// previous is null for the first entry of a history.
QByteArray AreaToken(qint64 id, const QByteArray* previous, const QByteArray& value) {
    if (!previous) return ValueToken("pi", id, "0", value);
    if (value == "0") return ValueToken("po", id, *previous, "0");
    return ValueToken(*previous == "0" ? "pi" : "pc", id, *previous, value);
}

void AppendAreaTokens(qint64 id, const QByteArray& history) {
    QByteArray previous;
    bool first = true;
    for (const QByteArray& entry : SplitAtBlanks(history)) {
        const QByteArray value = AfterFirst(entry, ',').toByteArray();
        AppendToken(ParseInt(BeforeFirst(entry, ',')),
                    AreaToken(id, first ? nullptr : &previous, value));
        previous = value;
        first = false;
    }
}

void ReadMembershipLine(const QByteArray& line) {
    const qint64 n = DecimalIntegerPart(BeforeFirst(line, ':'));
    EUmemtype* member = RecordAt(atlas.euMembers, n);
    if (!member) return;  // names no polity
    member->evodata = AfterFirst(line, ':').trimmed().toByteArray();
    AppendKindTokens('e', membershipKinds, n, member->evodata);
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
        AppendKindTokens('b', borderKinds, id, atlas.borderEvents[id]);
    }
}

template <typename Boxes>
void CreateRecords(Boxes& boxes) {
    for (auto& element : boxes)
        element = std::make_shared<zonetype>();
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
    while (ReadRecord(record, 2)) {
        const qint64 id = ParseInt(BeforeFirst(record[0], ':'));
        if (id > 0 && atlas.pointSeeds.Contains(id)) {
            atlas.pointSeeds[id] = record[0];
            atlas.pointHistory[id] = record[1];
            AppendAreaTokens(id, record[1]);
        }
        if (AtEnd()) break;
    }
    CloseData();
}

void CreateBoxRecords() {
    CreateRecords(atlas.repaintBoxes);
    CreateRecords(atlas.borderBoxes);
}
