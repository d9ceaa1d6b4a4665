/*
 * Tests of StepTimeline on a tiny map. The fixture resets all global state and builds an 80 by 80
 * picture with fixed colours and border geometry. Each test writes tokens into one or two timeline
 * slots, sets up the active lists directly, and moves the date across a tenth forwards or
 * backwards. It then checks the lists, the cache and shown pictures, and what the RecordingMapHost
 * recorded. A forward step applies the slot of the tenth it reaches, while a backward step undoes
 * the slot of the tenth after the new date.
 */
#include "data/atlastables.h"
#include "data/atlasvalues.h"
#include "data/viewstate.h"
#include "engine/enginestate.h"
#include "engine/maprenderer.h"
#include "engine/mapstate.h"
#include "engine/parsedgeometry.h"
#include "engine/shownmap.h"
#include "engine/timelinestepping.h"
#include "platform/picture.h"

#include "support/enginefixture.h"
#include "support/recordingmaphost.h"
#include "support/recordingmessagebox.h"
#include "support/shownmapcheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Fixed colours that pixel checks compare with: land where nothing is drawn over the base, black
// for every border line.
constexpr Color land = 0xEEEEEE;
constexpr Color black = 0x000000;
constexpr Color orange = 0xFF8800;
constexpr Color orangePale = 0xFFDDBB;
constexpr qint64 code = 18309;  // the tenth that the steps here cross: 1830.9

// An 80 by 80 map at scale 1, map units equal to pixels, with border boxes for ids 1 to 20, each
// a vertical line at x = 3 * id, and area 40 seeded at (1, 40).
class TimelineSteppingTest : public testing::Test {
protected:
    // ResetAllState must come first, because the atlas, engine, view and display tables are
    // globals shared by every test and every case loop.
    void SetUp() override {
        ResetAllState();
        view.scale = 1.0;
        view.curDate = 1830.8;
        UseMapColours({.land = land,
                       .sea = 0x0000FF,
                       .coast = 0x000080,
                       .river = 0x0000C0,
                       .lake = 0x00FFFF,
                       .border = black});
        // Entry n carries n in the red byte, so 3 becomes 0x030000 and every value fills with its
        // own colour; entry 17 is then overwritten so area 40's fill can be recognised.
        for (qint64 n = 1; n <= 256; ++n)
            atlas.palette[n] = 0x010000u * Color(n);
        atlas.palette[17] = orange;
        // Each id gets a path and a box for the line from (3 * id, 0) to (3 * id, 79), so border
        // 10 lies at x 30 and border 20 at x 60; ids above 20 have no geometry.
        for (qint64 id = 1; id <= 20; ++id) {
            const QByteArray x = QByteArray::number(3 * id);
            atlas.borderPath[id] = x + ",0 " + x + ",79";
            atlas.borderBoxText[id] = x + " 0 " + x + " 79";
        }
        atlas.pointSeeds[40] = "40:1,40,1";
        // The engine's size has to match the pictures made on the next line, or steps would paint
        // outside them.
        engine.mapWidth = engine.mapHeight = 80;
        MakeMapPictures(80, 80);
    }

    // The slot index is the date code less 10000, so code 18309 lands in timeline[8309]; each
    // token ends with a blank, because two blanks end the slot.
    static void Slot(qint64 dateCode, const char* tokens) {
        atlas.timeline[dateCode - 10000] = tokens;
    }

    // Moves curDate one tenth and steps, as the date arrows do.
    static void Step(bool forward) {
        // stepForward has to be set before the call, because it chooses which slot is read and
        // whether its tokens are applied or undone.
        view.stepForward = forward;
        view.curDate += forward ? 0.1 : -0.1;
        StepTimeline();
    }
    // Crosses the tenth of `code` forwards, then back.
    static void Forward() {
        // 1830.8 plus 0.1 reaches 1830.9, so the step applies slot 18309 as given.
        view.curDate = 1830.8;
        Step(true);
    }
    // 1830.9 minus 0.1 reaches 1830.8, and the step undoes slot 18309, the tenth after the new
    // date.
    static void Backward() {
        view.curDate = 1830.9;
        Step(false);
    }

