// atlas: compiles the atlas files from the cached Natural Earth GeoPackage (see fetch.sh) and
// the history sources of atlas/.
//   atlas build [--out folder]       writes the files into the resources folder when sound,
//                                    with the splash and region overview pictures of im/
//   atlas check [--out folder]       fails when the folder differs from a fresh build; exit code
//                                    77 when the source is not cached
//   atlas sources                    checks the history sources and counts them
//   atlas texts                      compiles the texts of atlas/texts alone against the map
//                                    places of the out folder and writes them when sound; the
//                                    errors go to texts/ERRORS.txt
//   atlas query DATE LAT LON         names the polity that owns a point at a date; with "-"
//                                    for DATE, reads "DATE LAT LON" lines from standard input
//   atlas checkpoints FILE           fails when a "DATE LAT LON ID" line of the file does not
//                                    hold; exit code 77 when the source is not cached
//   atlas unfilled                   lists the patches of land and water that no seed fills in
//                                    the view of every region at every zoom entry
//   atlas render DATE OUT.png [--box x1 y1 x2 y2] [--size WxH] [--language en|de|el]
//                                    renders the map of a fresh build with the program's engine
// Every command takes [--source gpkg] [--shores lakes.txt] [--atlas folder].

#include "atlasbuilder.h"
#include "atlasloadcheck.h"
#include "atlasrender.h"
#include "atlastexts.h"
#include "atlasunfilled.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>
#include <QStringList>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>

