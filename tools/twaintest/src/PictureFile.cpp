// Writing the pictures twaintest receives as BMP files:
//   0 BITMAPFILEHEADER (14 bytes), 14 BITMAPINFOHEADER (40), 54 colour table (4 bytes an
//   entry), then the rows bottom-up, blue first, each padded to a multiple of 4 bytes.
#include "PictureFile.h"

#include <algorithm>
#include <cstring>
#include <fstream>

namespace twaintest {

namespace {

// Turns a picture held in memory into a BMP file, either from a packed DIB that already has its
// header or from bare top-down rows. Both routes check the sizes first, then build the file header
// and write everything in one go. A DIB keeps its rows as they are, while bare rows are flipped,
// padded and given a new header. The row size computed here serves both, rounded up to 32 bits: 13
// pixels of 8 bits give (104 + 31) / 32 * 4 = 16 bytes.
size_t PaddedRow(int width, int bits)
{
    return (static_cast<size_t>(width) * bits + 31) / 32 * 4;
}

bool WriteFile(const std::string& path, const BITMAPFILEHEADER& header,
               const std::vector<const std::vector<BYTE>*>& parts)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(&header), sizeof header);
    for (const std::vector<BYTE>* part : parts) {
        out.write(reinterpret_cast<const char*>(part->data()),
                  static_cast<std::streamsize>(part->size()));
    }
    // A stream keeps its error state, so this one test after the flush also catches a failed open
    // or an earlier failed write.
    return static_cast<bool>(out.flush());
}

// headerBytes covers the info header and colour table without the file header. With 256 colours
// that is 40 + 1024, so the pixels start at 14 + 1064 = 1078.
BITMAPFILEHEADER FileHeader(size_t headerBytes, size_t totalBytes)
{
    BITMAPFILEHEADER header{};
    header.bfType = 0x4D42; // "BM"
    header.bfSize = static_cast<DWORD>(sizeof header + totalBytes);
    header.bfOffBits = static_cast<DWORD>(sizeof header + headerBytes);
    return header;
}

} // namespace

bool WritePackedDib(const std::string& path, const BYTE* dib, size_t size)
{
    BITMAPINFOHEADER info{};
    if (size < sizeof info) {
        return false;
    }
    std::memcpy(&info, dib, sizeof info);
    // A zero biClrUsed means a full table for up to 8 bits, for example 256 entries at 8 bits, and
    // no table above that.
    const size_t colours = info.biClrUsed != 0    ? info.biClrUsed
                           : info.biBitCount <= 8 ? size_t{1} << info.biBitCount
                                                  : 0;
    const size_t headerBytes = info.biSize + colours * sizeof(RGBQUAD);
    // A negative height marks top-down rows, so the size needs its absolute value.
    const size_t rows =
        PaddedRow(info.biWidth, info.biBitCount) * static_cast<size_t>(std::abs(info.biHeight));
    if (info.biSize != sizeof info || info.biWidth <= 0 || headerBytes + rows > size) {
        return false;
    }
    // Bytes after the last row are dropped, because a memory block can be larger than the picture
    // in it.
    const std::vector<BYTE> bytes(dib, dib + headerBytes + rows);
    return WriteFile(path, FileHeader(headerBytes, bytes.size()), {&bytes});
}

bool WriteTopDownRows(const std::string& path, const std::vector<BYTE>& rows, int width, int height,
                      int bits, size_t rowBytes, const std::vector<RGBQUAD>& palette)
{
    // The source rows may be longer than their pixels but not shorter.
    if ((bits != 8 && bits != 24) || width <= 0 || height <= 0 ||
        rows.size() < rowBytes * static_cast<size_t>(height) ||
        rowBytes < static_cast<size_t>(width) * (bits / 8)) {
        return false;
    }
    const size_t padded = PaddedRow(width, bits);
    const size_t pixelBytes = static_cast<size_t>(width) * (bits / 8);
    // Filled with zeros, so the padding at the end of each row is defined.
    std::vector<BYTE> bottomUp(padded * static_cast<size_t>(height), 0);
    for (int y = 0; y < height; ++y) {
        const BYTE* from = rows.data() + static_cast<size_t>(y) * rowBytes;
        // Row 0 goes to the last place: with 5 rows, y = 0 lands in row 4.
        BYTE* to = bottomUp.data() + static_cast<size_t>(height - 1 - y) * padded;
        std::memcpy(to, from, pixelBytes);
        if (bits == 24) {
            for (size_t i = 0; i + 2 < pixelBytes; i += 3) {
                // Exchanges red and blue, since the rows come red first and BMP stores blue first.
                std::swap(to[i], to[i + 2]);
            }
        }
    }
    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = width;
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = static_cast<WORD>(bits);
    info.biCompression = BI_RGB;
    info.biSizeImage = static_cast<DWORD>(bottomUp.size());
    info.biClrUsed = info.biClrImportant = bits == 8 ? 256 : 0;
    std::vector<BYTE> header(sizeof info);
    std::memcpy(header.data(), &info, sizeof info);
    if (bits == 8) {
        std::vector<RGBQUAD> table = palette;
        // The header announces 256 colours, so a shorter palette is filled up with zero entries to
        // match.
        table.resize(256);
        const auto* bytes = reinterpret_cast<const BYTE*>(table.data());
        header.insert(header.end(), bytes, bytes + table.size() * sizeof(RGBQUAD));
    }
    return WriteFile(path, FileHeader(header.size(), header.size() + bottomUp.size()),
                     {&header, &bottomUp});
}

} // namespace twaintest
