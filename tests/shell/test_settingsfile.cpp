/*
 * Tests reading and writing the settings file in a temporary folder chosen with UseSettingsFolder.
 * LoadSettings reads the lowest-indexed existing name of settingsFileNames through
 * ApplySettingsLine and returns any problem as text instead of showing it; ShowSettingsProblem
 * shows that text later. SaveSettings writes SettingsText to name 0 and shows its own message on
 * failure. Each test starts from reset atlas tables, view state and atlas values with the language
 * "el", and RecordingMessageBox collects the messages that would be shown.
 */
#include "data/atlastables.h"
#include "data/atlasvalues.h"
#include "data/viewstate.h"
#include "shell/settingsfile.h"
#include "support/plainfiles.h"
#include "support/recordingmessagebox.h"
#include "support/stringlistprinter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>

namespace {

class SettingsFileTest : public testing::Test {
protected:
    void SetUp() override {
        ResetAtlasTables();
        ResetViewState();
        ResetAtlasValues();
        atlasValues.language = "el";
        UseSettingsFolder(folder.path());
    }
    void TearDown() override { UseSettingsFolder({}); }

    // Index 0 is the name SaveSettings writes; higher indices are older names that are only read.
    QString PathOf(int n) const { return folder.filePath(settingsFileNames[n]); }
    void Write(int n, const QByteArray& text) const {
        QFile file(PathOf(n));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    QByteArray Read(int n) const {
        QFile file(PathOf(n));
        // A missing file reads as "(none)", so it can be told apart from an empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
    }

    QTemporaryDir folder;
    RecordingMessageBox messages;
};

struct LineCase {
    const char* name;
    const char* line;
    double x0;
    double date;
    qint64 zoomIndex;
    const char* language;
};

// Start values: x0 1, date 2, zoom 3, language "el".
TEST_F(SettingsFileTest, LinesSetTheirValues) {
    // Keys match without regard to case or blanks; "x0 = 5 = 6" gives 6 and an empty value reads
    // as 0. A line with no key, no equals sign or an unknown key changes nothing. Date codes are
    // tenths of a year (14534 gives 1453.4), and "1830.9" gives 0.9. The language is lowered and
    // any length is accepted.
    const LineCase cases[] = {
        {"capital key without blanks", "X0=-250", -250, 2, 3, "el"},
        {"value is all after the first equals", "x0 = 5 = 6", 6, 2, 3, "el"},
        {"nothing after the equals", "x0 =", 0, 2, 3, "el"},
        {"empty key", "= 5", 1, 2, 3, "el"},
        {"no equals", "x0 5", 1, 2, 3, "el"},
        {"unknown key", "zoom = 5", 1, 2, 3, "el"},
        {"date code", "date = 14534", 1, 1453.4, 3, "el"},
        {"year instead of a code keeps the last digit", "date = 1830.9", 1, 0.9, 3, "el"},
        {"zoom index", " scalei = 25 ", 1, 2, 25, "el"},
        {"language in capitals", "lang = DE", 1, 2, 3, "de"},
        {"three-letter language", "lang = xyz", 1, 2, 3, "xyz"},
    };
    for (const LineCase& c : cases) {
        // The start values are restored for each row, since each line may change one of them.
        view.viewMapX = 1, view.curDate = 2, view.zoomIndex = 3, atlasValues.language = "el";
        ApplySettingsLine(c.line);
        EXPECT_EQ(view.viewMapX, c.x0) << c.name;
        EXPECT_EQ(view.curDate, c.date) << c.name;
        EXPECT_EQ(view.zoomIndex, c.zoomIndex) << c.name;
        EXPECT_EQ(atlasValues.language, c.language) << c.name;
    }
}

TEST_F(SettingsFileTest, NoFileReadsNothingAndShowsNothing) {
    view.viewMapX = 10500;
    // Without a file the returned problem text is empty and the view keeps its values.
    EXPECT_TRUE(LoadSettings().isEmpty());
    EXPECT_EQ(view.viewMapX, 10500);
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(SettingsFileTest, TheNewestExistingNameIsReadAndTheLastLineOfAKeyWins) {
    Write(2, "x0 = 3\r\n");
    // Name 1 is read although name 2 also exists; its later x0 line overrides the earlier one,
    // giving 2, and CRLF line ends are accepted.
    Write(1, "x0 = 1\r\ny0 = 7\r\nx0 = 2\r\n");
    LoadSettings();
    EXPECT_EQ(view.viewMapX, 2);
    EXPECT_EQ(view.viewMapY, 7);
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(SettingsFileTest, AnEmptyFileIsOneEmptyLine) {
    Write(0, "");
    view.viewMapX = 10500;
    LoadSettings();
    EXPECT_EQ(view.viewMapX, 10500);
    EXPECT_TRUE(messages.messages.isEmpty());
}

// A name that exists but cannot be read (here a folder of that name) is reported with the end of
// its name, and nothing else is read. The message waits for the tables of the language read.
TEST_F(SettingsFileTest, AnUnreadableFileGivesTheIniMessage) {
    Write(1, "x0 = 1\r\n");
    ASSERT_TRUE(QDir(folder.path()).mkdir(settingsFileNames[0]));
    // A folder under name 0 hides the readable name 1: nothing is read, x0 stays at its reset
    // value 0, and the problem text starts with the name's last part and " : ".
    const QString problem = LoadSettings();
    EXPECT_TRUE(problem.startsWith("2025B.txt : ")) << problem.toStdString();
    EXPECT_TRUE(messages.messages.isEmpty());
    EXPECT_EQ(view.viewMapX, 0);
    ShowSettingsProblem(problem);
    EXPECT_EQ(messages.messages, QStringList("Possible problem (INI): " + problem))
        << "in English while no table is loaded";
}

// A device or a pipe under the name is not read: one that never ends, or never begins, would hold
// the start-up for ever. A link to a regular file is read.
TEST_F(SettingsFileTest, OnlyARegularFileIsRead) {
    const QString notRegular =
        QStringLiteral("Possible problem (INI): 2025B.txt : not a regular file");
    // /dev/null reached through a link counts as not regular, so a link is judged by what it
    // points to.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), PathOf(0)));
    ShowSettingsProblem(LoadSettings());
    EXPECT_EQ(messages.messages, QStringList{notRegular});

    ASSERT_TRUE(QFile::remove(PathOf(0)));
    const QByteArray fifo = QFile::encodeName(PathOf(0));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    messages.messages.clear();
    // Read on another thread so that a blocking open of the FIFO shows up as a timeout instead of
    // hanging the test.
    auto reading = std::async(std::launch::async, [] { ShowSettingsProblem(LoadSettings()); });
    const bool finished = reading.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    // Opening the write end without blocking releases a reader stuck in open, so the thread can be
    // joined before the failure is reported.
    if (!finished) ::close(::open(fifo.constData(), O_WRONLY | O_NONBLOCK));  // lets it end
    reading.wait();
    EXPECT_TRUE(finished) << "the start-up waited for a writer";
    EXPECT_EQ(messages.messages, QStringList{notRegular});

    ASSERT_TRUE(QFile::remove(PathOf(0)));
    Write(1, "x0 = 5\n");
    // Name 0 is a link to name 1, so the load reads x0 = 5 with an LF line end.
    ASSERT_TRUE(QFile::link(PathOf(1), PathOf(0)));
    messages.messages.clear();
    LoadSettings();
    EXPECT_EQ(view.viewMapX, 5);
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(SettingsFileTest, OnlyTheStartOfAnOverlongFileIsRead) {
    // The 100,000 filler bytes push the second x0 line past the part that is read, so the first
    // value 5 stands.
    Write(0, "x0 = 5\n" + QByteArray(100000, '#') + "\nx0 = 7\n");
    LoadSettings();
    EXPECT_EQ(view.viewMapX, 5);
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(SettingsFileTest, SavingWritesTheNewestNameInKeyOrder) {
    // Values are written rounded: 10500.4 to 10500, -11999.6 to -12000, and 1830.9 as the date
    // code 18309, each line ending in LF only.
    view.viewMapX = 10500.4, view.viewMapY = -11999.6, view.curDate = 1830.9, view.zoomIndex = 13;
    SaveSettings();
    EXPECT_EQ(Read(0), "x0 = 10500\ny0 = -12000\ndate = 18309\nscalei = 13\nlang = el\n");
    SaveSettings();  // twice: the same file
    EXPECT_EQ(Read(0), "x0 = 10500\ny0 = -12000\ndate = 18309\nscalei = 13\nlang = el\n");
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(SettingsFileTest, ALanguageNotOfTwoLettersIsNotWritten) {
    // A three-letter language, accepted when read, is left out of the text written.
    atlasValues.language = "xyz";
    EXPECT_FALSE(SettingsText().contains("lang"));
}

// Only the older file exists: it is read, the save writes the newest name, which is read from
// then on, and the older file stays untouched.
TEST_F(SettingsFileTest, AnOlderFileIsReadOnceAndKept) {
    Write(1, "x0 = 500\r\n");
    LoadSettings();
    EXPECT_EQ(view.viewMapX, 500);
    view.viewMapX = 600;
    // The save goes to name 0 while name 1 keeps its text, and the next load reads 600 from name
    // 0.
    SaveSettings();
    EXPECT_EQ(Read(1), "x0 = 500\r\n");
    view.viewMapX = 0;
    LoadSettings();
    EXPECT_EQ(view.viewMapX, 600);
}

struct WriteFailure {
    const char* name;
    void (*breakFolder)(const QTemporaryDir& folder);
};

// A failure to write shows the XSS message and returns normally.
TEST_F(SettingsFileTest, AFailedWriteShowsTheXssMessage) {
    // Each entry breaks a fresh folder in its own way: a regular file where a parent folder is
    // needed, or a folder in the settings file's place.
    const WriteFailure failures[] = {
        {"folder cannot be made",
         [](const QTemporaryDir& f) {
             QFile blocker(f.filePath("file"));
             ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
             // The path "file/settings" needs "file" to be a folder, but it is a regular file, so
             // the folder cannot be made.
             UseSettingsFolder(f.filePath("file/settings"));
         }},
        {"a folder stands in the file's place",
         [](const QTemporaryDir& f) { ASSERT_TRUE(QDir(f.path()).mkdir(settingsFileNames[0])); }},
    };
    for (const WriteFailure& failure : failures) {
        QTemporaryDir own;
        UseSettingsFolder(own.path());
        // ASSERT_ inside the lambda returns only from the lambda, so a failed setup still lets the
        // save run.
        failure.breakFolder(own);
        messages.messages.clear();
        SaveSettings();
        ASSERT_EQ(messages.messages.size(), 1) << failure.name;
        EXPECT_TRUE(messages.messages[0].startsWith("Possible problem (XSS): ")) << failure.name;
    }
}

// The file is replaced whole or not at all: in a folder where no new file can be made, the old
// one keeps its text, although it could itself be written in place.
TEST_F(SettingsFileTest, AReadOnlyFolderKeepsTheOldFileWhole) {
    Write(0, "x0 = 1\n");
    // With read and execute only, no new file can be made in the folder; a user who can still
    // write there, such as root, gets the folder made writable again and the test skipped.
    QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QFile probe(folder.filePath("probe"));
    const bool permissionsHold = !probe.open(QIODevice::WriteOnly);
    if (!permissionsHold) {
        probe.remove();
        QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                 QFileDevice::ExeOwner);
        GTEST_SKIP() << "permissions do not hold for this user (root)";
    }
    view.viewMapX = 2;
    SaveSettings();
    // Permissions are restored before the checks, so a failing ASSERT still lets QTemporaryDir
    // remove the folder.
    QFile::setPermissions(folder.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_TRUE(messages.messages[0].startsWith("Possible problem (XSS): "));
    // The old text stays whole, so the save did not write into the existing file.
    EXPECT_EQ(Read(0), "x0 = 1\n");
}

TEST_F(SettingsFileTest, AMissingDocumentsFolderIsMade) {
    // The Documents folder does not exist yet; SaveSettings creates it before writing.
    UseSettingsFolder(folder.filePath("Documents"));
    SaveSettings();
    EXPECT_TRUE(QFile::exists(folder.filePath("Documents/") + settingsFileNames[0]));
    EXPECT_TRUE(messages.messages.isEmpty());
}

}  // namespace
