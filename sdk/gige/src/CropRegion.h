// The crop region of a camera's output frame and where it lies in the output image.
//
// The region (x, y, width, height) is given in pixels of the output frame of W x H, with y
// counted in rows of the output image from its first row in memory (the image is stored
// bottom-up, so that row is the bottom of the picture). In the rotation modes 4 and 5 the
// output image is H pixels wide and W rows high. Every user of the region takes this rectangle
// of the output image:
//
// | flip mode    | source x      | source y      | taken   | image width |
// | 0            | x             | y             | w x h   | W           |
// | 1 (mirror)   | W - x - w     | y             | w x h   | W           |
// | 2 (flip)     | x             | H - y - h     | w x h   | W           |
// | 3 (both)     | W - x - w     | H - y - h     | w x h   | W           |
// | 4 (rotation) | H - y - h     | x             | h x w   | H           |
// | 5 (rotation) | y             | W - x - w     | h x w   | H           |
#pragma once

#include "win32/types.h"

namespace netlynx {

struct CropRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The rectangle a region takes from the output image.
struct MappedCrop {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int imageWidth = 0; // pixels per row of the output image
    int imageHeight = 0;
};

// The rectangle of crop for an output frame of width x height in flipMode (0..5).
MappedCrop MapCrop(const CropRect& crop, int width, int height, int flipMode);
// The whole output image as a rectangle (width and height exchanged in modes 4 and 5).
MappedCrop WholeImage(int width, int height, int flipMode);

// Copies the rectangle out of image (rows of imageWidth pixels of bytesPerPixel) into out,
// rows back to back; PasteRect copies such rows back. The rectangle lies inside the image.
void CopyRect(const BYTE* image, const MappedCrop& rect, int bytesPerPixel, BYTE* out);
void PasteRect(const BYTE* rows, const MappedCrop& rect, int bytesPerPixel, BYTE* image);

} // namespace netlynx
