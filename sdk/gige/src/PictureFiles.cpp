// Picture files through the shared writers.
#include "PictureFiles.h"

#include "NetlynxCodes.h"

#include "writers/ImageFiles.h"

#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include <utility>

namespace netlynx {

namespace {

// A copy of the frame with red and blue exchanged in every 3 or 4-byte pixel; null when it
// cannot be allocated.
std::unique_ptr<BYTE[]> RedFirstCopy(const BYTE* image, size_t bytes, int pixelBytes)
{
    std::unique_ptr<BYTE[]> copy(new (std::nothrow) BYTE[bytes]);
    if (!copy)
        return nullptr;
    std::copy(image, image + bytes, copy.get());
    // Exchanges bytes 0 and 2 of each pixel and leaves a fourth byte alone. With 6 bytes of 24-bit
    // pixels, i takes 0 and 3; the bound on i + 2 keeps the swap inside the buffer.
    for (size_t i = 0; i + 2 < bytes; i += pixelBytes)
        std::swap(copy[i], copy[i + 2]);
    return copy;
}

BOOL WriteTiffRedFirst(LPCWSTR name, const BYTE* image, size_t bytes, int width, int height,
                       int bits)
{
    // Other depths, grey among them, go to the writer straight from the caller's memory, and the
    // writer decides whether it takes them.
    if (bits != 24 && bits != 32)
        return writers::WriteTiffFile(name, image, bytes, width, height, bits);
    const std::unique_ptr<BYTE[]> copy = RedFirstCopy(image, bytes, bits / 8);
    // A failed allocation gives FALSE here, which SavePictureFile reports as kFailed.
    return copy && writers::WriteTiffFile(name, copy.get(), bytes, width, height, bits);
}

} // namespace

int CheckPictureRequest(int bitsPerPixel, int type)
{
    // The type is judged before the depth, so a bad type wins when both are wrong.
    if (type < kPictureBmp || type > kPicturePng)
        return kOutOfRange;
    // 16 bits give 2 and 32 bits give 4, so BMP and JPEG refuse both; TIFF and PNG depths are left
    // to the writers.
    const int bytesPerPixel = bitsPerPixel / 8;
    if ((type == kPictureBmp || type == kPictureJpeg) && bytesPerPixel != 1 && bytesPerPixel != 3)
        return kNotSupported;
    return kOk;
}

int SavePictureFile(LPCWSTR fileName, const BYTE* image, int width, int height, int bitsPerPixel,
                    int type)
{
    static constexpr writers::ImageFileType kTypes[4] = {
        writers::ImageFileType::Bmp, writers::ImageFileType::Jpeg, writers::ImageFileType::Tiff,
        writers::ImageFileType::Png};
    // Must come before kTypes[type] is read below: it confines type to 0..3, the bounds of that
    // array.
    const int refused = CheckPictureRequest(bitsPerPixel, type);
    if (refused != kOk)
        return refused;
    const int bytesPerPixel = bitsPerPixel / 8;
    std::wstring name;
    // The name is built last in this chain, so only after the pointer, the dimensions and the
    // depth have passed.
    if (!fileName || !image || width < 1 || height < 1 || width > writers::kMaxImageDimension ||
        height > writers::kMaxImageDimension || bytesPerPixel < 1 ||
        !writers::NameWithImageExtension(fileName, kTypes[type], &name))
        return kFailed;
    // Widened before multiplying, so the product is not formed in int.
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * bytesPerPixel;
    BOOL written = FALSE;
    switch (type) {
    case kPictureBmp:
        written = writers::WriteBmpFile(name.c_str(), image, bytes, width, height, bitsPerPixel, 1);
        break;
    case kPictureJpeg:
        written = writers::WriteJpegFile(name.c_str(), image, bytes, 1, bitsPerPixel == 24, width,
                                         height, bitsPerPixel, 100) != 0;
        break;
    case kPictureTiff:
        written = WriteTiffRedFirst(name.c_str(), image, bytes, width, height, bitsPerPixel);
        break;
    // Only kPicturePng is left here, since the check above refused the types outside the
    // enumeration.
    default:
        written = writers::WritePngFile(name.c_str(), image, bytes, width, height, bitsPerPixel);
        break;
    }
    return written ? kOk : kFailed;
}

} // namespace netlynx
