#include "data/schedules.h"

#include "data/atlastables.h"
#include "data/atlasvalues.h"
#include "data/changetokens.h"
#include "data/filestore.h"
#include "data/parseint.h"
#include "data/recordfile.h"
#include "data/textfields.h"

#include <algorithm>
#include <array>
#include <limits>
#include <memory>

namespace {

constexpr qint64 unlimitedLines = std::numeric_limits<qint64>::max();

constexpr qint64 firstHeadlineNumber = 300;  // names headlines entry 1

constexpr qint64 firstPageYear = 1000;
constexpr qint64 lastPageYear = 2033;
constexpr qint64 firstYearPage = 150;
// The last year of each page is the boundary, or the next whole year for a fraction; the first
// item is never compared and the last never passed.
constexpr std::array<double, 33> pageBoundaries = {
    1000,   1081,   1180,   1265,   1349.7, 1419, 1473, 1517.7, 1581,   1643,   1685,
    1714,   1789,   1793.3, 1803,   1813,   1833, 1857, 1885.6, 1914.4, 1919.1, 1923.7,
    1939.7, 1948.8, 1979,   1992.5, 1995.6, 2005, 2015, 2020,   2025,   2030,   2035};

// Lines are counted up to lastIndex; a file with more ends there.
void ReadScheduleFile(QByteArrayView name, qint64 lastIndex, const StoreRecord& store) {
    ReadRecordFile(name, {}, oneLineRecords, 1, lastIndex, store);
}

// Each entry is a date code, ",", a marker byte and the new reference; the old reference is the
// previous entry's, "0" for the first. The date is read as the full evaluation reads it, by its
// leading decimal number; the references are filed as the numbers it sets.
void FileClickNameTokens(qint64 n, QByteArrayView evodata) {
    auto token = [n](qint64 from, qint64 to) {
        return ValueToken("zc", n, QByteArray::number(from), QByteArray::number(to));
    };
    HistoryFiler<qint64, decltype(token)> filer(0, token);
    ForEachPiece(evodata, [&](QByteArrayView entry) {
        const qsizetype comma = entry.indexOf(',');
        const QByteArrayView reference =
            comma < 0 ? QByteArrayView() : entry.sliced(std::min(comma + 2, entry.size()));
        filer.Add(DecimalFilingCode(comma < 0 ? entry : entry.first(comma)), ParseInt(reference));
        return true;
    });
    filer.Finish();
}

void StoreClickName(qint64 n, const RecordLines& lines) {
    auto clickName = std::make_shared<clicknametype>();
    clickName->evodata = AfterFirst(lines[0], ':').trimmed().toByteArray();
    atlas.clickNames[n] = clickName;
    FileClickNameTokens(n, clickName->evodata);
}

// Each entry is a kind letter and a date code: "i" shows the name, "o" hides it, another kind
// leaves it as it is.
void FilePlaceNameTokens(qint64 place, QByteArrayView evodata) {
    auto token = [place](bool, bool shown) { return Token(shown ? "ni" : "no", place); };
    HistoryFiler<bool, decltype(token)> filer(false, token);
    bool shown = false;
    ForEachPiece(evodata, [&](QByteArrayView entry) {
        if (entry.startsWith('i')) shown = true;
        if (entry.startsWith('o')) shown = false;
        filer.Add(ParseInt(entry.sliced(std::min<qsizetype>(1, entry.size()))), shown);
        return true;
    });
    filer.Finish();
}

// A number that names no loaded place is dropped, as the full evaluation never reads it.
void StorePlaceNames(qint64, const RecordLines& lines) {
    const qint64 n = ParseInt(BeforeFirst(lines[0], ':'));
    if (placetype* place = RecordAt(atlas.places, n))
        place->evodata = AfterFirst(lines[0], ':').trimmed().toByteArray();
}

void StoreHeadlineEntry(qint64, const RecordLines& lines) {
    const qint64 code = ParseInt(BeforeFirst(lines[0], ':'));
    const qint64 number = ParseInt(AfterFirst(lines[0], ':'));
    AppendToken(code, Token("hd", HeadlineIndex(number)));
}

// Whether the language has a narrative page. The schedule names one page for many entries in a
// row: a page is looked up once a run.
class NarrativePages {
public:
    bool Has(QByteArrayView page) {
        if (page != last) {
            last = page.toByteArray();
            found = HasEmbeddedFile(atlasValues.language + "\\t" + last + ".htm");
        }
        return found;
    }

private:
    QByteArray last;
    bool found = false;
};

void StoreNarrativeEntry(const RecordLines& lines, NarrativePages& pages) {
    const qint64 code = ParseInt(BeforeFirst(lines[0], ','));
    const QByteArrayView page = AfterFirst(lines[0], ',').trimmed();
    // A token without a page, or with a blank in it, would hide the rest of its slot.
    if (page.isEmpty() || page.contains(' ')) return;
    // A page the atlas lacks would be told at every step into its tenth: the schedule is told
    // as damaged, once.
    if (!pages.Has(page)) {
        NoteRecordsLost();
        return;
    }
    AppendToken(code, "ha" + page.toByteArray());
}

}  // namespace

qint64 HeadlineIndex(qint64 headlineNumber) {
    constexpr qint64 lowest = std::numeric_limits<qint64>::min() + firstHeadlineNumber - 1;
    if (headlineNumber < lowest) return std::numeric_limits<qint64>::min();
    return headlineNumber - (firstHeadlineNumber - 1);
}

void LoadClickNames() {
    ReadScheduleFile("cnam1.txt", atlas.clickNames.upperBound, StoreClickName);
}

void LoadPlaceNames() {
    ReadScheduleFile("dnam1.txt", unlimitedLines, StorePlaceNames);
    // Filed from the kept histories of the places the full evaluation reads: of two lines for one
    // place the later one holds.
    for (qint64 i = 1; const placetype* place = RecordAt(atlas.places, i); ++i)
        FilePlaceNameTokens(i, place->evodata);
}

void LoadHeadlineSchedule() {
    ReadScheduleFile("head1.txt", unlimitedLines, StoreHeadlineEntry);
}

void BuildYearPages() {
    qint64 page = firstYearPage;
    std::size_t boundary = 1;
    QByteArray name = "t" + QByteArray::number(page) + ".htm";
    for (qint64 year = firstPageYear; year <= lastPageYear; ++year) {
        atlas.yearPage[year] = name;  // the years of one page share its name's bytes
        if (pageBoundaries[boundary] <= double(year)) {
            ++boundary;
            name = "t" + QByteArray::number(++page) + ".htm";
        }
    }
}

void LoadNarrativeSchedule() {
    NarrativePages pages;
    ReadScheduleFile("hta1.txt", unlimitedLines,
                     [&](qint64, const RecordLines& lines) { StoreNarrativeEntry(lines, pages); });
}

void LoadSchedules() {
    LoadClickNames();
    LoadPlaceNames();
    LoadHeadlineSchedule();
    BuildYearPages();
    LoadNarrativeSchedule();
}