    // Rebuilds the border list from slot 1 and gives each slot the box of its id; a negative id is
    // a double border, drawn one pixel wider. An empty vector leaves the count at 0.
    static void SetBorders(std::vector<qint64> ids) {
        engine.activeBorderCount = 0;
        for (qint64 id : ids) {
            atlas.activeBorders[++engine.activeBorderCount] = id;
            SetBorderBox(engine.activeBorderCount, id);
        }
    }
    // A full render, so the cache and the shown map agree before a step changes them.
    static void Render() { RenderMap(engine.mapPicture, true); }

    // Counts canvas refreshes, date texts, headline invalidations and narrative pages, which the
    // tests compare.
    RecordingMapHost host;
};

TEST_F(TimelineSteppingTest, ForwardAppliesTheNewTenthAndBackwardTheOneAfterIt) {
    atlas.places[1] = std::make_shared<placetype>();
    // Slot 18309 shows place 1 and slot 18310 hides it, so each direction of this test reads a
    // different slot.
    Slot(18309, "ni1 ");
    Slot(18310, "no1 ");
    // Nine additions of 0.1 hold the date a little below 1830.9: ten times it truncates to 18308.
    auto heldBelow = [] {
        view.curDate = 1830.0;
        for (int i = 0; i < 9; ++i)
            view.curDate += 0.1;
    };
    heldBelow();
    view.stepForward = true;
    // Even though ten times the date truncates to 18308, a forward step here still applies slot
    // 8309 and activates place 1.
    StepTimeline();
    EXPECT_TRUE(atlas.places[1]->active) << "slot 8309 forwards";
    heldBelow();
    view.stepForward = false;
    // Backwards from the same date, the step undoes slot 8310; undoing no1 leaves place 1 shown.
    StepTimeline();
    EXPECT_TRUE(atlas.places[1]->active) << "slot 8310 backwards shows what no1 hid";
    // The date text is 1830.9 both times, not the slightly lower value that was held.
    EXPECT_EQ(host.dateTexts, (QStringList{"1830.9", "1830.9"}));
}

TEST_F(TimelineSteppingTest, BorderTokensAddRemoveRaiseAndLowerInBothDirections) {
    const struct {
        const char* what;
        std::vector<qint64> before;
        const char* tokens;
        std::vector<qint64> forward;
        std::vector<qint64> backward;
    } cases[] = {
        {"add and remove", {7}, "bi12 bo7 ", {12}, {7, 7}},
        {"two blanks end the slot", {7}, "bi12  bo7 ", {7, 12}, {7}},
        {"an unknown code is passed over", {7}, "xx1 bi12 bo7 ", {12}, {7, 7}},
        {"single remove leaves a double border", {-7}, "bo7 ", {-7}, {-7, 7}},
        {"double remove", {-7}, "bk7 ", {}, {-7, -7}},
        {"double add", {}, "bs7 ", {-7}, {}},
        {"raise", {7}, "bu7 ", {-7}, {-7}},
        {"lower", {-7}, "bd7 ", {7}, {7}},
        {"the last of two equal entries goes", {7, 3, 7}, "bo7 ", {7, 3}, {7, 3, 7, 7}},
        {"a border id outside the tables", {7}, "bi50001 bo-50001 bu-3 ", {7}, {7}},
    };
    // Every case rewrites slot 18309 and rebuilds the list before each direction, since the
    // previous step changed both. For example, backwards "bi12 bo7 " from {7} undoes bo7 by adding
    // 7 again and undoes bi12 by removing a 12 that is absent, which leaves {7, 7}.
    for (const auto& c : cases) {
        Slot(code, c.tokens);
        SetBorders(c.before);
        Forward();
        EXPECT_EQ(ActiveBorders(), c.forward) << c.what << " forward";
        SetBorders(c.before);
        Backward();
        EXPECT_EQ(ActiveBorders(), c.backward) << c.what << " backward";
    }
}

