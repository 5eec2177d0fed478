// The crop region's rectangle in the output image, and copies of it.
#include "CropRegion.h"

#include <cstring>

namespace netlynx {

// Translates a crop region into the coordinates of the flipped or rotated output image and moves
// such rectangles between images and packed buffers. The mapped result carries the image's own
// dimensions along with the rectangle, because the copy routines derive their row stride from it.
// The mapping does no bounds checks, so the region has to fit the frame before a copy uses the
// result.
MappedCrop MapCrop(const CropRect& crop, int width, int height, int flipMode)
{
    MappedCrop rect;
    rect.width = crop.width;
    rect.height = crop.height;
    rect.imageWidth = width;
    rect.imageHeight = height;
    switch (flipMode) {
    case 1:
        // Mirroring makes the region's right edge its left one: with W = 640, x = 10 and w = 100
        // the rectangle starts at 530.
        rect.x = width - crop.x - crop.width;
        rect.y = crop.y;
        break;
    case 2:
        rect.x = crop.x;
        rect.y = height - crop.y - crop.height;
        break;
    case 3:
        rect.x = width - crop.x - crop.width;
        rect.y = height - crop.y - crop.height;
        break;
    case 4:
    case 5:
        // For a 640 x 480 frame and a region of 100 x 50 at (10, 20), mode 4 gives (410, 10) and
        // mode 5 gives (20, 530), both 50 x 100 in an image 480 wide.
        rect.x = flipMode == 4 ? height - crop.y - crop.height : crop.y;
        rect.y = flipMode == 4 ? crop.x : width - crop.x - crop.width;
        rect.width = crop.height;
        rect.height = crop.width;
        rect.imageWidth = height;
        rect.imageHeight = width;
        break;
    default:
        rect.x = crop.x;
        rect.y = crop.y;
        break;
    }
    return rect;
}

MappedCrop WholeImage(int width, int height, int flipMode)
{
    const bool turned = flipMode == 4 || flipMode == 5;
    MappedCrop rect;
    rect.width = turned ? height : width;
    rect.height = turned ? width : height;
    rect.imageWidth = rect.width;
    rect.imageHeight = rect.height;
    // The origin keeps its default of (0, 0), so the rectangle covers the image from its first
    // pixel.
    return rect;
}

void CopyRect(const BYTE* image, const MappedCrop& rect, int bytesPerPixel, BYTE* out)
{
    const size_t rowBytes = static_cast<size_t>(rect.width) * bytesPerPixel;
    const size_t stride = static_cast<size_t>(rect.imageWidth) * bytesPerPixel;
    // The factors are widened before multiplying so large images do not overflow int; a negative x
    // or y would turn into a huge offset.
    const BYTE* from =
        image + static_cast<size_t>(rect.y) * stride + static_cast<size_t>(rect.x) * bytesPerPixel;
    for (int row = 0; row < rect.height; ++row) {
        std::memcpy(out + row * rowBytes, from + row * stride, rowBytes);
    }
}

void PasteRect(const BYTE* rows, const MappedCrop& rect, int bytesPerPixel, BYTE* image)
{
    const size_t rowBytes = static_cast<size_t>(rect.width) * bytesPerPixel;
    const size_t stride = static_cast<size_t>(rect.imageWidth) * bytesPerPixel;
    BYTE* to =
        image + static_cast<size_t>(rect.y) * stride + static_cast<size_t>(rect.x) * bytesPerPixel;
    // This is the inverse of CopyRect: the same rectangle and pixel size put each packed row back
    // where it came from, and pixels outside stay untouched.
    for (int row = 0; row < rect.height; ++row) {
        std::memcpy(to + row * stride, rows + row * rowBytes, rowBytes);
    }
}

} // namespace netlynx
