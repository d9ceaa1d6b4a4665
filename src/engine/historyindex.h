#pragma once

#include "engine/samebuffer.h"

#include <QByteArray>

#include <cstddef>
#include <vector>

// The histories of one kind of atlas entry (border events, area values, ...), each parsed once
// into the dates at which its state changes, and kept with the text it came from so that a walk
// in id order notices any history that was replaced, added or emptied since.
//
// The full evaluation reads a history's entries in order up to the first one dated after the
// date, so the state after entry k holds from the latest date among entries 1 to k: out of order
// entries, repeated dates and dates outside the change index give the evaluation's results.
template <typename Key, typename State>
class HistoryIndex {
public:
    struct Change {
        Key from;  // the state holds at every date not before this one
        State state;
    };
    struct History {
        qint64 id = 0;
        QByteArray source;
        std::size_t first = 0;  // into the changes
        std::size_t count = 0;
    };

    explicit HistoryIndex(State initial) : initial(initial) {}

    // Parsing: Begin a history, Add the date and the state after each of its entries in order,
    // End it. Histories are begun in ascending id.
    void Begin(qint64 id, const QByteArray& text) {
        histories.push_back({id, text, changes.size(), 0});
        running = Key();
        dated = false;
    }
    void Add(Key date, State state) {
        if (!dated || date > running) running = date;
        const History& h = histories.back();
        if (dated && changes.size() > h.first && changes.back().from == running)
            changes.back().state = state;  // a later entry of the same date replaces it
        else
            changes.push_back({running, state});
        dated = true;
    }
    // Keeps only the changes that change the state.
    void End() {
        History& h = histories.back();
        std::size_t kept = h.first;
        State last = initial;
        for (std::size_t i = h.first; i < changes.size(); ++i) {
            if (changes[i].state == last) continue;
            last = changes[i].state;
            changes[kept++] = changes[i];
        }
        changes.resize(kept);
        h.count = kept - h.first;
    }
    void Clear() {
        histories.clear();
        changes.clear();
        cursor = 0;
        matched = false;
    }

    // The version of the table of texts that the kept histories were last found to match: while
    // the table keeps it, ForEachKept gives what a walk of its filled texts would.
    void MatchedAt(quint64 version) {
        matchedVersion = version;
        matched = true;
    }
    bool StillMatches(quint64 version) const { return matched && version == matchedVersion; }
    template <typename Visit>
    void ForEachKept(Visit visit) const {
        for (const History& h : histories)
            visit(h.id, h);
    }

    // Walking: after Restart, Next gives the kept history of each id that has a text, in
    // ascending id, or nullptr when it is not the history of that text; Complete then tells
    // whether the walk met every kept history.
    void Restart() { cursor = 0; }
    const History* Next(qint64 id, const QByteArray& text) {
        if (text.isEmpty()) return &none;  // never parsed: the state stays the first one
        if (cursor >= histories.size()) return nullptr;
        const History& h = histories[cursor];
        if (h.id != id || !SameText(h.source, text)) return nullptr;
        ++cursor;
        return &h;
    }
    bool Complete() const { return cursor == histories.size(); }
    std::size_t IndexOf(const History& h) const { return std::size_t(&h - histories.data()); }
    std::size_t Size() const { return histories.size(); }

    // The state at a date: that of the last change not after it.
    template <typename Date>
    State StateAt(const History& h, Date date) const {
        State state = initial;
        const Change* c = changes.data() + h.first;
        for (const Change* end = c + h.count; c != end && !(c->from > date); ++c)
            state = c->state;
        return state;
    }

private:
    State initial;
    History none;
    std::vector<History> histories;
    std::vector<Change> changes;
    std::size_t cursor = 0;
    quint64 matchedVersion = 0;
    bool matched = false;
    Key running = Key();
    bool dated = false;
};
