#include "platform/pngfile.h"

#include "platform/picture.h"

#include <QIODevice>
#include <QImage>

#include <png.h>

#include <csetjmp>

namespace {

constexpr int compressionLevel = 6;
constexpr int rowFilter = PNG_FILTER_NONE;
constexpr std::size_t compressedChunk = std::size_t(1) << 20;  // bytes handed to the device at once

void WriteToDevice(png_structp png, png_bytep data, png_size_t length) {
    auto* device = static_cast<QIODevice*>(png_get_io_ptr(png));
    if (device->write(reinterpret_cast<const char*>(data), qint64(length)) != qint64(length))
        png_error(png, "the file takes no more bytes");
}

void FlushDevice(png_structp) {}

// Failures are reported by the result, not printed.
[[noreturn]] void ReturnFailure(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

void IgnoreWarning(png_structp, png_const_charp) {}

// The encoder's work between the setjmp that its errors return to and the end: no local here
// has a destructor that a jump past it would skip.
bool Encode(png_structp png, png_infop info, const QImage& image, QIODevice& device) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, &device, WriteToDevice, FlushDevice);
    png_set_IHDR(png, info, png_uint_32(image.width()), png_uint_32(image.height()), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (image.dotsPerMeterX() > 0 && image.dotsPerMeterY() > 0)
        png_set_pHYs(png, info, png_uint_32(image.dotsPerMeterX()),
                     png_uint_32(image.dotsPerMeterY()), PNG_RESOLUTION_METER);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, rowFilter);
    png_set_compression_level(png, compressionLevel);
    png_set_compression_buffer_size(png, compressedChunk);
    png_write_info(png, info);
    // The 32-bit pixels as they lie in memory, the unused byte left out.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    png_set_bgr(png);
    png_set_filler(png, 0, PNG_FILLER_AFTER);
#else
    png_set_filler(png, 0, PNG_FILLER_BEFORE);
#endif
    for (int y = 0; y < image.height(); ++y)
        png_write_row(png, image.constScanLine(y));
    png_write_end(png, info);
    return true;
}

}  // namespace

bool WritePng(const Picture& picture, QIODevice& device) {
    const QImage& image = picture.Image();
    if (image.isNull() || image.format() != QImage::Format_RGB32) return false;
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, ReturnFailure, IgnoreWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    const bool written = info && Encode(png, info, image, device);
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return written;
}
