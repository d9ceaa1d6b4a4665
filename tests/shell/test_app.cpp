#include "data/atlastables.h"
#include "data/atlasvalues.h"
#include "data/filestore.h"
#include "data/scramble.h"
#include "data/shippedfiles.h"
#include "data/viewstate.h"
#include "platform/menubar.h"
#include "platform/picture.h"
#include "platform/randomgenerator.h"
#include "shell/app.h"
#include "shell/crashmessage.h"
#include "shell/settingsfile.h"
#include "support/packedatlas.h"
#include "support/recordingmessagebox.h"
#include "support/scriptedrandom.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class AppTest : public testing::Test {
protected:
    void SetUp() override {
        ResetDataState();
        UseSettingsFolder(folder.path());
    }
    void TearDown() override { UseSettingsFolder({}); }

    void WriteSettings(const QByteArray& text) {
        QFile file(folder.filePath(settingsFileNames[0]));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    QTemporaryDir folder;
    RecordingMessageBox messages;
    App app;
};

// The generator comes before both loaders, the text tables before the splash and the splash
// before the atlas files; the language is "el" without a settings file.
TEST_F(AppTest, OpenStepLoadsInOrder) {
    QStringList steps;
    auto* generator = new SeededRandom();
    app.makeRng = [&] {
        steps.append(atlas.uiText[1].isEmpty() ? "generator" : "generator late");
        return std::unique_ptr<RandomGenerator>(generator);
    };
    app.showSplash = [&](std::shared_ptr<Picture> picture) {
        steps.append(QStringLiteral("splash text=%1 atlas=%2 picture=%3")
                         .arg(!atlas.uiText[1].isEmpty())
                         .arg(atlas.palette[7] != 0)
                         .arg(picture != nullptr));
    };
    app.Event_Open();

    EXPECT_EQ(steps, QStringList({"generator", "splash text=1 atlas=0 picture=1"}));
    EXPECT_EQ(atlasValues.rng, generator);
    EXPECT_EQ(fileStore.embeddedFiles.size(), shippedFileCount);
    EXPECT_EQ(atlasValues.language, "el");
    EXPECT_EQ(atlas.uiText[2],
              "\xCE\x95\xCF\x81\xCF\x8E\xCF\x84\xCE\xB7\xCE\xBC\xCE\xB1:");  // "Ερώτημα:"
    EXPECT_EQ(atlasValues.landColor, atlas.palette[7]);
    EXPECT_NE(atlasValues.landColor, 0u);
    EXPECT_EQ(atlasValues.gamma, 1.0);
    EXPECT_EQ(view.viewMapX, 10500.0);
    EXPECT_EQ(view.viewMapY, 12000.0);
    EXPECT_EQ(view.curDate, 1830.9);
    EXPECT_EQ(view.altDate, 1938.0);
    EXPECT_EQ(view.minDate, 1000.0);
    EXPECT_EQ(view.maxDate, 2003.0);
    EXPECT_EQ(view.zoomIndex, 13);
    EXPECT_TRUE(AtEnd());
    EXPECT_TRUE(messages.messages.isEmpty());
}

// Files that the loaders find damaged are named in one message at the end of the open step.
TEST_F(AppTest, TheOpenStepNamesTheDamagedFilesInOneMessage) {
    app.showSplash = [&](const std::shared_ptr<Picture>&) {
        // Between the text tables and the atlas files two files lose the CR of their line ends.
        for (EmbeddedFile& file : fileStore.embeddedFiles) {
            if (file.key != "bdr2.txt" && file.key != "pt1.txt") continue;
            ScrambleBytes(file.stored);
            file.stored.replace("\r\n", "\n");
            ScrambleBytes(file.stored);
        }
    };
    app.Event_Open();
    EXPECT_EQ(messages.messages,
              QStringList{"Damaged atlas files, read only in part: bdr2.txt, pt1.txt. The map and "
                          "the lists may be incomplete."});
}

struct RangeCase {
    const char* name;
    const char* line;
    double x0, y0, date;
    qint64 zoomIndex;
};

