/*
 * Keeps the shipped atlas files scrambled in memory and reads one at a time through a single line
 * cursor. RegisterEmbeddedFiles must run first; OpenData then finds a file by key, descrambles a
 * copy into dataText and starts a judgement. ReadLine walks that copy line by line, and CloseData
 * decides whether the file was read only in part. A file that cannot be opened is reported at
 * once, while damaged files are collected for ReportDamagedFiles; QuietFileErrors holds back the
 * immediate messages while it lives.
 */
#include "data/filestore.h"

#include "data/filemessages.h"
#include "data/packedfiles.h"
#include "data/scramble.h"
#include "platform/messagebox.h"
#include "platform/picture.h"
#include "platform/resourcestore.h"

FileStore fileStore;

namespace {

// Stored files under 10 bytes count as missing or cut; LoadEmbeddedPicture also rejects a file of
// exactly 10 bytes.
constexpr qsizetype shortestStoredFile = 10;
constexpr QByteArrayView byteOrderMark = "\xEF\xBB\xBF";
constexpr QByteArrayView lineEnd = "\r\n";

// The search runs in registration order, so the first entry with an equal key wins. The returned
// pointer is valid only until embeddedFiles grows.
const QByteArray* FindEmbeddedFile(QByteArrayView key) {
    for (const EmbeddedFile& file : fileStore.embeddedFiles) {
        if (file.key == key) return &file.stored;
    }
    return nullptr;
}

void Descramble(QByteArray& bytes) {
    FileStore& s = fileStore;
    char* p = bytes.data();
    qint64 i = 0;
    // The key index i runs from 1 to scrambleKeyLength and then wraps. With a length of 3, bytes
    // 0, 1, 2 and 3 use key entries 1, 2, 3 and 1.
    for (qsizetype j = 0; j < bytes.size(); ++j) {
        ++i;
        if (i > s.scrambleKeyLength) i = 1;
        p[j] = char((quint8(p[j]) ^ s.scrambleKey[i]) & 0xFF);
    }
}

// Error 1 names the file in words, never its bytes, which are still scrambled.
void TellUnreadable(const QByteArray& key, const QByteArray* stored) {
    FileStore& s = fileStore;
    // While quietReaders is above zero, nothing is shown and the key is not recorded, so a later
    // open without the guard still reports the file.
    if (s.quietReaders > 0 || s.unreadableFiles.contains(key)) return;
    s.unreadableFiles.append(key);
    const QString name = QString::fromUtf8(key);
    const QString words =
        stored ? FileMessage(FileMessageEntry::shortFile).arg(name, QString::number(stored->size()))
               : FileMessage(FileMessageEntry::missingFile).arg(name);
    ShowMessage(QStringLiteral("Error 1: ") + words);
}

// Far fewer lines read than the file has: more line ends left unread than passed. A file read to
// its end is not searched again, which keeps a sound start-up as fast as it was.
bool ReadInPart() {
    const FileStore& s = fileStore;
    // A text without a final CR LF, or one that lost records, counts as damaged without any
    // search.
    if (!s.dataText.endsWith(lineEnd) || s.recordsLost) return true;
    // dataPos -1 means the reader reached the end, so nothing was left unread.
    if (s.dataPos == -1) return false;
    // dataPos is the 1-based position of the last CR, so sliced(dataPos + 1) starts just after its
    // LF.
    const QByteArrayView unread = QByteArrayView(s.dataText).sliced(s.dataPos + 1);
    // For example, 3 lines passed with 10 LF bytes still ahead means the reader stopped early.
    return s.separatorsPassed < unread.count('\n');
}

void JudgeReadFile() {
    FileStore& s = fileStore;
    // There is nothing to judge when OpenData refused the file or the file was already closed.
    if (s.readingKey.isEmpty()) return;
    if (ReadInPart() && !s.damagedFiles.contains(s.readingKey)) s.damagedFiles.append(s.readingKey);
    s.readingKey.clear();
}

}  // namespace

void ResetFileStore() {
    fileStore = FileStore();
}

void RegisterEmbeddedFiles() {
    fileStore.scrambleKeyLength = qint64(scrambleKeyValues.size());
    for (qint64 i = 1; i <= fileStore.scrambleKeyLength; ++i) {
        fileStore.scrambleKey[i] = scrambleKeyValues[std::size_t(i - 1)];
    }
    for (const PackedFile& file : PackedFiles()) {
        AddEmbeddedFile(file.key, ResourceBytes(QString::fromLatin1(file.resource)));
    }
}

