#pragma once

class Picture;
class QIODevice;

// Writes picture to device as a PNG file of 8-bit RGB at the picture's resolution, compressed at
// the usual level. Every row is left unfiltered: on the flat colours of a map that gives files no
// larger than a choice of filter per row, as PNG writers make it, in half the time. False when
// the device takes fewer bytes than it is given or the encoder fails.
bool WritePng(const Picture& picture, QIODevice& device);
