// The JPEG save of a camera frame: the frame made into top-down RGB, then the JPEG writer.
#include "FrameCheck.h"
#include "writers/CJpegFile.h"

#include <cstring>
#include <new>
#include <vector>

namespace writers {

namespace {

// The frame as RGB pixels, top row first: rows reversed when flip is set (bottom-up frames),
// a 32-bit pixel's fourth byte dropped, an 8-bit pixel repeated three times, red and blue
// exchanged.
void PrepareJpegRgb(const BYTE* image, int width, int height, int bytesPerPixel, bool flip,
                    BYTE* rgb)
{
    const size_t rowBytes = static_cast<size_t>(width) * bytesPerPixel;
    for (int y = 0; y < height; ++y) {
        const BYTE* source = image + rowBytes * static_cast<size_t>(flip ? height - 1 - y : y);
        BYTE* out = rgb + static_cast<size_t>(y) * width * 3;
        for (int x = 0; x < width; ++x) {
            const BYTE* pixel = source + static_cast<size_t>(x) * bytesPerPixel;
            if (bytesPerPixel == 1)
                std::memset(out + 3 * x, pixel[0], 3);
            else
                std::memcpy(out + 3 * x, pixel, 3);
        }
    }
    CJpegFile::SwapRedBlue(rgb, width, height);
}

} // namespace

int WriteJpegFile(LPCWSTR fileName, const BYTE* image, size_t imageBytes, int flip, int colour,
                  int width, int height, int bits, int quality)
{
    if ((bits != 8 && bits != 24 && bits != 32) ||
        !CheckFrame(image, imageBytes, width, height, bits))
        return 0;
    const int bytesPerPixel = bits / 8;
    const size_t rgbBytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 3;
    std::unique_ptr<BYTE[]> rgb(new (std::nothrow) BYTE[rgbBytes]);
    if (!rgb)
        return 0;
    PrepareJpegRgb(image, width, height, bytesPerPixel, flip != 0, rgb.get());
    const BOOL grey = bytesPerPixel == 1 || !colour;
    return CJpegFile::RgbToJpegFile(fileName, rgb.get(), rgbBytes, width, height, !grey, quality);
}

} // namespace writers
