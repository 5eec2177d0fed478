// Small movies for the reader's tests, made in memory by our writer, and the damage the tests
// do to them (an index renamed away, offsets changed, format fields replaced).
#pragma once

#include "AviMuxer.h"
#include "VideoCompressor.h"

#include "win32/vfw.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace avitest {

// Keeps the movie's bytes in memory.
class MemorySink final : public platform::vfw::AviSink {
public:
    // Keeps a reference and not a copy, so the vector must outlive the sink and the muxer that
    // owns it. RawMovie and MjpegMovie declare their bytes before the muxer for this.
    explicit MemorySink(std::vector<uint8_t>* bytes) : m_bytes(*bytes) {}
    bool WriteAt(uint64_t offset, const void* data, size_t bytes) override
    {
        // Grows the vector just when the write reaches past its end. A gap left by a jump ahead is
        // filled with zeros, and a write to an earlier offset changes the bytes in place.
        if (m_bytes.size() < offset + bytes)
            m_bytes.resize(offset + bytes);
        if (bytes > 0)
            std::memcpy(m_bytes.data() + offset, data, bytes);
        return true;
    }
    bool Truncate(uint64_t size) override
    {
        // Resizing works both ways: a size past the end adds zeros, as it would in a file.
        m_bytes.resize(size);
        return true;
    }

private:
    std::vector<uint8_t>& m_bytes;
};

// The red sample of a frame's top-left pixel: it tells the frame's position.
inline uint8_t FrameMark(DWORD position)
{
    // The result wraps at 256: position 0 gives 11, position 1 gives 48 and position 7 gives 270 -
    // 256 = 14. As 37 is odd, 256 positions in a row have 256 different marks.
    return static_cast<uint8_t>(position * 37 + 11);
}

inline BITMAPINFOHEADER DibHeader(int width, int height, int bits, bool topDown)
{
    BITMAPINFOHEADER h{};
    h.biSize = sizeof(h);
    h.biWidth = width;
    h.biHeight = topDown ? -height : height;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(bits);
    // Rows are rounded up to four bytes: 33 pixels of 24 bits are 792 bits, which gives 25 words
    // or 100 bytes. The size uses the plain height, as biHeight may be negative here.
    h.biSizeImage = static_cast<DWORD>(((width * bits + 31) / 32) * 4 * height);
    return h;
}

// A frame of the layout: 24-bit pixels blue across, green down and red FrameMark(position);
// 8-bit indexes that move with the position. With onlyTopRow, every other row is black.
inline std::vector<uint8_t> DibFrame(int width, int height, int bits, bool topDown, DWORD position,
                                     bool onlyTopRow = false)
{
    // The same rounding as in DibHeader, so that a frame's bytes match the biSizeImage stated for
    // it. A row of 10 8-bit pixels takes 12 bytes, the last two staying zero.
    const size_t stride = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
    std::vector<uint8_t> dib(stride * height, 0);
    for (int y = 0; y < (onlyTopRow ? 1 : height); ++y) {
        // y counts from the top of the picture. A bottom-up frame stores that row last: with 8
        // rows, y = 0 goes to stored row 7.
        uint8_t* row = dib.data() + stride * static_cast<size_t>(topDown ? y : height - 1 - y);
        for (int x = 0; x < width; ++x) {
            if (bits == 8) {
                row[x] = static_cast<uint8_t>(x + 3 * y + 5 * position);
                continue;
            }
            row[3 * x] = onlyTopRow ? 0 : static_cast<uint8_t>(x * 255 / width);
            row[3 * x + 1] = onlyTopRow ? 0 : static_cast<uint8_t>(y * 255 / height);
            // The mark is set with onlyTopRow too, so even a mostly black frame tells its
            // position. At position 145 the mark itself is 0, and such a frame is then wholly
            // black.
            row[3 * x + 2] = FrameMark(position);
        }
    }
    return dib;
}

// The format of 8-bit frames with a colour table that is no grey ramp.
inline std::vector<uint8_t> PaletteFormat(int width, int height)
{
    // biClrUsed stays 0, which for 8-bit bitmaps means the full table of 256 colours, so the table
    // must have that many entries.
    const BITMAPINFOHEADER h = DibHeader(width, height, 8, false);
    std::vector<uint8_t> format(sizeof(h) + 256 * sizeof(RGBQUAD));
    std::memcpy(format.data(), &h, sizeof(h));
    for (int i = 0; i < 256; ++i) {
        // Entries are blue, green, red and a reserved zero: entry 100 is 100, 300 - 256 = 44 and
        // 155. Blue never equals red, so a reader that ignored the table or swapped channels would
        // show other colours.
        uint8_t* entry = format.data() + sizeof(h) + 4 * i;
        entry[0] = static_cast<uint8_t>(i);
        entry[1] = static_cast<uint8_t>(i * 3);
        entry[2] = static_cast<uint8_t>(255 - i);
    }
    return format;
}

