// The settings file: any text as the file that start-up reads, then the range rules. What start-up
// keeps is always inside its ranges, and what the program writes reads back the same.

#include "fuzzsupport.h"

#include "shell/app.h"
#include "shell/settingsfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

struct Kept {
    double x, y, date;
    qint64 zoom;
    QByteArray language;
    bool operator==(const Kept&) const = default;
};

Kept Current() {
    return {view.viewMapX, view.viewMapY, view.curDate, view.zoomIndex, atlasValues.language};
}

void WriteSettings(const QString& folder, const QByteArray& text) {
    QFile file(QDir(folder).filePath(QString::fromLatin1(settingsFileNames[0])));
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) std::abort();
}

void StartFromDefaults() {
    ResetViewState();
    ResetAtlasValues();
    view.viewMapX = 10500, view.viewMapY = 12000, view.curDate = 1830.9;
    view.minDate = 1000.0, view.maxDate = 2003.0;
    atlasValues.language = "el";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MakeApplicationOnce();
    static QuietMessageBox messages;
    InstallMessageBox(&messages);
    // In memory where the system has it: the program writes through a synced temporary file,
    // and a sync to disk per input would set the pace.
    static QTemporaryDir folder(QDir(QStringLiteral("/dev/shm")).exists()
                                    ? QStringLiteral("/dev/shm/fuzzsettings-XXXXXX")
                                    : QDir::tempPath() + QStringLiteral("/fuzzsettings-XXXXXX"));
    UseSettingsFolder(folder.path());

    StartFromDefaults();
    WriteSettings(folder.path(), QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    LoadSettings();
    BringSettingsIntoRange();
    const Kept read = Current();
    if (read.x < -5000 || read.x > 37000 || read.y < -1000 || read.y > 37000)
        InvariantBroken("a view centre outside its range", 0);
    if (read.date < view.minDate || read.date > view.maxDate)
        InvariantBroken("a date outside its range", qint64(read.date));
    if (read.zoom < 2 || read.zoom > 30)
        InvariantBroken("a zoom index outside its range", read.zoom);

    // Written as the program writes it, read back as at the next start.
    SaveSettings();
    StartFromDefaults();
    LoadSettings();
    BringSettingsIntoRange();
    const Kept again = Current();
    if (std::abs(again.x - read.x) > 0.5 || std::abs(again.y - read.y) > 0.5 ||
        std::abs(again.date - read.date) > 0.05 || again.zoom != read.zoom ||
        (read.language.size() == 2 && again.language != read.language))
        InvariantBroken("the settings written do not read back", 0);
    return 0;
}
