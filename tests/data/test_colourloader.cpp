/*
 * Tests the colour loader on a plain clrs.txt made by each test. ReadColourTable fills the RGB
 * palette and a gray variant for each entry, SpreadGrayPalette pushes duplicate grays apart,
 * MakeColor clamps and applies gamma, MakePalePalette fills a fixed near-white palette, and
 * LoadColours chooses the colour roles and the active palette by scheme. A ScriptedRandom, set as
 * atlasValues.rng, supplies fixed draws and counts them, and a RecordingMessageBox collects the
 * messages. The fixture uses only the test's own files and gamma 1.
 */
#include "data/atlastables.h"
#include "data/atlasvalues.h"
#include "data/colourloader.h"
#include "data/filestore.h"
#include "support/plainfiles.h"
#include "support/recordingmessagebox.h"
#include "support/rgbtext.h"
#include "support/scriptedrandom.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

namespace {

class ColourLoaderTest : public testing::Test {
protected:
    void SetUp() override {
        ResetAtlasTables();
        ResetAtlasValues();
        UseOwnFilesOnly();
        atlasValues.gamma = 1.0;
        // The loader draws from atlasValues.rng; TearDown sets it back to nullptr, so no later
        // test reaches this fixture's member.
        atlasValues.rng = &random;
    }
    void TearDown() override { atlasValues.rng = nullptr; }

    // Supplies the clrs.txt that the loader reads for this test.
    static void UseColourTable(const QByteArray& text) { AddPlainFile("clrs.txt", text); }