TEST_F(TimelineSteppingTest, RemovalMovesTheLastSlotIntoTheHole) {
    // Removing 7 from slot 3 moves the last entry, 5, into that slot: {1, 2, 7, 4, 5} becomes {1,
    // 2, 5, 4}.
    SetBorders({1, 2, 7, 4, 5});
    zonetype* slot3Box = atlas.borderBoxes[3].get();
    Slot(code, "bo7 ");
    Forward();
    EXPECT_EQ(ActiveBorders(), (std::vector<qint64>{1, 2, 5, 4}));
    EXPECT_EQ(atlas.borderBoxes[3].get(), slot3Box) << "the slot keeps its own box object";
    // The reused box now holds border 5's line at x 15.
    EXPECT_EQ(*atlas.borderBoxes[3], (zonetype{15, 0, 15, 79}));
}

TEST_F(TimelineSteppingTest, AVacatedSlotKeepsNoMarkForALaterOccupant) {
    // Border 5 and area 42 are appended, marked, and moved into the holes left by 7 and 40.
    SetBorders({7});
    engine.activePointCount = 1;
    atlas.activePoints[1] = 40;
    atlas.activePointValue[1] = 17;
    // bi5 is appended at slot 2 and then moves into slot 1 when bo7 removes 7; pi42 and po40 do
    // the same with areas. Slot 2 must not keep a dirty mark for whatever fills it later.
    Slot(code, "bi5 bo7 pi42:0,9 po40:17,0 ");
    Forward();
    EXPECT_FALSE(atlas.borderDirty[2]);
    EXPECT_FALSE(atlas.pointDirty[2]);

    // A jump puts border 13 in slot 2; removing border 14 restores the rectangle across it.
    SetBorders({3, 13, 14});
    engine.activePointCount = 0;
    // Borders 3, 13 and 14 are drawn at x 9, 39 and 42 before border 14 is removed.
    Render();
    Slot(code, "bo14 ");
    Forward();
    EXPECT_EQ(engine.mapCache->GetPixel(39, 40), black) << "border 13 drawn again";
}

TEST_F(TimelineSteppingTest, AreaTokensInBothDirections) {
    const struct {
        const char* what;
        std::vector<std::pair<qint64, qint64>> before;
        const char* tokens;
        std::vector<std::pair<qint64, qint64>> forward;
        std::vector<std::pair<qint64, qint64>> backward;
    } cases[] = {
        {"add", {}, "pi40:0,17 ", {{40, 17}}, {}},
        {"remove", {{40, 17}}, "po40:17,0 ", {}, {{40, 17}, {40, 17}}},
        {"change", {{40, 5}}, "pc40:17,23 ", {{40, 23}}, {{40, 17}}},
        // Stored as a jump stores it; the fills skip it.
        {"a value outside the palette", {}, "pi40:0,257 pi41:0,-1 ", {{40, 257}, {41, -1}}, {}},
        {"an id outside the tables", {}, "pi150001:0,3 ", {}, {}},
    };
    // The area list is rebuilt from c.before for each direction. Backwards, a change is undone to
    // the token's old value (17 for "pc40:17,23"), and undoing a removal adds the area again even
    // if it is already listed.
    for (const auto& c : cases) {
        Slot(code, c.tokens);
        for (bool forward : {true, false}) {
            engine.activePointCount = 0;
            for (const auto& [id, value] : c.before) {
                atlas.activePoints[++engine.activePointCount] = id;
                atlas.activePointValue[engine.activePointCount] = value;
            }
            forward ? Forward() : Backward();
            // The streamed bool prints as 1 for forwards and 0 for backwards.
            EXPECT_EQ(ActiveAreas(), forward ? c.forward : c.backward) << c.what << forward;
        }
    }
}