// With a scale of 1 the rate is in whole frames per second. The movie makers here call this before
// SetFormat and the first WriteFrame.
inline void SetRate(platform::vfw::AviMuxer& muxer, int width, int height, DWORD rate)
{
    platform::vfw::MuxerStreamSettings settings;
    settings.rate = rate;
    settings.scale = 1;
    settings.frame = RECT{0, 0, width, height};
    muxer.SetStream(settings);
}

// topDown is for 24-bit movies. With 8 bits it must stay false, because PaletteFormat always
// states a bottom-up height while DibFrame would follow the option.
struct RawOptions {
    bool topDown = false;
    uint64_t riffLimit = platform::vfw::kDefaultRiffLimit;
    DWORD frames = 3;
    DWORD skipEvery = 0; // every n-th position (from n - 1) stays empty
};

inline std::vector<uint8_t> RawMovie(int width, int height, int bits, RawOptions options = {})
{
    std::vector<uint8_t> bytes;
    platform::vfw::AviMuxer muxer(std::make_unique<MemorySink>(&bytes), options.riffLimit);
    SetRate(muxer, width, height, 12);
    if (bits == 8) {
        const std::vector<uint8_t> format = PaletteFormat(width, height);
        muxer.SetFormat(format.data(), format.size());
    } else {
        const BITMAPINFOHEADER h = DibHeader(width, height, bits, options.topDown);
        muxer.SetFormat(&h, sizeof(h));
    }
    for (DWORD position = 0; position < options.frames; ++position) {
        // With skipEvery = 3 and 6 frames, positions 2 and 5 are skipped. The next WriteFrame
        // passes its own position, which tells the muxer of the gap; position 5 has no next frame,
        // hence the check after the loop.
        if (options.skipEvery && position % options.skipEvery == options.skipEvery - 1)
            continue;
        const std::vector<uint8_t> frame = DibFrame(width, height, bits, options.topDown, position);
        muxer.WriteFrame(position, frame.data(), frame.size(), true);
    }
    // A skipped last position still counts: it is written as an empty frame.
    if (options.frames > 0 && muxer.Length() < options.frames)
        muxer.WriteFrame(options.frames - 1, nullptr, 0, false);
    muxer.Finish();
    return bytes;
}

// Mostly black 24-bit frames, for movies too large to keep in memory.
inline void WriteRawFrames(platform::vfw::AviMuxer& muxer, int width, int height, DWORD frames)
{
    // Builds one frame at a time and leaves Finish to the caller, who owns the muxer and can check
    // its result.
    SetRate(muxer, width, height, 25);
    const BITMAPINFOHEADER h = DibHeader(width, height, 24, false);
    muxer.SetFormat(&h, sizeof(h));
    for (DWORD position = 0; position < frames; ++position) {
        const std::vector<uint8_t> frame = DibFrame(width, height, 24, false, position, true);
        muxer.WriteFrame(position, frame.data(), frame.size(), true);
    }
}

// A JPEG image without its Huffman table segments.
inline std::vector<uint8_t> WithoutHuffmanTables(const std::vector<uint8_t>& jpeg)
{
    // Copies the two-byte start-of-image marker, which has no length field. The input must be a
    // complete JPEG from the encoder, since segment lengths are taken as they stand.
    std::vector<uint8_t> out(jpeg.begin(), jpeg.begin() + 2);
    size_t at = 2;
    while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF) {
        const uint8_t marker = jpeg[at + 1];
        const size_t length = size_t{jpeg[at + 2]} << 8 | jpeg[at + 3];
        // After start-of-scan comes coded data that no segment length covers, so the walk ends
        // here and the rest is copied whole below.
        if (marker == 0xDA)
            break;
        if (marker != 0xC4)
            out.insert(out.end(), jpeg.begin() + static_cast<long>(at),
                       jpeg.begin() + static_cast<long>(at + 2 + length));
        // A segment's length counts its own two bytes but not the marker: length bytes 01 A2 mean
        // 418, so the next marker is 420 bytes on.
        at += 2 + length;
    }
    out.insert(out.end(), jpeg.begin() + static_cast<long>(at), jpeg.end());
    return out;
}

struct MjpegOptions {
    DWORD frames = 3;
    bool stripHuffmanTables = false;
};

