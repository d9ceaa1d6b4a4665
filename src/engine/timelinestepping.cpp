#include "engine/timelinestepping.h"

#include "data/atlastables.h"
#include "data/atlasvalues.h"
#include "data/changetokens.h"
#include "data/parseint.h"
#include "data/viewstate.h"
#include "engine/clickname.h"
#include "engine/datedisplay.h"
#include "engine/enginestate.h"
#include "engine/headlinebanner.h"
#include "engine/incrementalredraw.h"
#include "engine/maphost.h"
#include "engine/maprenderer.h"
#include "engine/mapstate.h"
#include "engine/pixelboxes.h"
#include "engine/shownmap.h"
#include "engine/textlayer.h"
#include "engine/viewtransform.h"
#include "platform/picture.h"

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

namespace {

enum class Rule {
    AddBorder,
    AddDoubleBorder,
    RemoveBorder,
    RemoveDoubleBorder,
    RaiseBorder,
    LowerBorder,
    AddArea,
    RemoveArea,
    ChangeArea,
    ShowLabel,
    HideLabel,
    MembershipOn,
    MembershipOff,
    CityChange,
    ClickName,
    Headline,
    NarrativePage,
};

struct TokenRule {
    const char* code;
    Rule forward;
    Rule backward;  // a step back undoes the token with its partner's rule
};

constexpr std::array<TokenRule, 17> tokenRules{{
    {"bi", Rule::AddBorder, Rule::RemoveBorder},
    {"bo", Rule::RemoveBorder, Rule::AddBorder},
    {"bs", Rule::AddDoubleBorder, Rule::RemoveDoubleBorder},
    {"bk", Rule::RemoveDoubleBorder, Rule::AddDoubleBorder},
    {"bu", Rule::RaiseBorder, Rule::LowerBorder},
    {"bd", Rule::LowerBorder, Rule::RaiseBorder},
    {"pi", Rule::AddArea, Rule::RemoveArea},
    {"po", Rule::RemoveArea, Rule::AddArea},
    {"pc", Rule::ChangeArea, Rule::ChangeArea},
    {"ni", Rule::ShowLabel, Rule::HideLabel},
    {"no", Rule::HideLabel, Rule::ShowLabel},
    {"cc", Rule::CityChange, Rule::CityChange},
    {"zc", Rule::ClickName, Rule::ClickName},
    {"hd", Rule::Headline, Rule::Headline},
    {"ha", Rule::NarrativePage, Rule::NarrativePage},
    {"ei", Rule::MembershipOn, Rule::MembershipOff},
    {"eo", Rule::MembershipOff, Rule::MembershipOn},
}};

// The slots of each id in an active list, kept while a crowded tenth is applied, so that a burst
// of tokens does not search the whole list once per token. Ids are filed without their sign, the
// slots of one id chained through a table by slot; ids too large for the table share one chain.
class SlotIndex {
public:
    bool Active() const { return active; }
    void Build(const qint64* list, qint64 count) {
        qint64 largest = 0;
        for (qint64 n = 1; n <= count; ++n)
            if (const qint64 key = Key(list[n]); key <= keyLimit) largest = std::max(largest, key);
        spill = largest + 1;
        first.assign(std::size_t(spill) + 1, 0);
        next.assign(std::size_t(count) + 1, 0);
        for (qint64 n = count; n >= 1; --n)
            Link(list[n], n);
        active = true;
    }
    void Drop() { active = false; }
    // Calls visit with every slot filed under the id's key.
    template <typename Visit>
    void ForEachSlot(qint64 id, Visit visit) const {
        for (qint64 n = first[Chain(id)]; n != 0; n = next[std::size_t(n)])
            visit(n);
    }
    void Add(qint64 id, qint64 slot) {
        if (active) Link(id, slot);
    }
    // The entry of slot `last` moved into slot n, whose own entry left the list.
    void Move(qint64 removedId, qint64 n, qint64 movedId, qint64 last) {
        if (!active) return;
        Unlink(removedId, n);
        if (n == last) return;
        Unlink(movedId, last);
        Link(movedId, n);
    }

private:
    static constexpr qint64 keyLimit = qint64(1) << 20;

