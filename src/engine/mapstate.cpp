#include "engine/mapstate.h"

#include "data/atlastables.h"
#include "data/atlasvalues.h"
#include "data/parseint.h"
#include "data/schedules.h"
#include "data/textfields.h"
#include "data/viewstate.h"
#include "engine/clickname.h"
#include "engine/datedisplay.h"
#include "engine/enginestate.h"
#include "engine/historyindex.h"
#include "engine/maphost.h"
#include "engine/maprenderer.h"
#include "platform/messagebox.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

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

// One message for a whole list, however many entries it could not hold, and none while it keeps
// leaving some out: a damaged atlas must not bury the user in message boxes, at a jump or at every
// step of an animation.
void NoteLeftOut(const char* message, qint64 leftOut, qint64& noted) {
    const bool told = noted > 0;
    noted = leftOut;
    if (leftOut == 0 || told) return;
    ShowMessage(QString::fromLatin1(message) + QStringLiteral(" %1 left out.").arg(leftOut));
}

// The first four numbers of a box text, missing ones read as 0. Corners written the other way
// round describe the same box; every reader expects x1 <= x2 and y1 <= y2.
zonetype ParseBorderBox(QByteArrayView text) {
    double field[4] = {0.0, 0.0, 0.0, 0.0};
    int n = 0;
    ForEachPiece(text, [&](QByteArrayView piece) {
        field[n++] = double(ParseInt(piece));
        return n < 4;
    });
    return {std::min(field[0], field[2]), std::min(field[1], field[3]),
            std::max(field[0], field[2]), std::max(field[1], field[3])};
}

// Each kind of history has one walk in id order that both parses and evaluates it: it calls
// visit(id, text) and stops when visit returns false.

// Walked by pointer: a jump reads every id, and most have no border or area.
template <qint64 N, typename Visit>
void ForEachFilled(const Table<QByteArray, N>& table, Visit& visit) {
    const QByteArray* const first = table.begin();
    const QByteArray* const last = table.end();
    for (const QByteArray* text = first; text != last; ++text)
        if (!text->isEmpty() && !visit(qint64(text - first), *text)) return;
}

// The places and click names up to the first gap, those without entries too.
const auto forEachPlaceHistory = [](auto visit) {
    constexpr qint64 ahead = 8;
    for (qint64 i = 1; const placetype* place = RecordAt(atlas.places, i); ++i) {
        if (const placetype* later = RecordAt(atlas.places, i + ahead))
            __builtin_prefetch(&later->evodata, 1);
        if (!visit(i, place->evodata)) return;
    }
};
const auto forEachClickNameHistory = [](auto visit) {
    for (qint64 m = 1; const clicknametype* clickName = RecordAt(atlas.clickNames, m); ++m)
        if (!visit(m, clickName->evodata)) return;
};

// A membership history of one byte or none keeps the status it had, and is not walked.
const auto forEachMembershipHistory = [](auto visit) {
    for (qint64 n = 1; n <= atlas.euMembers.upperBound; ++n) {
        const EUmemtype* member = atlas.euMembers[n].get();
        if (member && member->evodata.size() > 1 && !visit(n, member->evodata)) return;
    }
};

// Parses every history of a walk; parseEntries(text, add) calls add(date, state) for each entry.
template <typename Index, typename Walk, typename ParseEntries>
void ParseAll(Index& index, Walk walk, ParseEntries parseEntries) {
    index.Clear();
    walk([&](qint64 id, const QByteArray& text) {
        if (text.isEmpty()) return true;
        index.Begin(id, text);
        parseEntries(QByteArrayView(text), [&](auto date, auto state) { index.Add(date, state); });
        index.End();
        return true;
    });
}

// Calls visit(id, history) for each history of a walk; false when a kept history no longer
// matches its text.
template <typename Index, typename Walk, typename Visit>
bool WalkKept(Index& index, Walk walk, Visit visit) {
    index.Restart();
    bool matches = true;
    walk([&](qint64 id, const QByteArray& text) {
        const auto* history = index.Next(id, text);
        if (!history) return matches = false;
        visit(id, *history);
        return true;
    });
    return matches && index.Complete();
}

// Evaluates with the kept histories. When one no longer matches its text (the tables were loaded
// again or edited), the kind is parsed again and evaluated afresh: begin() resets what the
// evaluation fills.
template <typename Index, typename Walk, typename ParseEntries, typename Begin, typename Visit>
void EvaluateKept(Index& index, Walk walk, ParseEntries parseEntries, Begin begin, Visit visit) {
    begin();
    if (WalkKept(index, walk, visit)) return;
    ParseAll(index, walk, parseEntries);
    begin();
    WalkKept(index, walk, visit);
}

