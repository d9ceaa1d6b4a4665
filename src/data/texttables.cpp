/*
 * Reads the tables of the user's language. Each Load function gives a file name, a record layout
 * and an index range to ReadRecordFile, which calls a Store function for each record; that
 * function parses the record's lines into a new shared record and puts it in the atlas tables. The
 * message table is read line by line instead, and its entry 1 is reworked afterwards. Cities also
 * file "cc" change tokens at their dates. ReadRegionBox and MessageText read the loaded tables
 * back for the options window.
 */
#include "data/texttables.h"

#include "data/atlastables.h"
#include "data/atlasvalues.h"
#include "data/changetokens.h"
#include "data/filestore.h"
#include "data/parseint.h"
#include "data/recordfile.h"
#include "data/textfields.h"

#include <memory>
#include <utility>

namespace {

constexpr qsizetype longestFirstMessage = 99;  // characters
constexpr qint64 cityBeginLimit = 20300;       // date codes from here on get no beginning token
constexpr qint64 cityEndLimit = 20330;         // nor an end token from here on

constexpr RecordLayout threeLines{3, RecordLayout::Unit::bytes, false, false};
// Places are laid out with the character unit where the other files use bytes.
constexpr RecordLayout placeLayout{3, RecordLayout::Unit::characters, false, true};
constexpr RecordLayout eventLayout{3, RecordLayout::Unit::bytes, true, false};
constexpr RecordLayout twoLines{2, RecordLayout::Unit::bytes, false, false};

void ReadLanguageFile(QByteArrayView name, const RecordLayout& layout, qint64 firstIndex,
                      qint64 lastIndex, const StoreRecord& store) {
    ReadRecordFile(name, atlasValues.language, layout, firstIndex, lastIndex, store);
}

// The first line holds a number, then a colon, then the name, which is kept trimmed. With no colon
// the whole line is taken.
QByteArray NameAfterNumber(QByteArrayView firstLine) {
    return AfterFirst(firstLine, ':').trimmed().toByteArray();
}

// Entry 1 is the short word of the identification label: one more leading character goes, and
// English has a word of its own.
void ReworkFirstMessage() {
    QByteArray& entry = atlas.uiText[1];
    // MessageEntry has already cut the first character, so this drops a second one. Counting by
    // characters means a multibyte first character goes whole.
    entry = CharactersFrom(entry, 1, longestFirstMessage);
    if (atlasValues.language == "en") entry = "to ";
}

void StorePlace(qint64 k, const RecordLines& lines) {
    auto place = std::make_shared<placetype>();
    place->name = NameAfterNumber(lines[0]);
    // Fields 0 to 7 are coordinates scaled by the line's factor. Fields 8 to 10 are plain
    // integers.
    const GridLine numbers = ReadGridLine(lines[1].trimmed());
    place->xlab = MapUnitsAt(numbers, 0);
    place->ylab = MapUnitsAt(numbers, 1);
    place->xseed = MapUnitsAt(numbers, 2);
    place->yseed = MapUnitsAt(numbers, 3);
    place->x1 = MapUnitsAt(numbers, 4);
    place->y1 = MapUnitsAt(numbers, 5);
    place->x2 = MapUnitsAt(numbers, 6);
    place->y2 = MapUnitsAt(numbers, 7);
    place->fontsize = IntegerAt(numbers.fields, 8);
    place->date1 = IntegerAt(numbers.fields, 9);
    place->date2 = IntegerAt(numbers.fields, 10);
    place->descriptor = lines[2].trimmed();
    atlas.places[k] = place;
}

// placeID, date1 and date2 of a person or an event.
template <typename Record>
void ReadPlaceAndDates(QByteArrayView collapsedLine, Record& record) {
    const QByteArrayList fields = SplitAtBlanks(collapsedLine);
    record.placeID = IntegerAt(fields, 0);
    record.date1 = IntegerAt(fields, 1);
    record.date2 = IntegerAt(fields, 2);
}

void StorePerson(qint64 k, const RecordLines& lines) {
    auto person = std::make_shared<peopletype>();
    person->name = NameAfterNumber(lines[0]);
    // Pairs of blanks become one so the split at single blanks yields no empty field. A run of
    // three blanks still leaves two blanks, and so one empty piece.
    ReadPlaceAndDates(CollapseBlankPairs(lines[1].trimmed()), *person);
    person->descriptor = lines[2].trimmed();
    atlas.people[k] = person;
}

void StoreEvent(qint64 k, const RecordLines& lines) {
    auto event = std::make_shared<eventtype>();
    // The first line of an event is split as read, without trimming or collapsing.
    ReadPlaceAndDates(lines[0], *event);
    event->name = lines[1].trimmed();
    event->descriptor = lines[2].trimmed();
    atlas.events[k] = event;
}

void StoreHeadline(qint64 n, const RecordLines& lines) {
    atlas.headlines[n] = AfterFirst(lines[0], ':').trimmed().toByteArray();
}

// The city begins at date1 and is gone from the tenth after date2.
void FileCityTokens(qint64 i, const citiestype& city) {
    // Only dates above firstDateCode and below the limits file a token. For example, date2 20329
    // files one at 20330, while date2 20330 files none.
    if (city.date1 > firstDateCode && city.date1 < cityBeginLimit) {
        AppendToken(city.date1, Token("cc", i));
    }
    if (city.date2 > firstDateCode && city.date2 < cityEndLimit) {
        AppendToken(city.date2 + 1, Token("cc", i));
    }
}

void StoreCity(qint64 k, const RecordLines& lines) {
    auto city = std::make_shared<citiestype>();
    const GridLine numbers = ReadGridLine(lines[0]);
    city->x = MapUnitsAt(numbers, 0);
    city->y = MapUnitsAt(numbers, 1);
    city->date1 = IntegerAt(numbers.fields, 2);
    city->date2 = IntegerAt(numbers.fields, 3);
    city->name = lines[1].trimmed();
    city->descriptor = lines[2].trimmed();
    atlas.cities[k] = city;
    FileCityTokens(k, *city);
}

void StoreRegion(qint64 i, const RecordLines& lines) {
    // The name is stored as read. The box text is trimmed so that ReadRegionBox's first piece is
    // not an empty one left by a leading blank.
    atlas.regionNames[i] = lines[0];
    atlas.regionBoxes[i] = lines[1].trimmed();
}

}  // namespace