namespace {

constexpr int skipped = 77;

int Usage() {
    std::fprintf(stderr,
                 "usage: atlas build|check [--out folder]\n"
                 "       atlas sources\n"
                 "       atlas texts\n"
                 "       atlas checkpoints FILE\n"
                 "       atlas query DATE LAT LON | atlas query -\n"
                 "       atlas unfilled\n"
                 "       atlas render DATE OUT.png [--box x1 y1 x2 y2] [--size WxH] "
                 "[--language en|de|el]\n"
                 "       each with [--source gpkg] [--shores lakes.txt] [--atlas folder]\n");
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
    PolityRows polities;
    for (const SourcePolity& p : ReadAtlasSources(atlasFolder).polities)
        polities.push_back({p.id});
    const QStringList problems = BuildTexts(texts, out, files, polities);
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

int Query(const HistoryCells& history, const QStringList& args) {
    if (args.size() == 2 && args[1] == QLatin1String("-")) {
        std::string line;
        while (std::getline(std::cin, line)) {
            const QStringList f =
                QString::fromStdString(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (f.isEmpty() || f.front().startsWith(QLatin1Char('#'))) continue;
            if (f.size() < 3) {
                Print(
                    QStringLiteral("%1: expected DATE LAT LON").arg(QString::fromStdString(line)));
                continue;
            }
            Print(QueryOwner(history, f[0].toDouble(), f[1].toDouble(), f[2].toDouble()));
        }
        return 0;
    }
    if (args.size() != 4) return Usage();
    Print(QueryOwner(history, args[1].toDouble(), args[2].toDouble(), args[3].toDouble()));
    return 0;
}

int Render(const AtlasBuild& build, const QString& resources, QStringList args) {
    FrameBox box = atlasFrame;
    int width = 1600, height = 1400;
    QByteArray language = "en";
    for (qsizetype i = 3; i < args.size();) {
        if (args[i] == QLatin1String("--box") && i + 4 < args.size() + 0) {
            box = {args[i + 1].toInt(), args[i + 2].toInt(), args[i + 3].toInt(),
                   args[i + 4].toInt()};
            args.remove(i, 5);
        } else if (args[i] == QLatin1String("--size") && i + 1 < args.size()) {
            const QStringList wh = args[i + 1].split(QLatin1Char('x'));
            width = wh.value(0).toInt();
            height = wh.value(1).toInt();
            args.remove(i, 2);
        } else if (args[i] == QLatin1String("--language") && i + 1 < args.size()) {
            language = args[i + 1].toLatin1();
            args.remove(i, 2);
        } else {
            return Usage();
        }
    }
    if (args.size() != 3 || width < 16 || height < 16 || width > 10000 || height > 10000 ||
        box.x2 <= box.x1 || box.y2 <= box.y1) {
        return Usage();
    }
    QString error;
    const QImage image = RenderAtlas(build.files, resources, language.constData(),
                                     args[1].toDouble(), box, width, height, error);
    if (image.isNull()) {
        Error(error);
        return 1;
    }
    if (!image.save(args[2])) {
        Error(QStringLiteral("cannot write %1").arg(args[2]));
        return 1;
    }
    Print(QStringLiteral("rendered %1 at %2").arg(args[2], args[1]));
    return 0;
}

int Unfilled(const AtlasBuild& build, const QString& resources) {
    if (!build.problems.isEmpty() || build.files.empty()) {
        for (const QString& p : build.problems)
            Error(p);
        return 1;
    }
    const QStringList problems = LoadForLanguage(build.files, resources, "en");
    for (const QString& p : problems)
        Error(p);
    if (!problems.isEmpty()) return 1;
    const std::vector<UnfilledPatch> patches = FindUnfilledPatches(build.history.cells, atlasFrame, 800, 600);
    for (const QString& line : UnfilledPatchLines(patches))
        Print(line);
    Print(QStringLiteral("%1 unfilled patches").arg(patches.size()));
    return patches.empty() ? 0 : 1;
}

int main(int argc, char** argv) {
    // Text on a picture needs the GUI application; it draws off screen. The build and its check
    // draw the pictures of "im".
    const std::string_view first = argc > 1 ? argv[1] : "";
    const bool render =
        first == "render" || first == "build" || first == "check" || first == "unfilled";
    if (render && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QCoreApplication> app = render ? std::make_unique<QGuiApplication>(argc, argv)
                                                   : std::make_unique<QCoreApplication>(argc, argv);
    QStringList args = app->arguments().mid(1);
    AtlasSourceFiles source{QStringLiteral(ATLAS_DEFAULT_SOURCE),
                            QStringLiteral(ATLAS_DEFAULT_SHORES)};
    QString out = QStringLiteral(ATLAS_DEFAULT_RESOURCES);
    QString atlasFolder = QStringLiteral(ATLAS_DEFAULT_SOURCES);
    for (qsizetype i = 0; i + 1 < args.size();) {
        if (args[i] == QLatin1String("--source")) {
            source.regions = args[i + 1];
        } else if (args[i] == QLatin1String("--shores")) {
            source.shores = args[i + 1];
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
    if (!QFileInfo::exists(source.regions) || !QFileInfo::exists(source.shores)) {
        Error(QStringLiteral("source %1 is not cached; run tools/atlas/fetch.sh")
                  .arg(QFileInfo::exists(source.regions) ? source.shores : source.regions));
        return command == QLatin1String("check") || command == QLatin1String("checkpoints")
                   ? skipped
                   : 1;
    }
    QString error;
    if (command == QLatin1String("sources") || command == QLatin1String("query") ||
        command == QLatin1String("checkpoints")) {
        HistoryCells history;
        if (!ReadHistoryCells(source, atlasFolder, history, error)) {
            Error(error);
            return 1;
        }
        if (command == QLatin1String("query")) {
            if (!history.errors.isEmpty()) {
                Error(QStringLiteral("the sources have %1 problem(s); see atlas sources")
                          .arg(history.errors.size()));
            }
            return Query(history, args);
        }
        if (command == QLatin1String("checkpoints")) {
            QFile list(args.value(1));
            if (args.size() != 2 || !list.open(QIODevice::ReadOnly)) return Usage();
            const QStringList failed = CheckCheckpoints(history, list.readAll());
            for (const QString& f : failed)
                Error(f);
            if (!history.errors.isEmpty()) Error(QStringLiteral("the sources are not sound"));
            return failed.isEmpty() && history.errors.isEmpty() ? 0 : 1;
        }
        for (const QString& e : history.errors + history.notes)
            Print(e);
        for (const QString& line : SourceSummary(history))
            Print(line);
        return history.errors.isEmpty() ? 0 : 1;
    }
    AtlasBuild build;
    if (!BuildAtlas(source, atlasFolder, out, build, error, command == QLatin1String("render"))) {
        Error(error);
        return 1;
    }
    if (command == QLatin1String("unfilled")) return Unfilled(build, out);
    if (command == QLatin1String("render")) {
        // The problems of the compile itself; those of the sources are atlas sources' to tell.
        for (qsizetype i = build.history.errors.size(); i < build.problems.size(); ++i)
            Error(build.problems[i]);
        if (!build.history.errors.isEmpty()) {
            Error(QStringLiteral("%1 problem(s) of the sources; see atlas sources")
                      .arg(build.history.errors.size()));
        }
        if (build.files.empty()) return 1;
        return Render(build, out, args);
    }
    if (!build.problems.isEmpty()) {
        for (const QString& p : build.problems)
            Error(p);
        for (const QString& line : build.summary)
            Print(line);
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
