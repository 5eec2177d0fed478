// Walking the RIFF parts of an AVI file and building the list of its video frames.
#include "AviStructure.h"

#include "win32/vfw.h"

#include <algorithm>
#include <functional>

namespace platform::vfw {

namespace {

constexpr DWORD kRiff = Fourcc("RIFF");
constexpr DWORD kList = Fourcc("LIST");
// The largest header record (a list of headers, an index chunk) read into memory at once: an
// index of kMaxMoviePositions entries fits.
constexpr size_t kMaxRecordBytes = size_t{1} << 28;
// RIFF parts of one file; the writer's super index has room for 256.
constexpr int kMaxRiffParts = 4096;

// A list's span inside the file: from its type fourcc's end to its clipped end.
struct Span {
    uint64_t begin = 0;
    uint64_t end = 0;
};

// Fills an AviStructure in two steps. WalkParts goes through the RIFF parts and notes the video
// stream's headers, its super index, the 'movi' lists and the legacy index. Then the frame list is
// built from the first source that yields a frame. The second step depends on the first: chunkTag
// decides which chunks count as frames, and m_movi gives the base of the legacy offsets and the
// lists to scan.
class StructureWalk {
public:
    StructureWalk(AviByteSource& source, AviStructure* out) : m_source(source), m_out(*out) {}

    HRESULT Run()
    {
        if (!WalkParts() || !m_sawVideo)
            return AVIERR_BADFORMAT;
        // A reader that returns false has added no chunk, so the next one starts with an empty
        // list and frames from two sources do not mix.
        if (!ReadExtendedIndex() && !ReadLegacyIndex())
            ScanMoviLists();
        return m_out.chunks.empty() ? AVIERR_BADFORMAT : AVIERR_OK;
    }

private:
    bool Read(uint64_t offset, size_t bytes, std::vector<uint8_t>* out)
    {
        // The offset is compared with the file size first, so the subtraction after it cannot wrap
        // around. The size cap comes before the resize, so a huge size field allocates nothing.
        if (bytes > kMaxRecordBytes || offset > m_source.Size() || bytes > m_source.Size() - offset)
            return false;
        out->resize(bytes);
        return m_source.ReadAt(offset, bytes, out->data());
    }

    // Calls visit(id, data offset, size) for every chunk in the span; a chunk that runs past
    // the span's end is cut at it (a file that ends early keeps what it holds). Stops when
    // visit returns false.
    void ForEachChunk(Span span, const std::function<bool(DWORD, uint64_t, uint64_t)>& visit)
    {
        uint8_t header[kChunkHeaderSize];
        for (uint64_t at = span.begin; at + kChunkHeaderSize <= span.end;) {
            if (!m_source.ReadAt(at, sizeof(header), header))
                return;
            const uint64_t data = at + kChunkHeaderSize;
            // The loop condition guarantees that data is not past span.end, so this difference
            // cannot wrap.
            const uint64_t size = std::min<uint64_t>(GetU32(header + 4), span.end - data);
            if (!visit(GetU32(header), data, size))
                return;
            // Chunks start at even distances: 5 data bytes at 100 put the next header at 106, not
            // 105. The step is at least a header long, so the loop ends even when sizes are 0.
            at = data + size + (size & 1);
        }
    }

    // The list's type at its data offset, and its inner span.
    bool ListType(uint64_t data, uint64_t size, DWORD* type, Span* inner)
    {
        uint8_t bytes[4];
        if (size < 4 || !m_source.ReadAt(data, 4, bytes))
            return false;
        *type = GetU32(bytes);
        *inner = Span{data + 4, data + size};
        return true;
    }

    // A damaged or foreign part ends the walk, but the parts before it are kept. Only a file whose
    // first part fails gives false.
    bool WalkParts()
    {
        const uint64_t fileSize = m_source.Size();
        uint8_t header[kListHeaderSize];
        uint64_t at = 0;
        while (at + kListHeaderSize <= fileSize && m_out.riffParts < kMaxRiffParts) {
            if (!m_source.ReadAt(at, sizeof(header), header) || GetU32(header) != kRiff)
                break;
            const DWORD form = GetU32(header + 8);
            const bool first = m_out.riffParts == 0;
            // The first part must be 'AVI ' and each later one 'AVIX'.
            if (form != Fourcc(first ? "AVI " : "AVIX"))
                break;
            // The size field counts the bytes after the id and the size itself: a part at 0 with
            // size 1000 ends at 1008, or at the end of a shorter file.
            const uint64_t end =
                std::min<uint64_t>(at + kChunkHeaderSize + GetU32(header + 4), fileSize);
            // Past this check the part holds its whole list header, so the span below is not
            // reversed and the next round starts further on.
            if (end < at + kListHeaderSize)
                break;
            ++m_out.riffParts;
            WalkPart(Span{at + kListHeaderSize, end}, first);
            at = end + (end & 1);
        }
        return m_out.riffParts > 0;
    }

