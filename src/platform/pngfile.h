#pragma once

class Picture;
class QIODevice;

// Writes picture to device as a PNG file of 8-bit RGB at the picture's resolution. Every row is
// filtered alike and compressed at the usual level: a choice of filter per row, as PNG writers
// make it, takes twice the time of the whole export for files a few percent smaller. False
// when the device takes fewer bytes than it is given or the encoder fails.
bool WritePng(const Picture& picture, QIODevice& device);
