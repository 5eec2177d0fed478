// Reading the image files a script names: BMP files for bitmaps, PNG or BMP files for icons.
//
// A BMP file is stored as a packed DIB with a 40-byte BITMAPINFOHEADER, the layout drawing code
// takes: 8-bit with a colour table, 24-bit or 32-bit, uncompressed, rows padded to 4 bytes.
// Files with 1 or 4 bits per pixel are widened to 8 bits with the same colour table, and a
// 32-bit BI_BITFIELDS file with the standard masks is stored as BI_RGB. Other formats (RLE,
// 16-bit, other masks, OS/2 headers) are refused. A PNG file is stored as it is, after its
// chunks have been checked.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rc {

struct ImageData {
    std::vector<uint8_t> bytes; // packed DIB or PNG file
    uint16_t width = 0;
    uint16_t height = 0;
    uint16_t bitCount = 0;
};

// Each returns false with a message naming the fault.
bool ConvertBmp(const std::vector<uint8_t>& file, ImageData& out, std::string& error);
bool CheckPng(const std::vector<uint8_t>& file, ImageData& out, std::string& error);

// Reads a whole file; false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out);

} // namespace rc
