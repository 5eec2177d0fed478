// Reading AVI movies: the video stream of a RIFF AVI file (the legacy 'idx1' index, the
// extended indexes of files in several RIFF parts, or the 'movi' lists themselves when both are
// missing) with uncompressed DIB frames (8-bit grey or palette, 24-bit, bottom-up or top-down)
// or Motion JPEG frames.
//
// The file is outside input: every chunk, index entry and frame size is checked against the
// file and the stream's format before it is used, and the picture size is capped before any
// picture is allocated. A frame whose chunk or data is bad fails alone; the movie stays usable.
// Bound to one thread at a time.
#pragma once

#include "win32/types.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace platform::vfw {

struct StoredChunk;

// The largest picture a movie may have: each side at most AVI_MAX_FRAME_DIMENSION, and at most
// this many pixels in all.
inline constexpr uint64_t kMaxMoviePixels = uint64_t{1} << 25;

// A decoded frame: blue, green, red samples, rows from the top, each row padded to a multiple
// of 4 bytes (the layout of a top-down 24-bit DIB).
struct AviPicture {
    int width = 0;
    int height = 0;
    size_t stride = 0;
    std::vector<uint8_t> bgr;
};

struct AviMovieInfo {
    int width = 0;
    int height = 0;
    DWORD rate = 0; // frames per second = rate / scale
    DWORD scale = 1;
    DWORD frames = 0;      // positions of the stream, empty ones included
    DWORD compression = 0; // the format's biCompression (BI_RGB or the Motion JPEG code)
    int bitCount = 0;      // of uncompressed frames; 24 for Motion JPEG
    int riffParts = 0;     // 'AVI ' and 'AVIX' parts of the file
};

// Where the movie's bytes come from: a file, or memory (tests, fuzzing).
class AviByteSource {
public:
    virtual ~AviByteSource();
    virtual uint64_t Size() const = 0;
    // Reads bytes at offset into out; false when they are not all there.
    virtual bool ReadAt(uint64_t offset, size_t bytes, uint8_t* out) = 0;
};

class AviReader {
public:
    AviReader();
    ~AviReader();
    AviReader(const AviReader&) = delete;
    AviReader& operator=(const AviReader&) = delete;

    // Opens a movie. AVIERR_FILEOPEN when the file cannot be opened, AVIERR_BADFORMAT when it
    // is no AVI movie with a video stream and at least one frame position, AVIERR_UNSUPPORTED
    // for a frame format it does not decode. On failure the reader stays closed.
    HRESULT Open(LPCWSTR path);
    HRESULT Open(std::unique_ptr<AviByteSource> source);
    // A movie held in memory (copied).
    HRESULT OpenMemory(const uint8_t* data, size_t bytes);
    void Close();
    bool IsOpen() const { return m_source != nullptr; }

    const AviMovieInfo& Info() const { return m_info; }

    // Decodes the frame shown at position (an empty position shows the latest stored frame
    // before it). AVIERR_BADPARAM past the end or when closed, AVIERR_NODATA when no frame is
    // stored up to the position, AVIERR_FILEREAD for a chunk that is not in the file,
    // AVIERR_BADFORMAT for frame data that does not decode; out is then unchanged.
    HRESULT ReadFrame(DWORD position, AviPicture* out);

    // The stored chunk behind a position (the one ReadFrame decodes): its data offset and size;
    // false when none.
    bool FrameChunk(DWORD position, uint64_t* offset, DWORD* size) const;

private:
    int64_t StoredFrameAt(DWORD position) const;
    HRESULT ReadChunk(const StoredChunk& chunk);

    std::unique_ptr<AviByteSource> m_source;
    AviMovieInfo m_info;
    bool m_topDown = false;
    DWORD m_chunkTag = 0;
    std::vector<StoredChunk> m_chunks; // one per position
    std::vector<uint8_t> m_palette;    // 256 x blue, green, red for 8-bit frames
    std::vector<uint8_t> m_chunk;      // the chunk being decoded, with its header
    AviPicture m_decoded;              // swapped with the caller's picture on success
};

} // namespace platform::vfw
