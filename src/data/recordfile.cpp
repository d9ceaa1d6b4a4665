/*
 * Reads files of fixed-size line records through the shared reader. ReadRecordFile opens and
 * closes the file around ReadRecords. ReadRecords tests each first line for the end, completes the
 * record with ReadRestOfRecord and hands it to the store callback.
 */
#include "data/recordfile.h"

#include "data/filestore.h"
#include "data/textfields.h"

namespace {

constexpr qsizetype shortestRecordLine = 2;

QByteArray FirstLine(const RecordLayout& layout) {
    QByteArray line = ReadLine().trimmed();
    if (layout.collapseFirstLine) line = CollapseBlankPairs(line);
    return line;
}

bool EndsFile(const QByteArray& firstLine, const RecordLayout& layout) {
    const qsizetype length = layout.stopUnit == RecordLayout::Unit::characters
                                 ? CharacterCount(firstLine)
                                 : firstLine.size();
    // A first line of 0 or 1 units, such as a blank line, ends the file.
    return length < shortestRecordLine;
}

// Reads one record into lines; false when the file ends before it is complete.
bool ReadRecord(const RecordLayout& layout, RecordLines& lines) {
    lines.assign(1, FirstLine(layout));
    if (EndsFile(lines.front(), layout)) return false;
    return ReadRestOfRecord(lines, layout.lineCount);
}

void ReadRecords(const RecordLayout& layout, qint64 firstIndex, qint64 lastIndex,
                 const StoreRecord& store) {
    if (layout.headerLine) {
        ReadLine();
        // A file that holds only a header gives no records.
        if (AtEnd()) return;
    }
    RecordLines lines;
    for (qint64 index = firstIndex; index <= lastIndex && ReadRecord(layout, lines); ++index) {
        store(index, lines);
        // Tested after storing, so the last record counts and nothing is read past the data's end.
        if (AtEnd()) return;
    }
}

}  // namespace

bool ReadRestOfRecord(RecordLines& lines, qsizetype lineCount) {
    while (qsizetype(lines.size()) < lineCount) {
        if (AtEnd()) {
            // The partial record stays in lines, but the caller gets false and never stores it.
            NoteRecordsLost();
            return false;
        }
        lines.push_back(ReadLine());
    }
    return true;
}

void ReadRecordFile(QByteArrayView name, QByteArrayView folder, const RecordLayout& layout,
                    qint64 firstIndex, qint64 lastIndex, const StoreRecord& store) {
    OpenData(name, folder);
    ReadRecords(layout, firstIndex, lastIndex, store);
    CloseData();
}
