// Reading the video stream of an AVI movie: the format checks at opening, and frame by frame
// the chunk checks and the decoding.
#include "vfw/AviReader.h"

#include "AviByteSources.h"
#include "AviFrameDecode.h"
#include "AviStructure.h"

#include "win32/gdi_bitmap.h"
#include "win32/vfw.h"

#include <cstring>

namespace platform::vfw {

namespace {

constexpr DWORD kMjpg = Fourcc("MJPG");
// Frames per second when the headers give no rate.
constexpr DWORD kDefaultRate = 25;

// Raises only the bytes 'a' to 'z', one at a time and without the locale, so that codes such as
// 'mjpg' and 'MJPG' compare equal. Other bytes pass unchanged.
DWORD UpperFourcc(DWORD code)
{
    DWORD upper = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        auto c = static_cast<uint8_t>(code >> shift);
        if (c >= 'a' && c <= 'z')
            c = static_cast<uint8_t>(c - 'a' + 'A');
        upper |= DWORD{c} << shift;
    }
    return upper;
}

// The picture size of the format, within the reader's limits.
bool FormatSize(const BITMAPINFOHEADER& header, int* width, int* height)
{
    const int64_t w = header.biWidth;
    // A negative height marks a top-down picture. It is widened before the minus sign, because
    // negating the lowest 32-bit value would overflow.
    const int64_t h = header.biHeight < 0 ? -int64_t{header.biHeight} : header.biHeight;
    // The sides are tested before the area, so the product is formed only from values within the
    // limits.
    if (w <= 0 || h <= 0 || w > AVI_MAX_FRAME_DIMENSION || h > AVI_MAX_FRAME_DIMENSION ||
        static_cast<uint64_t>(w * h) > kMaxMoviePixels)
        return false;
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
    return true;
}

// 256 blue, green, red triples: the format's colour table, grey where it has none.
std::vector<uint8_t> PaletteOf(const std::vector<uint8_t>& format, const BITMAPINFOHEADER& h)
{
    std::vector<uint8_t> palette(256 * 3);
    for (int i = 0; i < 256; ++i)
        std::memset(&palette[3 * i], i, 3);
    // The colour table follows the header, whose biSize may exceed the basic structure. A smaller
    // biSize is raised, so the table never starts inside the fixed fields.
    const size_t tableStart = std::max<size_t>(h.biSize, sizeof(BITMAPINFOHEADER));
    size_t entries = h.biClrUsed == 0 ? 256 : std::min<size_t>(h.biClrUsed, 256);
    // Must come before the subtraction below, which would wrap round for a format that ends at or
    // before the table.
    if (format.size() <= tableStart)
        return palette;
    // Counts only whole entries that are present: 64 bytes after the header give 16 colours, and
    // entries 16 to 255 stay grey.
    entries = std::min(entries, (format.size() - tableStart) / sizeof(RGBQUAD));
    for (size_t i = 0; i < entries; ++i)
        std::memcpy(&palette[3 * i], &format[tableStart + i * sizeof(RGBQUAD)], 3);
    return palette;
}

// A JPEG frame above twice its raw samples (plus room for its tables) holds no real picture;
// the cap keeps a forged size from taking memory.
uint64_t MaxJpegFrameBytes(const AviMovieInfo& info)
{
    // Six is twice the three bytes of a pixel. For 640 x 480 the cap is 1843200 + 1048576 =
    // 2891776 bytes.
    return uint64_t{6} * static_cast<uint64_t>(info.width) * static_cast<uint64_t>(info.height) +
           (uint64_t{1} << 20);
}

} // namespace

AviReader::AviReader() = default;
AviReader::~AviReader() = default;

HRESULT AviReader::Open(LPCWSTR path)
{
    // Closing comes before the path is checked, so a failed call also drops the movie that was
    // open.
    Close();
    if (!path)
        return AVIERR_BADPARAM;
    std::unique_ptr<AviByteSource> source = OpenFileSource(path);
    if (!source)
        return AVIERR_FILEOPEN;
    return Open(std::move(source));
}

HRESULT AviReader::OpenMemory(const uint8_t* data, size_t bytes)
{
    Close();
    if (!data && bytes > 0)
        return AVIERR_BADPARAM;
    // Gives an empty movie a valid address; it is static because the source may use it after this
    // call returns.
    static const uint8_t kNothing = 0;
    return Open(MakeMemorySource(data ? data : &kNothing, bytes));
}

// Gathers everything in locals and sets the members only after the last check, so a failure leaves
// the reader closed.
HRESULT AviReader::Open(std::unique_ptr<AviByteSource> source)
{
    Close();
    if (!source)
        return AVIERR_BADPARAM;
    AviStructure structure;
    HRESULT hr = ReadAviStructure(*source, &structure);
    if (hr != AVIERR_OK)
        return hr;
    BITMAPINFOHEADER header;
    // Relies on ReadAviStructure to deliver at least a whole BITMAPINFOHEADER in format when it
    // succeeds.
    std::memcpy(&header, structure.format.data(), sizeof(header));
    AviMovieInfo info;
    if (!FormatSize(header, &info.width, &info.height))
        return AVIERR_BADFORMAT;
    info.compression = header.biCompression;
    // Uncompressed movies of other depths match neither branch and end as unsupported.
    if (header.biCompression == BI_RGB && (header.biBitCount == 8 || header.biBitCount == 24)) {
        info.bitCount = header.biBitCount;
    } else if (UpperFourcc(header.biCompression) == kMjpg) {
        info.bitCount = 24;
    } else {
        return AVIERR_UNSUPPORTED;
    }
    info.rate = structure.stream.rate;
    info.scale = structure.stream.scale;
    // If either value is zero, both are replaced, since a rate means nothing without its scale.
    // With 40000 microseconds per frame the result is 1000000 / 40000, or 25 frames per second.
    if (info.rate == 0 || info.scale == 0) {
        const DWORD micro = structure.main.microSecPerFrame;
        info.rate = micro ? 1000000 : kDefaultRate;
        info.scale = micro ? micro : 1;
    }
    // Empty chunks count as frames too. The count is taken here because the list is moved away
    // below.
    info.frames = static_cast<DWORD>(structure.chunks.size());
    info.riffParts = structure.riffParts;

    m_palette = PaletteOf(structure.format, header);
    m_topDown = header.biHeight < 0;
    m_chunkTag = structure.chunkTag;
    m_chunks = std::move(structure.chunks);
    m_info = info;
    m_source = std::move(source);
    return AVIERR_OK;
}

