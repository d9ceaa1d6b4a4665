#include "data/atlastables.h"
#include "data/atlasvalues.h"
#include "data/viewstate.h"
#include "engine/enginestate.h"
#include "engine/mapstate.h"

#include "support/enginefixture.h"
#include "support/recordingmaphost.h"
#include "support/recordingmessagebox.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class MapStateTest : public testing::Test {
protected:
    void SetUp() override {
        ResetAllState();
        view.minDate = 1000.0;
        view.maxDate = 2003.0;
    }

    static void At(double date) {
        view.curDate = date;
        ComputeMapState();
    }

    RecordingMapHost host;
    RecordingMessageBox messages;
};

TEST_F(MapStateTest, TheDateIsClampedRoundedAndShown) {
    const struct {
        double date;
        double stored;
        const char* text;
    } cases[] = {
        {999.5, 1000.0, "1000.0"}, {2100.0, 2003.0, "2003.0"}, {1830.93, 1830.9, "1830.9"}};
    for (const auto& c : cases) {
        At(c.date);
        EXPECT_EQ(view.curDate, c.stored);
        EXPECT_EQ(host.dateTexts.last(), QString::fromLatin1(c.text));
    }
}

TEST_F(MapStateTest, ABorderFollowsItsEventsAndIsDoubleFromLevelTwo) {
    atlas.borderEvents[5] = "i14000 u14500 d14600 o15000";
    atlas.borderBoxText[5] = "10 20 30 40";
    atlas.borderEvents[6] = "s14000 i14000";         // level 3: double
    atlas.borderEvents[7] = "i14000 o14000 o14000";  // level below 0: absent
    atlas.borderEvents[50000] = "i10000";            // the last id is read too
    const struct {
        double date;
        std::vector<qint64> borders;
    } cases[] = {
        {1399.9, {50000}},         {1400.0, {5, -6, 50000}}, {1449.9, {5, -6, 50000}},
        {1450.0, {-5, -6, 50000}}, {1460.0, {5, -6, 50000}}, {1500.0, {-6, 50000}},
    };
    for (const auto& c : cases) {
        At(c.date);
        EXPECT_EQ(ActiveBorders(), c.borders) << c.date;
    }
    At(1450.0);
    EXPECT_EQ(*atlas.borderBoxes[1], (zonetype{10, 20, 30, 40}));
}

TEST_F(MapStateTest, AnAreaTakesItsLastValueInForce) {
    atlas.pointHistory[7] = "14500,3 15000,0";
    atlas.pointHistory[8] = "14000,00";  // present, palette index 0
    atlas.pointHistory[150000] = "10000,4";
    At(1449.9);
    EXPECT_EQ(ActiveAreas(), (std::vector<std::pair<qint64, qint64>>{{8, 0}, {150000, 4}}));
    At(1450.0);
    EXPECT_EQ(ActiveAreas(), (std::vector<std::pair<qint64, qint64>>{{7, 3}, {8, 0}, {150000, 4}}));
    At(1500.0);
    EXPECT_EQ(ActiveAreas(), (std::vector<std::pair<qint64, qint64>>{{8, 0}, {150000, 4}}));
}

TEST_F(MapStateTest, PlacesClickNamesAndMembershipsFollowTheirEntries) {
    for (qint64 i = 1; i <= 3; ++i)
        atlas.places[i] = std::make_shared<placetype>();
    atlas.places[1]->evodata = "i14000 o15000";
    atlas.places[2]->active = true;  // no entries: never shown
    atlas.places[3]->evodata = "x14000 i14500";
    atlas.places[5] = std::make_shared<placetype>();  // after the first gap: not read
    atlas.places[5]->active = true;
    atlas.places[1]->name = "Gaul";
    atlas.places[3]->name = "Rus";
    atlas.clickNames[1] = std::make_shared<clicknametype>();
    atlas.clickNames[1]->evodata = "14500,p1 15000,p3";
    atlas.clickNames[1]->name = "kept";
    atlas.euMembers[9] = std::make_shared<EUmemtype>();
    atlas.euMembers[9]->evodata = "i14000 o15000";
    atlas.euMembers[10] = std::make_shared<EUmemtype>();
    atlas.euMembers[10]->evodata = "i";  // one byte: keeps its status
    atlas.euMembers[10]->status = true;

    At(1449.9);
    EXPECT_TRUE(atlas.places[1]->active);
    EXPECT_FALSE(atlas.places[2]->active);
    EXPECT_FALSE(atlas.places[3]->active);
    EXPECT_TRUE(atlas.places[5]->active);
    EXPECT_EQ(atlas.clickNames[1]->name, "kept") << "reference 0 names no record";
    EXPECT_TRUE(atlas.euMembers[9]->status);
    EXPECT_TRUE(atlas.euMembers[10]->status);

    At(1450.0);
    EXPECT_TRUE(atlas.places[3]->active);
    EXPECT_EQ(atlas.clickNames[1]->name, "Gaul");
    At(1500.0);
    EXPECT_FALSE(atlas.places[1]->active);
    EXPECT_EQ(atlas.clickNames[1]->name, "Rus");
    EXPECT_FALSE(atlas.euMembers[9]->status);
    EXPECT_TRUE(atlas.euMembers[10]->status);
}

