/*
 * Tests how the export plan, the print fit and the export caption and file name are derived from
 * the view and atlas state. The fixture rebuilds the zoom table before each test, so every case
 * reads the same entries.
 */
#include "dialog/mapexport.h"

#include "data/atlastables.h"
#include "data/viewstate.h"
#include "dialog/zoomtablefixture.h"

#include <gtest/gtest.h>

namespace {

class MapExportTest : public testing::Test {
protected:
    // The atlas tables and view state are shared globals, so each test starts from cleared state
    // and a fresh zoom table.
    void SetUp() override {
        ResetAtlasTables();
        ResetViewState();
        FillZoomTable();
    }
};

TEST_F(MapExportTest, SizeAndScaleByResolution) {
    struct Case {
        const char* name;
        qint64 resolution, zoomIndex;
        double scale;
        int k;
        double exportScale;
    };
    // With the fixture's table, entry 13 is 0.064, entry 10 is 0.13 and entry 7 is 0.26. So
    // "finer" from entry 13 gives 0.13 and "finest" gives 0.26, while any result above 0.5 is held
    // at 0.5.
    const Case cases[] = {
        {"nothing chosen: as displayed, between entries", 0, 13, 0.0612, 1, 0.0612},
        {"as displayed, capped", 1, 7, 0.7, 1, 0.5},
        {"finer: three entries finer", 2, 13, 0.064, 2, 0.13},
        {"finest: six entries finer", 3, 13, 0.064, 4, 0.26},
        {"finest at the finest step: entry 1, capped", 3, 7, 0.26, 4, 0.5},
        {"finer at the finest step: exactly 0.5", 2, 7, 0.26, 2, 0.5},
        {"finest restored below the steps: never entry 0", 3, 6, 0.33, 4, 0.5},
        {"finer restored at entry 2: never below entry 1", 2, 2, 0.8, 2, 0.5},
        {"finest restored at entry 0", 3, 0, 0.0, 4, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ExportPlan plan = ExportPlanFor(c.resolution, c.zoomIndex, c.scale);
        EXPECT_EQ(plan.k, c.k);
        EXPECT_DOUBLE_EQ(plan.scale, c.exportScale);
    }
}

TEST_F(MapExportTest, PrintFitsTheHeightOnlyWhenStrictlyNarrower) {
    // 600/800 is below 1000/1000, so the picture is fitted to its height: 1000 / 800.
    EXPECT_DOUBLE_EQ(PrintFit(600, 800, 1000, 1000), 1000.0 / 800) << "narrower: to the height";
    EXPECT_DOUBLE_EQ(PrintFit(800, 600, 1000, 1000), 1000.0 / 800) << "wider: to the width";
    // 800/600 equals 1600/1200, and a tie goes to the width: 1600 / 800 = 2.
    EXPECT_DOUBLE_EQ(PrintFit(800, 600, 1600, 1200), 2.0) << "equal proportions: to the width";
}

TEST_F(MapExportTest, CaptionAndFileNameCarryTheRoundedYear) {
    atlas.uiText[46] = "Map ";
    // 1830.9 rounds to the year 1831 in both the caption and the file name.
    view.curDate = 1830.9;
    EXPECT_TRUE(ExportCaption().startsWith("Map 1831.   "));
    EXPECT_EQ(ExportFileName(), "Map 1831.png");
    atlas.uiText[46] = "../x/";
    // Each slash in the word becomes an underscore, so "../x/" yields ".._x_" before the year.
    EXPECT_EQ(ExportFileName(), ".._x_1831.png") << "the data's word names no folder";
}

}  // namespace