// The same for a kind read from the filled texts of one table: while the table keeps the version
// at which its texts last matched, the kept histories are evaluated without a walk.
template <typename Index, typename Table, typename ParseEntries, typename Begin, typename Visit>
void EvaluateKeptTable(Index& index, const Table& table, ParseEntries parseEntries, Begin begin,
                       Visit visit) {
    static_assert(Table::versioned);
    const quint64 version = table.Version();
    const auto walk = [&](auto visitText) { ForEachFilled(table, visitText); };
    if (index.StillMatches(version)) {
        begin();
        index.ForEachKept(visit);
#ifndef NDEBUG
        // Debug builds make sure that no write passed by the version: a reference to an entry
        // kept and written later would.
        if (!WalkKept(index, walk, [](qint64, const auto&) {}))
            throw std::logic_error(std::string(table.name()) + " written without a new version");
#endif
        return;
    }
    EvaluateKept(index, walk, parseEntries, begin, visit);
    index.MatchedAt(version);
}

// A border's state: 0 absent, 1 single, 2 double, from its level, the sum of the steps of its
// entries in force.
HistoryIndex<qint64, int> borderHistories(0);

const auto parseBorderEvents = [](QByteArrayView events, auto add) {
    qint64 level = 0;
    ForEachPiece(events, [&](QByteArrayView entry) {
        level += BorderStep(Kind(entry));
        add(KindDateCode(entry), level <= 0 ? 0 : level == 1 ? 1 : 2);
        return true;
    });
};

// The box of each kept border, parsed at its first use and again when its text changes. Checked
// by its text alone, so that a box kept for the border that had the index before is never used.
struct KeptBox {
    QByteArray source;
    zonetype box;
    bool parsed = false;
};
std::vector<KeptBox> keptBoxes;  // by the index of the border's history

const zonetype& KeptBorderBox(std::size_t index, qint64 borderId) {
    KeptBox& kept = keptBoxes.at(index);
    const QByteArray& text = std::as_const(atlas.borderBoxText)[borderId];
    if (!kept.parsed || !SameText(kept.source, text)) {
        kept.source = text;
        kept.box = ParseBorderBox(text);
        kept.parsed = true;
    }
    return kept.box;
}

void ComputeBorders(qint64 dateCode) {
    qint64 leftOut = 0;
    auto begin = [&] {
        engine.activeBorderCount = 0;
        leftOut = 0;
        keptBoxes.resize(borderHistories.Size());
    };
    EvaluateKeptTable(borderHistories, std::as_const(atlas.borderEvents), parseBorderEvents, begin,
                      [&](qint64 j, const auto& history) {
                          const int state = borderHistories.StateAt(history, dateCode);
                          if (state == 0) return;
                          if (engine.activeBorderCount >= atlas.activeBorders.upperBound) {
                              ++leftOut;  // the count stays at the list's capacity
                              return;
                          }
                          const qint64 slot = ++engine.activeBorderCount;
                          atlas.activeBorders[slot] = state > 1 ? -j : j;
                          BorderBoxAt(slot).set(KeptBorderBox(borderHistories.IndexOf(history), j));
                      });
    NoteLeftOut("Error: too many active borders.", leftOut, engine.bordersLeftOut);
}

// An area's value text "0" means no area; any other is the area with its value as a number.
struct AreaState {
    bool present = false;
    qint64 value = 0;
    bool operator==(const AreaState& o) const {
        return present == o.present && (!present || value == o.value);
    }
};
HistoryIndex<qint64, AreaState> areaHistories(AreaState{});

// Each entry is a date code, a comma and the value text; without a comma the whole entry is the
// date and the value is empty.
const auto parseAreaHistory = [](QByteArrayView history, auto add) {
    ForEachPiece(history, [&](QByteArrayView entry) {
        const qsizetype comma = entry.indexOf(',');
        const QByteArrayView value = comma < 0 ? QByteArrayView() : entry.sliced(comma + 1);
        add(ParseInt(comma < 0 ? entry : entry.first(comma)),
            AreaState{value != "0", ParseInt(value)});
        return true;
    });
};