QByteArray MessageEntry(QByteArrayView line) {
    QByteArrayView text = line.trimmed();
    const qsizetype at = text.indexOf('@');
    if (at >= 0) text = text.sliced(at + 1);
    const qsizetype length = CharacterCount(text);
    // With fewer than three characters nothing lies between the first and the last, so the entry
    // is empty. For example, "x@[ab]" keeps "[ab]", which has 4 characters and yields "ab".
    if (length < 3) return {};
    return CharactersFrom(text, 1, length - 2);
}

void LoadMessageTable() {
    OpenData("saecstr.mit", atlasValues.language);
    // The do-while stores at least one line, at index 1. It stops at the end of the file or after
    // uiText's last index, so lines beyond the table are not read.
    qint64 n = 1;
    do {
        atlas.uiText[n] = MessageEntry(ReadLine());
        ++n;
    } while (!AtEnd() && n <= atlas.uiText.upperBound);
    // The rework runs after the loop so it cuts the final text of entry 1.
    ReworkFirstMessage();
    CloseData();
}

void LoadPlaces() {
    ReadLanguageFile("places.mit", placeLayout, 1, atlas.places.upperBound, StorePlace);
}

void LoadPeople() {
    ReadLanguageFile("people.mit", threeLines, 1, atlas.people.upperBound, StorePerson);
}

void LoadEvents() {
    ReadLanguageFile("events.mit", eventLayout, 1, atlas.events.upperBound, StoreEvent);
}

void LoadHeadlines() {
    ReadLanguageFile("headstr.mit", oneLineRecords, 1, atlas.headlines.upperBound, StoreHeadline);
}

void LoadCities() {
    ReadLanguageFile("cities.mit", threeLines, 1, atlas.cities.upperBound, StoreCity);
}

void LoadRegions() {
    ReadLanguageFile("vreg.mit", twoLines, 0, atlas.regionNames.upperBound, StoreRegion);
}

void LoadLanguageTables() {
    LoadMessageTable();
    LoadPlaces();
    LoadPeople();
    LoadEvents();
    LoadHeadlines();
    LoadCities();
    LoadRegions();
}

std::optional<zonetype> ReadRegionBox(qint64 n) {
    if (!atlas.regionBoxes.Contains(n)) return std::nullopt;
    std::optional<double> corner[4];
    int read = 0;
    // std::as_const selects the const operator[], which leaves the table's version unchanged. A
    // non-const access would give it a new one.
    ForEachPiece(std::as_const(atlas.regionBoxes)[n], [&](QByteArrayView piece) {
        // The visitor stops after the fourth piece, so the index never passes 3. With fewer
        // pieces, or a piece that is not a finite number, some corner stays empty and the check
        // below gives nothing.
        corner[read++] = ParseFiniteDecimal(piece);
        return read < 4;
    });
    if (!corner[0] || !corner[1] || !corner[2] || !corner[3]) return std::nullopt;
    const zonetype box{*corner[0], *corner[1], *corner[2], *corner[3]};
    // Equal x or equal y coordinates make a box with no area. Such a box is refused.
    if (box.x1 == box.x2 || box.y1 == box.y2) return std::nullopt;
    return box;
}

QString MessageText(qint64 n, const QString& english) {
    const QByteArray& entry = atlas.uiText[n];
    // The damage check runs on every call, so a damaged file falls back to the caller's English
    // text even when entry n holds text.
    if (entry.isEmpty() || FileFoundDamaged(atlasValues.language + "\\saecstr.mit")) return english;
    return QString::fromUtf8(entry);
}
