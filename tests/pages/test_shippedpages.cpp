#include "data/atlasvalues.h"
#include "data/filestore.h"
#include "pages/pagelayout.h"
#include "pages/pagelinks.h"

#include "support/packedatlas.h"
#include "support/recordingmessagebox.h"

#include <gtest/gtest.h>

namespace {

// The shipped pages, a sample of them in each language: each is found and lays out, with its
// pictures, without a message.
TEST(ShippedPagesTest, TheHelpAndYearPagesLoadInEveryLanguage) {
    ResetDataState();
    RegisterEmbeddedFiles();
    RecordingMessageBox messages;
    for (const char* language : {"en", "de", "el"}) {
        atlasValues.language = language;
        PageLayout page;
        page.fontsize = 16;
        for (const char* address : {"help.htm#home", "t150.htm", "t163.htm", "t176.htm"}) {
            EXPECT_TRUE(LoadFromFile(page, address, 456)) << language << " " << address;
            EXPECT_GT(page.ytext, 0) << language << " " << address;
        }
    }
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join(" | ").toStdString();
}

}  // namespace
