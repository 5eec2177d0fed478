// Reading the image files a script names.
#include "ImageFiles.h"

#include "user/ResourceFormat.h"

#include <array>
#include <cstring>
#include <fstream>
#include <iterator>

namespace rc {

namespace resfmt = platform::user::resfmt;

namespace {

// Checks image files held in memory and produces the bytes, size and bit depth to be stored.
// ConvertBmp gathers the header fields in a BmpInfo, proves that colour table and pixels lie
// inside the file, and then writes a new header, the table and the rows. CheckPng walks the chunks
// and keeps the file unchanged. Both return false with a message on failure. The Get and Put
// helpers do not check bounds, so the size has to be tested before they are called.
constexpr size_t kFileHeaderSize = 14;
// Keeps the image size within 32 bits: at 32 bits per pixel, 32767 rows of 131068 bytes make
// 4294705156, just under 2^32.
constexpr uint32_t kMaxDimension = 32767;
// Icons are at most 256 x 256 pixels.
constexpr uint32_t kMaxIconDimension = 256;

// Puts the value together byte by byte, low byte first, so neither alignment nor the byte order of
// the host matters.
uint16_t Get16(const std::vector<uint8_t>& b, size_t at)
{
    return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

uint32_t Get32(const std::vector<uint8_t>& b, size_t at)
{
    return static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) |
           (static_cast<uint32_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

// PNG stores its numbers high byte first, unlike BMP.
uint32_t GetBig32(const std::vector<uint8_t>& b, size_t at)
{
    return (static_cast<uint32_t>(b[at]) << 24) | (static_cast<uint32_t>(b[at + 1]) << 16) |
           (static_cast<uint32_t>(b[at + 2]) << 8) | static_cast<uint32_t>(b[at + 3]);
}

void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v)
{
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

// Bytes per row, rounded up to a multiple of 4. Five pixels of 24 bits are 120 bits: (120 + 31) /
// 32 = 4 words, or 16 bytes.
size_t Stride(uint32_t width, uint32_t bitCount)
{
    return ((static_cast<size_t>(width) * bitCount + 31) / 32) * 4;
}

struct BmpInfo {
    uint32_t headerSize = 0;
    int32_t width = 0;
    int32_t height = 0; // negative: top-down
    uint16_t bitCount = 0;
    uint32_t compression = 0;
    uint32_t colors = 0;
    // Both offsets count from the start of the file, not from the end of the file header.
    size_t tableOffset = 0;
    size_t pixelOffset = 0;
};

// Accepts only the masks that match the plain 32-bit layout. That is why the pixels can be copied
// as they are and the masks dropped.
bool CheckBitfields(const std::vector<uint8_t>& file, BmpInfo& info, std::string& error)
{
    // The masks follow a 40-byte header and sit inside the larger ones at the same place.
    size_t masks = kFileHeaderSize + 40;
    if (info.bitCount != 32 || masks + 12 > file.size()) {
        error = "BI_BITFIELDS is accepted for 32-bit files only";
        return false;
    }
    if (Get32(file, masks) != 0x00FF0000 || Get32(file, masks + 4) != 0x0000FF00 ||
        Get32(file, masks + 8) != 0x000000FF) {
        error = "32-bit BI_BITFIELDS masks other than 00FF0000/0000FF00/000000FF";
        return false;
    }
    // After a 40-byte header the three masks push the following data from offset 54 to 66. The
    // larger headers already count them in headerSize.
    if (info.headerSize == 40)
        info.tableOffset += 12;
    return true;
}

bool ReadBmpInfo(const std::vector<uint8_t>& file, BmpInfo& info, std::string& error)
{
    // 54 bytes cover every field read below, whichever header size the file goes on to declare.
    if (file.size() < kFileHeaderSize + 40 || file[0] != 'B' || file[1] != 'M') {
        error = "not a BMP file";
        return false;
    }
    info.pixelOffset = Get32(file, 10);
    info.headerSize = Get32(file, kFileHeaderSize);
    if (info.headerSize != 40 && info.headerSize != 108 && info.headerSize != 124) {
        error = "unsupported BMP header of " + std::to_string(info.headerSize) + " bytes";
        return false;
    }
    if (kFileHeaderSize + info.headerSize > file.size()) {
        error = "truncated BMP header";
        return false;
    }
    info.width = static_cast<int32_t>(Get32(file, kFileHeaderSize + 4));
    info.height = static_cast<int32_t>(Get32(file, kFileHeaderSize + 8));
    uint16_t planes = Get16(file, kFileHeaderSize + 12);
    info.bitCount = Get16(file, kFileHeaderSize + 14);
    info.compression = Get32(file, kFileHeaderSize + 16);
    info.colors = Get32(file, kFileHeaderSize + 32);
    info.tableOffset = kFileHeaderSize + info.headerSize;
    // Widened before negating, because the lowest int32_t has no positive counterpart. A height of
    // -480 gives 480 rows.
    int64_t rows = info.height < 0 ? -static_cast<int64_t>(info.height) : info.height;
    if (info.width <= 0 || static_cast<uint32_t>(info.width) > kMaxDimension || rows == 0 ||
        rows > kMaxDimension || planes != 1) {
        error = "bad BMP size or plane count";
        return false;
    }
    if (info.bitCount != 1 && info.bitCount != 4 && info.bitCount != 8 && info.bitCount != 24 &&
        info.bitCount != 32) {
        error = std::to_string(info.bitCount) + " bits per pixel is not supported";
        return false;
    }
    // Compression 3 is BI_BITFIELDS, the one value besides 0 that can be accepted.
    if (info.compression == 3)
        return CheckBitfields(file, info, error);
    if (info.compression != 0) {
        error = "compressed BMP files are not supported";
        return false;
    }
    return true;
}

// Widens 1- and 4-bit rows to one byte per pixel; other rows are copied.
void CopyRows(const std::vector<uint8_t>& file, const BmpInfo& info, uint32_t rows,
              std::vector<uint8_t>& out, size_t outOffset, uint16_t outBits)
{
    size_t inStride = Stride(static_cast<uint32_t>(info.width), info.bitCount);
    size_t outStride = Stride(static_cast<uint32_t>(info.width), outBits);
    for (uint32_t row = 0; row < rows; ++row) {
        const uint8_t* in = file.data() + info.pixelOffset + row * inStride;
        uint8_t* dst = out.data() + outOffset + row * outStride;
        // Equal depths mean equal strides, so the row is copied together with its padding.
        if (info.bitCount == outBits) {
            std::memcpy(dst, in, inStride);
            continue;
        }
        int perByte = 8 / info.bitCount;
        uint8_t mask = static_cast<uint8_t>((1 << info.bitCount) - 1);
        for (int32_t x = 0; x < info.width; ++x) {
            // The leftmost pixel sits in the highest bits. With 4 bits, x = 0 shifts by 4 and x =
            // 1 by 0; with 1 bit, x = 0 shifts by 7 and x = 7 by 0.
            int shift = 8 - info.bitCount * (1 + x % perByte);
            dst[x] = static_cast<uint8_t>((in[x / perByte] >> shift) & mask);
        }
    }
}

// The signature, then chunks of u32 length (big-endian), type, data and CRC, beginning with
// IHDR and ending with IEND.
uint32_t Crc32(const uint8_t* data, size_t size)
{
    // Built once, on the first call. Each entry is the effect of one byte on the remainder, which
    // saves a loop over eight bits for each byte of data.
    static const std::array<uint32_t, 256> kTable = [] {
        std::array<uint32_t, 256> table{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
        return table;
    }();
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i)
        crc = kTable[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// Expects the signature to have been checked, as CheckPng does. Succeeds only when intact chunks
// lead from IHDR to an IEND that ends exactly at the end of the file.
bool WalkPngChunks(const std::vector<uint8_t>& file, std::string& error)
{
    size_t pos = 8;
    bool first = true;
    // A chunk takes at least 12 bytes: 4 each for length, type and CRC.
    while (pos + 12 <= file.size()) {
        uint32_t length = GetBig32(file, pos);
        // Written as a subtraction, which the loop condition keeps from going below zero. Adding a
        // huge length to pos could wrap where size_t has 32 bits.
        if (length > file.size() - pos - 12) {
            error = "PNG chunk runs past the end of the file";
            return false;
        }
        std::string type(reinterpret_cast<const char*>(file.data() + pos + 4), 4);
        if (first && type != "IHDR") {
            error = "PNG file does not start with IHDR";
            return false;
        }
        // The CRC covers the type and the data but not the length field, hence the start at pos +
        // 4 and the 4 extra bytes.
        if (Crc32(file.data() + pos + 4, length + 4) != GetBig32(file, pos + 8 + length)) {
            error = "PNG chunk " + type + " has a bad CRC";
            return false;
        }
        pos += 12 + length;
        first = false;
        if (type != "IEND")
            continue;
        if (pos != file.size())
            error = "data after the PNG IEND chunk";
        return pos == file.size();
    }
    error = "truncated PNG file";
    return false;
}

} // namespace

// Nothing is written to out until every check has passed, so a refused file leaves it as it was.
bool ConvertBmp(const std::vector<uint8_t>& file, ImageData& out, std::string& error)
{
    BmpInfo info;
    if (!ReadBmpInfo(file, info, error))
        return false;
    uint32_t maxColors = info.bitCount <= 8 ? (1u << info.bitCount) : 0;
    // A count of 0 stands for the full table: 16 entries at 4 bits, 256 at 8. Above 8 bits no
    // table is kept.
    uint32_t colors = info.bitCount <= 8 ? (info.colors ? info.colors : maxColors) : 0;
    if (colors > maxColors) {
        error = "colour table larger than the pixel format allows";
        return false;
    }
    uint32_t rows =
        static_cast<uint32_t>(info.height < 0 ? -static_cast<int64_t>(info.height) : info.height);
    size_t inImage = Stride(static_cast<uint32_t>(info.width), info.bitCount) * rows;
    // The order matters: the last test subtracts pixelOffset from the file size, which the test
    // before it has shown to be no smaller. A gap between table and pixels is allowed.
    if (info.tableOffset + 4 * static_cast<size_t>(colors) > file.size() ||
        info.pixelOffset < info.tableOffset + 4 * static_cast<size_t>(colors) ||
        info.pixelOffset > file.size() || inImage > file.size() - info.pixelOffset) {
        error = "BMP colour table or pixels run past the end of the file";
        return false;
    }
    uint16_t outBits = info.bitCount < 8 ? 8 : info.bitCount;
    size_t outImage = Stride(static_cast<uint32_t>(info.width), outBits) * rows;
    size_t table = 4 * static_cast<size_t>(colors);
    // The zero fill also supplies the fields not set below, among them compression, where 0 means
    // BI_RGB, and the padding of widened rows.
    out.bytes.assign(resfmt::kDibHeaderSize + table + outImage, 0);
    Put32(out.bytes, 0, resfmt::kDibHeaderSize);
    Put32(out.bytes, 4, static_cast<uint32_t>(info.width));
    // The sign is kept and the rows stay in file order, so a top-down image remains top-down.
    Put32(out.bytes, 8, static_cast<uint32_t>(info.height));
    Put16(out.bytes, 12, 1);
    Put16(out.bytes, 14, outBits);
    Put32(out.bytes, 20, static_cast<uint32_t>(outImage));
    Put32(out.bytes, 24, Get32(file, kFileHeaderSize + 24));
    Put32(out.bytes, 28, Get32(file, kFileHeaderSize + 28));
    // Always the real count. A widened 4-bit image has 16 entries in an 8-bit format, where 0
    // would be read as 256.
    Put32(out.bytes, 32, colors);
    if (table)
        std::memcpy(out.bytes.data() + resfmt::kDibHeaderSize, file.data() + info.tableOffset,
                    table);
    CopyRows(file, info, rows, out.bytes, resfmt::kDibHeaderSize + table, outBits);
    out.width = static_cast<uint16_t>(info.width);
    out.height = static_cast<uint16_t>(rows);
    out.bitCount = outBits;
    return true;
}

bool CheckPng(const std::vector<uint8_t>& file, ImageData& out, std::string& error)
{
    // The signature plus the 25 bytes of an IHDR chunk, which keeps the fixed offsets read below
    // inside the file.
    if (file.size() < 8 + 25 || std::memcmp(file.data(), resfmt::kPngSignature, 8) != 0) {
        error = "not a PNG file";
        return false;
    }
    if (!WalkPngChunks(file, error))
        return false;
    // The IHDR data begins at 16, after 8 bytes of signature, 4 of length and 4 of type.
    uint32_t width = GetBig32(file, 16);
    uint32_t height = GetBig32(file, 20);
    uint8_t depth = file[24];
    uint8_t colorType = file[25];
    // Channels by PNG colour type; 0 marks the types that do not exist. Type 6 at depth 8 gives 8
    // * 4 = 32 bits per pixel.
    static const uint8_t kChannels[7] = {1, 0, 3, 1, 2, 0, 4};
    if (width == 0 || height == 0 || width > kMaxIconDimension || height > kMaxIconDimension) {
        error = "icon sizes are 1 to 256 pixels";
        return false;
    }
    if (colorType > 6 || kChannels[colorType] == 0) {
        error = "bad PNG colour type";
        return false;
    }
    out.bytes = file;
    out.width = static_cast<uint16_t>(width);
    out.height = static_cast<uint16_t>(height);
    out.bitCount = static_cast<uint16_t>(depth * kChannels[colorType]);
    return true;
}

// An empty file counts as read and gives no bytes; ConvertBmp and CheckPng then refuse it for its
// size.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

} // namespace rc
