#pragma once

#include "data/table.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QByteArrayView>

#include <memory>
#include <vector>

class Picture;

struct EmbeddedFile {
    QByteArray key;     // folder, "\" and name, lower case
    QByteArray stored;  // the file's bytes as shipped, still scrambled
};

// The shipped files, held scrambled for the whole run, and the one reader cursor over them.
struct FileStore {
    std::vector<EmbeddedFile> embeddedFiles;
    Table<qint64, 25> scrambleKey{"scrambleKey"};
    qint64 scrambleKeyLength = 0;
    QByteArray dataText;  // the restored file last opened, raw bytes
    qint64 dataPos = 0;   // byte position (from 1) of the CR that ended the last line; -1 at end
    QByteArray lineSeparator;

    // What the line reader met in the file it reads, for the judgement at CloseData.
    QByteArray readingKey;  // empty when no restored file is open
    qint64 separatorsPassed = 0;
    bool recordsLost = false;

    QByteArrayList unreadableFiles;  // missing or too short: each told once a run
    QByteArrayList damagedFiles;     // read in part, in the order found
    qsizetype damagedFilesTold = 0;  // how many of them ReportDamagedFiles has named
    int quietReaders = 0;            // QuietFileErrors alive
};

extern FileStore fileStore;

void ResetFileStore();

// Sets the key and adds every packed file to embeddedFiles, in registration order.
void RegisterEmbeddedFiles();

// Appends one stored file; lookups take the first entry with an equal key.
void AddEmbeddedFile(QByteArray key, QByteArray stored);

// Whether a shipped file is stored under key (folder, "\" and name, lower case).
bool HasEmbeddedFile(QByteArrayView key);

// Makes the file name in folder (empty for the top level) the restored dataText, leaving dataPos
// alone; a UTF-8 byte-order mark before the text is dropped. A stored text shorter than 10 bytes
// stays as it is, and "Error 1: " names the file, missing or too short, once a run.
void OpenData(QByteArrayView name, QByteArrayView folder = {});

// The next line of dataText without its CR LF. After the last line the reader stands at the end,
// and a further call starts again at the first line.
QByteArray ReadLine();

bool AtEnd();

// Judges the file that the line reader read, and empties the reader. A file is noted as damaged
// when its text does not end with CR LF, when it lost records, or when fewer lines were read than
// line ends (LF or CR LF) were left unread: what LF line ends, another encoding, random bytes or a
// cut leave.
void CloseData();

// Notes that the file being read lost records: the data ended inside one, or one names a file
// that the atlas lacks.
void NoteRecordsLost();

// True for a file that was missing, too short or noted as damaged.
bool FileFoundDamaged(const QByteArray& key);

// Shows one message naming the files noted as damaged since the last report; none when there are
// none.
void ReportDamagedFiles();

// While one lives, OpenData shows no message for a file it cannot read: the caller tells the user
// once, in its own words, as a page does for its pictures.
class QuietFileErrors {
public:
    QuietFileErrors();
    ~QuietFileErrors();
    QuietFileErrors(const QuietFileErrors&) = delete;
    QuietFileErrors& operator=(const QuietFileErrors&) = delete;
};

// The picture stored as "im\" + name, or nullptr when it is missing or cannot be decoded.
std::shared_ptr<Picture> LoadEmbeddedPicture(QByteArrayView name);
