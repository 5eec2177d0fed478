// BMP files of camera frames.
//
// File layout (little-endian):
//   0 "BM", 2 file size (54 + palette + image), 6 reserved 0, 10 pixel offset (54 + palette),
//   14 header size 40, 18 width, 22 height (positive: rows stored bottom-up), 26 planes 1,
//   28 bit count 8 or 24, 30 compression 0, 34 image size (height x row bytes padded to 4),
//   38 and 42 pixels per metre 0, 46 and 50 colours used and important (256 for 8-bit, else 0),
//   54 palette of 8-bit files (256 entries i, i, i, 0), then the rows with their padding.
#include "FrameCheck.h"

#include "win32/gdi_bitmap.h"

#include <cstring>
#include <vector>

namespace writers {

namespace {

constexpr size_t kHeadersSize = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
constexpr size_t kGreyPaletteSize = 256 * sizeof(RGBQUAD);

void PutU16(std::vector<uint8_t>* out, uint32_t value)
{
    out->push_back(static_cast<uint8_t>(value));
    out->push_back(static_cast<uint8_t>(value >> 8));
}

void PutU32(std::vector<uint8_t>* out, uint32_t value)
{
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}

std::vector<uint8_t> BmpHeaders(int width, int height, int fileBits, size_t imageSize)
{
    const size_t palette = fileBits == 8 ? kGreyPaletteSize : 0;
    std::vector<uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    PutU32(&out, static_cast<uint32_t>(kHeadersSize + palette + imageSize));
    PutU32(&out, 0);
    PutU32(&out, static_cast<uint32_t>(kHeadersSize + palette));
    PutU32(&out, sizeof(BITMAPINFOHEADER));
    PutU32(&out, static_cast<uint32_t>(width));
    PutU32(&out, static_cast<uint32_t>(height));
    PutU16(&out, 1);
    PutU16(&out, static_cast<uint32_t>(fileBits));
    PutU32(&out, BI_RGB);
    PutU32(&out, static_cast<uint32_t>(imageSize));
    PutU32(&out, 0);
    PutU32(&out, 0);
    PutU32(&out, fileBits == 8 ? 256 : 0);
    PutU32(&out, fileBits == 8 ? 256 : 0);
    if (fileBits == 8) {
        for (uint32_t i = 0; i < 256; ++i)
            PutU32(&out, i | i << 8 | i << 16);
    }
    return out;
}

} // namespace

BOOL WriteBmpFile(LPCWSTR fileName, const BYTE* image, size_t imageBytes, int width, int height,
                  int bits, int bottomUp)
{
    if ((bits != 8 && bits != 24 && bits != 32) ||
        !CheckFrame(image, imageBytes, width, height, bits))
        return FALSE;
    const int fileBits = bits == 8 ? 8 : 24;
    const size_t rowBytes = ((static_cast<size_t>(width) * fileBits + 31) / 32) * 4;
    const size_t sourceRowBytes = static_cast<size_t>(width) * (bits / 8);
    const std::vector<uint8_t> headers = BmpHeaders(width, height, fileBits, rowBytes * height);

    FilePointer file(OpenForWriting(fileName));
    if (!file)
        return FALSE;
    bool ok = std::fwrite(headers.data(), 1, headers.size(), file.get()) == headers.size();
    std::vector<uint8_t> row(rowBytes, 0);
    for (int i = 0; ok && i < height; ++i) {
        const int sourceRow = bottomUp ? i : height - 1 - i;
        FileRow(image + sourceRowBytes * static_cast<size_t>(sourceRow), width, bits, row.data());
        ok = std::fwrite(row.data(), 1, rowBytes, file.get()) == rowBytes;
    }
    const bool closed = std::fclose(file.release()) == 0;
    return ok && closed ? TRUE : FALSE;
}

} // namespace writers
