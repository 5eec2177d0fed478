// The RIFF structure of a one-stream AVI movie: headers, frame chunks, indexes and the split
// of a long movie into RIFF parts.
//
// Layout written:
//   RIFF 'AVI '   LIST 'hdrl' (avih, LIST 'strl' (strh, strf, strn, indx), LIST 'odml' (dmlh))
//                 LIST 'movi' (frame chunks, ix00)   idx1
//   RIFF 'AVIX'   LIST 'movi' (frame chunks, ix00)   ... one more part per riffLimit bytes
// The first part alone is a complete AVI 1.0 file (its idx1 lists its frames, avih counts
// them); the super index 'indx' lists every part's 'ix00', dmlh and strh count all frames.
// No part grows past riffLimit bytes, so every 32-bit size and offset field stays in range;
// the super index has room for superIndexCapacity parts (256 GB with the default limit).
//
// The headers are written with the first frame and rewritten by Finish; the stream's settings
// and format must be complete by then. Bound to one thread at a time.
#pragma once

#include "AviRecords.h"
#include "AviSink.h"

#include "win32/rect.h"

#include <memory>
#include <string>
#include <vector>

namespace platform::vfw {

constexpr uint64_t kDefaultRiffLimit = uint64_t{1} << 30;
constexpr size_t kDefaultSuperIndexCapacity = 256;

// The stream header fields the caller chooses; the muxer keeps the counts and sizes.
struct MuxerStreamSettings {
    DWORD handler = 0;
    DWORD flags = 0;
    WORD priority = 0;
    WORD language = 0;
    DWORD initialFrames = 0;
    DWORD scale = 1;
    DWORD rate = 0;
    DWORD start = 0;
    DWORD suggestedBufferSize = 0;
    DWORD quality = 0;
    RECT frame{};
    std::string name; // UTF-8, written as 'strn' when not empty
};

class AviMuxer {
public:
    // riffLimit is capped at 4 GB - 1; tests pass small values to get several parts.
    explicit AviMuxer(std::unique_ptr<AviSink> sink, uint64_t riffLimit = kDefaultRiffLimit,
                      size_t superIndexCapacity = kDefaultSuperIndexCapacity);
    AviMuxer(const AviMuxer&) = delete;
    AviMuxer& operator=(const AviMuxer&) = delete;

    void SetStream(const MuxerStreamSettings& settings) { m_settings = settings; }
    const MuxerStreamSettings& Settings() const { return m_settings; }
    // The format (strf) bytes; AVIERR_UNSUPPORTED once the first frame is written.
    HRESULT SetFormat(const void* format, size_t bytes);
    bool HasFormat() const { return !m_format.empty(); }
    const std::vector<uint8_t>& Format() const { return m_format; }

    // Writes a frame at position (not below Length()); the positions in between become empty,
    // non-key frames. AVIERR_BADPARAM for a position below Length() or more than
    // AVI_MAX_POSITION_GAP past it, AVIERR_BADSIZE for a frame that cannot fit a RIFF part,
    // AVIERR_FILEWRITE when the sink fails (every later write fails too) or the super index
    // is full.
    HRESULT WriteFrame(DWORD position, const void* data, size_t bytes, bool keyFrame);

    // Writes the indexes and the final headers. Later calls return the first result. After a
    // failed write (a full disk) the movie still ends readable with the frames written whole:
    // what a failed write left past them goes, and when the indexes then find no room either,
    // the part ends there without them (its sizes are rewritten in place, which needs none).
    HRESULT Finish();

    DWORD Length() const { return m_totalFrames; }
    // The stream's suggested buffer size: the caller's, raised to the largest chunk.
    DWORD SuggestedBufferSize() const;
    // The file's suggested buffer size (avih): the largest chunk, the buffer a reader needs.
    DWORD LargestChunk() const { return m_largestChunk; }
    DWORD MaxBytesPerSec() const;
    DWORD FrameWidth() const;
    DWORD FrameHeight() const;
    size_t RiffCount() const { return m_segmentIndex + 1; }

private:
    HRESULT Begin();
    HRESULT MakeRoom(size_t dataBytes);
    HRESULT AppendChunk(const void* data, size_t bytes, bool keyFrame);
    HRESULT CloseSegment();
    void SealSegmentWithoutIndex();
    void RecordClosedSegment(DWORD riffSize, DWORD moviSize);
    HRESULT OpenExtensionSegment();
    uint64_t SegmentBytesWith(size_t dataBytes) const;
    void BuildHeaderBlock(std::vector<uint8_t>* out) const;
    StreamHeader CurrentStreamHeader() const;
    void BuildStreamList(std::vector<uint8_t>* out) const;
    bool Put(uint64_t offset, const void* data, size_t bytes);
    bool PutU32(uint64_t offset, DWORD value);
    DWORD ChunkId() const;

    std::unique_ptr<AviSink> m_sink;
    uint64_t m_riffLimit;
    size_t m_superIndexCapacity;
    MuxerStreamSettings m_settings;
    std::vector<uint8_t> m_format;

    bool m_started = false;
    bool m_finished = false;
    bool m_indexed = true; // the first part has its idx1
    HRESULT m_status = 0;  // the first failure, or 0
    uint64_t m_end = 0;    // end of the file written so far
    size_t m_segmentIndex = 0;
    uint64_t m_riffOffset = 0;
    uint64_t m_moviListOffset = 0;
    std::vector<ChunkRef> m_chunks; // of the open part
    std::vector<SuperIndexEntry> m_superIndex;
    DWORD m_totalFrames = 0;
    DWORD m_largestChunk = 0;
    // The first part once it is closed: its frames and its RIFF and 'movi' sizes.
    bool m_firstClosed = false;
    DWORD m_firstFrames = 0;
    DWORD m_firstRiffSize = 0;
    DWORD m_firstMoviSize = 0;
};

} // namespace platform::vfw
