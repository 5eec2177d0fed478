// The one-colour PNG of the picture tests.
#include "testsupport/PictureBytes.h"

#include <zlib.h>

#include <cstdint>

namespace testsupport {

namespace {

// Builds a PNG of a single colour in memory. SolidPng prepares the data of the chunks and packs
// the rows with zlib, and Chunk wraps each piece in its length, type and checksum. Numbers go out
// with the highest byte first, as PNG demands: 3780 becomes 00 00 0E C4.
void Put32(std::string& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((value >> shift) & 0xff));
}

void Chunk(std::string& out, const char* type, const std::string& data)
{
    // The length counts the data alone, while the checksum below covers the type as well.
    Put32(out, static_cast<uint32_t>(data.size()));
    const std::string body = std::string(type, 4) + data;
    out += body;
    Put32(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                                           static_cast<uInt>(body.size()))));
}

} // namespace

std::string SolidPng(int width, int height, unsigned char red, unsigned char green,
                     unsigned char blue)
{
    std::string header;
    Put32(header, static_cast<uint32_t>(width));
    Put32(header, static_cast<uint32_t>(height));
    // The length is given because the text contains zero bytes, which would end it early.
    header += std::string("\x08\x02\x00\x00\x00", 5);
    std::string density;
    Put32(density, 3780); // 96 per inch, in pixels per metre
    Put32(density, 3780);
    density.push_back('\x01');
    std::string raw;
    for (int y = 0; y < height; ++y) {
        // Each row starts with its filter byte, 0 for none: a row of three pixels takes ten bytes.
        raw.push_back('\0');
        for (int x = 0; x < width; ++x)
            raw += std::string{static_cast<char>(red), static_cast<char>(green),
                               static_cast<char>(blue)};
    }
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(size, '\0');
    // size goes in as the room available and comes back as the bytes used, hence the resize after
    // it.
    compress(reinterpret_cast<Bytef*>(packed.data()), &size,
             reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()));
    packed.resize(size);
    std::string png = "\x89PNG\r\n\x1a\n";
    Chunk(png, "IHDR", header);
    Chunk(png, "pHYs", density);
    Chunk(png, "IDAT", packed);
    Chunk(png, "IEND", "");
    return png;
}

} // namespace testsupport
