#pragma once

#include "data/filestore.h"
#include "data/scramble.h"

#include <QByteArray>
#include <QByteArrayList>

#include <ostream>
#include <utility>

// An empty file store with the shipped key, so that a test gives a loader files of its own.
inline void UseOwnFilesOnly() {
    ResetFileStore();
    RegisterEmbeddedFiles();
    fileStore.embeddedFiles.clear();
}

// Stores plain under key, scrambled as the packer stores a shipped file.
inline void AddPlainFile(const QByteArray& key, QByteArray plain) {
    ScrambleBytes(plain);
    AddEmbeddedFile(key, std::move(plain));
}

// Lines as a data file holds them: each one ended by CR LF.
inline QByteArray CrLfLines(const QByteArrayList& lines) {
    QByteArray text;
    for (const QByteArray& line : lines)
        text += line + "\r\n";
    return text;
}

// Bytes print as text in failure messages.
inline void PrintTo(const QByteArray& bytes, std::ostream* out) {
    *out << '"' << bytes.toStdString() << '"';
}
