/*
 * Tests the embedded file store. Files are registered scrambled, and OpenData restores one key
 * (folder, backslash, name) into fileStore.dataText. ReadLine and AtEnd then walk its CR LF lines
 * through fileStore.dataPos, and CloseData empties the text and judges whether the file was
 * damaged. SetUp empties the store before registering the shipped files, so each test sees the
 * shipped set plus whatever it adds. Every message lands in a RecordingMessageBox, so tests can
 * check that an unreadable file is reported once a run and that pictures decode only above ten
 * bytes.
 */
#include "data/atlastables.h"
#include "data/atlasvalues.h"
#include "data/filestore.h"
#include "data/scramble.h"
#include "data/shippedfiles.h"
#include "platform/picture.h"
#include "support/recordingmessagebox.h"

#include <QBuffer>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// ScrambleBytes works in place on this copy. KeyEntriesFollowTheBytePosition shows that applying
// it twice gives back the input, so one call serves for both packing and restoring.
QByteArray Scrambled(QByteArray plain) {
    ScrambleBytes(plain);
    return plain;
}

class FileStoreTest : public testing::Test {
protected:
    // The store is emptied before RegisterEmbeddedFiles, so positions such as embeddedFiles[11]
    // and back() count from the first shipped file until a test appends its own.
    void SetUp() override {
        ResetFileStore();
        ResetAtlasTables();
        ResetAtlasValues();
        RegisterEmbeddedFiles();
    }

    // A file added under its key as the packer would store it.
    static void AddPlain(const QByteArray& key, const QByteArray& plain) {
        AddEmbeddedFile(key, Scrambled(plain));
    }

    // Appends "$" to any line after which AtEnd holds, so one vector checks both the text and the
    // end flag. Reading past the last line is allowed because the reader wraps to the first.
    static std::vector<std::string> ReadLines(int count) {
        std::vector<std::string> lines;
        for (int i = 0; i < count; ++i) {
            const std::string line = ReadLine().toStdString();
            lines.push_back(line + (AtEnd() ? "$" : ""));
        }
        return lines;
    }

    // Captures each message instead of showing it, so tests can compare the messages list.
    RecordingMessageBox messages;
};

TEST_F(FileStoreTest, RegistersEveryShippedFileInOrder) {
    ASSERT_EQ(fileStore.embeddedFiles.size(), shippedFileCount);
    EXPECT_EQ(fileStore.embeddedFiles.front().key, "bdr2.txt");
    EXPECT_EQ(fileStore.embeddedFiles[11].key, "en\\saecstr.mit");
    EXPECT_EQ(fileStore.embeddedFiles.back().key, "im\\zmroll.png");
    // The nine key entries sit at indexes 1 to 9, which the byte-position test reads as entries 1
    // to 9, leaving slots 0 and 10 zero.
    EXPECT_EQ(fileStore.scrambleKeyLength, 9);
    EXPECT_EQ(fileStore.scrambleKey[0], 0);
    EXPECT_EQ(fileStore.scrambleKey[10], 0);
}