TEST_F(AppTest, RestoredValuesOutsideTheirRangeFallBack) {
    const RangeCase cases[] = {
        {"x0 at the low bound", "x0 = -5000", -5000, 12000, 1830.9, 13},
        {"x0 at the high bound", "x0 = 37000", 37000, 12000, 1830.9, 13},
        {"x0 one below", "x0 = -5001", 10500, 12000, 1830.9, 13},
        {"x0 one above", "x0 = 37001", 10500, 12000, 1830.9, 13},
        {"y0 at the low bound", "y0 = -1000", 10500, -1000, 1830.9, 13},
        {"y0 one below", "y0 = -1001", 10500, 12000, 1830.9, 13},
        {"y0 at the high bound", "y0 = 37000", 10500, 37000, 1830.9, 13},
        {"y0 one above", "y0 = 37001", 10500, 12000, 1830.9, 13},
        {"first date", "date = 10000", 10500, 12000, 1000.0, 13},
        {"last date", "date = 20030", 10500, 12000, 2003.0, 13},
        {"a tenth after the last date", "date = 20031", 10500, 12000, 1010.0, 13},
        {"date code 0", "date = 0", 10500, 12000, 1010.0, 13},
        {"zoom index 1", "scalei = 1", 10500, 12000, 1830.9, 13},
        {"zoom index 2", "scalei = 2", 10500, 12000, 1830.9, 2},
        {"zoom index 30", "scalei = 30", 10500, 12000, 1830.9, 30},
        {"zoom index 31", "scalei = 31", 10500, 12000, 1830.9, 13},
    };
    for (const RangeCase& c : cases) {
        ResetViewState();
        view.viewMapX = 10500, view.viewMapY = 12000, view.curDate = 1830.9;
        view.minDate = 1000.0, view.maxDate = 2003.0;
        ApplySettingsLine(c.line);
        BringSettingsIntoRange();
        EXPECT_EQ(view.viewMapX, c.x0) << c.name;
        EXPECT_EQ(view.viewMapY, c.y0) << c.name;
        EXPECT_EQ(view.curDate, c.date) << c.name;
        EXPECT_EQ(view.zoomIndex, c.zoomIndex) << c.name;
    }
}

// The language names a folder of the shipped files, never a path: one that is not shipped gives
// the default.
TEST_F(AppTest, TheRestoredLanguageIsUsedOnlyWhenShipped) {
    const std::pair<QByteArray, QByteArray> cases[] = {
        {"lang = DE", "de"},        {"lang = en", "en"}, {"lang = xyz", "el"},
        {"lang = ../../etc", "el"}, {"lang =", "el"},
    };
    for (const auto& [line, language] : cases) {
        ResetDataState();
        WriteSettings(line + "\r\nx0 = 12345\r\n");
        app.Event_Open();
        EXPECT_EQ(atlasValues.language, language) << line.toStdString();
        EXPECT_EQ(view.viewMapX, 12345) << line.toStdString();
        EXPECT_FALSE(atlas.uiText[1].isEmpty()) << line.toStdString();
    }
    EXPECT_TRUE(messages.messages.isEmpty());
}

// A problem with the settings file is told once the tables are loaded, in their language (the
// default one here, as nothing could be read).
TEST_F(AppTest, ASettingsProblemIsToldInTheLanguageOfTheTables) {
    ASSERT_TRUE(QDir(folder.path()).mkdir(settingsFileNames[0]));
    app.Event_Open();
    EXPECT_EQ(atlasValues.language, "el");
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(atlas.uiText[103],
              "\u03A0\u03B9\u03B8\u03B1\u03BD\u03CC "
              "\u03C0\u03C1\u03CC\u03B2\u03BB\u03B7\u03BC\u03B1 (INI): ");
    EXPECT_TRUE(
        messages.messages[0].startsWith(QString::fromUtf8(atlas.uiText[103]) + "2025B.txt : "))
        << messages.messages[0].toStdString();
}

// Qt's own dialogs and buttons speak the language of the tables where Qt has a translation for
// it (it has none for Greek).
TEST_F(AppTest, QtsOwnTextsFollowTheLanguage) {
    const auto cancel = [] { return QCoreApplication::translate("QPlatformTheme", "Cancel"); };
    const std::pair<QByteArray, QString> cases[] = {
        {"de", "Abbrechen"},
        {"en", "Cancel"},
        {"el", "Cancel"},
    };
    for (const auto& [language, text] : cases) {
        ResetDataState();
        WriteSettings("lang = " + language + "\r\n");
        app.Event_Open();
        EXPECT_EQ(cancel(), text) << language.toStdString();
    }
}

// In the language of the loaded tables; in English before they load.
TEST_F(AppTest, TheCrashMessageSpeaksTheLanguageOfTheTables) {
    EXPECT_TRUE(CrashMessage("x").startsWith("ERROR. Please notify Tessivane.  Stack Details: "));
    WriteSettings("lang = de\r\n");
    app.Event_Open();
    EXPECT_EQ(CrashMessage("index 7"), QString::fromUtf8(atlas.uiText[106]) + "index 7");
    EXPECT_EQ(atlas.uiText[106], "FEHLER. Einzelheiten: ");
}

TEST(CrashMessageTest, ShowsTheFirst150Characters) {
    ResetDataState();  // no tables: English
    const QString details = QString(200, QChar(u'é'));
    const QString message = CrashMessage(details);
    EXPECT_EQ(message.size(), 150);
    EXPECT_TRUE(message.startsWith("ERROR. Please notify Tessivane.  Stack Details: é"));
}

}  // namespace

namespace {

// The menu bar installed with the application object is gone when the open step ends.
TEST_F(AppTest, OpenStepRemovesTheMenuBar) {
    CreateAppObject();
    ASSERT_NE(InstalledMenuBar(), nullptr);
    app.Event_Open();
    EXPECT_EQ(InstalledMenuBar(), nullptr);
}

}  // namespace