void AddEmbeddedFile(QByteArray key, QByteArray stored) {
    fileStore.embeddedFiles.push_back({std::move(key), std::move(stored)});
}

bool HasEmbeddedFile(QByteArrayView key) {
    return FindEmbeddedFile(key) != nullptr;
}

void OpenData(QByteArrayView name, QByteArrayView folder) {
    QByteArray key = folder.toByteArray();
    // For example, folder "im" and name "a.png" give the key "im\a.png".
    if (!key.isEmpty()) key.append('\\');
    key.append(name);

    FileStore& s = fileStore;
    const QByteArray* stored = FindEmbeddedFile(key);
    // A missing file leaves dataText empty, and the empty text also fails the length check below.
    s.dataText = stored ? *stored : QByteArray();
    // The key is cleared before the check, so a file that fails it is never judged at CloseData.
    s.readingKey.clear();
    if (s.dataText.size() < shortestStoredFile) {
        TellUnreadable(key, stored);
        return;
    }
    Descramble(s.dataText);
    // An editor's mark of UTF-8, not a part of the first line.
    if (s.dataText.startsWith(byteOrderMark)) s.dataText.remove(0, byteOrderMark.size());
    // Only a file that passed the length check gets a key and fresh counters for the judgement.
    s.readingKey = key;
    s.separatorsPassed = 0;
    s.recordsLost = false;
}

QByteArray ReadLine() {
    FileStore& s = fileStore;
    // The separator is set to CR LF on first use.
    if (s.lineSeparator.isEmpty()) s.lineSeparator = "\r\n";
    // A dataPos of 0, its value before any read, is taken as standing at the end, so the first
    // read starts at byte 1.
    if (s.dataPos == 0) s.dataPos = -1;

    // Positions count bytes from 1, as the reader's state does.
    const qint64 start = s.dataPos == -1 ? 1 : s.dataPos + 2;
    const qint64 length = s.dataText.size();
    // Past the text the reader stands at the end and returns an empty line; the next call starts
    // again at byte 1.
    if (start > length) {
        s.dataPos = -1;
        return {};
    }
    const qint64 found = s.dataText.indexOf(s.lineSeparator, start - 1);
    // A last line without CR LF is returned whole and is not counted as a separator.
    if (found < 0) {
        s.dataPos = -1;
        return s.dataText.mid(start - 1);
    }
    const qint64 c = found + 1;
    ++s.separatorsPassed;
    // When the LF is the text's last byte (length equals c + 1), the reader goes straight to the
    // end instead of returning one more empty line.
    s.dataPos = length < c + 2 ? -1 : c;
    // The line is the c - start bytes from 0-based index start - 1, stopping just before the CR.
    return s.dataText.mid(start - 1, c - start);
}

bool AtEnd() {
    return fileStore.dataPos == -1;
}

void CloseData() {
    // The judgement must come before the text is cleared, because ReadInPart reads dataText and
    // dataPos.
    JudgeReadFile();
    // Leaving the cursor at the end makes the first ReadLine on the next opened file start at its
    // first line.
    fileStore.dataPos = -1;
    fileStore.dataText.clear();
}

void NoteRecordsLost() {
    fileStore.recordsLost = true;
}

bool FileFoundDamaged(const QByteArray& key) {
    const FileStore& s = fileStore;
    return s.unreadableFiles.contains(key) || s.damagedFiles.contains(key);
}

void ReportDamagedFiles() {
    FileStore& s = fileStore;
    // Only names added since the last report are shown; with none new, no message appears.
    if (s.damagedFilesTold == s.damagedFiles.size()) return;
    const QByteArrayList names = s.damagedFiles.mid(s.damagedFilesTold);
    s.damagedFilesTold = s.damagedFiles.size();
    ShowMessage(
        FileMessage(FileMessageEntry::damagedFiles).arg(QString::fromUtf8(names.join(", "))));
}

QuietFileErrors::QuietFileErrors() {
    ++fileStore.quietReaders;
}

QuietFileErrors::~QuietFileErrors() {
    --fileStore.quietReaders;
}

std::shared_ptr<Picture> LoadEmbeddedPicture(QByteArrayView name) {
    OpenData(name, "im");
    // The check uses <= where OpenData uses <, so a 10-byte file opens but gives no picture.
    if (fileStore.dataText.size() <= shortestStoredFile) return nullptr;
    return Picture::FromPng(fileStore.dataText);
}
