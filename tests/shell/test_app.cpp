#include "data/atlastables.h"
#include "data/atlasvalues.h"
#include "data/filestore.h"
#include "data/shippedfiles.h"
#include "data/viewstate.h"
#include "platform/randomgenerator.h"
#include "shell/app.h"
#include "support/packedatlas.h"
#include "support/recordingmessagebox.h"

#include <gtest/gtest.h>

namespace {

TEST(AppTest, OpenStepSetsTheDefaultsAndLoadsTheAtlas) {
    ResetDataState();
    RecordingMessageBox messages;
    App app;
    app.Event_Open();

    EXPECT_EQ(fileStore.embeddedFiles.size(), shippedFileCount);
    EXPECT_NE(atlasValues.rng, nullptr);
    EXPECT_EQ(atlasValues.language, "el");
    EXPECT_EQ(atlasValues.gamma, 1.0);
    EXPECT_EQ(view.viewMapX, 10500.0);
    EXPECT_EQ(view.viewMapY, 12000.0);
    EXPECT_EQ(view.curDate, 1830.9);
    EXPECT_EQ(view.altDate, 1938.0);
    EXPECT_EQ(view.minDate, 1000.0);
    EXPECT_EQ(view.maxDate, 2003.0);
    EXPECT_TRUE(messages.messages.isEmpty());

    // The tables of "el" and the atlas files are loaded, in that order within a slot.
    EXPECT_FALSE(atlas.uiText[1].isEmpty());
    EXPECT_EQ(atlasValues.landColor, atlas.palette[7]);
    EXPECT_NE(atlas.borderBoxes[0], nullptr);
    EXPECT_TRUE(AtEnd());

    const qint64 drawn = atlasValues.rng->InRange(-3, 3);
    EXPECT_GE(drawn, -3);
    EXPECT_LE(drawn, 3);
}

}  // namespace
