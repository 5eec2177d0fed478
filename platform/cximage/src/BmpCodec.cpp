// BMP files: uncompressed 1-, 4-, 8-, 16-, 24- and 32-bit pictures with core, info and
// extended (V4/V5) headers; written as 8-bit grey (with a grey colour table) or 24-bit.
//
// File layout (little-endian):
//   0  "BM"              2  file size            6  reserved (4 bytes)
//   10 offset of pixels  14 header size: 12 (core) or 40, 52, 56, 108, 124 (info and later)
// Core header:  18 width (WORD), 20 height (WORD), 22 planes, 24 bit count; colour table of
//               3-byte entries.
// Info header:  18 width, 22 height (negative: top-down), 26 planes, 28 bit count,
//               30 compression, 34 image size, 38/42 resolution, 46 colours used,
//               50 colours important; 54 red, green, blue masks for BI_BITFIELDS (inside the
//               header from size 52 on, after a 40-byte header otherwise); colour table of
//               4-byte entries after header and masks.
// Rows are padded to 4 bytes and stored bottom row first unless the height is negative.
#include "Codecs.h"

#include "PaletteMap.h"
#include "PictureLimits.h"

#include <bit>
#include <cstring>

namespace platform::cximage {

namespace {

// Turns BMP bytes in memory into an 8-bit or 24-bit picture, and such a picture back into BMP
// bytes. DecodeBmp drives the reading: ReadHeader fills a BmpHeader, the picture size and the
// pixel range are checked against it, ReadPalette loads the colour table for depths up to 8, and
// DecodePixels converts row by row. The last two steps rely on those checks having passed, so the
// order matters. Failures go through Refuse, which stores the reason and returns false for the
// caller to pass on.
constexpr size_t kFileHeaderSize = 14;
constexpr size_t kInfoHeaderSize = 40;
constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kCompressionRgb = 0;
constexpr uint32_t kCompressionBitfields = 3;
constexpr uint32_t kCompressionAlphaBitfields = 6;

uint16_t Read16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t Read32(const uint8_t* p)
{
    // Each byte is widened to unsigned before its shift; as a promoted int, a top byte of 0x80 or
    // more would be shifted into the sign bit.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

void Put16(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

// Writes the low byte first whatever the host's byte order: 1078 (0x436) becomes 36 04 00 00.
void Put32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

bool Refuse(std::string* error, const char* reason)
{
    *error = reason;
    return false;
}

// One colour channel of a bit-field pixel: its shift and bit count.
struct Channel {
    unsigned shift = 0;
    unsigned bits = 0;

    // False for a mask whose bits are not contiguous.
    bool FromMask(uint32_t mask)
    {
        // A zero mask is accepted and leaves bits as it was, 0 in a fresh Channel, so Value then
        // yields 0 for every pixel.
        if (mask == 0)
            return true;
        shift = static_cast<unsigned>(std::countr_zero(mask));
        bits = static_cast<unsigned>(std::popcount(mask));
        // Shifted down, a contiguous mask equals a run of ones as long as its bit count. 0x7C00
        // gives shift 10 and 5 bits, and 0x7C00 >> 10 is 0x1F, which matches; 0x5000 gives shift
        // 12 and 2 bits, but leaves 5 instead of 3. The 32-bit case is separate because shifting a
        // 32-bit value by 32 is undefined.
        return (mask >> shift) == ((bits >= 32) ? 0xFFFFFFFFu : ((1u << bits) - 1));
    }
    BYTE Value(uint32_t pixel) const
    {
        if (bits == 0)
            return 0;
        const uint32_t v = (pixel >> shift) & ((bits >= 32) ? 0xFFFFFFFFu : ((1u << bits) - 1));
        // Wide channels keep their top 8 bits: a 10-bit 1023 becomes 1023 >> 2 = 255.
        if (bits >= 8)
            return static_cast<BYTE>(v >> (bits - 8));
        // Narrow channels are scaled so that their maximum reaches 255, which a plain left shift
        // would not do: in 5 bits, 31 becomes 255 and 16 becomes 16 * 255 / 31 = 131.
        return static_cast<BYTE>(v * 255 / ((1u << bits) - 1));
    }
};

struct BmpHeader {
    int64_t width = 0;
    int64_t height = 0; // positive
    bool topDown = false;
    unsigned bitCount = 0;
    uint32_t compression = 0;
    // Comes straight from the file; DecodeBmp checks it against headerEnd and the data size before
    // anything is read through it.
    size_t pixelOffset = 0;
    size_t headerEnd = 0; // end of header and masks: the colour table starts here
    bool core = false;
    // Stays 0 for core headers, which ReadPalette takes as a full table of 2^bitCount entries.
    uint32_t colorsUsed = 0;
    Channel red, green, blue;
};

bool ReadMasks(const uint8_t* data, size_t size, uint32_t headerSize, BmpHeader* h,
               std::string* error)
{
    const size_t maskCount = h->compression == kCompressionAlphaBitfields ? 4 : 3;
    const size_t at = kFileHeaderSize + kInfoHeaderSize;
    // After a 40-byte header the masks are extra bytes, so the colour table start moves by 12 or
    // 16. In longer headers they are already counted in headerEnd.
    if (headerSize == kInfoHeaderSize)
        h->headerEnd += 4 * maskCount;
    // Both tests are needed: the first covers the three masks read below, the second covers a
    // fourth mask that is skipped but still has to be present.
    if (at + 12 > size || h->headerEnd > size)
        return Refuse(error, "truncated BMP header");
    if (!h->red.FromMask(Read32(data + at)) || !h->green.FromMask(Read32(data + at + 4)) ||
        !h->blue.FromMask(Read32(data + at + 8)))
        return Refuse(error, "invalid BMP bit masks");
    return true;
}

void DefaultMasks(BmpHeader* h)
{
    // 16-bit pixels without masks hold five bits per channel with the top bit ignored. The other
    // branch gives the 8-bit channels of 32-bit pixels; depths of 24 and below never consult the
    // masks.
    if (h->bitCount == 16) {
        h->red.FromMask(0x7C00);
        h->green.FromMask(0x03E0);
        h->blue.FromMask(0x001F);
    } else {
        h->red.FromMask(0x00FF0000);
        h->green.FromMask(0x0000FF00);
        h->blue.FromMask(0x000000FF);
    }
}

bool ReadInfoHeader(const uint8_t* data, size_t size, uint32_t headerSize, BmpHeader* h,
                    std::string* error)
{
    const uint8_t* p = data + kFileHeaderSize;
    const int32_t height = static_cast<int32_t>(Read32(p + 8));
    h->width = static_cast<int32_t>(Read32(p + 4));
    h->topDown = height < 0;
    // Widened before negating, because -2147483648 has no positive counterpart in 32 bits.
    h->height = height < 0 ? -static_cast<int64_t>(height) : height;
    h->bitCount = Read16(p + 14);
    h->compression = Read32(p + 16);
    h->colorsUsed = Read32(p + 32);
    if (Read16(p + 12) != 1)
        return Refuse(error, "invalid BMP plane count");
    const bool bitfields =
        h->compression == kCompressionBitfields || h->compression == kCompressionAlphaBitfields;
    if (h->compression != kCompressionRgb && !bitfields)
        return Refuse(error, "compressed BMP not supported");
    // ConvertDirectRow applies masks to 16- and 32-bit pixels alone, so other depths cannot carry
    // them.
    if (bitfields && h->bitCount != 16 && h->bitCount != 32)
        return Refuse(error, "invalid BMP bit masks");
    if (bitfields)
        return ReadMasks(data, size, headerSize, h, error);
    DefaultMasks(h);
    return true;
}

bool ReadHeader(const uint8_t* data, size_t size, BmpHeader* h, std::string* error)
{
    // The 18 bytes required here cover the file header and the header size field, the furthest
    // value read before headerEnd is checked.
    if (size < kFileHeaderSize + 4 || data[0] != 'B' || data[1] != 'M')
        return Refuse(error, "not a BMP file");
    h->pixelOffset = Read32(data + 10);
    const uint32_t headerSize = Read32(data + kFileHeaderSize);
    if (headerSize != kCoreHeaderSize && (headerSize < kInfoHeaderSize || headerSize > 124))
        return Refuse(error, "unknown BMP header");
    h->headerEnd = kFileHeaderSize + headerSize;
    // Once this passes, the fixed offsets below are within the data: the core fields end at byte
    // 12 of their header, and the info fields read here end at byte 36 of at least 40.
    if (h->headerEnd > size)
        return Refuse(error, "truncated BMP header");
    if (headerSize == kCoreHeaderSize) {
        const uint8_t* p = data + kFileHeaderSize;
        h->core = true;
        h->width = Read16(p + 4);
        h->height = Read16(p + 6);
        h->bitCount = Read16(p + 10);
        if (Read16(p + 8) != 1)
            return Refuse(error, "invalid BMP plane count");
        DefaultMasks(h);
    } else if (!ReadInfoHeader(data, size, headerSize, h, error)) {
        return false;
    }
    const unsigned b = h->bitCount;
    // Later code depends on this list: UnpackIndices divides by the bit count, and ReadPalette
    // shifts by it to size the table.
    if (b != 1 && b != 4 && b != 8 && b != 16 && b != 24 && b != 32)
        return Refuse(error, "unsupported BMP bit count");
    if (h->core && (b == 16 || b == 32))
        return Refuse(error, "unsupported BMP bit count");
    return true;
}

bool ReadPalette(const uint8_t* data, const BmpHeader& h, Palette* palette, std::string* error)
{
    const uint32_t maxColors = 1u << h.bitCount;
    // A count of 0 or one above the maximum falls back to the full table, so at most 256 entries
    // are stored, for 8-bit files.
    uint32_t count = h.colorsUsed == 0 || h.colorsUsed > maxColors ? maxColors : h.colorsUsed;
    const size_t entry = h.core ? 3 : 4;
    // The table lies between the header and the pixels; a short table keeps what fits.
    const size_t room = h.pixelOffset - h.headerEnd;
    // DecodeBmp has already made sure that pixelOffset is not below headerEnd, so room cannot
    // wrap. With 100 bytes of room, an 8-bit info file asking for 256 entries keeps 25.
    if (count * entry > room)
        count = static_cast<uint32_t>(room / entry);
    if (count == 0)
        return Refuse(error, "BMP colour table missing");
    palette->count = static_cast<int>(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* e = data + h.headerEnd + i * entry;
        // File entries are in blue, green, red order, the member order of RGBQUAD. The fourth byte
        // is not read, since core entries have none.
        palette->colors[i] = RGBQUAD{e[0], e[1], e[2], 0};
    }
    return true;
}

// Unpacks 1-, 4- or 8-bit indices of one row into one byte each.
void UnpackIndices(const uint8_t* src, long width, unsigned bits, BYTE* out)
{
    const unsigned perByte = 8 / bits;
    const unsigned mask = (1u << bits) - 1;
    for (long x = 0; x < width; ++x) {
        const uint8_t byte = src[static_cast<size_t>(x) / perByte];
        const unsigned slot = static_cast<unsigned>(x) % perByte;
        // The leftmost pixel sits in the highest bits. With 4 bits, byte 0xA7 gives 0xA for slot 0
        // (shift 4) and 7 for slot 1 (shift 0).
        out[x] = static_cast<BYTE>((byte >> (8 - bits * (slot + 1))) & mask);
    }
}

void ConvertDirectRow(const uint8_t* src, long width, const BmpHeader& h, BYTE* dst)
{
    if (h.bitCount == 24) {
        // 24-bit rows already have the store's blue, green, red order; just the pixel bytes are
        // copied, leaving the padding in dst alone.
        std::memcpy(dst, src, static_cast<size_t>(width) * 3);
        return;
    }
    const size_t step = h.bitCount / 8;
    for (long x = 0; x < width; ++x) {
        const uint8_t* p = src + static_cast<size_t>(x) * step;
        const uint32_t pixel = step == 2 ? Read16(p) : Read32(p);
        dst[3 * x] = h.blue.Value(pixel);
        dst[3 * x + 1] = h.green.Value(pixel);
        dst[3 * x + 2] = h.red.Value(pixel);
    }
}

bool DecodePixels(const uint8_t* data, const BmpHeader& h, const Palette* palette, PictureData* out,
                  std::string* error)
{
    const size_t srcStride = RowStride(static_cast<uint64_t>(h.width), h.bitCount);
    const int bpp = palette ? palette->OutputBpp() : 24;
    size_t stride = 0;
    // DecodeBmp checked paletted files as 8-bit output, but the palette may call for another
    // depth, so the size is checked again with the real one.
    if (!CheckPictureSize(h.width, h.height, bpp, &stride, error))
        return false;
    if (!AllocatePicture(static_cast<long>(h.width), static_cast<long>(h.height), bpp, out))
        return Refuse(error, "out of memory");
    FileBytes indices(palette ? static_cast<size_t>(h.width) : 0);
    for (long y = 0; y < out->height; ++y) {
        // The store keeps the bottom row first, so top-down files are read backwards: with 3 rows,
        // store row 0 comes from file row 2.
        const long fileRow = h.topDown ? out->height - 1 - y : y;
        const uint8_t* src = data + h.pixelOffset + srcStride * static_cast<size_t>(fileRow);
        if (palette) {
            UnpackIndices(src, out->width, h.bitCount, indices.data());
            palette->MapRow(indices.data(), out->width, bpp, out->Row(y));
        } else {
            ConvertDirectRow(src, out->width, h, out->Row(y));
        }
    }
    return true;
}

} // namespace

bool DecodeBmp(const uint8_t* data, size_t size, PictureData* out, std::string* error)
{
    *out = PictureData{};
    BmpHeader h;
    if (!ReadHeader(data, size, &h, error))
        return false;
    size_t stride = 0;
    const bool paletted = h.bitCount <= 8;
    if (!CheckPictureSize(h.width, h.height, paletted ? 8 : 24, &stride, error))
        return false;
    // Keeps the two unsigned subtractions that follow, the pixel space here and the table room in
    // ReadPalette, from wrapping.
    if (h.pixelOffset < h.headerEnd || h.pixelOffset > size)
        return Refuse(error, "invalid BMP pixel offset");
    const uint64_t pixelBytes =
        RowStride(static_cast<uint64_t>(h.width), h.bitCount) * static_cast<uint64_t>(h.height);
    // Checked once for the whole image, so that DecodePixels can compute row addresses without
    // testing each one.
    if (pixelBytes > size - h.pixelOffset)
        return Refuse(error, "truncated BMP pixels");
    Palette palette;
    if (paletted && !ReadPalette(data, h, &palette, error))
        return false;
    return DecodePixels(data, h, paletted ? &palette : nullptr, out, error);
}

bool EncodeBmp(const PictureData& picture, FileBytes* out, std::string* error)
{
    if (!picture.bits || (picture.bpp != 8 && picture.bpp != 24))
        return Refuse(error, "no picture");
    const size_t table = picture.bpp == 8 ? 256 * 4 : 0;
    const size_t offset = kFileHeaderSize + kInfoHeaderSize + table;
    const size_t total = offset + picture.ImageBytes();
    if (total > 0xFFFFFFFFu)
        return Refuse(error, "picture too large for BMP");
    // Zero-filling supplies the reserved and resolution fields and the fourth byte of each colour
    // entry, none of which are written below. The offset is 14 + 40 = 54 for 24-bit, or 1078 with
    // the 1024-byte grey table.
    out->assign(offset, 0);
    uint8_t* p = out->data();
    p[0] = 'B';
    p[1] = 'M';
    Put32(p + 2, static_cast<uint32_t>(total));
    Put32(p + 10, static_cast<uint32_t>(offset));
    uint8_t* info = p + kFileHeaderSize;
    Put32(info, kInfoHeaderSize);
    Put32(info + 4, static_cast<uint32_t>(picture.width));
    // A positive height marks the rows as bottom-up, matching the store's order.
    Put32(info + 8, static_cast<uint32_t>(picture.height));
    Put16(info + 12, 1);
    Put16(info + 14, static_cast<uint32_t>(picture.bpp));
    Put32(info + 16, kCompressionRgb);
    Put32(info + 20, static_cast<uint32_t>(picture.ImageBytes()));
    Put32(info + 32, picture.bpp == 8 ? 256 : 0);
    for (size_t i = 0; i < table / 4; ++i) {
        uint8_t* e = p + kFileHeaderSize + kInfoHeaderSize + 4 * i;
        e[0] = e[1] = e[2] = static_cast<uint8_t>(i);
    }
    // The rows go out as they are, padding included, so the store's row layout has to remain that
    // of BMP.
    out->insert(out->end(), picture.bits.get(), picture.bits.get() + picture.ImageBytes());
    return true;
}

} // namespace platform::cximage