void ComputeAreas(qint64 dateCode) {
    qint64 leftOut = 0;
    auto begin = [&] {
        engine.activePointCount = 0;
        leftOut = 0;
    };
    EvaluateKeptTable(areaHistories, std::as_const(atlas.pointHistory), parseAreaHistory, begin,
                      [&](qint64 k, const auto& history) {
                          const AreaState state = areaHistories.StateAt(history, dateCode);
                          if (!state.present) return;
                          if (engine.activePointCount >= atlas.activePoints.upperBound) {
                              ++leftOut;
                              return;
                          }
                          const qint64 slot = ++engine.activePointCount;
                          atlas.activePoints[slot] = k;
                          atlas.activePointValue[slot] = state.value;
                      });
    NoteLeftOut("Error: too many active points.", leftOut, engine.areasLeftOut);
}

// Entries "i" show the name or set the membership, "o" hide or end it, another kind leaves it.
bool SwitchedBy(QByteArrayView entry, bool on) {
    return Kind(entry) == 'i' ? true : Kind(entry) == 'o' ? false : on;
}

HistoryIndex<qint64, bool> placeHistories(false);

const auto parsePlaceHistory = [](QByteArrayView evodata, auto add) {
    bool shown = false;
    ForEachPiece(evodata, [&](QByteArrayView entry) {
        shown = SwitchedBy(entry, shown);
        add(KindDateCode(entry), shown);
        return true;
    });
};

void ComputePlaceNames(qint64 dateCode) {
    EvaluateKept(
        placeHistories, forEachPlaceHistory, parsePlaceHistory, [] {},
        [&](qint64 i, const auto& history) {
            atlas.places[i]->active = placeHistories.StateAt(history, dateCode);
        });
}

// Each entry is a date, read by its leading decimal number, a comma, a marker byte and the
// reference; reference 0 before the first entry.
HistoryIndex<double, qint64> clickNameHistories(0);

const auto parseClickNameHistory = [](QByteArrayView evodata, auto add) {
    ForEachPiece(evodata, [&](QByteArrayView entry) {
        const qsizetype comma = entry.indexOf(',');
        const QByteArrayView reference =
            comma < 0 ? QByteArrayView() : entry.sliced(qMin(comma + 2, entry.size()));
        add(ParseDecimal(comma < 0 ? entry : entry.first(comma)), ParseInt(reference));
        return true;
    });
};

void ComputeClickNames(qint64 dateCode) {
    EvaluateKept(
        clickNameHistories, forEachClickNameHistory, parseClickNameHistory, [] {},
        [&](qint64 m, const auto& history) {
            SetClickName(m, clickNameHistories.StateAt(history, double(dateCode)));
        });
}

// Each entry is a kind letter and a date read by its leading decimal number.
HistoryIndex<double, bool> membershipHistories(false);

const auto parseMembershipHistory = [](QByteArrayView evodata, auto add) {
    bool status = false;
    ForEachPiece(evodata, [&](QByteArrayView entry) {
        status = SwitchedBy(entry, status);
        add(ParseDecimal(entry.sliced(qMin<qsizetype>(1, entry.size()))), status);
        return true;
    });
};

void ComputeMemberships(qint64 dateCode) {
    EvaluateKept(
        membershipHistories, forEachMembershipHistory, parseMembershipHistory, [] {},
        [&](qint64 n, const auto& history) {
            atlas.euMembers[n]->status = membershipHistories.StateAt(history, double(dateCode));
        });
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
    BorderBoxAt(slot).set(ParseBorderBox(text));
}

zonetype& BorderBoxAt(qint64 slot) {
    std::shared_ptr<zonetype>& box = atlas.borderBoxes[slot];
    if (!box) box = std::make_shared<zonetype>();
    return *box;
}

void UpdateNarrative() {
    if (!display.narrWinOpen) return;
    const qint64 year = NarrativeYear(view.curDate);
    if (!atlas.yearPage.Contains(year)) return;
    Host().UpdateNarrativePage(atlas.yearPage[year] + '#' + QByteArray::number(year * 10));
}

void ComputeActiveLists(qint64 dateCode) {
    ComputeBorders(dateCode);
    ComputeAreas(dateCode);
}

void ComputeMapState() {
    if (view.curDate < view.minDate) view.curDate = view.minDate;
    if (view.curDate > view.maxDate) view.curDate = view.maxDate;
    ShowDate();
    // curDate is now whole tenths, so comparing date codes with its code is exact.
    const qint64 dateCode = CurrentDateCode();
    ComputeActiveLists(dateCode);
    ComputePlaceNames(dateCode);
    ComputeClickNames(dateCode);
    ComputeMemberships(dateCode);
    UpdateNarrative();
}

void RefreshMapForDate() {
    ComputeMapState();
    RenderMap(engine.mapPicture, true);
    Host().InvalidateCanvas();
}
