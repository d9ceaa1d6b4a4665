/*
 * Loads freshly generated atlas files through the program's own start-up loaders and reports what
 * went wrong. RegisterFiles fills the global file store for every shipped key, taking bytes from
 * the map when present and from folder otherwise. LoadForLanguage then resets the global tables
 * and loads them for one language, while a scoped message box collects every message a loader
 * shows. LoadWithProgram repeats this per language and, while that language's tables are loaded,
 * CheckTables compares their record counts with the line counts of the files.
 */
#include "atlasloadcheck.h"

#include "data/atlastables.h"
#include "data/atlasvalues.h"
#include "data/filestore.h"
#include "data/loadatlasdata.h"
#include "data/loadtexttables.h"
#include "data/scramble.h"
#include "data/shippedfiles.h"
#include "data/viewstate.h"
#include "platform/messagebox.h"
#include "platform/randomgenerator.h"

#include <QFile>

namespace {

// Installing in the constructor and uninstalling in the destructor ties the capture to this
// object's scope, so a local instance collects only the messages shown while it lives.
class CollectingMessageBox final : public MessageBox {
public:
    CollectingMessageBox() { InstallMessageBox(this); }
    ~CollectingMessageBox() override { InstallMessageBox(nullptr); }
    void Show(const QString& text) override { messages << text; }

    QStringList messages;
};

// Counts newline characters only, so a last line without a trailing newline is not counted.
qsizetype LineCount(const QByteArray& text) {
    return text.count('\n');
}

// The shipped files as the program registers them: the generated ones, the rest from folder.
bool RegisterFiles(const std::map<QString, QByteArray>& files, const QString& folder,
                   QStringList& problems) {
    // Clears keys left from an earlier language or run before the shipped set is registered again.
    ResetFileStore();
    RegisterEmbeddedFiles();  // sets the key; the builder packs no files of its own
    for (std::string_view key : shippedFileKeys) {
        QString path = QString::fromLatin1(key.data(), qsizetype(key.size()));
        // Keys may hold backslashes, while the map and folder paths use forward slashes, so the
        // path is normalised before lookup.
        path.replace(QLatin1Char('\\'), QLatin1Char('/'));
        QByteArray bytes;
        if (const auto it = files.find(path); it != files.end()) {
            bytes = it->second;
        } else {
            QFile file(folder + QLatin1Char('/') + path);
            if (!file.open(QIODevice::ReadOnly)) {
                problems << QStringLiteral("missing shipped file %1").arg(file.fileName());
                return false;
            }
            bytes = file.readAll();
        }
        ScrambleBytes(bytes);
        AddEmbeddedFile(QByteArray(key.data(), qsizetype(key.size())), bytes);
    }
    return true;
}

// Each mismatch is added as "what (language): N loaded, M written"; files.at requires every
// compared file to be in the map.
void CheckTables(const std::map<QString, QByteArray>& files, const QString& language,
                 QStringList& problems) {
    const auto expect = [&](const char* what, qint64 loaded, qint64 written) {
        if (loaded != written) {
            problems << QStringLiteral("%1 (%2): %3 loaded, %4 written")
                            .arg(QLatin1String(what), language)
                            .arg(loaded)
                            .arg(written);
        }
    };
    qint64 places = 0;
    while (RecordAt(atlas.places, places + 1))
        ++places;
    // One leading line, then three per place: 31 lines give (31 - 1) / 3 = 10 places.
    expect("places", places,
           (LineCount(files.at(language + QStringLiteral("/places.mit"))) - 1) / 3);
    expect("borders", atlasValues.maxBorderId, LineCount(files.at(QStringLiteral("bdr2.txt"))) / 4);
    qint64 features = 0;
    // Counts only the unbroken run from id 1, stopping at upperBound or the first empty entry;
    // areas below count every non-empty seed instead.
    while (features < atlas.geoPath.upperBound && !atlas.geoPath[features + 1].isEmpty())
        ++features;
    expect("geographic features", features, LineCount(files.at(QStringLiteral("geo2.txt"))) / 3);
    qint64 water = 0;
    while (water < atlas.waterSeeds.upperBound && !atlas.waterSeeds[water + 1].isEmpty())
        ++water;
    expect("water seeds", water, LineCount(files.at(QStringLiteral("wt1.txt"))));
    qint64 areas = 0;
    for (qint64 id = 1; id <= atlas.pointSeeds.upperBound; ++id)
        areas += atlas.pointSeeds[id].isEmpty() ? 0 : 1;
    expect("areas", areas, LineCount(files.at(QStringLiteral("pt1.txt"))) / 2);
}

}  // namespace

// The collector is in place before registering, so messages from every step are caught; the static
// SystemRandom is shared by all calls and used only when rng is null.
QStringList LoadForLanguage(const std::map<QString, QByteArray>& files, const QString& folder,
                            const char* language, RandomGenerator* rng) {
    QStringList problems;
    CollectingMessageBox messages;
    if (!RegisterFiles(files, folder, problems)) return problems;
    ResetAtlasTables();
    ResetAtlasValues();
    ResetViewState();
    static SystemRandom systemRandom;
    atlasValues.language = language;
    atlasValues.rng = rng ? rng : &systemRandom;
    atlasValues.gamma = 1.0;
    LoadTextTables();
    LoadAtlasData();
    ReportDamagedFiles();
    for (const QString& m : messages.messages)
        problems << QStringLiteral("loader message (%1): %2").arg(QLatin1String(language), m);
    return problems;
}

// CheckTables must follow LoadForLanguage, since it reads the tables that call left loaded; the
// final resets leave no files or tables behind.
QStringList LoadWithProgram(const std::map<QString, QByteArray>& files, const QString& folder) {
    QStringList problems;
    for (const char* language : {"en", "de", "el"}) {
        problems += LoadForLanguage(files, folder, language);
        CheckTables(files, QLatin1String(language), problems);
    }
    ResetFileStore();
    ResetAtlasTables();
    return problems;
}
