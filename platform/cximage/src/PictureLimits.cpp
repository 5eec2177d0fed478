// The picture size limits of the kit.
#include "PictureLimits.h"

namespace platform::cximage {

// Computes padded row lengths and holds a picture's depth, sides and total bytes to the limits;
// stride is set only on success.
size_t RowStride(uint64_t width, unsigned bpp)
{
    // Rounds up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, 151 / 32 gives 4 words,
    // so 16 bytes.
    return static_cast<size_t>((width * bpp + 31) / 32 * 4);
}

bool CheckPictureSize(int64_t width, int64_t height, int bpp, size_t* stride, std::string* error)
{
    if (bpp != 8 && bpp != 24) {
        *error = "unsupported bit depth";
        return false;
    }
    if (width < 1 || height < 1) {
        *error = "empty or negative picture size";
        return false;
    }
    if (width > kMaxPictureSide || height > kMaxPictureSide) {
        *error = "picture too large";
        return false;
    }
    const size_t rowBytes = RowStride(static_cast<uint64_t>(width), static_cast<unsigned>(bpp));
    if (rowBytes * static_cast<uint64_t>(height) > kMaxPictureBytes) {
        *error = "picture too large";
        return false;
    }
    *stride = rowBytes;
    return true;
}

} // namespace platform::cximage
