/*
 * Tests WritePng, which writes a Picture as PNG to a QIODevice and reports whether that succeeded.
 * Varied makes pictures whose neighbouring pixels differ in every byte, so a swapped channel or a
 * shifted row would show. Difference decodes the written bytes with QImage and names the first
 * pixel that does not match. ShortDevice accepts only a set number of bytes, as a full disk does,
 * to check that a short write makes the call fail.
 */
#include "platform/pngfile.h"

#include "platform/picture.h"
#include "support/rgbtext.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

// A picture whose every pixel differs in each of its three bytes from its neighbours.
std::unique_ptr<Picture> Varied(int width, int height) {
    auto p = std::make_unique<Picture>(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            p->SetPixel(x, y, Color(x * 0x030507 + y * 0x0B0D11 + 0x102030));
    return p;
}

// Where a decoded file differs from the picture, as "x,y #RRGGBB", or empty.
std::string Difference(const Picture& picture, const QImage& decoded) {
    // The alpha byte is masked off with colorMask before comparing, so only the three colour bytes
    // count.
    if (decoded.size() != QSize(picture.Width(), picture.Height())) return "size";
    for (int y = 0; y < decoded.height(); ++y)
        for (int x = 0; x < decoded.width(); ++x)
            if (Color(decoded.pixel(x, y) & colorMask) != picture.GetPixel(x, y))
                return std::to_string(x) + "," + std::to_string(y) + " " +
                       Rgb(decoded.pixel(x, y) & colorMask);
    return {};
}

TEST(PngFileTest, AFileHoldsThePicturesColoursSizeAndResolution) {
    // Includes a single pixel and very narrow shapes in both directions, so row handling is tested
    // at its extremes.
    for (const QSize size : {QSize(1, 1), QSize(37, 5), QSize(5, 37), QSize(300, 2)}) {
        const auto picture = Varied(size.width(), size.height());
        QBuffer file;
        file.open(QIODevice::WriteOnly);
        ASSERT_TRUE(WritePng(*picture, file));
        const QImage decoded = QImage::fromData(file.data(), "PNG");
        EXPECT_EQ(Difference(*picture, decoded), "") << size.width() << "x" << size.height();
        EXPECT_FALSE(decoded.hasAlphaChannel());
        // The decoded resolution must equal the resolution the picture's image carries.
        EXPECT_EQ(decoded.dotsPerMeterX(), picture->Image().dotsPerMeterX()) << "72 dots per inch";
        EXPECT_EQ(decoded.dotsPerMeterY(), picture->Image().dotsPerMeterY());
    }
}

// Takes at most a given number of bytes, as a full disk does.
class ShortDevice final : public QIODevice {
public:
    explicit ShortDevice(qint64 room) : room(room) { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    // Reports taking only what still fits, and 0 once the room is used up.
    qint64 writeData(const char*, qint64 length) override {
        const qint64 taken = std::min(length, room);
        room -= taken;
        return taken;
    }

private:
    qint64 room;
};

TEST(PngFileTest, ADeviceThatTakesTooFewBytesFailsTheWrite) {
    const auto picture = Varied(200, 100);
    QBuffer whole;
    whole.open(QIODevice::WriteOnly);
    ASSERT_TRUE(WritePng(*picture, whole));
    // A write into 0 bytes, 10 bytes or one byte less than the full encoding must fail, while the
    // exact full size must succeed. Passing this depends on WritePng producing the same bytes each
    // time.
    for (const qint64 room : {qint64(0), qint64(10), whole.size() - 1}) {
        ShortDevice device(room);
        EXPECT_FALSE(WritePng(*picture, device)) << room << " bytes of room";
    }
    ShortDevice enough(whole.size());
    EXPECT_TRUE(WritePng(*picture, enough));
    // A QBuffer never opened must make the write fail.
    QBuffer closed;
    EXPECT_FALSE(WritePng(*picture, closed)) << "a device not open for writing";
}

}  // namespace
