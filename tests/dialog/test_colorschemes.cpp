/*
 * Tests how a colour scheme number relates to a popup row and an overview picture, and which
 * palette variant and sea colour each scheme selects. Schemes run from 0 to 5. The palette test
 * sets global atlas and atlasValues data, then reruns both selectors for each scheme.
 */
#include "dialog/colorschemes.h"

#include "data/atlastables.h"
#include "data/atlasvalues.h"
#include "data/colourloader.h"
#include "support/rgbtext.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(ColorSchemesTest, PopupRowsAndOverviewPictures) {
    struct Case {
        int scheme, row, afterRow;
        const char* picture;
    };
    // Schemes 1–2 and 3–4 share a row, and a row maps back to the higher scheme of its pair, so 3
    // → row 2 → 4. Schemes and rows outside the table give -1.
    const Case cases[] = {
        {0, 0, 0, "vureg1.png"}, {1, 1, 2, "vureg2.png"}, {2, 1, 2, "vureg2.png"},
        {3, 2, 4, "vureg3.png"}, {4, 2, 4, "vureg3.png"}, {5, 3, 5, "vureg4.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scheme);
        EXPECT_EQ(SchemeRowOf(c.scheme), c.row);
        EXPECT_EQ(SchemeOfRow(c.row), c.afterRow);
        EXPECT_EQ(OverviewPictureName(c.scheme), QByteArrayView(c.picture));
    }
    EXPECT_EQ(SchemeRowOf(6), -1);
    EXPECT_EQ(SchemeRowOf(-1), -1);
    EXPECT_EQ(SchemeOfRow(4), -1);
}

// Every entry takes the variant of the scheme; in scheme 5 a member keeps its colour.
TEST(ColorSchemesTest, ActivePaletteAndRolesPerScheme) {
    ResetAtlasTables();
    ResetAtlasValues();
    // Each variant gets its own colour so that the check shows which one was copied into
    // atlas.palette.
    for (qint64 i = 1; i <= paletteSize; ++i) {
        atlas.paletteRGB[i] = 0x110000;
        atlas.paletteGray[i] = 0x222222;
        atlas.palettePale[i] = 0x333300;
    }
    // Entry 5 is a member, entry 6 has a record that says not, and entry 256 has no record; only
    // scheme 5 tells the member apart.
    atlas.euMembers[5] = std::make_shared<EUmemtype>(EUmemtype{true, {}});
    atlas.euMembers[6] = std::make_shared<EUmemtype>(EUmemtype{false, {}});
    atlasValues.seaColorRGB = 0x0000AA;
    atlasValues.seaColorGray = 0xAAAAAA;
    struct Case {
        int scheme;
        Color member, other, sea;
    };
    const Case cases[] = {
        {0, 0x110000, 0x110000, 0x0000AA}, {1, 0x222222, 0x222222, 0xAAAAAA},
        {2, 0x222222, 0x222222, 0xAAAAAA}, {3, 0x333300, 0x333300, 0xAAAAAA},
        {4, 0x333300, 0x333300, 0xAAAAAA}, {5, 0x110000, 0x333300, 0xAAAAAA},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scheme);
        atlasValues.colorScheme = c.scheme;
        // Both selectors run every round because they read the scheme as it stands at the time of
        // the call.
        SelectActivePalette();
        SelectRoleColors();
        EXPECT_EQ(Rgb(atlas.palette[5]), Rgb(c.member));
        EXPECT_EQ(Rgb(atlas.palette[6]), Rgb(c.other));
        EXPECT_EQ(Rgb(atlas.palette[256]), Rgb(c.other)) << "no membership record";
        EXPECT_EQ(Rgb(atlasValues.seaColor), Rgb(c.sea));
    }
}

}  // namespace