TEST_F(TimelineSteppingTest, AnAreaRemovalAloneKeepsTheShownMap) {
    engine.activePointCount = 1;
    atlas.activePoints[1] = 40;
    atlas.activePointValue[1] = 17;
    Render();
    Slot(code, "po40:17,0 ");
    Forward();
    // Only the list changes: the cache keeps the orange fill, no canvas refresh happens, and just
    // the date text is updated.
    EXPECT_EQ(engine.activePointCount, 0);
    EXPECT_EQ(engine.mapCache->GetPixel(40, 40), orange) << "keeps its colour until repainted";
    EXPECT_EQ(host.canvasRefreshes, 0);
    EXPECT_EQ(host.dateTexts.last(), "1830.9");
}

TEST_F(TimelineSteppingTest, StepsRepaintTheCacheAndRecomposeTheShownMap) {
    SetBorders({-10});
    Render();
    // Border -10 covers x 29 as well as x 30.
    ASSERT_EQ(engine.mapCache->GetPixel(29, 40), black) << "a double border is one pixel wider";
    Slot(code, "bd10 ");
    // Lowering it to single width restores its box from the base cache and then draws the single
    // line again; the shown map is recomposed, which counts one refresh.
    Forward();
    EXPECT_EQ(engine.mapCache->GetPixel(29, 40), land) << "its box restored from the base";
    EXPECT_EQ(engine.mapCache->GetPixel(30, 40), black) << "and the border drawn again";
    EXPECT_EQ(engine.mapPicture->GetPixel(29, 40), land);
    EXPECT_EQ(host.canvasRefreshes, 1);
    // Undoing bd10 raises the border back to double and costs a second refresh.
    Backward();
    EXPECT_EQ(engine.mapPicture->GetPixel(29, 40), black) << "raised back to double";
    EXPECT_EQ(host.canvasRefreshes, 2);
}

TEST_F(TimelineSteppingTest, MembershipTokensRecolourTheirAreasInSchemeFive) {
    // A membership record for palette index 17; paletteRGB and palettePale give the two colours it
    // can take.
    atlas.euMembers[17] = std::make_shared<EUmemtype>();
    atlas.paletteRGB[17] = orange;
    atlas.palettePale[17] = orangePale;
    engine.activePointCount = 1;
    atlas.activePoints[1] = 40;
    atlas.activePointValue[1] = 17;
    Render();
    Slot(code, "eo17 ei0 ei257 eo99 ");  // 0, 257 and a palette index without a record are skipped
    Forward();
    EXPECT_FALSE(atlas.euMembers[17]->status);
    EXPECT_EQ(atlas.palette[17], orange) << "scheme 0 sets only the status";
    atlasValues.colorScheme = 5;
    // With scheme 5 switched on, undoing eo17 restores the status.
    Backward();
    EXPECT_TRUE(atlas.euMembers[17]->status);
    // Forwards again in scheme 5, the palette entry turns pale, and both the cache and the shown
    // map are repainted at area 40's seed.
    Forward();
    EXPECT_EQ(atlas.palette[17], orangePale);
    EXPECT_EQ(engine.mapCache->GetPixel(40, 40), orangePale);
    EXPECT_EQ(engine.mapPicture->GetPixel(40, 40), orangePale);
}