    ScriptedRandom random;
    RecordingMessageBox messages;
};

TEST_F(ColourLoaderTest, AColourLineGivesItsEntryAndGrayVariant) {
    // The gray starts at the truncated average and the first draw is added to it. Green and blue
    // are that red plus the second and third draws, and each channel is clamped afterwards. For
    // 12,34,56 and draws 1, -2, 3 this gives red 35, green 33 and blue 38, i.e. 0x232126; for
    // 12,34 the average 46/3 truncates to 15.
    struct Case {
        const char* name;
        const char* line;
        std::initializer_list<qint64> draws;
        Color rgb;
        Color gray;
        int drawCount;
    };
    // The gray variant of 12, 34, 56 starts at their average 34.
    const Case cases[] = {
        {"numbers alone", "12,34,56", {1, -2, 3}, 0x0C2238, 0x232126, 3},
        {"label before the colon", "Alba:12,34,56", {1, -2, 3}, 0x0C2238, 0x232126, 3},
        {"only the first colon ends the label",
         "Alba:Nova:12,34,56",
         {1, -2, 3},
         0x0C2238,
         0x232126,
         3},
        {"blanks around the numbers", " 12 , 34 , 56 ", {1, -2, 3}, 0x0C2238, 0x232126, 3},
        {"a fourth field is ignored", "12,34,56,78", {1, -2, 3}, 0x0C2238, 0x232126, 3},
        {"a field that is no number reads 0", "x,34,56", {1, -2, 3}, 0x002238, 0x1F1D22, 3},
        {"a missing field reads 0", "12,34", {0, 0, 0}, 0x0C2200, 0x0F0F0F, 3},
        {"white keeps white and draws nothing", "255,255,255", {}, 0xFFFFFF, 0xFFFFFF, 0},
        // Green and blue follow red before red is clamped: -3 + 3 is 0, not 3.
        {"gray of black clamps at 0", "0,0,0", {-3, 3, 2}, 0x000000, 0x000000, 3},
        {"gray near white clamps at 255", "255,255,254", {3, 0, -3}, 0xFFFFFE, 0xFFFFFE, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp is called again for each case, so every case starts from reset tables, gamma 1 and
        // no files but its own.
        SetUp();
        random = ScriptedRandom(c.draws);
        // "end of table" has no comma and ends the table, so 99,99,99 never becomes an entry: the
        // entry after the last colour line is white and the rest stay black, as the last two
        // checks expect.
        UseColourTable(CrLfLines({c.line, "end of table", "99,99,99"}));
        ReadColourTable();
        EXPECT_EQ(Rgb(atlas.paletteRGB[1]), Rgb(c.rgb));
        EXPECT_EQ(Rgb(atlas.paletteGray[1]), Rgb(c.gray));
        EXPECT_EQ(random.draws, c.drawCount);
        EXPECT_EQ(Rgb(atlas.paletteRGB[2]), "#FFFFFF");
        EXPECT_EQ(Rgb(atlas.paletteRGB[3]), "#000000");
    }
}

TEST_F(ColourLoaderTest, AShortTableEndsAtALineWithoutComma) {
    // A seeded generator replaces the scripted draws, because this test needs many varied draws.
    SeededRandom seeded;
    atlasValues.rng = &seeded;
    UseColourTable(CrLfLines({"1,2,3", "4,5,6", "7,8,9", "", "10,11,12"}));
    // Counts the distinct grays of entries 5..256, all of which are black in RGB.
    auto distinctBlackGrays = [] {
        return std::set<Color>(atlas.paletteGray.begin() + 5, atlas.paletteGray.end()).size();
    };
    ReadColourTable();
    const std::size_t before = distinctBlackGrays();
    // ReadColourTable does not call SpreadGrayPalette, so before measures the grays as first
    // drawn.
    SpreadGrayPalette();
    EXPECT_EQ(Rgb(atlas.paletteRGB[1]), "#010203");
    EXPECT_EQ(Rgb(atlas.paletteRGB[3]), "#070809");
    EXPECT_EQ(Rgb(atlas.paletteRGB[4]), "#FFFFFF");
    EXPECT_EQ(Rgb(atlas.paletteGray[4]), "#FFFFFF");
    for (qint64 l = 5; l <= 256; ++l) {
        EXPECT_EQ(Rgb(atlas.paletteRGB[l]), "#000000") << l;
        const Color g = atlas.paletteGray[l];
        // Near black: at most 6 above black at first, then 3 more in each of six passes.
        EXPECT_TRUE((g >> 16) <= 24 && ((g >> 8) & 0xFF) <= 24 && (g & 0xFF) <= 24) << Rgb(g);
    }
    // 252 blacks start on at most 4 x 7 x 7 grays; six passes push nearly all apart.
    EXPECT_LE(before, 196u);
    EXPECT_GE(distinctBlackGrays(), 245u);
    EXPECT_TRUE(messages.messages.isEmpty());
}

// Without a terminator line, the end of the text ends the table, with or without a final CRLF; the
// entry after the last colour is still white.
TEST_F(ColourLoaderTest, TheEndOfTheTextEndsTheTableInsteadOfStartingAgain) {
    for (const QByteArray& text :
         {QByteArray("10,20,30\r\n40,50,60"), QByteArray("10,20,30\r\n40,50,60\r\n")}) {
        SCOPED_TRACE(text.toStdString());
        SetUp();
        UseColourTable(text);
        ReadColourTable();
        EXPECT_EQ(Rgb(atlas.paletteRGB[2]), "#28323C");
        EXPECT_EQ(Rgb(atlas.paletteRGB[3]), "#FFFFFF");
        EXPECT_EQ(Rgb(atlas.paletteRGB[4]), "#000000");
        EXPECT_TRUE(AtEnd());
        EXPECT_TRUE(fileStore.dataText.isEmpty()) << "the reader is reset";
    }
}

TEST_F(ColourLoaderTest, AFullTableFillsAll256EntriesAndLandColourIsEntry7) {
    QByteArrayList lines;
    for (int l = 1; l <= 257; ++l) {
        lines << "p" + QByteArray::number(l) + ":" + QByteArray::number(l % 256) + ",100," +
                     QByteArray::number(255 - l % 256);
    }
    UseColourTable(CrLfLines(lines));
    LoadColours();
    EXPECT_EQ(Rgb(atlas.paletteRGB[1]), "#0164FE");
    EXPECT_EQ(Rgb(atlas.paletteRGB[256]), "#0064FF");
    // LoadColours takes the land colour from entry 7, and here the active palette matches the RGB
    // palette in every entry.
    EXPECT_EQ(Rgb(atlasValues.landColor), Rgb(atlas.paletteRGB[7]));
    for (qint64 l = 1; l <= 256; ++l)
        EXPECT_EQ(atlas.palette[l], atlas.paletteRGB[l]) << l;
}

TEST_F(ColourLoaderTest, AMissingTableShowsTheReaderMessageAndLeavesEntry1White) {
    SeededRandom seeded;
    atlasValues.rng = &seeded;
    // No clrs.txt was added, so the reader's missing-file message is shown. Entry 1 becomes white
    // and the rest stay black, while the grays are still spread apart.
    LoadColours();
    EXPECT_EQ(messages.messages,
              QStringList{"Error 1: the file \u201Cclrs.txt\u201D is missing from the atlas."});
    EXPECT_EQ(Rgb(atlas.paletteRGB[1]), "#FFFFFF");
    EXPECT_EQ(Rgb(atlas.paletteGray[1]), "#FFFFFF");
    EXPECT_EQ(Rgb(atlas.paletteRGB[2]), "#000000");
    EXPECT_EQ(Rgb(atlas.paletteRGB[256]), "#000000");
    EXPECT_NE(atlas.paletteGray[2], atlas.paletteGray[3]);
}

TEST_F(ColourLoaderTest, MakeColorCorrectsForGamma) {
    struct Case {
        const char* name;
        double gamma;
        qint64 red, green, blue;
        Color expected;
    };
    // 0 and 255 are fixed points of every gamma. At 2.2, 128 becomes 0xBA and 64 becomes 0x88;
    // channels are clamped to 0..255 before any correction.
    const Case cases[] = {
        {"gamma 1 passes the channels", 1.0, 48, 112, 160, 0x3070A0},
        {"within 0.001 of 1 counts as 1", 1.0009, 48, 112, 160, 0x3070A0},
        {"gamma 2.2 lightens, truncating", 2.2, 128, 64, 0, 0xBA8800},
        {"gamma 2.2 keeps white and black", 2.2, 255, 0, 255, 0xFF00FF},
        {"channels outside 0..255 are clamped", 1.0, 300, -5, 256, 0xFF00FF},
        {"clamped before the correction", 2.2, -40, 999, 0, 0x00FF00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        atlasValues.gamma = c.gamma;
        EXPECT_EQ(Rgb(MakeColor(c.red, c.green, c.blue)), Rgb(c.expected));
    }
}

class GrayPaletteTest : public ColourLoaderTest {
protected:
    // Every entry distinct, none white.
    static void DistinctGrays() {
        // Every entry gets a distinct non-white gray, so only the duplicates a test plants are
        // moved.
        for (qint64 l = 1; l <= 256; ++l)
            atlas.paletteGray[l] = Color(0x100000 + l * 0x100);
    }
};

TEST_F(GrayPaletteTest, ALaterDuplicateIsPushedWithoutGammaAndWhiteIsLeft) {
    DistinctGrays();
    const Color first = atlas.paletteGray[2];
    atlas.paletteGray[5] = first;
    atlas.paletteGray[9] = first;
    atlas.paletteGray[10] = whiteColor;
    atlas.paletteGray[11] = whiteColor;
    atlasValues.gamma = 2.2;
    // Three draws per duplicate are added to red, green and blue as they are, despite gamma 2.2:
    // 1,0,0 moves entry 5 by 0x010000 and 0,0,1 moves entry 9 by 1. Entry 2 keeps its gray, and
    // entry 11, a duplicate white, stays white.
    random = ScriptedRandom({1, 0, 0, 0, 0, 1});
    SpreadGrayPalette();
    EXPECT_EQ(Rgb(atlas.paletteGray[2]), Rgb(first));
    EXPECT_EQ(Rgb(atlas.paletteGray[5]), Rgb(first + 0x010000));
    EXPECT_EQ(Rgb(atlas.paletteGray[9]), Rgb(first + 0x000001));
    EXPECT_EQ(Rgb(atlas.paletteGray[11]), "#FFFFFF");
    EXPECT_EQ(random.draws, 6) << "a second pass finds nothing and ends";
}

TEST_F(GrayPaletteTest, SixPassesAtMostAndChannelsStayInRange) {
    DistinctGrays();
    atlas.paletteGray[1] = 0x000000;
    atlas.paletteGray[2] = 0x000000;
    random = ScriptedRandom({}, -3);  // black can never move down
    SpreadGrayPalette();
    EXPECT_EQ(Rgb(atlas.paletteGray[2]), "#000000");
    // The pair of blacks stays a duplicate because the push clamps at 0, so all six passes run at
    // three draws each.
    EXPECT_EQ(random.draws, 6 * 3);
}

TEST_F(ColourLoaderTest, PalePaletteIsFixedNearWhite) {
    atlasValues.gamma = 2.2;  // made directly, without the correction
    MakePalePalette();
    // The expected values count l-1 in base 7 over blue, green and red upward from 0xE5; for entry
    // 256, 255 = 5·49 + 1·7 + 3, giving 0xEAE6E8. Since 256 is below 343, all entries are distinct
    // and none reaches white.
    const std::pair<qint64, Color> cases[] = {
        {1, 0xE5E5E5}, {2, 0xE5E5E6}, {7, 0xE5E5EB}, {8, 0xE5E6E5}, {50, 0xE6E5E5}, {256, 0xEAE6E8},
    };
    for (const auto& [entry, expected] : cases) {
        EXPECT_EQ(Rgb(atlas.palettePale[entry]), Rgb(expected)) << "entry " << entry;
    }
    std::set<Color> pale(atlas.palettePale.begin() + 1, atlas.palettePale.end());
    EXPECT_EQ(pale.size(), 256u);
    EXPECT_EQ(pale.count(whiteColor), 0u);
}

TEST_F(ColourLoaderTest, TheSchemeAtStartUpChoosesRolesAndPalette) {
    struct Case {
        int scheme;
        Color sea, lake, coast, river;
        bool gray;
    };
    // Scheme 2 takes the gray palette and gray role colours; both schemes keep the same RGB and
    // gray sea colours and a black border and label.
    const Case cases[] = {
        {0, 0x3070A0, 0x5C80BA, 0x204080, 0x2050A0, false},
        {2, 0xBBBBC0, 0xD4D4D6, 0x5C5C5D, 0x5C5C5D, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scheme);
        SetUp();
        atlasValues.colorScheme = c.scheme;
        UseColourTable(CrLfLines(
            {"10,20,30", "40,50,60", "70,80,90", "1,1,1", "2,2,2", "3,3,3", "200,100,50", ""}));
        LoadColours();
        const AtlasValues& v = atlasValues;
        EXPECT_EQ(Rgb(v.seaColor), Rgb(c.sea));
        EXPECT_EQ(Rgb(v.lakeColor), Rgb(c.lake));
        EXPECT_EQ(Rgb(v.coastColor), Rgb(c.coast));
        EXPECT_EQ(Rgb(v.riverColor), Rgb(c.river));
        EXPECT_EQ(Rgb(v.borderColor), "#000000");
        EXPECT_EQ(Rgb(v.seaColorRGB), "#3070A0");
        EXPECT_EQ(Rgb(v.seaColorGray), "#BBBBC0");
        const Table<Color, 256>& active = c.gray ? atlas.paletteGray : atlas.paletteRGB;
        for (qint64 l = 1; l <= 256; ++l)
            EXPECT_EQ(atlas.palette[l], active[l]) << l;
        EXPECT_EQ(Rgb(v.landColor), Rgb(active[7]));
        EXPECT_EQ(Rgb(v.labelColor), "#000000");
        EXPECT_EQ(Rgb(v.labelDark), "#202020");
    }
}

TEST_F(ColourLoaderTest, LabelDarkAndRolesFollowGamma) {
    atlasValues.gamma = 2.2;
    UseColourTable(CrLfLines({"128,64,0", ""}));
    LoadColours();
    // Gamma applies both to table entries and to the fixed role colours, so labelDark is
    // MakeColor(32,32,32) rather than 0x202020.
    EXPECT_EQ(Rgb(atlas.paletteRGB[1]), "#BA8800");
    EXPECT_EQ(Rgb(atlasValues.labelDark), Rgb(MakeColor(32, 32, 32)));
    EXPECT_NE(Rgb(atlasValues.labelDark), "#202020");
    EXPECT_EQ(Rgb(atlasValues.seaColorRGB), Rgb(MakeColor(48, 112, 160)));
}

}  // namespace

namespace {

// A start-up that loads the colours before it made its generator is out of order: the loader says
// so instead of drawing from a private generator.
TEST_F(ColourLoaderTest, AMissingGeneratorIsAnError) {
    UseColourTable("1:100,150,200\r\n");
    atlasValues.rng = nullptr;
    // The only line is not white, so its gray needs a draw, and the null generator is reached on
    // that first line.
    EXPECT_THROW(ReadColourTable(), std::logic_error);
}

}  // namespace