TEST_F(MapStateTest, SchemeFiveColoursMembersFullAndOthersPale) {
    atlas.euMembers[9] = std::make_shared<EUmemtype>();
    atlas.euMembers[9]->evodata = "i14000";
    for (qint64 n = 1; n <= 256; ++n) {
        atlas.paletteRGB[n] = Color(0x100 + n);
        atlas.palettePale[n] = Color(0x200 + n);
        atlas.palette[n] = 0x777777;
    }
    At(1450.0);
    EXPECT_EQ(atlas.palette[9], 0x777777u) << "other schemes leave the palette";
    atlasValues.colorScheme = 5;
    At(1450.0);
    EXPECT_EQ(atlas.palette[9], atlas.paletteRGB[9]);
    EXPECT_EQ(atlas.palette[8], atlas.palettePale[8]);
    EXPECT_EQ(atlas.palette[256], atlas.palettePale[256]);
}

TEST_F(MapStateTest, TheNarrativeMovesToThePageOfTheWholeYearWhenItFollows) {
    atlas.yearPage[1831] = "t152.htm";
    At(1830.6);
    EXPECT_TRUE(host.narrativePages.isEmpty());
    display.narrWinOpen = true;
    At(1830.6);
    EXPECT_EQ(host.narrativePages, QByteArrayList{"t152.htm#18310"});
}

TEST_F(MapStateTest, AFullListKeepsItsCapacityAndReportsOnceHowManyWereLeftOut) {
    for (qint64 j = 1; j <= 20002; ++j)
        atlas.borderEvents[j] = "i10000";
    for (qint64 k = 1; k <= 30001; ++k)
        atlas.pointHistory[k] = "10000,1";
    At(1500.0);
    EXPECT_EQ(engine.activeBorderCount, 20000);
    EXPECT_EQ(atlas.activeBorders[20000], 20000);
    EXPECT_EQ(engine.activePointCount, 30000);
    EXPECT_EQ(atlas.activePoints[30000], 30000);
    EXPECT_EQ(messages.messages, (QStringList{"Error: too many active borders. 2 left out.",
                                              "Error: too many active points. 1 left out."}));
}

TEST_F(MapStateTest, AJumpEvaluatesRendersAndAsksForADeferredRepaint) {
    atlas.pointHistory[7] = "14500,3";
    atlas.pointSeeds[7] = "7:1,1,1";
    atlas.palette[3] = 0xFF8800;
    atlasValues.landColor = 0xEEEEEE;
    engine.mapWidth = engine.mapHeight = 8;
    MakeMapPictures(8, 8);
    view.scale = 1.0;
    view.curDate = 2500.0;
    RefreshMapForDate();
    EXPECT_EQ(host.dateTexts.last(), "2003.0");
    EXPECT_EQ(ActiveAreas(), (std::vector<std::pair<qint64, qint64>>{{7, 3}}));
    EXPECT_EQ(engine.mapCache->GetPixel(4, 4), 0xFF8800u);
    EXPECT_EQ(engine.mapPicture->GetPixel(4, 4), 0xFF8800u);
    EXPECT_EQ(host.canvasInvalidations, 1);
    EXPECT_EQ(host.canvasRefreshes, 0);
}

TEST_F(MapStateTest, SetBorderBoxIgnoresTheSignOfTheId) {
    atlas.borderBoxText[12] = "-5 6 700 80";
    SetBorderBox(5, -12);
    const zonetype negative = *atlas.borderBoxes[5];
    SetBorderBox(5, 12);
    EXPECT_EQ(negative, *atlas.borderBoxes[5]);
    EXPECT_EQ(negative, (zonetype{-5, 6, 700, 80}));
    atlas.borderBoxText[13] = "1 2";
    SetBorderBox(6, 13);
    EXPECT_EQ(*atlas.borderBoxes[6], (zonetype{0, 0, 1, 2})) << "missing fields read as 0";
    atlas.borderBoxText[14] = "700 80 -5 6";
    SetBorderBox(7, 14);
    EXPECT_EQ(*atlas.borderBoxes[7], (zonetype{-5, 6, 700, 80})) << "corners put in order";
}

}  // namespace