// A label or city that the text layer does not draw recomposes the shown map only when it is not
// already what a compose would make.
TEST_F(TimelineSteppingTest, LabelAndCityTokensRecomposeWhenTheyShow) {
    for (qint64 i = 1; i <= 5; ++i)  // the text layer's walk ends at the first empty index
        atlas.places[i] = std::make_shared<placetype>();
    atlas.places[5]->name = "Wessex";
    const struct {
        const char* what;
        const char* tokens;
        double xlab;
        double ylab;
        qint64 fontsize;  // 18 pixels a unit at scale 1; labels of 8 pixels and less are not drawn
        bool names;       // country names shown, and cities for a city change
        bool shownDrawnOn;
        bool recomposed;
    } cases[] = {
        {"label anchor on the picture", "ni5 ", 40, 40, 1, true, false, true},
        {"label hidden on the picture", "no5 ", 40, 40, 1, true, false, true},
        {"label shown on the picture", "ni5 ", 40, 40, 1, true, false, true},
        {"label anchor at x 0 exactly", "ni5 ", 0, 40, 1, true, false, false},
        {"label of a place without a record", "ni6 ", 40, 40, 1, true, false, false},
        {"label too small to draw", "ni5 ", 40, 40, 0, true, false, false},
        {"label too small, the shown map drawn on", "no5 ", 40, 40, 0, true, true, true},
        {"label with the names off", "ni5 ", 40, 40, 1, false, false, false},
        {"label anchor below the picture", "no5 ", 40, 80, 1, true, false, false},
        {"city change", "cc3 ", 0, 0, 1, true, false, true},
        {"city change with the cities off", "cc3 ", 0, 0, 1, false, false, false},
        {"city change with the cities off, the shown map drawn on", "cc3 ", 0, 0, 1, false, true,
         true},
        {"click names only", "zc1:0,5 ", 40, 40, 1, true, false, false},
    };
    // Cases run in order on the same place 5, so its shown state carries over: the second case
    // hides what the first showed, and the third shows it again.
    for (const auto& c : cases) {
        atlas.places[5]->xlab = c.xlab;
        atlas.places[5]->ylab = c.ylab;
        atlas.places[5]->fontsize = c.fontsize;
        display.showCountryNames = c.names;
        display.showCities = c.names && c.tokens[0] == 'c';
        // A pixel painted on the shown map makes it differ from what a compose would give, so even
        // a token that draws nothing has to recompose.
        if (c.shownDrawnOn) engine.mapPicture->SetPixel(1, 1, orange);
        const int before = host.canvasRefreshes;
        Slot(code, c.tokens);
        Forward();
        EXPECT_EQ(host.canvasRefreshes - before, c.recomposed ? 1 : 0) << c.what;
        if (c.recomposed) {
            EXPECT_EQ(ShownMapDifference(), "") << c.what;
        }
    }
    // The last hiding case has its anchor at y 80, just below the 80-pixel picture, and it still
    // clears the active flag.
    EXPECT_FALSE(atlas.places[5]->active) << "no5 hid it although its anchor is off the picture";
}

// Steps that leave their compose to the next frame show, whenever that comes, what steps that
// compose at once show: also when a later step changes what the compose reads without a compose of
// its own, by a rectangle restored and nothing drawn in it, or by a label whose anchor lies off
// the picture while its text reaches onto it.
TEST_F(TimelineSteppingTest, AComposeLeftForTheFrameShowsWhatStepsComposingAtOnceShow) {
    // Places 1 to 4 must exist too, because the text layer's walk would stop at an empty index
    // before reaching Wessex.
    for (qint64 i = 1; i <= 5; ++i)
        atlas.places[i] = std::make_shared<placetype>();
    placetype& wessex = *atlas.places[5];
    wessex.name = "Wessex";
    wessex.xlab = -2;  // its text, some 60 pixels wide, reaches 30 pixels onto the picture
    wessex.ylab = 40;
    wessex.fontsize = 1;
    display.showCountryNames = true;
    const struct {
        const char* what;
        const char* second;  // after a first step that adds border 20
    } cases[] = {
        {"a rectangle restored with nothing drawn in it", "bo3 "},
        {"a label reaching in from off the picture", "no5 "},
        {"a second step that recomposes", "bi15 "},
        {"a second step that changes nothing", "zc1:0,5 "},
    };
    for (const auto& c : cases) {
        std::vector<QImage> shown;
        // Each case runs in both modes from the same freshly rendered start, so the two final
        // shown maps can be compared whole.
        for (const StepShown mode : {StepShown::AtOnce, StepShown::AtNextFrame}) {
            SetBorders({3});
            wessex.active = true;
            Render();
            // Used to show that in AtNextFrame mode the first step leaves the shown picture
            // untouched.
            const qint64 renderedKey = engine.mapPicture->ContentKey();
            const int refreshes = host.canvasRefreshes;
            Slot(code, "bi20 ");
            // The case's second tokens sit in the next tenth, crossed by the second step.
            Slot(code + 1, c.second);
            for (int i = 0; i < 2; ++i) {
                // The loop's step i crosses code + i: 1830.8 plus 0.1 for the first, 1830.9 plus
                // 0.1 for the second.
                view.curDate = 1830.8 + 0.1 * i;
                view.stepForward = true;
                view.curDate += 0.1;
                StepTimeline(mode);
                if (mode == StepShown::AtNextFrame && i == 0) {
                    EXPECT_EQ(engine.mapPicture->ContentKey(), renderedKey)
                        << c.what << ": left for the frame";
                }
            }
            if (mode == StepShown::AtNextFrame) {
                EXPECT_EQ(host.canvasRefreshes, refreshes) << c.what << ": no repaint of its own";
                // Performs the compose that both steps left pending; after it, the picture must
                // equal the one composed at once.
                ComposePendingShownMap();
            }
            EXPECT_FALSE(ComposePending()) << c.what;
            shown.push_back(engine.mapPicture->Image().copy());
        }
        EXPECT_TRUE(shown[0] == shown[1]) << c.what;
    }
}

