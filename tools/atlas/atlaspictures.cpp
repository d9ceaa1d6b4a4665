#include "atlaspictures.h"

#include "atlasbuilder.h"
#include "atlasloadcheck.h"
#include "atlasrender.h"
#include "conicprojection.h"
#include "data/atlasvalues.h"
#include "dialog/colorschemes.h"
#include "dialog/maplocation.h"
#include "platform/randomgenerator.h"

#include <QBuffer>
#include <QFont>
#include <QImageWriter>
#include <QPainter>

#include <array>
#include <cmath>
#include <set>

namespace {

struct SplashTexts {
    const char* language;
    const char* subtitle;
};

constexpr std::array splashTexts{
    SplashTexts{"en", "An atlas of the history of Europe"},
    SplashTexts{"de", "Ein Atlas der Geschichte Europas"},
    SplashTexts{"el", "Ένας άτλας της ιστορίας της Ευρώπης"},
};

constexpr const char* programName = "Saeculora";
constexpr const char* yearsShown = "1000 – 2003";
constexpr int lastScheme = 5;
constexpr int overviewFineness = 4;
constexpr QRgb overviewOutside = 0xD8D8D8;

// The whole width of the atlas, from Iceland to the Caspian, in a band from southern Scandinavia
// to the Mediterranean.
MapPlacement SplashPlacement() {
    const double scale = splashWidth / double(atlasFrame.x2 - atlasFrame.x1);
    return {double(atlasFrame.x1), ProjectToMap(15.0, 46.5).y, 0.0, splashHeight / 2.0, scale};
}

// The middle of every range: the colours without their random jitter, so that the pictures are
// the same at every build.
class MiddleOfRange final : public RandomGenerator {
public:
    qint64 InRange(qint64 low, qint64 high) override { return low + (high - low) / 2; }
};

QByteArray PngBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.setQuality(0);  // the strongest compression; PNG loses nothing
    return writer.write(image.convertToFormat(QImage::Format_RGB888)) ? bytes : QByteArray();
}

}  // namespace

QImage RenderOverviewPicture(int colorScheme) {
    // Drawn finer and averaged down, so that small lands and lines keep their share of a pixel;
    // drawn at the scale across and stretched down to the overview's pixels, which span fewer map
    // units down than across. Overview pixel (0, 0) is map point (unvux(0), unvuy(0)).
    const MapPlacement placement{double(unvux(0)), double(unvuy(0)), 0.0, 0.0,
                                 overviewFineness / overviewUnitsX};
    constexpr int fine = overviewSize * overviewFineness;
    const int fineHeight = int(std::lround(fine * overviewUnitsY / overviewUnitsX));
    QImage image =
        RenderLoadedAtlas(overviewDate, placement, fine, fineHeight, {colorScheme, false})
            .scaled(overviewSize, overviewSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_RGB32);
    // Beyond the atlas's frame lies nothing: a neutral gray, set apart from land and sea.
    QPainter p(&image);
    const QColor outside(overviewOutside);
    p.fillRect(QRect(QPoint(int(vux(atlasFrame.x2)) + 1, 0), QPoint(overviewSize, overviewSize)),
               outside);
    p.fillRect(QRect(QPoint(0, int(vuy(atlasFrame.y2)) + 1), QPoint(overviewSize, overviewSize)),
               outside);
    return image;
}

QImage RenderSplashPicture(const QByteArray& language) {
    QImage image =
        RenderLoadedAtlas(splashDate, SplashPlacement(), splashWidth, splashHeight, {0, false})
            .convertToFormat(QImage::Format_RGB32);
    QString subtitle;
    for (const SplashTexts& t : splashTexts) {
        if (language == t.language) subtitle = QString::fromUtf8(t.subtitle);
    }
    const QColor ink(0x3C, 0x28, 0x10);
    QPainter p(&image);
    p.setRenderHint(QPainter::TextAntialiasing);
    // A strip of parchment along the bottom, over Africa's coast, with the name and what it is.
    const QRect strip(0, splashHeight - 60, splashWidth, 60);
    p.fillRect(strip, QColor(0xFA, 0xF5, 0xE6, 0xE8));
    p.setPen(ink);
    p.drawLine(strip.topLeft(), strip.topRight());
    QFont title(QStringLiteral("DejaVu Serif"));
    title.setPixelSize(42);
    title.setBold(true);
    p.setFont(title);
    p.drawText(strip.adjusted(18, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
               QString::fromUtf8(programName));
    QFont small(QStringLiteral("DejaVu Serif"));
    small.setPixelSize(15);
    p.setFont(small);
    const QRect right = strip.adjusted(0, 8, -18, -8);
    p.drawText(right, Qt::AlignRight | Qt::AlignTop, subtitle);
    p.drawText(right, Qt::AlignRight | Qt::AlignBottom, QString::fromUtf8(yearsShown));
    // The splash window has no frame of its own.
    p.setBrush(Qt::NoBrush);
    p.drawRect(0, 0, splashWidth - 1, splashHeight - 1);
    return image;
}

QStringList AddAtlasPictures(std::map<QString, QByteArray>& files, const QString& resources) {
    MiddleOfRange noJitter;
    QStringList problems = LoadForLanguage(files, resources, "en", &noJitter);
    if (!problems.isEmpty()) return problems;
    std::map<QString, QByteArray> pictures;
    std::set<QByteArrayView> drawn;
    // Each overview picture in the colours of the first scheme that shows it.
    for (int scheme = 0; scheme <= lastScheme; ++scheme) {
        const QByteArrayView name = OverviewPictureName(scheme);
        if (!drawn.insert(name).second) continue;
        pictures[QStringLiteral("im/") + QString::fromLatin1(name)] =
            PngBytes(RenderOverviewPicture(scheme));
    }
    for (const SplashTexts& t : splashTexts) {
        pictures[QStringLiteral("im/kyv-%1-full.png").arg(QLatin1String(t.language))] =
            PngBytes(RenderSplashPicture(t.language));
    }
    atlasValues.rng = nullptr;  // the generator above ends here
    for (auto& [name, bytes] : pictures) {
        if (bytes.isEmpty()) problems << QStringLiteral("cannot encode %1").arg(name);
        files[name] = std::move(bytes);
    }
    return problems;
}
