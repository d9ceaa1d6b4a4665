#include "engine/mapstate.h"

#include "data/atlastables.h"
#include "data/atlasvalues.h"
#include "data/parseint.h"
#include "data/textfields.h"
#include "data/viewstate.h"
#include "engine/clickname.h"
#include "engine/datedisplay.h"
#include "engine/enginestate.h"
#include "engine/maphost.h"
#include "engine/maprenderer.h"
#include "platform/messagebox.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

qint64 KindDateCode(QByteArrayView entry) {
    return ParseInt(entry.sliced(qMin<qsizetype>(1, entry.size())));
}
char Kind(QByteArrayView entry) {
    return entry.isEmpty() ? '\0' : entry.front();
}

int BorderStep(char kind) {
    switch (kind) {
        case 'i':
        case 'u':
            return 1;
        case 'o':
        case 'd':
            return -1;
        case 's':
            return 2;
        case 'k':
            return -2;
        default:
            return 0;
    }
}

// One message for a whole list, however many entries it could not hold: a damaged atlas must not
// bury the user in message boxes.
void ReportLeftOut(const char* message, qint64 leftOut) {
    if (leftOut == 0) return;
    ShowMessage(QString::fromLatin1(message) + QStringLiteral(" %1 left out.").arg(leftOut));
}

void ComputeBorders(qint64 dateCode) {
    engine.activeBorderCount = 0;
    qint64 leftOut = 0;
    // Walked by pointer: a jump reads every id, and most have no border.
    const QByteArray* const first = atlas.borderEvents.begin();
    const QByteArray* const last = atlas.borderEvents.end();
    for (const QByteArray* events = first; events != last; ++events) {
        if (events->isEmpty()) continue;
        const qint64 j = events - first;
        int level = 0;
        ForEachPiece(*events, [&](QByteArrayView entry) {
            if (KindDateCode(entry) > dateCode) return false;
            level += BorderStep(Kind(entry));
            return true;
        });
        if (level <= 0) continue;
        if (engine.activeBorderCount >= atlas.activeBorders.upperBound) {
            ++leftOut;  // the count stays at the list's capacity
            continue;
        }
        const qint64 slot = ++engine.activeBorderCount;
        atlas.activeBorders[slot] = level > 1 ? -j : j;
        SetBorderBox(slot, j);
    }
    ReportLeftOut("Error: too many active borders.", leftOut);
}

void ComputeAreas(qint64 dateCode) {
    engine.activePointCount = 0;
    qint64 leftOut = 0;
    const QByteArray* const first = atlas.pointHistory.begin();
    const QByteArray* const last = atlas.pointHistory.end();
    for (const QByteArray* history = first; history != last; ++history) {
        if (history->isEmpty()) continue;  // most ids have no area
        const qint64 k = history - first;
        QByteArrayView value = "0";
        ForEachPiece(*history, [&](QByteArrayView entry) {
            const qsizetype comma = entry.indexOf(',');
            if (ParseInt(comma < 0 ? entry : entry.first(comma)) > dateCode) return false;
            value = comma < 0 ? QByteArrayView() : entry.sliced(comma + 1);
            return true;
        });
        if (value == "0") continue;
        if (engine.activePointCount >= atlas.activePoints.upperBound) {
            ++leftOut;
            continue;
        }
        const qint64 slot = ++engine.activePointCount;
        atlas.activePoints[slot] = k;
        atlas.activePointValue[slot] = ParseInt(value);
    }
    ReportLeftOut("Error: too many active points.", leftOut);
}

void ComputePlaceNames(qint64 dateCode) {
    for (qint64 i = 1; placetype* place = RecordAt(atlas.places, i); ++i) {
        place->active = false;
        ForEachPiece(place->evodata, [&](QByteArrayView entry) {
            if (KindDateCode(entry) > dateCode) return false;
            if (Kind(entry) == 'i')
                place->active = true;
            else if (Kind(entry) == 'o')
                place->active = false;
            return true;
        });
    }
}

void ComputeClickNames(qint64 dateCode) {
    for (qint64 m = 1; clicknametype* clickName = RecordAt(atlas.clickNames, m); ++m) {
        QByteArrayView reference = "0";
        ForEachPiece(clickName->evodata, [&](QByteArrayView entry) {
            const qsizetype comma = entry.indexOf(',');
            if (ParseDecimal(comma < 0 ? entry : entry.first(comma)) > double(dateCode))
                return false;
            reference = comma < 0 ? QByteArrayView() : entry.sliced(qMin(comma + 2, entry.size()));
            return true;
        });
        SetClickName(m, ParseInt(reference));
    }
}

void ComputeMemberships(qint64 dateCode) {
    for (qint64 n = 1; n <= atlas.euMembers.upperBound; ++n) {
        EUmemtype* member = atlas.euMembers[n].get();
        if (!member || member->evodata.size() <= 1) continue;  // keeps the status it had
        member->status = false;
        ForEachPiece(member->evodata, [&](QByteArrayView entry) {
            const QByteArrayView code = entry.sliced(qMin<qsizetype>(1, entry.size()));
            if (ParseDecimal(code) > double(dateCode)) return false;
            if (Kind(entry) == 'i')
                member->status = true;
            else if (Kind(entry) == 'o')
                member->status = false;
            return true;
        });
    }
    if (atlasValues.colorScheme != 5) return;
    for (qint64 n = 1; n <= paletteSize; ++n) {
        const EUmemtype* member = atlas.euMembers[n].get();
        atlas.palette[n] = member && member->status ? atlas.paletteRGB[n] : atlas.palettePale[n];
    }
}

}  // namespace

void SetBorderBox(qint64 slot, qint64 borderId) {
    const qint64 id =
        borderId < 0 && borderId >= -atlas.borderBoxText.upperBound ? -borderId : borderId;
    const QByteArrayView text =
        atlas.borderBoxText.Contains(id) ? QByteArrayView(atlas.borderBoxText[id]) : "";
    double field[4] = {0.0, 0.0, 0.0, 0.0};
    int n = 0;
    ForEachPiece(text, [&](QByteArrayView piece) {
        field[n++] = double(ParseInt(piece));
        return n < 4;
    });
    // Corners written the other way round describe the same box; every reader expects x1 <= x2
    // and y1 <= y2.
    BorderBoxAt(slot).set(zonetype{std::min(field[0], field[2]), std::min(field[1], field[3]),
                                   std::max(field[0], field[2]), std::max(field[1], field[3])});
}

zonetype& BorderBoxAt(qint64 slot) {
    std::shared_ptr<zonetype>& box = atlas.borderBoxes[slot];
    if (!box) box = std::make_shared<zonetype>();
    return *box;
}

void UpdateNarrative() {
    if (!display.narrWinOpen) return;
    const qint64 year = std::llround(view.curDate);
    if (!atlas.yearPage.Contains(year)) return;
    Host().UpdateNarrativePage(atlas.yearPage[year] + '#' + QByteArray::number(year * 10));
}

void ComputeMapState() {
    if (view.curDate < view.minDate) view.curDate = view.minDate;
    if (view.curDate > view.maxDate) view.curDate = view.maxDate;
    ShowDate();
    // curDate is now whole tenths, so comparing date codes with its code is exact.
    const qint64 dateCode = CurrentDateCode();
    ComputeBorders(dateCode);
    ComputeAreas(dateCode);
    ComputePlaceNames(dateCode);
    ComputeClickNames(dateCode);
    ComputeMemberships(dateCode);
    UpdateNarrative();
}

void RefreshMapForDate() {
    ComputeMapState();
    RenderMapForNewDate(engine.mapPicture);
    Host().InvalidateCanvas();
}
