// Building and patching picture files byte by byte for the codec tests.
#pragma once

#include "win32/gdi_bitmap.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace cxtest {

inline void Put16(std::string* s, size_t at, uint32_t v)
{
    (*s)[at] = static_cast<char>(v & 0xFF);
    (*s)[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

inline void Put32(std::string* s, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        (*s)[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

inline void PutBe16(std::string* s, size_t at, uint32_t v)
{
    (*s)[at] = static_cast<char>((v >> 8) & 0xFF);
    (*s)[at + 1] = static_cast<char>(v & 0xFF);
}

inline void PutBe32(std::string* s, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        (*s)[at + static_cast<size_t>(i)] = static_cast<char>((v >> (24 - 8 * i)) & 0xFF);
}

// CRC-32 as PNG chunks carry it.
inline uint32_t Crc32(const std::string& bytes, size_t from, size_t count)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = from; i < from + count; ++i) {
        crc ^= static_cast<uint8_t>(bytes[i]);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Sets the width and height of a PNG's header chunk and repairs its checksum.
inline void PatchPngSize(std::string* png, uint32_t width, uint32_t height)
{
    PutBe32(png, 16, width);
    PutBe32(png, 20, height);
    PutBe32(png, 29, Crc32(*png, 12, 17));
}

// Sets the height and width in a JPEG's first frame header.
inline bool PatchJpegSize(std::string* jpeg, uint32_t width, uint32_t height)
{
    for (size_t i = 2; i + 9 < jpeg->size(); ++i) {
        const auto m = static_cast<uint8_t>((*jpeg)[i + 1]);
        // Baseline, progressive and the two arithmetic-coded frames.
        if (static_cast<uint8_t>((*jpeg)[i]) == 0xFF &&
            (m == 0xC0 || m == 0xC2 || m == 0xC9 || m == 0xCA)) {
            PutBe16(jpeg, i + 5, height);
            PutBe16(jpeg, i + 7, width);
            return true;
        }
    }
    return false;
}

// A BMP file: the header of headerSize bytes (12, 40, 108 or 124), optional masks after a
// 40-byte header, the colour table and the rows. row(y) gives the packed bytes of file row y
// (the first row in the file).
struct BmpLayout {
    uint32_t headerSize = 40;
    int32_t width = 1;
    int32_t height = 1;
    uint16_t bitCount = 24;
    uint32_t compression = 0;
    std::vector<RGBQUAD> palette;
    std::vector<uint32_t> masks; // after a 40-byte header, or inside a larger one
    std::function<std::string(int)> row;
};

inline std::string BuildBmp(const BmpLayout& layout)
{
    const size_t stride = ((static_cast<size_t>(layout.width) * layout.bitCount + 31) / 32) * 4;
    const size_t rows = static_cast<size_t>(layout.height < 0 ? -layout.height : layout.height);
    const size_t entry = layout.headerSize == 12 ? 3 : 4;
    const size_t extraMasks = layout.headerSize == 40 ? layout.masks.size() * 4 : 0;
    const size_t offset = 14 + layout.headerSize + extraMasks + layout.palette.size() * entry;
    std::string s(offset, '\0');
    s[0] = 'B';
    s[1] = 'M';
    Put32(&s, 10, static_cast<uint32_t>(offset));
    Put32(&s, 14, layout.headerSize);
    if (layout.headerSize == 12) {
        Put16(&s, 18, static_cast<uint32_t>(layout.width));
        Put16(&s, 20, static_cast<uint32_t>(layout.height));
        Put16(&s, 22, 1);
        Put16(&s, 24, layout.bitCount);
    } else {
        Put32(&s, 18, static_cast<uint32_t>(layout.width));
        Put32(&s, 22, static_cast<uint32_t>(layout.height));
        Put16(&s, 26, 1);
        Put16(&s, 28, layout.bitCount);
        Put32(&s, 30, layout.compression);
        Put32(&s, 46, static_cast<uint32_t>(layout.palette.size()));
        for (size_t i = 0; i < layout.masks.size(); ++i)
            Put32(&s, 54 + 4 * i, layout.masks[i]);
    }
    size_t at = 14 + layout.headerSize + extraMasks;
    for (const RGBQUAD& c : layout.palette) {
        s[at] = static_cast<char>(c.rgbBlue);
        s[at + 1] = static_cast<char>(c.rgbGreen);
        s[at + 2] = static_cast<char>(c.rgbRed);
        at += entry;
    }
    for (size_t y = 0; y < rows; ++y) {
        std::string r = layout.row(static_cast<int>(y));
        r.resize(stride, '\0');
        s += r;
    }
    Put32(&s, 2, static_cast<uint32_t>(s.size()));
    return s;
}

// One directory entry of a hand-built TIFF; a value of kTiffDataOffset stands for the offset
// of the data that follows the directory.
struct TiffEntry {
    uint16_t tag, type;
    uint32_t count, value;
};
constexpr uint32_t kTiffDataOffset = 0xFFFFFFFF;

// A little-endian TIFF of one directory (entries in tag order) followed by data.
inline std::string BuildTiff(const std::vector<TiffEntry>& entries, const std::string& data)
{
    const auto n = static_cast<uint32_t>(entries.size());
    const uint32_t dataAt = 8 + 2 + n * 12 + 4;
    std::string s(dataAt, '\0');
    s[0] = 'I';
    s[1] = 'I';
    Put16(&s, 2, 42);
    Put32(&s, 4, 8);
    Put16(&s, 8, n);
    for (uint32_t i = 0; i < n; ++i) {
        const size_t at = 10 + 12 * i;
        const TiffEntry& e = entries[i];
        const uint32_t value = e.value == kTiffDataOffset ? dataAt : e.value;
        Put16(&s, at, e.tag);
        Put16(&s, at + 2, e.type);
        Put32(&s, at + 4, e.count);
        if (e.type == 3)
            Put16(&s, at + 8, value);
        else
            Put32(&s, at + 8, value);
    }
    return s + data;
}

// An uncompressed 8-bit grey TIFF (one strip) claiming width x height, with `pixels` bytes of
// strip data after the directory.
inline std::string BuildGreyTiff(uint32_t width, uint32_t height, size_t pixels)
{
    std::string data;
    for (size_t i = 0; i < pixels; ++i)
        data.push_back(static_cast<char>(i * 7));
    return BuildTiff({{256, 4, 1, width},
                      {257, 4, 1, height},
                      {258, 3, 1, 8},
                      {259, 3, 1, 1},
                      {262, 3, 1, 1},
                      {273, 4, 1, kTiffDataOffset},
                      {277, 3, 1, 1},
                      {278, 4, 1, height},
                      {279, 4, 1, width * height}},
                     data);
}

} // namespace cxtest
