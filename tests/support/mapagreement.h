/*
 * Snapshots what a time-line evaluation leaves in the shared atlas and engine state, so that two
 * ways of reaching a date can be compared. Capture reduces that state to a MapState, whose
 * defaulted == compares every field. SteppingLists keeps the slot-ordered lists and border boxes
 * together with a Capture, so a test can Save, run a fresh evaluation, then Restore before
 * stepping on.
 */
#pragma once

#include "data/atlastables.h"
#include "engine/enginestate.h"
#include "support/enginefixture.h"

#include <QByteArray>

#include <algorithm>
#include <vector>

// What stepping and jumping through the time line must agree on.

// Everything a step or a jump decides, with the lists as sorted multisets.
struct MapState {
    std::vector<qint64> borders;
    std::vector<std::pair<qint64, qint64>> areas;
    std::vector<bool> placeActive;
    std::vector<bool> memberStatus;
    std::vector<QByteArray> clickNames;
    std::vector<Color> palette;

    bool operator==(const MapState&) const = default;
};

inline MapState Capture() {
    MapState s;
    s.borders = ActiveBorders();
    std::sort(s.borders.begin(), s.borders.end());
    s.areas = ActiveAreas();
    std::sort(s.areas.begin(), s.areas.end());
    // RecordAt yields records from index 1 until it returns null, so every place is read whatever
    // the table's size.
    for (qint64 i = 1; const placetype* p = RecordAt(atlas.places, i); ++i)
        s.placeActive.push_back(p->active);
    for (qint64 n = 1; n <= 256; ++n) {
        const EUmemtype* m = atlas.euMembers[n].get();
        // A missing member reads as status false, so an empty slot and an inactive member compare
        // the same.
        s.memberStatus.push_back(m && m->status);
        s.palette.push_back(atlas.palette[n]);
    }
    for (qint64 i = 1; const clicknametype* c = RecordAt(atlas.clickNames, i); ++i)
        s.clickNames.push_back(c->name);
    return s;
}

// The stepping's own lists, slot by slot, to be put back after a fresh evaluation.
struct SteppingLists {
    std::vector<qint64> borders;
    std::vector<zonetype> boxes;
    std::vector<qint64> points;
    std::vector<qint64> values;
    MapState flags;

    static SteppingLists Save() {
        SteppingLists l;
        for (qint64 k = 1; k <= engine.activeBorderCount; ++k) {
            l.borders.push_back(atlas.activeBorders[k]);
            // The box is copied by value, so later changes to the slot do not alter the saved one.
            l.boxes.push_back(*atlas.borderBoxes[k]);
        }
        for (qint64 k = 1; k <= engine.activePointCount; ++k) {
            l.points.push_back(atlas.activePoints[k]);
            l.values.push_back(atlas.activePointValue[k]);
        }
        l.flags = Capture();
        return l;
    }

    void Restore() const {
        // The counts are set first; slots above them keep their old values but fall outside the
        // active range.
        engine.activeBorderCount = qint64(borders.size());
        for (std::size_t k = 0; k < borders.size(); ++k) {
            atlas.activeBorders[qint64(k) + 1] = borders[k];
            // The saved box is written through the slot's existing pointer instead of replacing
            // the pointer.
            atlas.borderBoxes[qint64(k) + 1]->set(boxes[k]);
        }
        engine.activePointCount = qint64(points.size());
        for (std::size_t k = 0; k < points.size(); ++k) {
            atlas.activePoints[qint64(k) + 1] = points[k];
            atlas.activePointValue[qint64(k) + 1] = values[k];
        }
        for (qint64 i = 1; placetype* p = RecordAt(atlas.places, i); ++i)
            p->active = flags.placeActive[std::size_t(i - 1)];
        for (qint64 n = 1; n <= 256; ++n) {
            if (EUmemtype* m = atlas.euMembers[n].get())
                m->status = flags.memberStatus[std::size_t(n - 1)];
            atlas.palette[n] = flags.palette[std::size_t(n - 1)];
        }
        for (qint64 i = 1; clicknametype* c = RecordAt(atlas.clickNames, i); ++i)
            c->name = flags.clickNames[std::size_t(i - 1)];
    }
};
