#pragma once

#include <QRgb>
#include <QtGlobal>

#include <vector>

class Picture;

// Whole pixels with both corners included; outside a picture they are clipped away.
struct PixelBox {
    qint64 x1, y1, x2, y2;
};

// The boxes of a picture that something drew on, or the whole picture once one is unknown or
// too many are noted.
class PixelBoxes {
public:
    void Add(const PixelBox& box) {
        if (all || box.x2 < box.x1 || box.y2 < box.y1) return;
        if (boxes.size() >= maxBoxes) return AddAll();
        boxes.push_back(box);
    }
    // Every pixel that a point of the real box can fall on, truncated or rounded, with a pixel
    // to spare; a box with a NaN is unknown.
    void AddCovering(double x1, double y1, double x2, double y2);
    void Add(const PixelBoxes& other) {
        if (other.all) return AddAll();
        for (const PixelBox& box : other.boxes)
            Add(box);
    }
    void AddAll() {
        all = true;
        boxes.clear();
    }
    void Clear() {
        all = false;
        boxes.clear();
    }
    bool All() const { return all; }
    bool Empty() const { return !all && boxes.empty(); }
    const std::vector<PixelBox>& Boxes() const { return boxes; }

private:
    static constexpr std::size_t maxBoxes = 8192;
    bool all = false;
    std::vector<PixelBox> boxes;
};

// Copies the pixels of box from one picture to the other, clipped to both.
void CopyBox(const Picture& from, Picture& to, const PixelBox& box);

// The number of pixels of the boxes on a picture of width by height, counting overlaps again.
qint64 CoveredPixels(const PixelBoxes& boxes, qint64 width, qint64 height);

// The pixels of some boxes of a picture as they were, to be put back.
class KeptPixels {
public:
    // Keeps the pixels of box, clipped to the picture, as they are now.
    void Keep(const Picture& picture, const PixelBox& box);
    // The pixels of the same boxes as they are now.
    KeptPixels Again(const Picture& picture) const;
    // Whether a pixel of the kept boxes differs from what was kept.
    bool Differs(const Picture& picture) const;
    // Writes the kept pixels back, in the order kept: boxes that overlap were kept alike.
    void PutBack(Picture& picture) const;
    const std::vector<PixelBox>& Boxes() const { return boxes; }

private:
    std::vector<PixelBox> boxes;  // clipped to the picture, none empty
    std::vector<QRgb> pixels;     // row after row, box after box
};