TEST_F(TimelineSteppingTest, ClickNameTokensTakeTheNewValueForwardsAndTheOldBackwards) {
    atlas.clickNames[2] = std::make_shared<clicknametype>();
    for (qint64 i : {12, 13})
        atlas.places[i] = std::make_shared<placetype>();
    atlas.places[12]->name = "Twelve";
    atlas.places[13]->name = "Thirteen";
    // Forwards takes the name of place 13 and backwards that of place 12; zc3 is skipped because
    // click name 3 has no record, so it stays null.
    Slot(code, "zc2:12,13 zc3:12,13 ");  // click name 3 has no record
    Forward();
    EXPECT_EQ(atlas.clickNames[2]->name, "Thirteen");
    Backward();
    EXPECT_EQ(atlas.clickNames[2]->name, "Twelve");
    EXPECT_EQ(atlas.clickNames[3], nullptr);
}

TEST_F(TimelineSteppingTest, HeadlineTokensStartTheBannerWhenHeadlinesShow) {
    atlas.headlines[4] = "Peace";
    // The banner starts at 50, so the forward step visibly resets it even though nothing is drawn.
    engine.bannerState = 50;
    Slot(code, "hd4 hd5001 ");  // beyond the table: skipped
    Forward();
    EXPECT_EQ(engine.headline, "Peace");
    EXPECT_EQ(engine.bannerState, 0) << "switched off: set, not drawn";
    EXPECT_EQ(host.headlineInvalidations, 0);
    // With headlines on at speed level 4, undoing hd4 on the way back sets the banner to 99 and
    // invalidates it once.
    display.showHeadlines = true;
    display.speedLevel = 4;
    Backward();
    EXPECT_EQ(engine.bannerState, 99) << "drawn again on the way back";
    EXPECT_EQ(host.headlineInvalidations, 1);
}

TEST_F(TimelineSteppingTest, NarrativeTokensMoveTheFollowingWindowToThePageOfTheDate) {
    Slot(code, "ha152 ");
    Forward();
    // Nothing is sent while the narrative window is closed.
    EXPECT_TRUE(host.narrativePages.isEmpty());
    display.narrWinOpen = true;
    Forward();
    Backward();
    // The page comes from the token's number, and the anchor is the date code of the new date:
    // 18309 forwards, 18308 backwards.
    EXPECT_EQ(host.narrativePages, (QByteArrayList{"t152.htm#18309", "t152.htm#18308"}));
}

