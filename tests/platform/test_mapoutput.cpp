/*
 * Tests which folder the PNG save dialog opens in. SaveFolderTest points HOME at a fresh temporary
 * folder and unsets XDG_CONFIG_HOME, so the choice depends only on the folders a test makes there.
 * ForgetSaveFolder clears the remembered folder before and after each test, and TearDown puts the
 * old environment back. SaveThroughDialog runs the real modal dialog and answers it from a timer.
 */
#include "platform/mapoutput.h"

#include "platform/picture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A home folder of the test's own, without the user's folder settings.
class SaveFolderTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        qputenv("HOME", home.path().toUtf8());
        qunsetenv("XDG_CONFIG_HOME");
        // Without this, a folder remembered by an earlier test in the same process would override
        // the folder chosen from HOME.
        ForgetSaveFolder();
    }
    void TearDown() override {
        RestoreEnvironment("HOME", oldHome);
        RestoreEnvironment("XDG_CONFIG_HOME", oldConfig);
        ForgetSaveFolder();
    }
    // A null value means the variable was unset at the start, so it is unset again rather than set
    // to an empty value.
    static void RestoreEnvironment(const char* name, const QByteArray& value) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    QString Made(const QString& name) const {
        EXPECT_TRUE(QDir(home.path()).mkpath(name));
        return QDir(home.filePath(name)).absolutePath();
    }

    // Saves through the real dialog; answer sees it once it shows.
    OutputResult SaveThroughDialog(const std::function<void(QFileDialog&)>& answer) {
        // SaveAsPng blocks inside the dialog's own event loop, so a timer started before the call
        // polls every 10 ms from within that loop until the dialog is the active modal widget. It
        // stops first so that answer runs only once.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                poll.stop();
                answer(*dialog);
            }
        });
        poll.start(10);
        Picture picture(4, 4);
        return PictureOutput().SaveAsPng(picture, QStringLiteral("Europe 1831.png"));
    }

    const QByteArray oldHome = qgetenv("HOME");
    // Left null when the variable is unset, so that RestoreEnvironment can tell unset apart from
    // set to empty.
    const QByteArray oldConfig =
        qEnvironmentVariableIsSet("XDG_CONFIG_HOME") ? qgetenv("XDG_CONFIG_HOME") : QByteArray();
    QTemporaryDir home;
};

TEST_F(SaveFolderTest, StartsInThePicturesElseTheDocumentsFolder) {
    // Expects the home folder while neither exists, then Documents, then Pictures once both exist,
    // so Pictures is preferred.
    EXPECT_EQ(SaveDialogFolder(), QDir::homePath()) << "neither exists";
    const QString documents = Made("Documents");
    EXPECT_EQ(SaveDialogFolder(), documents);
    const QString pictures = Made("Pictures");
    EXPECT_EQ(SaveDialogFolder(), pictures);
}

// The dialog opens where the last picture went, while the program runs.
TEST_F(SaveFolderTest, TheDialogRemembersTheLastFolderUsed) {
    const QString pictures = Made("Pictures");
    const QString maps = Made("maps");
    QString opened;
    EXPECT_EQ(SaveThroughDialog([&](QFileDialog& dialog) {
                  opened = dialog.directory().absolutePath();
                  dialog.selectFile(maps + "/x.png");
                  static_cast<QDialog&>(dialog).accept();  // protected in QFileDialog
              }),
              OutputResult::Done);
    // The first dialog opens in Pictures. After a save into maps, the second opens in maps, and
    // cancelling it gives Cancelled.
    EXPECT_EQ(opened, pictures);
    EXPECT_TRUE(QFile::exists(maps + "/x.png"));
    EXPECT_EQ(SaveThroughDialog([&](QFileDialog& dialog) {
                  opened = dialog.directory().absolutePath();
                  dialog.reject();
              }),
              OutputResult::Cancelled);
    EXPECT_EQ(opened, maps);
}

}  // namespace
