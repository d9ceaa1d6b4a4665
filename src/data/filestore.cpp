#include "data/filestore.h"

#include "data/packedfiles.h"
#include "data/scramble.h"
#include "platform/messagebox.h"
#include "platform/picture.h"
#include "platform/resourcestore.h"

FileStore fileStore;

namespace {

constexpr qsizetype shortestStoredFile = 10;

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
    for (qsizetype j = 0; j < bytes.size(); ++j) {
        ++i;
        if (i > s.scrambleKeyLength) i = 1;
        p[j] = char((quint8(p[j]) ^ s.scrambleKey[i]) & 0xFF);
    }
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
    if (!key.isEmpty()) key.append('\\');
    key.append(name);

    const QByteArray* stored = FindEmbeddedFile(key);
    fileStore.dataText = stored ? *stored : QByteArray();
    if (fileStore.dataText.size() < shortestStoredFile) {
        ShowMessage(QStringLiteral("Error 1: ") + QString::fromUtf8(fileStore.dataText));
        return;
    }
    Descramble(fileStore.dataText);
}

QByteArray ReadLine() {
    FileStore& s = fileStore;
    if (s.lineSeparator.isEmpty()) s.lineSeparator = "\r\n";
    if (s.dataPos == 0) s.dataPos = -1;

    // Positions count bytes from 1, as the reader's state does.
    const qint64 start = s.dataPos == -1 ? 1 : s.dataPos + 2;
    const qint64 length = s.dataText.size();
    if (start > length) {
        s.dataPos = -1;
        return {};
    }
    const qint64 found = s.dataText.indexOf(s.lineSeparator, start - 1);
    if (found < 0) {
        s.dataPos = -1;
        return s.dataText.mid(start - 1);
    }
    const qint64 c = found + 1;
    s.dataPos = length < c + 2 ? -1 : c;
    return s.dataText.mid(start - 1, c - start);
}

bool AtEnd() {
    return fileStore.dataPos == -1;
}

void CloseData() {
    fileStore.dataPos = -1;
    fileStore.dataText.clear();
}

std::shared_ptr<Picture> LoadEmbeddedPicture(QByteArrayView name) {
    OpenData(name, "im");
    if (fileStore.dataText.size() <= shortestStoredFile) return nullptr;
    return Picture::FromPng(fileStore.dataText);
}
