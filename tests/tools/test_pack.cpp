// The packer: it packs the test atlas and refuses a picture that does not decode as PNG.

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// A copy of the test atlas to spoil.
void CopyFixture(const QString& to) {
    // FIXTURE_ATLAS_DIR is a build macro. Each file keeps its relative path under to, and its
    // folder is made before the copy.
    const QDir from(QStringLiteral(FIXTURE_ATLAS_DIR));
    QDirIterator it(from.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + QLatin1Char('/') + from.relativeFilePath(source);
        QDir().mkpath(QFileInfo(target).path());
        // ASSERT in a void helper returns only from CopyFixture, so the test goes on after a
        // failed copy.
        ASSERT_TRUE(QFile::copy(source, target)) << target.toStdString();
    }
}

int Pack(const QString& folder, const QString& out, QByteArray& errors) {
    QProcess pack;
    // The packer gets the source folder, the output path and the name "packtest". It may run up to
    // 60 s.
    pack.start(QStringLiteral(PACK_EXECUTABLE), {folder, out, QStringLiteral("packtest")});
    pack.waitForFinished(60000);
    errors = pack.readAllStandardError();
    // A crash or abnormal end gives -1, which matches neither 0 nor 1.
    return pack.exitStatus() == QProcess::NormalExit ? pack.exitCode() : -1;
}

TEST(Pack, RefusesAPictureThatIsNoPng) {
    // An empty picture leaves the fixture as copied. The PNG row gives its length because its
    // literal holds NUL bytes.
    const struct {
        const char* name;
        QByteArray picture;
        int exitCode;
    } rows[] = {
        {"the test atlas as it is", QByteArray(), 0},
        {"text of ten bytes and more", "not a picture, only text", 1},
        {"a cut PNG", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh temporary folder per row, so one row's spoiled picture cannot reach the next.
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        CopyFixture(dir.filePath(QStringLiteral("atlas")));
        if (!row.picture.isEmpty()) {
            QFile picture(dir.filePath(QStringLiteral("atlas/im/vureg2.png")));
            // Truncate leaves only the new bytes in the file.
            ASSERT_TRUE(picture.open(QIODevice::WriteOnly | QIODevice::Truncate));
            picture.write(row.picture);
        }
        QByteArray errors;
        EXPECT_EQ(Pack(dir.filePath(QStringLiteral("atlas")), dir.filePath(QStringLiteral("out")),
                       errors),
                  row.exitCode);
        // A refusal must give the reason and name the file.
        if (row.exitCode) {
            EXPECT_TRUE(errors.contains("picture does not decode as PNG: "))
                << errors.toStdString();
            EXPECT_TRUE(errors.contains("vureg2.png"));
        }
    }
}

}  // namespace