// More borders or areas appear in one tenth than their list holds, their tokens in descending id
// order; in the next tenth the first of each leaves. A step keeps what a jump keeps, the lowest
// ids, also where one left out takes the place of one that leaves, and one message tells it once.
TEST_F(TimelineSteppingTest, BeyondTheListsAStepKeepsWhatAJumpKeepsAndTellsItOnce) {
    const struct {
        const char* name;
        qint64 borders, areas;
        QString told;
    } cases[] = {
        {"areas", 100, 35000, "Error: too many active points. 5000 left out."},
        {"borders", 20002, 100, "Error: too many active borders. 2 left out."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingMessageBox messages;
        // SetUp is run again for each case so the lists and tables start empty; the message box is
        // created before it.
        SetUp();
        view.minDate = 1000.0;
        view.maxDate = 2003.0;
        QByteArray tokens;
        // Ids are written in descending order, so the step sees the highest ids first and still
        // has to keep the lowest, as a jump does. For 35000 areas the list keeps ids 1 to 30000
        // and reports the 5000 left out.
        for (qint64 id = std::max(c.borders, c.areas); id >= 1; --id) {
            if (id <= c.areas) {
                atlas.pointHistory[id] = "18309,17";
                tokens += "pi" + QByteArray::number(id) + ":0,17 ";
            }
            if (id <= c.borders) {
                atlas.borderEvents[id] = "i18309";
                tokens += "bi" + QByteArray::number(id) + ' ';
            }
        }
        // Id 1 leaves at 18310 in both the histories a jump reads and the slot a step reads, so
        // the two can be compared after the next tenth.
        atlas.pointHistory[1] += " 18310,0";
        atlas.borderEvents[1] += " o18310";
        Slot(code, tokens.constData());
        Slot(code + 1, "po1:17,0 bo1 ");
        Forward();
        const auto borders = ActiveBorders();
        const auto areas = ActiveAreas();
        EXPECT_EQ(borders.back(), std::min<qint64>(c.borders, 20000));
        EXPECT_EQ(areas.back().first, std::min<qint64>(c.areas, 30000));
        EXPECT_EQ(messages.messages, QStringList{c.told});
        // A jump to the same date must give the same entries in the same slot order.
        ComputeMapState();  // a jump to the same date
        EXPECT_EQ(ActiveBorders(), borders);
        EXPECT_EQ(ActiveAreas(), areas);

        // Crossing 18310 removes id 1, and id 2 becomes the first entry; the message is not
        // repeated while ids are still left out.
        Step(true);
        const auto laterBorders = ActiveBorders();
        const auto laterAreas = ActiveAreas();
        EXPECT_EQ(laterBorders.front(), 2);
        EXPECT_EQ(laterAreas.front().first, 2);
        ComputeMapState();
        EXPECT_EQ(ActiveBorders(), laterBorders);
        EXPECT_EQ(ActiveAreas(), laterAreas);
        EXPECT_EQ(messages.messages, QStringList{c.told}) << "once while some are left out";

        // Two steps back reach 1830.8, before any of them appeared, so both lists empty; crossing
        // forward again reports the overflow a second time.
        Step(false);
        Step(false);
        EXPECT_EQ(engine.activePointCount, 0);
        EXPECT_EQ(engine.activeBorderCount, 0);
        Forward();
        EXPECT_EQ(messages.messages, QStringList({c.told, c.told})) << "again after all fitted";
    }
}

TEST_F(TimelineSteppingTest, DatesOutsideTheIndexApplyNothingButShowTheDate) {
    view.curDate = 999.9;
    view.stepForward = false;
    // 999.9 and 6000.1 both lie outside the index, so no slot is read, yet each date is still
    // shown.
    StepTimeline();
    view.curDate = 6000.1;
    view.stepForward = true;
    StepTimeline();
    EXPECT_EQ(host.dateTexts, (QStringList{"999.9", "6000.1"}));
}

TEST_F(TimelineSteppingTest, AStepThereAndBackRestoresEveryList) {
    SetBorders({1, -2, 3, 4});
    engine.activePointCount = 2;
    atlas.activePoints[1] = 40;
    atlas.activePointValue[1] = 17;
    atlas.activePoints[2] = 41;
    atlas.activePointValue[2] = 3;
    atlas.pointSeeds[41] = "41:70,70,1";
    Render();
    // One token of every border and area kind, so undoing them must put every list back.
    Slot(code, "bi5 bo1 bk2 bu3 bd4 pi42:0,9 po41:3,0 pc40:17,18 ");
    const auto borders = ActiveBorders();
    const auto areas = ActiveAreas();
    Forward();
    Backward();
    // Removals move entries between slots, so only the contents are compared, not their order.
    auto sorted = [](auto v) {
        std::sort(v.begin(), v.end());
        return v;
    };
    EXPECT_EQ(sorted(ActiveBorders()), sorted(borders));
    EXPECT_EQ(sorted(ActiveAreas()), sorted(areas));
}

}  // namespace

