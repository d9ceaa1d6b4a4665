/*
 * Reads and writes the small "key = value" settings file that keeps the view between runs.
 * LoadSettings finds the first existing name of settingsFileNames in SettingsFolder, reads at most
 * 64 KiB of it through ReadSettingsFile, and passes each line to ApplySettingsLine, which writes
 * into the shared view and atlasValues objects. SaveSettings builds its text with SettingsText and
 * writes it through a QSaveFile. Failures on either path are thrown as FileError and caught in
 * LoadSettings or SaveSettings, so FileError does not escape those two functions.
 */
#include "shell/settingsfile.h"

#include "data/atlasvalues.h"
#include "data/parseint.h"
#include "data/texttables.h"
#include "data/viewstate.h"
#include "platform/messagebox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

// Empty means the documents folder; only UseSettingsFolder changes it.
QString chosenFolder;

constexpr qsizetype shownNameLength = 9;  // "2025B.txt"
// Keys for MessageText, each paired at its call with the English text used as fallback.
constexpr qint64 readProblemMessage = 103;
constexpr qint64 writeProblemMessage = 104;
constexpr qint64 folderMessage = 105;

// A failure of the file, with the system's words for it.
struct FileError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The text goes through toStdString, which encodes it as UTF-8; the catch blocks decode what()
// with fromUtf8.
void Fail(const QString& message) {
    throw FileError(message.toStdString());
}

// Five short lines are written; more than this is not a settings file, and is not read on.
constexpr qint64 largestSettingsText = 64 * 1024;

void ReadSettingsFile(const QString& path) {
    // A device never ends and a pipe may never begin: only a regular file is opened.
    if (!QFileInfo(path).isFile()) Fail("not a regular file");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) Fail(file.errorString());
    // A file larger than the limit is cut off without error, and the lines within the first 64 KiB
    // still apply.
    const QByteArray text = file.read(largestSettingsText);
    // A read error that happens after a successful open is still reported.
    if (file.error() != QFileDevice::NoError) Fail(file.errorString());
    // An empty file is one empty line.
    for (const QByteArray& line : text.split('\n'))
        ApplySettingsLine(line);
}

// The nearest whole number; a value beyond what 64 bits hold saturates instead of overflowing.
qint64 WholeNumber(double value) {
    // The limit is just below the qint64 maximum of about 9.22e18, so llround of the clamped value
    // cannot overflow; for example, 1e30 is written as 9000000000000000000.
    constexpr double limit = 9.0e18;
    // NaN would pass through clamp unchanged, so it is mapped to 0 first.
    if (std::isnan(value)) return 0;
    return std::llround(std::clamp(value, -limit, limit));
}

}  // namespace

QString SettingsFolder() {
    if (!chosenFolder.isEmpty()) return chosenFolder;
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

void UseSettingsFolder(const QString& folder) {
    chosenFolder = folder;
}

// Splits at the first '=' only, then trims and lowercases both sides; a line without '=' is
// skipped.
void ApplySettingsLine(const QByteArray& line) {
    const qsizetype equals = line.indexOf('=');
    if (equals < 0) return;
    const QByteArray key = line.left(equals).trimmed().toLower();
    const QByteArray value = line.mid(equals + 1).trimmed().toLower();
    // date is stored in tenths: "date = 14505" gives curDate 1450.5, the inverse of SettingsText,
    // which multiplies by 10 and rounds. The language value is stored at any length.
    if (key == "x0")
        view.viewMapX = double(ParseInt(value));
    else if (key == "y0")
        view.viewMapY = double(ParseInt(value));
    else if (key == "date")
        view.curDate = double(ParseInt(value)) / 10.0;
    else if (key == "scalei")
        view.zoomIndex = ParseInt(value);
    else if (key == "lang")
        atlasValues.language = value;
}

QString LoadSettings() {
    const QDir folder(SettingsFolder());
    // Names are tried in array order, newest first.
    for (const char* name : settingsFileNames) {
        const QString path = folder.filePath(QString::fromLatin1(name));
        if (!QFile::exists(path)) continue;
        try {
            ReadSettingsFile(path);
        } catch (const FileError& error) {
            // Only the last nine characters of the file name are shown before " : " and the error
            // text.
            return QString::fromLatin1(name).right(shownNameLength) + QStringLiteral(" : ") +
                   QString::fromUtf8(error.what());
        }
        // The first existing file ends the search even when reading it failed, so older names are
        // never read once a newer one exists.
        return {};
    }
    return {};
}

void ShowSettingsProblem(const QString& problem) {
    if (problem.isEmpty()) return;
    ShowMessage(MessageText(readProblemMessage, QStringLiteral("Possible problem (INI): ")) +
                problem);
}

QByteArray SettingsText() {
    // Each line has the form "key = number\n". The view centre and the date in tenths go through
    // WholeNumber, and zoomIndex is written unchanged.
    auto line = [](const char* key, qint64 value) {
        return QByteArray(key) + " = " + QByteArray::number(value) + '\n';
    };
    QByteArray text =
        line("x0", WholeNumber(view.viewMapX)) + line("y0", WholeNumber(view.viewMapY)) +
        line("date", WholeNumber(view.curDate * 10.0)) + line("scalei", view.zoomIndex);
    // The language line is written only when the value is exactly two bytes long; otherwise it is
    // left out, and the next load keeps whatever language was already set.
    if (atlasValues.language.size() == 2) text += "lang = " + atlasValues.language + '\n';
    return text;
}

void SaveSettings() {
    try {
        const QString folder = SettingsFolder();
        // mkpath also succeeds when the folder already exists; only an empty or uncreatable folder
        // fails here.
        if (folder.isEmpty() || !QDir().mkpath(folder))
            Fail(MessageText(folderMessage, QStringLiteral("The folder cannot be made: ")) +
                 folder);
        // Writing always goes to the first, newest name, whichever name was read.
        QSaveFile file(QDir(folder).filePath(QString::fromLatin1(settingsFileNames[0])));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) Fail(file.errorString());
        const QByteArray text = SettingsText();
        // A short write counts as a failure.
        if (file.write(text) != text.size()) Fail(file.errorString());
        // Only commit replaces the old file. If Fail throws before this point, the QSaveFile is
        // destroyed uncommitted and its temporary file is discarded.
        if (!file.commit()) Fail(file.errorString());
    } catch (const FileError& error) {
        ShowMessage(MessageText(writeProblemMessage, QStringLiteral("Possible problem (XSS): ")) +
                    QString::fromUtf8(error.what()));
    }
}
