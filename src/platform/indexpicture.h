#pragma once

#include <QRgb>
#include <QtGlobal>

#include <array>
#include <memory>
#include <span>

class Picture;
class PixelMemory;

// A picture of one byte per pixel, each byte standing for a colour of a table that the caller
// keeps: a quarter of the memory of a 32-bit picture, for drawing with few colours.
class IndexPicture {
public:
    // The pixels hold nothing defined until drawn.
    IndexPicture(int width, int height);
    ~IndexPicture();
    IndexPicture(const IndexPicture&) = delete;
    IndexPicture& operator=(const IndexPicture&) = delete;

    int Width() const { return width; }
    int Height() const { return height; }
    // The first row; rows follow each other without a gap.
    quint8* PixelRows() { return pixels; }
    const quint8* PixelRows() const { return pixels; }
    qsizetype RowStride() const { return width; }
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    // Outside the picture a read gives 0.
    quint8 GetPixel(int x, int y) const {
        return Inside(x, y) ? pixels[qsizetype(y) * width + x] : quint8(0);
    }

    void Fill(quint8 value);
    // Takes the pixels of source, which has this size.
    void CopyFrom(const IndexPicture& source);

    // Gives value to every pixel of exactly the seed's value that is connected to the seed
    // through shared edges (not across corners).
    void FloodFill(int x, int y, quint8 value);

    // Writes colours[v] for every pixel v into each target of this size (others are left alone).
    void ExpandInto(std::span<Picture* const> targets, const std::array<QRgb, 256>& colours) const;
    // The same into the rows of pixels of this size, stride pixels apart.
    void ExpandInto(QRgb* rows, qsizetype stride, const std::array<QRgb, 256>& colours) const;

private:
    void ExpandRows(QRgb* const* rows, const qsizetype* strides, std::size_t count,
                    const std::array<QRgb, 256>& colours) const;

    int width;
    int height;
    std::unique_ptr<PixelMemory> memory;
    quint8* pixels;
};
