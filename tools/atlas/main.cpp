// atlas: compiles the geometry and schedule files of the atlas from the cached Natural Earth
// GeoPackage (see fetch.sh).
//   atlas build [--source gpkg] [--out folder]   writes the files into the resources folder
//   atlas check [--source gpkg] [--out folder]   fails when the folder differs from a fresh build;
//                                                exit code 77 when the source is not cached
//   atlas query DATE LAT LON [--source gpkg]     names the polity that owns a point at a date
//   atlas texts [--atlas folder] [--out folder]  compiles the texts of atlas/texts alone against
//                                                the map places of the folder and writes them
//                                                when sound; the errors go to texts/ERRORS.txt

#include "atlasbuilder.h"
#include "atlastexts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#include <cstdio>

namespace {

constexpr int skipped = 77;

int Usage() {
    std::fprintf(stderr,
                 "usage: atlas build|check [--source gpkg] [--out folder]\n"
                 "       atlas query DATE LAT LON [--source gpkg]\n"
                 "       atlas texts [--atlas folder] [--out folder]\n");
    return 2;
}

void Print(const QString& text) {
    std::printf("%s\n", qPrintable(text));
}
void Error(const QString& text) {
    std::fprintf(stderr, "atlas: %s\n", qPrintable(text));
}

bool WriteFiles(const QString& folder, const std::map<QString, QByteArray>& files) {
    for (const auto& [name, bytes] : files) {
        QFile old(folder + QLatin1Char('/') + name);
        if (old.open(QIODevice::ReadOnly) && old.readAll() == bytes) continue;
        QSaveFile file(folder + QLatin1Char('/') + name);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() ||
            !file.commit()) {
            Error(QStringLiteral("cannot write %1: %2").arg(file.fileName(), file.errorString()));
            return false;
        }
        Print(QStringLiteral("wrote %1 (%2 bytes)").arg(name).arg(bytes.size()));
    }
    return true;
}

int CheckFiles(const QString& folder, const std::map<QString, QByteArray>& files) {
    int stale = 0;
    for (const auto& [name, bytes] : files) {
        QFile old(folder + QLatin1Char('/') + name);
        if (!old.open(QIODevice::ReadOnly) || old.readAll() != bytes) {
            Error(QStringLiteral("%1 differs from a fresh build").arg(old.fileName()));
            ++stale;
        }
    }
    if (stale) Error(QStringLiteral("run the atlas builder (atlas build) and commit resources/"));
    return stale ? 1 : 0;
}

int CompileTextsAlone(const QString& atlasFolder, const QString& out) {
    const QString texts = atlasFolder + QStringLiteral("/texts");
    std::map<QString, QByteArray> files;
    const QStringList problems = BuildTexts(texts, out, files);
    if (!WriteErrorList(texts, problems))
        Error(QStringLiteral("cannot write %1/ERRORS.txt").arg(texts));
    for (const QString& p : problems)
        Error(p);
    if (!problems.isEmpty()) {
        Error(QStringLiteral("%1 errors in the texts; nothing written").arg(problems.size()));
        return 1;
    }
    return WriteFiles(out, files) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString source = QStringLiteral(ATLAS_DEFAULT_SOURCE);
    QString out = QStringLiteral(ATLAS_DEFAULT_RESOURCES);
    QString atlasFolder = QStringLiteral(ATLAS_DEFAULT_SOURCES);
    for (qsizetype i = 0; i + 1 < args.size();) {
        if (args[i] == QLatin1String("--source")) {
            source = args[i + 1];
        } else if (args[i] == QLatin1String("--out")) {
            out = args[i + 1];
        } else if (args[i] == QLatin1String("--atlas")) {
            atlasFolder = args[i + 1];
        } else {
            ++i;
            continue;
        }
        args.remove(i, 2);
    }
    if (args.isEmpty()) return Usage();
    const QString command = args.front();
    if (command == QLatin1String("texts")) return CompileTextsAlone(atlasFolder, out);
    if (!QFileInfo::exists(source)) {
        Error(QStringLiteral("source %1 is not cached; run tools/atlas/fetch.sh").arg(source));
        return command == QLatin1String("check") ? skipped : 1;
    }
    AtlasBuild build;
    QString error;
    if (!BuildAtlas(source, out, build, error)) {
        Error(error);
        return 1;
    }
    if (command == QLatin1String("query")) {
        if (args.size() != 4) return Usage();
        Print(QueryOwner(build, args[1].toDouble(), args[2].toDouble(), args[3].toDouble()));
        return 0;
    }
    if (!build.problems.isEmpty()) {
        for (const QString& p : build.problems)
            Error(p);
        Error(QStringLiteral("the atlas is not sound; nothing written"));
        return 1;
    }
    if (command == QLatin1String("build")) {
        for (const QString& line : build.summary)
            Print(line);
        return WriteFiles(out, build.files) ? 0 : 1;
    }
    if (command == QLatin1String("check")) return CheckFiles(out, build.files);
    return Usage();
}
