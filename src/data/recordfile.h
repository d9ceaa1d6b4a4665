#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <functional>
#include <vector>

// How a file of fixed-size records is laid out.
struct RecordLayout {
    enum class Unit { bytes, characters };

    qsizetype lineCount = 1;         // lines per record
    Unit stopUnit = Unit::bytes;     // how the first line is measured against the stop length
    bool collapseFirstLine = false;  // blank pairs are replaced before the stop test
    bool headerLine = false;         // the file's first line is skipped
};

// A file of one-line records, such as a schedule.
inline constexpr RecordLayout oneLineRecords{1, RecordLayout::Unit::bytes, false, false};

// The lines of one record: the first one trimmed (and collapsed when the layout says so), the
// others as read.
using RecordLines = std::vector<QByteArray>;

using StoreRecord = std::function<void(qint64 index, const RecordLines& lines)>;

// Reads the lines that follow the ones already in lines until the record has lineCount of them.
// False when the data end first, which notes the file as cut short: reading on would start again
// at the file's first line.
bool ReadRestOfRecord(RecordLines& lines, qsizetype lineCount);

// Opens name in folder and hands each record to store, numbered from firstIndex up to lastIndex,
// the last index of its table. The file ends at a first line shorter than 2, after the record that
// ends the data, at a record that the data cut short (it is dropped rather than completed from the
// file's first lines) or when the table is full. Leaves the reader closed.
void ReadRecordFile(QByteArrayView name, QByteArrayView folder, const RecordLayout& layout,
                    qint64 firstIndex, qint64 lastIndex, const StoreRecord& store);