    // Headers and the legacy index are taken from the first part only, 'movi' lists from every
    // part. Each 'movi' span keeps its fourcc, because legacy offsets may count from there.
    void WalkPart(Span part, bool first)
    {
        ForEachChunk(part, [&](DWORD id, uint64_t data, uint64_t size) {
            DWORD type = 0;
            Span inner;
            if (id == kList && ListType(data, size, &type, &inner)) {
                if (first && type == Fourcc("hdrl"))
                    WalkHeaders(inner);
                else if (type == Fourcc("movi"))
                    m_movi.push_back(Span{data, data + size});
            } else if (first && id == Fourcc("idx1")) {
                m_legacyIndex = Span{data, data + size};
            }
            return true;
        });
    }

    void WalkHeaders(Span hdrl)
    {
        // Counts every stream list, not just video ones, since chunk ids carry the stream's place
        // among all of them.
        int streamNumber = 0;
        ForEachChunk(hdrl, [&](DWORD id, uint64_t data, uint64_t size) {
            std::vector<uint8_t> bytes;
            DWORD type = 0;
            Span inner;
            if (id == Fourcc("avih") && Read(data, static_cast<size_t>(size), &bytes))
                DecodeMainHeader(bytes.data(), bytes.size(), &m_out.main);
            else if (id == kList && ListType(data, size, &type, &inner) && type == Fourcc("strl"))
                WalkStreamList(inner, streamNumber++);
            return true;
        });
    }

    // Keeps the first video stream with a usable format and ignores the streams after it. Numbers
    // above 99 do not fit the two digits of a chunk id.
    void WalkStreamList(Span strl, int streamNumber)
    {
        if (m_sawVideo || streamNumber > 99)
            return;
        StreamHeader strh;
        bool video = false;
        std::vector<uint8_t> format, superIndex;
        ForEachChunk(strl, [&](DWORD id, uint64_t data, uint64_t size) {
            std::vector<uint8_t> bytes;
            // The size is checked before the cast, which could cut it where size_t has 32 bits. A
            // chunk that cannot be read is skipped and the rest of the list is still visited.
            if (size > kMaxRecordBytes || !Read(data, static_cast<size_t>(size), &bytes))
                return true;
            if (id == Fourcc("strh"))
                video = DecodeStreamHeader(bytes.data(), bytes.size(), &strh) &&
                        strh.type == streamtypeVIDEO;
            else if (id == Fourcc("strf"))
                format = std::move(bytes);
            else if (id == Fourcc("indx"))
                superIndex = std::move(bytes);
            return true;
        });
        // Results stay in locals up to here, so a rejected stream leaves nothing behind and a
        // later one can still be taken.
        if (!video || format.size() < sizeof(BITMAPINFOHEADER))
            return;
        m_sawVideo = true;
        m_out.stream = strh;
        m_out.format = std::move(format);
        m_superIndex = std::move(superIndex);
        // The digits sit in the order they have in the file, first digit in the low byte: stream
        // 12 gives '1' | '2' << 8, which is 0x3231.
        m_out.chunkTag = static_cast<DWORD>('0' + streamNumber / 10) |
                         static_cast<DWORD>('0' + streamNumber % 10) << 8;
    }

    bool Add(uint64_t headerOffset, DWORD size)
    {
        if (m_out.chunks.size() >= kMaxMoviePositions)
            return false;
        m_out.chunks.push_back(StoredChunk{headerOffset, size});
        return true;
    }

    // Appends the frames of one standard index. False means that the index itself is unusable;
    // entries that break off early still give true, with the frames before the break kept.
    bool ReadStandardIndex(const SuperIndexEntry& entry)
    {
        uint8_t header[kChunkHeaderSize];
        if (!m_source.ReadAt(entry.offset, sizeof(header), header))
            return false;
        // The declared size is clipped to what the file holds after the header, so an index cut
        // off by the end of the file still gives its leading entries.
        const uint64_t available = m_source.Size() - entry.offset - kChunkHeaderSize;
        std::vector<uint8_t> bytes;
        if (!Read(entry.offset + kChunkHeaderSize,
                  static_cast<size_t>(std::min<uint64_t>(GetU32(header + 4), available)), &bytes))
            return false;
        IndexHeader index;
        if (!DecodeIndexHeader(bytes.data(), bytes.size(), &index) ||
            index.type != kAviIndexOfChunks || index.longsPerEntry != 2 ||
            !IsVideoChunk(index.chunkId, m_out.chunkTag))
            return false;
        ChunkRef chunk;
        for (size_t i = 0; i < index.entriesInUse; ++i) {
            if (!DecodeStandardIndexEntry(bytes.data(), bytes.size(), index.baseOffset, i,
                                          &chunk) ||
                !Add(chunk.offset, chunk.size))
                break;
        }
        return true;
    }