// A null m_source is what ReadFrame and FrameChunk take as closed. The work buffers m_chunk and
// m_decoded are kept for the next movie.
void AviReader::Close()
{
    m_source.reset();
    m_info = AviMovieInfo{};
    m_chunks.clear();
    m_palette.clear();
}

// An empty chunk repeats the picture before it, so the search runs backwards: with sizes 900, 0,
// 0, position 2 gives 0. The result is -1 if nothing is stored up to there. The position must be
// below m_chunks.size(); the signed 64-bit counter holds any DWORD and can still fall below zero.
int64_t AviReader::StoredFrameAt(DWORD position) const
{
    for (int64_t i = position; i >= 0; --i) {
        if (m_chunks[static_cast<size_t>(i)].size != 0)
            return i;
    }
    return -1;
}

// Answers from the index alone, without reading the chunk, and gives the place of the data behind
// the chunk header. Positions that repeat a picture give the same chunk.
bool AviReader::FrameChunk(DWORD position, uint64_t* offset, DWORD* size) const
{
    if (!m_source || position >= m_chunks.size())
        return false;
    const int64_t stored = StoredFrameAt(position);
    if (stored < 0)
        return false;
    const StoredChunk& chunk = m_chunks[static_cast<size_t>(stored)];
    *offset = chunk.offset + kChunkHeaderSize;
    *size = chunk.size;
    return true;
}

// Finds the stored chunk, has ReadChunk check and load it into m_chunk, then decodes into
// m_decoded. The caller's picture changes only on success.
HRESULT AviReader::ReadFrame(DWORD position, AviPicture* out)
{
    if (!m_source || !out || position >= m_chunks.size())
        return AVIERR_BADPARAM;
    const int64_t stored = StoredFrameAt(position);
    if (stored < 0)
        return AVIERR_NODATA;
    const HRESULT hr = ReadChunk(m_chunks[static_cast<size_t>(stored)]);
    if (hr != AVIERR_OK)
        return hr;
    const uint8_t* data = m_chunk.data() + kChunkHeaderSize;
    const size_t bytes = m_chunk.size() - kChunkHeaderSize;
    bool decoded = false;
    if (m_info.compression == BI_RGB) {
        DibFrameFormat format{m_info.width, m_info.height, m_topDown, m_info.bitCount,
                              m_palette.data()};
        decoded = DecodeDibFrame(data, bytes, format, &m_decoded);
    } else {
        decoded = DecodeMjpegFrame(data, bytes, m_info.width, m_info.height, &m_decoded);
    }
    if (!decoded)
        return AVIERR_BADFORMAT;
    // The swap hands over the picture without a copy and leaves the caller's previous one in
    // m_decoded, to be overwritten by the next decoding.
    std::swap(*out, m_decoded);
    return AVIERR_OK;
}

// The chunk with its header: inside the file, of the video stream, and of the size the index
// gives; an uncompressed one also holds a whole frame before it is read.
HRESULT AviReader::ReadChunk(const StoredChunk& chunk)
{
    const uint64_t fileSize = m_source->Size();
    const uint64_t bytes = uint64_t{chunk.size} + kChunkHeaderSize;
    // Compares with the bytes left after the offset, because offset + bytes could wrap round. In a
    // file of 1000 bytes, a chunk at 990 has 10 bytes left, so 20 are refused.
    if (chunk.offset > fileSize || bytes > fileSize - chunk.offset)
        return AVIERR_FILEREAD;
    if (m_info.compression == BI_RGB) {
        // No palette is needed, as the format serves only to work out the frame's size.
        DibFrameFormat format{m_info.width, m_info.height, m_topDown, m_info.bitCount, nullptr};
        if (chunk.size < PackedDibFrameBytes(format))
            return AVIERR_BADFORMAT;
    } else if (chunk.size > MaxJpegFrameBytes(m_info)) {
        return AVIERR_BADFORMAT;
    }
    // The buffer grows only after the size has passed the checks above.
    m_chunk.resize(static_cast<size_t>(bytes));
    if (!m_source->ReadAt(chunk.offset, m_chunk.size(), m_chunk.data()))
        return AVIERR_FILEREAD;
    // The size in the file may exceed the indexed one, in which case only the indexed bytes are
    // used; a smaller one means that the index and the file disagree.
    if (!IsVideoChunk(GetU32(m_chunk.data()), m_chunkTag) ||
        GetU32(m_chunk.data() + 4) < chunk.size)
        return AVIERR_FILEREAD;
    return AVIERR_OK;
}

} // namespace platform::vfw
