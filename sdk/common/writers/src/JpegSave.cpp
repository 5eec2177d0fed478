// The JPEG save of a camera frame: its rows handed to the JPEG writer where they lie, the last
// row first for bottom-up frames; grey pictures are made one row at a time.
#include "FrameCheck.h"
#include "writers/CJpegFile.h"

#include <cstddef>

namespace writers {

namespace {

CJpegFile::RowFormat FormatOf(int bytesPerPixel, bool colour)
{
    if (bytesPerPixel == 1)
        return CJpegFile::RowFormat::GreyOfGrey;
    if (bytesPerPixel == 4)
        return colour ? CJpegFile::RowFormat::Bgrx : CJpegFile::RowFormat::GreyOfBgrx;
    return colour ? CJpegFile::RowFormat::Bgr : CJpegFile::RowFormat::GreyOfBgr;
}

} // namespace

int WriteJpegFile(LPCWSTR fileName, const BYTE* image, size_t imageBytes, int flip, int colour,
                  int width, int height, int bits, int quality)
{
    if ((bits != 8 && bits != 24 && bits != 32) ||
        !CheckFrame(image, imageBytes, width, height, bits))
        return 0;
    const int bytesPerPixel = bits / 8;
    const ptrdiff_t rowBytes = static_cast<ptrdiff_t>(width) * bytesPerPixel;
    const BYTE* top = flip != 0 ? image + rowBytes * (height - 1) : image;
    return CJpegFile::RowsToJpegFile(fileName, top, flip != 0 ? -rowBytes : rowBytes, width, height,
                                     FormatOf(bytesPerPixel, colour != 0), quality);
}

} // namespace writers
