// The RIFF structure of a one-stream AVI movie.
#include "AviMuxer.h"

#include "win32/error.h"
#include "win32/gdi_bitmap.h"
#include "win32/vfw.h"

#include <algorithm>
#include <cstring>

namespace platform::vfw {

namespace {

// Writes a one-stream AVI movie as a chain of RIFF parts. The first WriteFrame puts a provisional
// header block at offset 0, and frames are then appended at m_end; when a frame and the indexes it
// needs would pass the size limit, the part is closed and an AVIX part is opened. Finish closes
// the last part and writes the header block again over the first one with the final counts, so the
// block must take the same room both times. Writes go through Put, whose first failure stays in
// m_status and stops further frames, while Finish still tries to complete the file.
constexpr DWORD kRiff = Fourcc("RIFF");
constexpr DWORD kList = Fourcc("LIST");

size_t Padded(size_t bytes)
{
    // RIFF chunks start at even offsets, so 5 bytes take 6 and 4 stay 4.
    return bytes + (bytes & 1);
}

int16_t ClampToInt16(LONG value)
{
    // The rectangle in the stream header has 16-bit fields; 40000 becomes 32767 instead of
    // wrapping to a negative number.
    return static_cast<int16_t>(std::clamp<LONG>(value, INT16_MIN, INT16_MAX));
}

// The chunk of one block of data: header, data, pad byte.
void PutChunk(DWORD id, const std::vector<uint8_t>& data, std::vector<uint8_t>* out)
{
    // The size field holds the data length without the pad byte; readers work out the padding
    // themselves.
    EncodeChunkHeader(id, static_cast<DWORD>(data.size()), out);
    out->insert(out->end(), data.begin(), data.end());
    if (data.size() & 1)
        out->push_back(0);
}

// Fills in the size of the list whose 12-byte header starts at start, from the end of out.
void CloseList(size_t start, std::vector<uint8_t>* out)
{
    // A list's size leaves out its id and size fields but counts its type: a list with nothing
    // after its 12-byte header gets 12 - 8 = 4.
    const auto size = static_cast<DWORD>(out->size() - start - kChunkHeaderSize);
    for (int i = 0; i < 4; ++i)
        (*out)[start + 4 + i] = static_cast<uint8_t>(size >> (8 * i));
}

} // namespace

AviMuxer::AviMuxer(std::unique_ptr<AviSink> sink, uint64_t riffLimit, size_t superIndexCapacity)
    : m_sink(std::move(sink)), m_riffLimit(std::min<uint64_t>(riffLimit, 0xFFFFFFFFu)),
      m_superIndexCapacity(std::max<size_t>(superIndexCapacity, 1))
{}

HRESULT AviMuxer::SetFormat(const void* format, size_t bytes)
{
    // The format lies inside the header block; a different length after the start would make the
    // rewritten block miss the frames' position.
    if (m_started)
        return AVIERR_UNSUPPORTED;
    const auto* first = static_cast<const uint8_t*>(format);
    m_format.assign(first, first + bytes);
    return AVIERR_OK;
}

DWORD AviMuxer::SuggestedBufferSize() const
{
    return std::max(m_settings.suggestedBufferSize, m_largestChunk);
}

DWORD AviMuxer::MaxBytesPerSec() const
{
    if (m_settings.scale == 0)
        return 0;
    // Estimates the peak as if each frame were as large as the largest one: 50,000 bytes at 30/1
    // give 1,500,000. The product is formed in 64 bits and capped to fit the field.
    const uint64_t perSecond = uint64_t{m_largestChunk} * m_settings.rate / m_settings.scale;
    return static_cast<DWORD>(std::min<uint64_t>(perSecond, 0xFFFFFFFFu));
}

DWORD AviMuxer::FrameWidth() const
{
    // Until a format is set, the size comes from the stream's frame rectangle.
    if (m_format.size() >= sizeof(BITMAPINFOHEADER)) {
        BITMAPINFOHEADER header;
        std::memcpy(&header, m_format.data(), sizeof(header));
        return static_cast<DWORD>(std::max<LONG>(header.biWidth, 0));
    }
    return static_cast<DWORD>(std::max<LONG>(m_settings.frame.right - m_settings.frame.left, 0));
}

DWORD AviMuxer::FrameHeight() const
{
    if (m_format.size() >= sizeof(BITMAPINFOHEADER)) {
        BITMAPINFOHEADER header;
        std::memcpy(&header, m_format.data(), sizeof(header));
        // Rows stored from the top give a negative height, but the headers report its magnitude.
        return static_cast<DWORD>(std::abs(static_cast<int64_t>(header.biHeight)));
    }
    return static_cast<DWORD>(std::max<LONG>(m_settings.frame.bottom - m_settings.frame.top, 0));
}

// The id is worked out afresh for chunks and indexes alike; they agree because the format cannot
// change once writing has started.
DWORD AviMuxer::ChunkId() const
{
    // Uncompressed frames are '00db' chunks, compressed ones '00dc'.
    if (m_format.size() >= sizeof(BITMAPINFOHEADER)) {
        BITMAPINFOHEADER header;
        std::memcpy(&header, m_format.data(), sizeof(header));
        if (header.biCompression == BI_RGB || header.biCompression == BI_BITFIELDS)
            return Fourcc("00db");
    }
    return Fourcc("00dc");
}

bool AviMuxer::Put(uint64_t offset, const void* data, size_t bytes)
{
    // Gap frames arrive with a null pointer and no bytes, so they must not reach the sink.
    if (bytes == 0)
        return true;
    if (!m_sink->WriteAt(offset, data, bytes)) {
        // Later failures are often consequences of the first, so the first status is the one kept.
        if (m_status == 0)
            m_status = AVIERR_FILEWRITE;
        return false;
    }
    return true;
}

bool AviMuxer::PutU32(uint64_t offset, DWORD value)
{
    uint8_t bytes[4];
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<uint8_t>(value >> (8 * i));
    return Put(offset, bytes, sizeof(bytes));
}

StreamHeader AviMuxer::CurrentStreamHeader() const
{
    StreamHeader strh;
    strh.type = streamtypeVIDEO;
    strh.handler = m_settings.handler;
    strh.flags = m_settings.flags;
    strh.priority = m_settings.priority;
    strh.language = m_settings.language;
    strh.initialFrames = m_settings.initialFrames;
    strh.scale = m_settings.scale;
    strh.rate = m_settings.rate;
    strh.start = m_settings.start;
    // Counts the frames of all parts, unlike the main header, which counts those of the first
    // part.
    strh.length = m_totalFrames;
    strh.suggestedBufferSize = SuggestedBufferSize();
    strh.quality = m_settings.quality;
    strh.left = ClampToInt16(m_settings.frame.left);
    strh.top = ClampToInt16(m_settings.frame.top);
    strh.right = ClampToInt16(m_settings.frame.right);
    strh.bottom = ClampToInt16(m_settings.frame.bottom);
    return strh;
}

void AviMuxer::BuildStreamList(std::vector<uint8_t>* out) const
{
    const size_t start = out->size();
    EncodeListHeader(kList, 0, Fourcc("strl"), out);

    const StreamHeader strh = CurrentStreamHeader();
    std::vector<uint8_t> record;
    EncodeStreamHeader(strh, &record);
    PutChunk(Fourcc("strh"), record, out);

    PutChunk(Fourcc("strf"), m_format, out);

    if (!m_settings.name.empty()) {
        std::vector<uint8_t> name(m_settings.name.begin(), m_settings.name.end());
        name.push_back(0);
        PutChunk(Fourcc("strn"), name, out);
    }

    record.clear();
    // No part has closed when the block is first built, so the entry list is then empty; the
    // capacity is passed along with it on both occasions.
    EncodeSuperIndex(ChunkId(), m_superIndex, m_superIndexCapacity, &record);
    PutChunk(Fourcc("indx"), record, out);
    CloseList(start, out);
}

void AviMuxer::BuildHeaderBlock(std::vector<uint8_t>* out) const
{
    // Before the first part is closed, 4 covers just the form type; CloseSegment patches the field
    // in place later.
    const DWORD riffSize = m_firstClosed ? m_firstRiffSize : 4;
    EncodeListHeader(kRiff, riffSize, Fourcc("AVI "), out);
    const size_t hdrl = out->size();
    EncodeListHeader(kList, 0, Fourcc("hdrl"), out);

    MainHeader avih;
    if (m_settings.rate != 0) {
        // Adding half the rate rounds to nearest: rate 30000 and scale 1001 give 33367, where
        // plain division would give 33366.
        avih.microSecPerFrame = static_cast<DWORD>(
            (uint64_t{1000000} * m_settings.scale + m_settings.rate / 2) / m_settings.rate);
    }
    avih.maxBytesPerSec = MaxBytesPerSec();
    avih.flags = m_indexed ? kAvifHasIndex : 0;
    avih.totalFrames = m_firstClosed ? m_firstFrames : static_cast<DWORD>(m_chunks.size());
    avih.streams = 1;
    avih.suggestedBufferSize = m_largestChunk;
    avih.width = FrameWidth();
    avih.height = FrameHeight();
    std::vector<uint8_t> record;
    EncodeMainHeader(avih, &record);
    PutChunk(Fourcc("avih"), record, out);

    BuildStreamList(out);

    const size_t odml = out->size();
    EncodeListHeader(kList, 0, Fourcc("odml"), out);
    record.clear();
    EncodeOdmlHeader(m_totalFrames, &record);
    PutChunk(Fourcc("dmlh"), record, out);
    CloseList(odml, out);
    CloseList(hdrl, out);

    // This list header must come last in the block, because the frame chunks follow it directly as
    // the list's contents.
    EncodeListHeader(kList, m_firstClosed ? m_firstMoviSize : 4, Fourcc("movi"), out);
}

HRESULT AviMuxer::Begin()
{
    std::vector<uint8_t> block;
    BuildHeaderBlock(&block);
    m_started = true;
    m_riffOffset = 0;
    m_moviListOffset = block.size() - kListHeaderSize;
    m_end = block.size();
    if (!Put(0, block.data(), block.size()))
        return m_status;
    return AVIERR_OK;
}

uint64_t AviMuxer::SegmentBytesWith(size_t dataBytes) const
{
    // The frame about to be added is counted too, since closing the part will index it: a part
    // with 9 chunks is measured with 10 entries. Reserving this space now keeps the indexes within
    // the limit later.
    const uint64_t chunks = m_chunks.size() + 1;
    uint64_t bytes = (m_end - m_riffOffset) + kChunkHeaderSize + Padded(dataBytes);
    bytes += kChunkHeaderSize + kIndexHeaderSize + chunks * kStandardIndexEntrySize;
    // Only the first part carries the legacy idx1 index.
    if (m_segmentIndex == 0)
        bytes += kChunkHeaderSize + chunks * kLegacyIndexEntrySize;
    return bytes;
}

HRESULT AviMuxer::MakeRoom(size_t dataBytes)
{
    if (SegmentBytesWith(dataBytes) <= m_riffLimit)
        return AVIERR_OK;
    // A part without frames has nothing to close, so a frame that does not fit here is refused as
    // too large.
    if (m_chunks.empty())
        return AVIERR_BADSIZE;
    // The closing part takes the last free super index entry when no other part may follow.
    if (m_superIndex.size() + 1 >= m_superIndexCapacity)
        return AVIERR_FILEWRITE;
    HRESULT hr = CloseSegment();
    if (hr == AVIERR_OK)
        hr = OpenExtensionSegment();
    if (hr != AVIERR_OK)
        return hr;
    // Even a fresh part may be too small for this frame, so the limit is checked once more.
    return SegmentBytesWith(dataBytes) <= m_riffLimit ? AVIERR_OK : AVIERR_BADSIZE;
}

HRESULT AviMuxer::AppendChunk(const void* data, size_t bytes, bool keyFrame)
{
    const HRESULT room = MakeRoom(bytes);
    if (room != AVIERR_OK)
        return room;
    uint8_t header[kChunkHeaderSize];
    const DWORD id = ChunkId();
    for (int i = 0; i < 4; ++i) {
        header[i] = static_cast<uint8_t>(id >> (8 * i));
        header[4 + i] = static_cast<uint8_t>(bytes >> (8 * i));
    }
    // m_end moves only after header, data and pad byte are all written. A failure in between
    // leaves it at the end of the last whole chunk, the point to which Finish truncates.
    const uint64_t offset = m_end;
    const uint8_t pad = 0;
    if (!Put(offset, header, sizeof(header)) || !Put(offset + kChunkHeaderSize, data, bytes) ||
        ((bytes & 1) && !Put(offset + kChunkHeaderSize + bytes, &pad, 1)))
        return m_status;
    m_chunks.push_back(ChunkRef{offset, static_cast<DWORD>(bytes), keyFrame});
    m_end = offset + kChunkHeaderSize + Padded(bytes);
    ++m_totalFrames;
    m_largestChunk = std::max(m_largestChunk, static_cast<DWORD>(bytes));
    return AVIERR_OK;
}

HRESULT AviMuxer::CloseSegment()
{
    std::vector<uint8_t> block;
    // The entry points to where the ix00 chunk will land. Its size stays 0 for a part without
    // frames, which then gets no super index entry.
    SuperIndexEntry entry{m_end, 0, static_cast<DWORD>(m_chunks.size())};
    if (!m_chunks.empty()) {
        std::vector<uint8_t> index;
        EncodeStandardIndex(ChunkId(), m_moviListOffset, m_chunks, &index);
        PutChunk(Fourcc("ix00"), index, &block);
        entry.size = static_cast<DWORD>(block.size());
    }
    // Measured before idx1 is added: ix00 lies inside the movi list, while idx1 follows it and
    // counts only towards the RIFF size.
    const uint64_t moviEnd = m_end + block.size();
    const auto moviSize = static_cast<DWORD>(moviEnd - m_moviListOffset - kChunkHeaderSize);
    if (m_segmentIndex == 0) {
        std::vector<uint8_t> index;
        EncodeLegacyIndex(ChunkId(), m_moviListOffset + kChunkHeaderSize, m_chunks, &index);
        PutChunk(Fourcc("idx1"), index, &block);
    }
    // If this write fails, m_end and the super index are still unchanged, so the part can be
    // sealed without indexes.
    if (!Put(m_end, block.data(), block.size()))
        return m_status;
    if (entry.size != 0)
        m_superIndex.push_back(entry);
    m_end += block.size();
    const auto riffSize = static_cast<DWORD>(m_end - m_riffOffset - kChunkHeaderSize);
    // The size field sits 4 bytes into each header, after the id.
    if (!PutU32(m_moviListOffset + 4, moviSize) || !PutU32(m_riffOffset + 4, riffSize))
        return m_status;
    RecordClosedSegment(riffSize, moviSize);
    return AVIERR_OK;
}

void AviMuxer::RecordClosedSegment(DWORD riffSize, DWORD moviSize)
{
    if (m_segmentIndex == 0) {
        // The first part's figures are kept because the header block describes that part and is
        // rebuilt after later parts have replaced the current offsets.
        m_firstClosed = true;
        m_firstFrames = static_cast<DWORD>(m_chunks.size());
        m_firstRiffSize = riffSize;
        m_firstMoviSize = moviSize;
    }
    // The next part indexes only its own chunks; m_totalFrames keeps running across parts.
    m_chunks.clear();
}

// Ends the current part after its last whole chunk, without indexes.
void AviMuxer::SealSegmentWithoutIndex()
{
    // Removes whatever a failed index write left behind m_end, so that the sizes below match the
    // file's end.
    m_sink->Truncate(m_end);
    const auto moviSize = static_cast<DWORD>(m_end - m_moviListOffset - kChunkHeaderSize);
    const auto riffSize = static_cast<DWORD>(m_end - m_riffOffset - kChunkHeaderSize);
    PutU32(m_moviListOffset + 4, moviSize);
    PutU32(m_riffOffset + 4, riffSize);
    // The main header must not announce an index that the first part does not have.
    if (m_segmentIndex == 0)
        m_indexed = false;
    RecordClosedSegment(riffSize, moviSize);
}

HRESULT AviMuxer::OpenExtensionSegment()
{
    std::vector<uint8_t> block;
    // The empty part's RIFF size is 4 for its form type plus 12 for the movi list header, 16 in
    // all.
    EncodeListHeader(kRiff, 4 + kListHeaderSize, Fourcc("AVIX"), &block);
    EncodeListHeader(kList, 4, Fourcc("movi"), &block);
    if (!Put(m_end, block.data(), block.size()))
        return m_status;
    // The offsets switch to the new part only once its headers are written; m_riffOffset must take
    // the old m_end before that advances.
    ++m_segmentIndex;
    m_riffOffset = m_end;
    m_moviListOffset = m_end + kListHeaderSize;
    m_end += block.size();
    return AVIERR_OK;
}

HRESULT AviMuxer::WriteFrame(DWORD position, const void* data, size_t bytes, bool keyFrame)
{
    if (m_finished)
        return AVIERR_UNSUPPORTED;
    if (m_status != 0)
        return m_status;
    // Frames can only be added in order. After 10 frames, position 9 is refused, 10 appends and 12
    // first adds two empty frames. The first test also keeps the unsigned subtraction from
    // wrapping.
    if (position < m_totalFrames || position - m_totalFrames > AVI_MAX_POSITION_GAP)
        return AVIERR_BADPARAM;
    // Leaves space below the 32-bit limit for the chunk header and pad byte.
    if (bytes > 0xFFFFFFF0u)
        return AVIERR_BADSIZE;
    if (!m_started) {
        const HRESULT begun = Begin();
        if (begun != AVIERR_OK)
            return begun;
    }
    // Skipped positions become empty chunks that are not key frames, so that a chunk's place in
    // the sequence remains its frame number.
    while (m_totalFrames < position) {
        const HRESULT hr = AppendChunk(nullptr, 0, false);
        if (hr != AVIERR_OK)
            return hr;
    }
    return AppendChunk(data, bytes, keyFrame);
}

HRESULT AviMuxer::Finish()
{
    // A repeated call returns the first outcome and writes nothing.
    if (m_finished)
        return m_status;
    m_finished = true;
    // A movie without frames still gets its header block.
    if (!m_started && Begin() != AVIERR_OK)
        return m_status;
    // A failed write may have left part of a chunk past the last whole one; cutting it off
    // also gives its room back for the indexes.
    if (m_status != 0)
        m_sink->Truncate(m_end);
    const HRESULT closed = CloseSegment();
    if (closed != AVIERR_OK)
        SealSegmentWithoutIndex();
    std::vector<uint8_t> block;
    // Built only now, because closing the last part settles the super index, the first part's
    // sizes and the index flag.
    BuildHeaderBlock(&block);
    Put(0, block.data(), block.size());
    if (m_status == 0 && closed != AVIERR_OK)
        m_status = closed;
    return m_status;
}

} // namespace platform::vfw