inline std::vector<uint8_t> MjpegMovie(int width, int height, MjpegOptions options = {})
{
    std::vector<uint8_t> bytes;
    platform::vfw::AviMuxer muxer(std::make_unique<MemorySink>(&bytes));
    SetRate(muxer, width, height, 30);
    const BITMAPINFOHEADER input = DibHeader(width, height, 24, false);
    platform::gdi::DibLayout layout;
    platform::vfw::InputLayout(input, &layout);
    auto compressor = platform::vfw::CreateMjpegCompressor();
    std::vector<uint8_t> format;
    // The stream format comes from the compressor and not from the input header, so that the movie
    // states what the frames really hold. The same layout then describes the input of each
    // Compress call.
    compressor->OutputFormat(layout, &format);
    muxer.SetFormat(format.data(), format.size());
    for (DWORD position = 0; position < options.frames; ++position) {
        const std::vector<uint8_t> frame = DibFrame(width, height, 24, false, position);
        std::vector<uint8_t> jpeg;
        compressor->Compress(layout, frame.data(), 9000, &jpeg);
        if (options.stripHuffmanTables)
            jpeg = WithoutHuffmanTables(jpeg);
        muxer.WriteFrame(position, jpeg.data(), jpeg.size(), true);
    }
    muxer.Finish();
    return bytes;
}

// The offset of the first occurrence of the text in the bytes, or npos.
inline size_t Find(const std::vector<uint8_t>& bytes, const char* text, size_t from = 0)
{
    // A plain byte search that knows nothing of chunks: the same four letters inside earlier data
    // would be found first.
    const size_t n = std::strlen(text);
    for (size_t at = from; at + n <= bytes.size(); ++at) {
        if (std::memcmp(bytes.data() + at, text, n) == 0)
            return at;
    }
    return std::string::npos;
}

inline std::vector<uint8_t> WithFourcc(std::vector<uint8_t> bytes, const char* from, const char* to)
{
    // Changes the first occurrence alone and returns the bytes as they were when there is none.
    // The replacement has the same four bytes, so sizes and offsets elsewhere stay right.
    const size_t at = Find(bytes, from);
    if (at != std::string::npos)
        std::memcpy(bytes.data() + at, to, 4);
    return bytes;
}

inline std::vector<uint8_t> WithoutExtendedIndex(const std::vector<uint8_t>& bytes)
{
    // JUNK is the RIFF name for filler, so the chunk keeps its place and length but is no longer
    // an index.
    return WithFourcc(bytes, "indx", "JUNK");
}

inline std::vector<uint8_t> WithoutLegacyIndex(const std::vector<uint8_t>& bytes)
{
    return WithFourcc(bytes, "idx1", "JUNK");
}

// idx1 offsets counted from the start of the file, as some writers store them.
inline std::vector<uint8_t> WithAbsoluteLegacyIndex(std::vector<uint8_t> bytes)
{
    // Legacy offsets normally count from the 'movi' identifier, so adding its place in the file
    // makes them absolute: offset 4 with 'movi' at 2000 becomes 2004. The movie must hold both
    // texts.
    const size_t movi = Find(bytes, "movi");
    const size_t index = Find(bytes, "idx1");
    const uint32_t size = platform::vfw::GetU32(bytes.data() + index + 4);
    // Skips the chunk's identifier and size, then steps through 16-byte entries whose offset field
    // is at byte 8. A size of 64 gives four entries.
    for (size_t at = index + 8; at + 16 <= index + 8 + size; at += 16) {
        const uint32_t offset =
            platform::vfw::GetU32(bytes.data() + at + 8) + static_cast<uint32_t>(movi);
        std::memcpy(bytes.data() + at + 8, &offset, 4);
    }
    return bytes;
}

// The stream format's header, changed by edit.
template <typename Edit>
std::vector<uint8_t> WithFormat(std::vector<uint8_t> bytes, Edit edit)
{
    // Skips the chunk's identifier and size to reach the header, which is edited in an aligned
    // copy. The movie must have a 'strf' chunk. The other headers, the indexes and the frames keep
    // their values, so they may now contradict the format.
    const size_t at = Find(bytes, "strf") + 8;
    BITMAPINFOHEADER h;
    std::memcpy(&h, bytes.data() + at, sizeof(h));
    edit(h);
    std::memcpy(bytes.data() + at, &h, sizeof(h));
    return bytes;
}

inline std::vector<uint8_t> WithCompression(const std::vector<uint8_t>& bytes, DWORD compression)
{
    return WithFormat(bytes, [&](BITMAPINFOHEADER& h) { h.biCompression = compression; });
}

inline std::vector<uint8_t> WithBitCount(const std::vector<uint8_t>& bytes, WORD bits)
{
    return WithFormat(bytes, [&](BITMAPINFOHEADER& h) { h.biBitCount = bits; });
}

inline std::vector<uint8_t> WithSize(const std::vector<uint8_t>& bytes, LONG width, LONG height)
{
    // A negative height is passed on as it is and marks the rows as top-down.
    return WithFormat(bytes, [&](BITMAPINFOHEADER& h) {
        h.biWidth = width;
        h.biHeight = height;
    });
}

} // namespace avitest