    // The super index of the video stream and the standard indexes it lists.
    bool ReadExtendedIndex()
    {
        IndexHeader index;
        if (!DecodeIndexHeader(m_superIndex.data(), m_superIndex.size(), &index) ||
            index.type != kAviIndexOfIndexes || index.longsPerEntry != 4)
            return false;
        SuperIndexEntry entry;
        for (size_t i = 0; i < index.entriesInUse; ++i) {
            // The first unusable entry ends the list. Frames already added stay, and one is enough
            // for the legacy index to be left unread.
            if (!DecodeSuperIndexEntry(m_superIndex.data(), m_superIndex.size(), i, &entry) ||
                !ReadStandardIndex(entry))
                break;
        }
        return !m_out.chunks.empty();
    }

    // idx1 offsets count from the first 'movi' fourcc in files that follow the format and from
    // the start of the file in some others: the first video entry tells which.
    bool ReadLegacyIndex()
    {
        std::vector<uint8_t> bytes;
        if (m_movi.empty() ||
            !Read(m_legacyIndex.begin, static_cast<size_t>(m_legacyIndex.end - m_legacyIndex.begin),
                  &bytes))
            return false;
        uint64_t base = m_movi.front().begin;
        bool baseKnown = false;
        LegacyIndexEntry entry;
        for (size_t i = 0; DecodeLegacyIndexEntry(bytes.data(), bytes.size(), i, &entry); ++i) {
            // Entries of other streams and entries that stand for lists are not frames.
            if (!IsVideoChunk(entry.chunkId, m_out.chunkTag) || (entry.flags & AVIIF_LIST))
                continue;
            if (!baseKnown) {
                baseKnown = true;
                // With the 'movi' fourcc at 2000, a first entry of 4 finds its id at 2004 and the
                // base stays 2000. A first entry of 2004 finds nothing at 4004 but its id at 2004,
                // so the base becomes 0. If neither place matches, the 'movi' base stays.
                if (!ChunkIdAt(base + entry.offset, entry.chunkId) &&
                    ChunkIdAt(entry.offset, entry.chunkId))
                    base = 0;
            }
            if (!Add(base + entry.offset, entry.size))
                break;
        }
        return !m_out.chunks.empty();
    }

    bool ChunkIdAt(uint64_t offset, DWORD id)
    {
        uint8_t bytes[4];
        return m_source.ReadAt(offset, 4, bytes) && GetU32(bytes) == id;
    }

    // Adds the video chunks of a list in file order, going into 'rec ' lists at most two levels
    // deep, which bounds the recursion. The stored offset is stepped back from the data to the
    // chunk's header, as StoredChunk expects.
    void ScanList(Span span, int depth)
    {
        ForEachChunk(span, [&](DWORD id, uint64_t data, uint64_t size) {
            DWORD type = 0;
            Span inner;
            if (id == kList && depth < 2 && ListType(data, size, &type, &inner) &&
                type == Fourcc("rec "))
                ScanList(inner, depth + 1);
            else if (IsVideoChunk(id, m_out.chunkTag))
                return Add(data - kChunkHeaderSize, static_cast<DWORD>(size));
            return true;
        });
    }

    // Without an index the frames are found in the order the 'movi' lists hold them.
    void ScanMoviLists()
    {
        // The span starts at the 'movi' fourcc, so four bytes are skipped to reach the first
        // chunk.
        for (const Span& movi : m_movi)
            ScanList(Span{movi.begin + 4, movi.end}, 0);
    }

    AviByteSource& m_source;
    AviStructure& m_out;
    bool m_sawVideo = false;
    std::vector<uint8_t> m_superIndex;
    std::vector<Span> m_movi; // each from its 'movi' fourcc
    Span m_legacyIndex;
};

} // namespace

bool IsVideoChunk(DWORD id, DWORD chunkTag)
{
    // Read as a little-endian number, an id has the stream digits in its low half and the two kind
    // letters in its high half.
    const DWORD kind = id >> 16;
    return (id & 0xFFFF) == chunkTag && (kind == ('d' | 'b' << 8) || kind == ('d' | 'c' << 8));
}

HRESULT ReadAviStructure(AviByteSource& source, AviStructure* structure)
{
    // Built aside and moved out on success, so the caller's structure is unchanged when reading
    // fails.
    AviStructure result;
    const HRESULT hr = StructureWalk(source, &result).Run();
    if (hr == AVIERR_OK)
        *structure = std::move(result);
    return hr;
}

} // namespace platform::vfw