namespace {

// A crowded tenth is applied through indexes of the active lists; the same tokens one per tenth
// are searched in the lists. Both must leave the same lists, slot by slot, with duplicates,
// doubles and the moves of a removal among them.
TEST_F(TimelineSteppingTest, ACrowdedTenthLeavesTheListsAsSparseTenthsDo) {
    constexpr qint64 farId = 5000000;
    QByteArrayList tokens;
    for (int round = 0; round < 3; ++round) {
        for (qint64 id = 1; id <= 12; ++id) {
            // Three rounds of ids 1 to 12 give duplicate adds, raises, lowers, removals and
            // changes in one slot.
            tokens << "bi" + QByteArray::number(id) << "pi" + QByteArray::number(40 + id) + ":0,5";
            if (id % 3 == 0) tokens << "bu" + QByteArray::number(id);
            if (id % 4 == 0) tokens << "bo" + QByteArray::number(id - 2);
            if (id % 5 == 0) tokens << "po" + QByteArray::number(40 + id - 3) + ":5,0";
            if (id % 2 == 0) tokens << "pc" + QByteArray::number(40 + id) + ":5,7";
            if (id % 6 == 0) tokens << "bd" + QByteArray::number(id);
        }
    }
    // An id far beyond the others, filed apart by the index, leaves again.
    tokens << "po" + QByteArray::number(farId) + ":1,0";
    // Areas 41 to 52 get a seed on the map so that their fills have somewhere to go.
    for (qint64 id = 41; id <= 52; ++id)
        atlas.pointSeeds[id] = "x:1,40,1";
    ASSERT_GT(tokens.size(), 64);

    // Both runs start from the same lists: border 3 twice with a double 7 between them, and the
    // far id ahead of area 41.
    auto run = [&](bool crowded) {
        SetBorders({3, -7, 3});
        engine.activePointCount = 2;
        atlas.activePoints[1] = farId;
        atlas.activePoints[2] = 41;
        // Clears every slot the sparse run writes, so no tokens from the other run are left
        // behind.
        for (int i = 0; i < tokens.size(); ++i)
            atlas.timeline[code - 10000 + i] = "";
        if (crowded) {
            atlas.timeline[code - 10000] = tokens.join(' ') + ' ';
            Forward();
        } else {
            // The sparse run puts token i in slot code + i and crosses each tenth in turn, one
            // token per step.
            view.curDate = 1830.8;
            for (int i = 0; i < tokens.size(); ++i) {
                atlas.timeline[code - 10000 + i] = tokens[i] + ' ';
                Step(true);
            }
        }
        return std::pair{ActiveBorders(), ActiveAreas()};
    };
    const auto sparse = run(false);
    const auto crowded = run(true);
    EXPECT_EQ(crowded.first, sparse.first);
    EXPECT_EQ(crowded.second, sparse.second);
    EXPECT_FALSE(sparse.first.empty());
    EXPECT_FALSE(sparse.second.empty());
    // The far id, listed first at the start, must have been removed in the crowded run too.
    EXPECT_TRUE(std::none_of(crowded.second.begin(), crowded.second.end(),
                             [](const auto& area) { return area.first == farId; }));
}

}  // namespace