    static qint64 Key(qint64 id) {
        return id < 0 && id != std::numeric_limits<qint64>::min() ? -id : id;
    }
    std::size_t Chain(qint64 id) const {
        const qint64 key = Key(id);
        return std::size_t(key >= 0 && key < spill ? key : spill);
    }
    void Link(qint64 id, qint64 slot) {
        if (qint64(next.size()) <= slot) next.resize(std::size_t(slot) + 1, 0);
        qint64& head = first[Chain(id)];
        next[std::size_t(slot)] = head;
        head = slot;
    }
    void Unlink(qint64 id, qint64 slot) {
        qint64* at = &first[Chain(id)];
        while (*at != 0 && *at != slot)
            at = &next[std::size_t(*at)];
        if (*at == slot) *at = next[std::size_t(slot)];
    }

    bool active = false;
    qint64 spill = 0;
    std::vector<qint64> first;  // by key: the first slot of its chain, or 0
    std::vector<qint64> next;   // by slot: the next slot of the same chain, or 0
};

SlotIndex borderSlots;
SlotIndex areaSlots;

// A tenth with more tokens than this builds the indexes; fewer are searched in the list.
constexpr int indexedTokenCount = 32;

// The slot of the last entry equal to wanted (either sign when anySign), or 0.
qint64 FindBorder(qint64 wanted, bool anySign) {
    auto matches = [&](qint64 n) {
        const qint64 id = atlas.activeBorders[n];
        return id == wanted || (anySign && id == -wanted);
    };
    if (borderSlots.Active()) {
        qint64 found = 0;
        borderSlots.ForEachSlot(wanted, [&](qint64 n) {
            if (n > found && n <= engine.activeBorderCount && matches(n)) found = n;
        });
        return found;
    }
    for (qint64 n = engine.activeBorderCount; n >= 1; --n)
        if (matches(n)) return n;
    return 0;
}

qint64 FindArea(qint64 id) {
    if (areaSlots.Active()) {
        qint64 found = 0;
        areaSlots.ForEachSlot(id, [&](qint64 n) {
            if (n > found && n <= engine.activePointCount && atlas.activePoints[n] == id) found = n;
        });
        return found;
    }
    for (qint64 n = engine.activePointCount; n >= 1; --n)
        if (atlas.activePoints[n] == id) return n;
    return 0;
}

// A step that met a full list: the lists are then evaluated as a jump evaluates them.
bool listFull = false;

void AddBorder(qint64 id) {
    // A full list drops the border rather than write past it.
    if (engine.activeBorderCount >= atlas.activeBorders.upperBound) {
        listFull = true;
        return;
    }
    const qint64 slot = ++engine.activeBorderCount;
    atlas.activeBorders[slot] = id;
    borderSlots.Add(id, slot);
    SetBorderBox(slot, id);
    atlas.borderDirty[slot] = true;
    engine.bordersChanged = true;
}

void RemoveBorder(qint64 id) {
    const qint64 n = FindBorder(id, false);
    if (n == 0) return;
    AddDirtyZone(n);
    const qint64 last = engine.activeBorderCount--;
    borderSlots.Move(atlas.activeBorders[n], n, atlas.activeBorders[last], last);
    atlas.activeBorders[n] = atlas.activeBorders[last];
    BorderBoxAt(n).set(BorderBoxAt(last));  // the slot keeps its own box object
    atlas.borderDirty[n] = atlas.borderDirty[last];
    // A jump may put another border in the vacated slot; a mark left there would keep that
    // border from being marked, and so from being drawn, when its pixels are restored.
    atlas.borderDirty[last] = false;
}

void RaiseBorder(qint64 id) {
    const qint64 n = FindBorder(id, true);
    if (n == 0) return;
    atlas.borderDirty[n] = true;
    engine.bordersChanged = true;
    atlas.activeBorders[n] = -atlas.activeBorders[n];
}

void LowerBorder(qint64 id) {
    const qint64 n = FindBorder(id, true);
    if (n == 0) return;
    AddDirtyZone(n);
    atlas.activeBorders[n] = -atlas.activeBorders[n];
}

void AddArea(qint64 id, qint64 value) {
    if (engine.activePointCount >= atlas.activePoints.upperBound) {
        listFull = true;
        return;
    }
    const qint64 slot = ++engine.activePointCount;
    atlas.activePoints[slot] = id;
    areaSlots.Add(id, slot);
    atlas.activePointValue[slot] = value;
    atlas.pointDirty[slot] = true;
    engine.pointsChanged = true;
}

// The removed area keeps its pixels until a repaint rectangle covers them.
void RemoveArea(qint64 id) {
    const qint64 n = FindArea(id);
    if (n == 0) return;
    const qint64 last = engine.activePointCount--;
    areaSlots.Move(atlas.activePoints[n], n, atlas.activePoints[last], last);
    atlas.activePoints[n] = atlas.activePoints[last];
    atlas.activePointValue[n] = atlas.activePointValue[last];
    atlas.pointDirty[n] = atlas.pointDirty[last];
    atlas.pointDirty[last] = false;  // as for borders: no stale mark for a later occupant
}

void ChangeArea(qint64 id, qint64 value) {
    const qint64 n = FindArea(id);
    if (n == 0) return;
    atlas.activePointValue[n] = value;
    atlas.pointDirty[n] = true;
    engine.pointsChanged = true;
}

// A change of the text that the text layer does not draw: the shown map is recomposed only when
// it is not already what a compose would make.
bool unseenTextChange = false;

void SetLabel(qint64 index, bool shown) {
    placetype* place = RecordAt(atlas.places, index);
    if (!place) return;
    const double width = engine.mapPicture ? engine.mapPicture->Width() : engine.mapWidth;
    const double height = engine.mapPicture ? engine.mapPicture->Height() : engine.mapHeight;
    const double sx = MapToScreenX(place->xlab);
    const double sy = MapToScreenY(place->ylab);
    const bool anchorShown = sx > 0 && sx < width && sy > 0 && sy < height;
    // A label whose anchor lies off the picture may reach onto it, and changes no compose of its
    // own: a pending compose is made first, with the label as it was.
    if (!anchorShown && place->active != shown && !engine.needFullRedraw && ComposePending() &&
        MapLabelShown(*place, engine.mapWidth, engine.mapHeight))
        ComposePendingShownMap();
    place->active = shown;
    engine.composed.textStale = true;
    if (!anchorShown) return;
    if (MapLabelDrawn(*place))
        engine.needFullRedraw = true;
    else
        unseenTextChange = true;
}

void SetMembership(qint64 index, bool on) {
    if (!IsPaletteIndex(index)) return;
    EUmemtype* member = atlas.euMembers[index].get();
    if (!member) return;
    member->status = on;
    if (atlasValues.colorScheme != 5) return;
    atlas.palette[index] = on ? atlas.paletteRGB[index] : atlas.palettePale[index];
    for (qint64 n = 1; n <= engine.activePointCount; ++n) {
        if (atlas.activePointValue[n] != index) continue;
        atlas.pointDirty[n] = true;
        engine.pointsChanged = true;
    }
}

void ShowHeadline(qint64 number) {
    if (!atlas.headlines.Contains(number)) return;
    engine.headline = atlas.headlines[number];
    engine.bannerState = 0;
    if (display.showHeadlines) AnimateHeadline();
}

void MoveNarrative(QByteArrayView page, qint64 dateCode) {
    if (!display.narrWinOpen) return;
    Host().UpdateNarrativePage("t" + page.toByteArray() + ".htm#" + QByteArray::number(dateCode));
}

bool IsBorderId(qint64 id) {
    return atlas.borderPath.Contains(id);
}

// Any value is stored, as the full evaluation stores it; one outside the palette names no
// polity, and the fills skip it.
bool IsAreaToken(const ValueArgument& a) {
    return atlas.pointSeeds.Contains(a.id);
}

void ApplyBorderRule(Rule rule, qint64 id) {
    switch (rule) {
        case Rule::AddBorder:
            return AddBorder(id);
        case Rule::AddDoubleBorder:
            return AddBorder(-id);
        case Rule::RemoveBorder:
            return RemoveBorder(id);
        case Rule::RemoveDoubleBorder:
            return RemoveBorder(-id);
        case Rule::RaiseBorder:
            return RaiseBorder(id);
        case Rule::LowerBorder:
            return LowerBorder(id);
        default:
            return;
    }
}

void Apply(Rule rule, QByteArrayView argument, bool forward, qint64 dateCode) {
    switch (rule) {
        case Rule::AddBorder:
        case Rule::AddDoubleBorder:
        case Rule::RemoveBorder:
        case Rule::RemoveDoubleBorder:
        case Rule::RaiseBorder:
        case Rule::LowerBorder: {
            const qint64 id = ParseInt(argument);
            if (IsBorderId(id)) ApplyBorderRule(rule, id);
            return;
        }
        case Rule::AddArea:
        case Rule::ChangeArea: {
            const ValueArgument a = SplitValueArgument(argument);
            const qint64 value = ParseInt(forward ? a.newValue : a.oldValue);
            if (!IsAreaToken(a)) return;
            if (rule == Rule::AddArea)
                AddArea(a.id, value);
            else
                ChangeArea(a.id, value);
            return;
        }
        case Rule::RemoveArea:
            RemoveArea(SplitValueArgument(argument).id);
            return;
        case Rule::ShowLabel:
        case Rule::HideLabel:
            SetLabel(ParseInt(argument), rule == Rule::ShowLabel);
            return;
        case Rule::MembershipOn:
        case Rule::MembershipOff:
            SetMembership(ParseInt(argument), rule == Rule::MembershipOn);
            return;
        case Rule::CityChange:
            // The text layer decides which cities show.
            engine.composed.textStale = true;
            if (CitiesDrawn())
                engine.needFullRedraw = true;
            else
                unseenTextChange = true;
            return;
        case Rule::ClickName: {
            const ValueArgument a = SplitValueArgument(argument);
            SetClickName(a.id, ParseInt(forward ? a.newValue : a.oldValue));
            return;
        }
        case Rule::Headline:
            ShowHeadline(ParseInt(argument));
            return;
        case Rule::NarrativePage:
            MoveNarrative(argument, dateCode);
            return;
    }
}

void ApplyToken(const ChangeToken& token, bool forward, qint64 dateCode) {
    for (const TokenRule& r : tokenRules) {
        if (token.code != QByteArrayView(r.code)) continue;
        Apply(forward ? r.forward : r.backward, token.argument, forward, dateCode);
        return;
    }
}

// For a step that recomposes nothing while a compose is pending: the pending compose sees
// mapCache as it was before the step restored its rectangles. When a restore changed a pixel,
// the compose is made at once from the pixels put back for it, and the rectangles are restored
// again. Besides a label reaching in from off the picture (SetLabel), the restored rectangles are
// all that such a step changes of what a compose reads: cities change only with their tokens,
// which the loader writes from their dates, and every other change is drawn and recomposes.
void ComposeBeforeRestoring(const KeptPixels& before) {
    Picture& cache = *engine.mapCache;
    if (!before.Differs(cache)) return KeepComposePending();
    const KeptPixels restored = before.Again(cache);
    before.PutBack(cache);
    KeepCacheChanges();
    KeepComposePending();
    ComposePendingShownMap();
    restored.PutBack(cache);
    for (const PixelBox& box : restored.Boxes())
        engine.composed.cacheChanges.Add(box);
    KeepCacheChanges();
}

// Backwards the step undoes the tenth that follows the new date.
void ApplyTenth(qint64 dateCode, bool forward) {
    const qint64 slot = (forward ? dateCode : dateCode + 1) - firstDateCode;
    if (!atlas.timeline.Contains(slot)) return;
    const QByteArray& tokens = atlas.timeline[slot];
    if (tokens.count(' ') > indexedTokenCount) {
        borderSlots.Build(atlas.activeBorders.begin(), ActiveBorderCount());
        areaSlots.Build(atlas.activePoints.begin(), ActivePointCount());
    }
    ForEachToken(tokens, [&](const ChangeToken& token) { ApplyToken(token, forward, dateCode); });
    borderSlots.Drop();
    areaSlots.Drop();
}

// Beyond a list's capacity a step keeps what a jump keeps: which entries a step would drop
// depends on the order of its tokens, and a removal would not bring back one left out before.
bool ListsBeyondCapacity() {
    return listFull || engine.bordersLeftOut > 0 || engine.areasLeftOut > 0;
}

void RenderListsAsAJump(qint64 dateCode) {
    ComputeActiveLists(dateCode);
    DropDirtyMarks();
    RenderMap(engine.mapPicture, true);
    Host().RefreshCanvas();
}

}  // namespace

void StepTimeline(StepShown shown) {
    engine.needFullRedraw = false;
    unseenTextChange = false;
    listFull = false;
    const qint64 dateCode = CurrentDateCode();
    ApplyTenth(dateCode, view.stepForward);
    if (ListsBeyondCapacity()) {
        RenderListsAsAJump(dateCode);
        ShowDate();
        return;
    }
    CheckComposedMap();
    const bool pending = ComposePending();
    KeptPixels restoredFrom;
    RedrawDirtyRects(&engine.composed.cacheChanges, pending ? &restoredFrom : nullptr);
    KeepCacheChanges();
    const bool recompose = engine.needFullRedraw || (unseenTextChange && !ShownMapCurrent());
    if (recompose && engine.mapPicture && engine.mapCache) {
        if (shown == StepShown::AtNextFrame) {
            LeaveComposePending();
        } else {
            ComposeShownMap(true);
            Host().RefreshCanvas();
        }
    } else if (pending) {
        ComposeBeforeRestoring(restoredFrom);
    }
    ShowDate();
}
