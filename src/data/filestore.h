#pragma once

#include "data/table.h"

#include <QByteArray>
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
// alone. A stored text shorter than 10 bytes shows "Error 1: " and the text and stays as it is.
void OpenData(QByteArrayView name, QByteArrayView folder = {});

// The next line of dataText without its CR LF. After the last line the reader stands at the end,
// and a further call starts again at the first line.
QByteArray ReadLine();

bool AtEnd();

void CloseData();

// The picture stored as "im\" + name, or nullptr when it is missing or cannot be decoded.
std::shared_ptr<Picture> LoadEmbeddedPicture(QByteArrayView name);