TEST_F(FileStoreTest, OpenDataRestoresWhatThePackerStored) {
    // Each relative path is split at its first '/': "en/places.mit" opens as name "places.mit" in
    // folder "en". In "clrs.txt" indexOf gives -1, so the folder is empty and the whole path is
    // the name.
    for (const char* relative : {"clrs.txt", "en/places.mit", "de/t163.htm", "im/vureg1.png"}) {
        QFile plain(QStringLiteral(FIXTURE_ATLAS_DIR "/") + QLatin1String(relative));
        ASSERT_TRUE(plain.open(QIODevice::ReadOnly)) << relative;
        QByteArray key(relative);
        const qsizetype slash = key.indexOf('/');
        const QByteArray folder = slash < 0 ? QByteArray() : key.left(slash);
        OpenData(slash < 0 ? key : key.mid(slash + 1), folder);
        EXPECT_EQ(fileStore.dataText, plain.readAll()) << relative;
    }
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(FileStoreTest, KeyEntriesFollowTheBytePosition) {
    // With nine key entries, byte 9 uses entry 1 again (9 mod 9 = 0), as the three checks below
    // trace.
    AddPlain("k.txt", QByteArray(19, '\0'));
    OpenData("k.txt");
    const QByteArray& restored = fileStore.dataText;
    // A plain file of zero bytes was stored as the key itself; restoring gives zeros again.
    EXPECT_EQ(restored, QByteArray(19, '\0'));
    const QByteArray stored = fileStore.embeddedFiles.back().stored;
    EXPECT_EQ(quint8(stored[0]), scrambleKeyValues[0]);  // byte 0: entry 1
    EXPECT_EQ(quint8(stored[8]), scrambleKeyValues[8]);  // byte 8: entry 9
    EXPECT_EQ(quint8(stored[9]), scrambleKeyValues[0]);  // byte 9: entry 1 again
    QByteArray twice = stored;
    ScrambleBytes(twice);
    ScrambleBytes(twice);
    EXPECT_EQ(twice, stored);
}

TEST_F(FileStoreTest, KeysJoinFolderAndName) {
    // The same name is stored twice, once under a folder and once without one. The joined key
    // "en\\extra.mit" keeps them apart.
    AddPlain("en\\extra.mit", "en folder file\r\n");
    AddPlain("extra.mit", "top level file\r\n");
    OpenData("extra.mit", "en");
    EXPECT_EQ(ReadLine(), "en folder file");
    // CloseData resets the position. Without it, the next OpenData would keep reading from the old
    // dataPos.
    CloseData();
    OpenData("extra.mit");
    EXPECT_EQ(ReadLine(), "top level file");
}

struct ReaderCase {
    const char* name;
    QByteArray text;
    std::vector<std::string> lines;  // "$" marks AtEnd after the line
};

TEST_F(FileStoreTest, ReadLineWalksCrLfLinesAndWrapsAfterTheEnd) {
    // Each text is at least ten bytes, since shorter files are reported as damaged. After the last
    // line ReadLine wraps to the first. A final CR LF adds no empty line.
    const std::vector<ReaderCase> cases = {
        {"two lines", "AAAAAAAAAA\r\nB", {"AAAAAAAAAA", "B$", "AAAAAAAAAA"}},
        {"ends with a separator", "AAAAAAAAAA\r\n", {"AAAAAAAAAA$", "AAAAAAAAAA$"}},
        {"empty line between", "AAAAAAAAAA\r\n\r\nB", {"AAAAAAAAAA", "", "B$"}},
        {"leading separator", "\r\nAAAAAAAAAA", {"", "AAAAAAAAAA$"}},
        {"lone LF and CR stay in the line", "AAAAA\nBB\rCCC", {"AAAAA\nBB\rCCC$"}},
    };
    for (const ReaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Resets the position left by the previous case, because OpenData keeps the position of a
        // part-read file.
        CloseData();
        AddPlain(c.name, c.text);
        OpenData(c.name);
        EXPECT_EQ(ReadLines(int(c.lines.size())), c.lines);
    }
}

TEST_F(FileStoreTest, ReaderPositionsCountBytes) {
    AddPlain("p.txt",
             "A\xC3\xA9"
             "BCDEFGHIJ\r\nK");  // a two-byte character
    CloseData();
    OpenData("p.txt");
    EXPECT_EQ(ReadLine(),
              "A\xC3\xA9"
              "BCDEFGHIJ");
    // The line is 12 bytes (A, the two bytes of the character, nine letters), so its CR is byte 13
    // counting from one. dataPos counts bytes, not characters.
    EXPECT_EQ(fileStore.dataPos, 13);
}

TEST_F(FileStoreTest, FirstReadOfTheRunStartsAtByteOne) {
    AddPlain("f.txt", "first line\r\nsecond");
    // Before any open, dataPos is 0 and AtEnd is false. The first line is still read whole from
    // byte one.
    EXPECT_EQ(fileStore.dataPos, 0);
    EXPECT_FALSE(AtEnd());
    OpenData("f.txt");
    EXPECT_EQ(ReadLine(), "first line");
}

TEST_F(FileStoreTest, OpenDataKeepsThePositionOfAPartReadFile) {
    AddPlain("a.txt", "0123\r\n56789\r\n");
    AddPlain("b.txt", "abcdefghijklmnop");
    CloseData();
    OpenData("a.txt");
    EXPECT_EQ(ReadLine(), "0123");  // dataPos 5
    // No CloseData came between the opens, so dataPos stays 5 and b.txt is read from byte 7 (5 +
    // 2, past the CR LF), giving "ghijklmnop".
    OpenData("b.txt");
    EXPECT_FALSE(AtEnd());
    EXPECT_EQ(ReadLine(), "ghijklmnop");  // from byte 5 + 2
    CloseData();
    OpenData("b.txt");
    EXPECT_EQ(ReadLine(), "abcdefghijklmnop");
}

TEST_F(FileStoreTest, AfterCloseDataTheReaderGivesEmptyLinesAtTheEnd) {
    AddPlain("c.txt", "0123456789\r\nxyz");
    OpenData("c.txt");
    ReadLine();
    CloseData();
    EXPECT_TRUE(fileStore.dataText.isEmpty());
    EXPECT_TRUE(AtEnd());
    EXPECT_EQ(ReadLine(), "");
    EXPECT_TRUE(AtEnd());
}

TEST_F(FileStoreTest, ShortAndMissingFilesShowError1AndStayUnrestored) {
    // Added raw rather than through AddPlain. At nine bytes it is too short to restore, so
    // dataText holds the stored bytes unchanged.
    AddEmbeddedFile("nine.txt",
                    "1\x01\xFE\xFF"
                    "56789");
    AddPlain("ten.txt", "0123456789");
    CloseData();

    OpenData("nine.txt");
    ASSERT_EQ(
        messages.messages,
        QStringList{"Error 1: the file \u201Cnine.txt\u201D is damaged: it holds only 9 bytes."})
        << "the file is named, its bytes are not shown";
    EXPECT_EQ(fileStore.dataText,
              "1\x01\xFE\xFF"
              "56789");
    EXPECT_EQ(ReadLine(),
              "1\x01\xFE\xFF"
              "56789");

    // Ten bytes is enough: the file restores and no further message appears.
    OpenData("ten.txt");
    EXPECT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(fileStore.dataText, "0123456789");

    CloseData();
    // The message names the joined key, and the reader then behaves as after CloseData: an empty
    // line with AtEnd true.
    OpenData("absent.txt", "en");
    EXPECT_EQ(messages.messages.last(),
              "Error 1: the file \u201Cen\\absent.txt\u201D is missing from the atlas.");
    EXPECT_TRUE(fileStore.dataText.isEmpty());
    EXPECT_EQ(ReadLine(), "");
    EXPECT_TRUE(AtEnd());
}

// A missing narrative page opened at every step through its tenth, or a picture at every paint.
TEST_F(FileStoreTest, EachUnreadableFileIsToldOnceARun) {
    AddEmbeddedFile("nine.txt", "123456789");
    // Each file is opened three times but reported only on its first failure. The picture name
    // gains the "im\\" folder.
    for (int step = 0; step < 3; ++step) {
        OpenData("t999.htm", "en");
        OpenData("nine.txt");
        EXPECT_EQ(LoadEmbeddedPicture("none.png"), nullptr);
    }
    EXPECT_EQ(messages.messages.size(), 3);
    EXPECT_TRUE(messages.messages[0].contains("en\\t999.htm"));
    EXPECT_TRUE(messages.messages[1].contains("nine.txt"));
    EXPECT_TRUE(messages.messages[2].contains("im\\none.png"));
}

TEST_F(FileStoreTest, QuietReadersToldNothingAndLeaveTheFileToBeToldLater) {
    {
        // While this object lives, failures are silent and are not marked as told, so the same
        // file is reported after the scope ends.
        const QuietFileErrors quiet;
        OpenData("absent.txt");
        EXPECT_TRUE(messages.messages.isEmpty());
    }
    OpenData("absent.txt");
    EXPECT_EQ(messages.messages.size(), 1);
}

// The messages are the language's own; the built-in English stands in when the message table
// lacks them or is itself damaged.
TEST_F(FileStoreTest, MessagesComeFromTheMessageTableUnlessItIsDamaged) {
    ResetAtlasTables();
    atlasValues.language = "de";
    // Entry 150 of the message table supplies the missing-file text, and %1 becomes the key.
    atlas.uiText[150] = "Die Datei \xE2\x80\x9E%1\xE2\x80\x9C fehlt im Atlas.";
    OpenData("a.txt");
    EXPECT_EQ(messages.messages.last(), "Error 1: Die Datei \u201Ea.txt\u201C fehlt im Atlas.");

    // With no CR LF, the whole text is one line that lacks a line end. CloseData then judges the
    // table damaged, and later messages use the built-in English.
    AddPlain("de\\saecstr.mit", "150@\"damaged\"\n151@\"lines\"\n");  // LF line ends
    OpenData("saecstr.mit", "de");
    ReadLine();
    CloseData();
    OpenData("b.txt");
    EXPECT_EQ(messages.messages.last(),
              "Error 1: the file \u201Cb.txt\u201D is missing from the atlas.");
}

// Lines that end in CR LF and are all read leave a file whole; anything else notes it once.
TEST_F(FileStoreTest, CloseDataJudgesTheFileThatWasRead) {
    // Cases four and five show that lone LFs count as lines when CloseData judges how much was
    // read, and that a last line without CR LF counts as damage even when everything was read.
    // Four lines with two read is whole, while five lines with two read is damaged.
    const struct {
        const char* name;
        QByteArray text;
        int linesRead;
        bool damaged;
    } cases[] = {
        {"every line read", "AAAAAAAAAA\r\nBB\r\nCC\r\n", 3, false},
        {"half the lines read", "AAAAAAAAAA\r\nBB\r\nCC\r\nDD\r\n", 2, false},
        {"fewer than half read", "AAAAAAAAAA\r\nBB\r\nCC\r\nDD\r\nEE\r\n", 2, true},
        {"lone LFs left unread count", "AAAAAAAAAA\r\nBB\nCC\nDD\nEE\r\n", 1, true},
        {"no line end at the end", "AAAAAAAAAA\r\nBB", 2, true},
        {"a mark before the text",
         "\xEF\xBB\xBF"
         "AAAAAAAAAA\r\n",
         1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AddPlain(c.name, c.text);
        OpenData(c.name);
        for (int i = 0; i < c.linesRead; ++i)
            ReadLine();
        CloseData();
        // The second CloseData finds no open file and must leave the judgment of the first
        // unchanged.
        CloseData();
        EXPECT_EQ(fileStore.damagedFiles.contains(c.name), c.damaged);
    }
}

TEST_F(FileStoreTest, AByteOrderMarkIsDropped) {
    AddPlain("m.txt",
             "\xEF\xBB\xBF"
             "first line\r\nsecond");
    CloseData();
    OpenData("m.txt");
    EXPECT_EQ(ReadLine(), "first line");
    // The mark is gone from dataText itself, not only skipped by ReadLine.
    EXPECT_EQ(fileStore.dataText, "first line\r\nsecond");
}

TEST_F(FileStoreTest, PicturesAreDecodedOnlyAboveTenBytes) {
    EXPECT_NE(LoadEmbeddedPicture("vureg1.png"), nullptr);

    AddPlain("im\\ten.png", "0123456789");
    // Ten bytes is not above ten, so nothing is decoded. Neither this file nor the junk one is
    // reported, because only missing files produce messages.
    EXPECT_EQ(LoadEmbeddedPicture("ten.png"), nullptr);
    AddPlain("im\\junk.png", "this is not a picture at all");
    EXPECT_EQ(LoadEmbeddedPicture("junk.png"), nullptr);
    EXPECT_TRUE(messages.messages.isEmpty());

    // A 3 by 2 PNG is made in memory. The pixel read back lacks the 0xFF alpha byte that the fill
    // value carried.
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(0xFF102030);
    QByteArray png;
    QBuffer buffer(&png);
    image.save(&buffer, "PNG");
    AddPlain("im\\small.png", png);
    const auto picture = LoadEmbeddedPicture("small.png");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Width(), 3);
    EXPECT_EQ(picture->GetPixel(2, 1), 0x102030u);
}

}  // namespace
