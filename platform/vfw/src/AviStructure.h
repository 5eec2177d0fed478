// The structure of an AVI file as the reader needs it: the video stream's headers and format
// and the place of every stored frame, from the extended indexes, else the legacy index, else
// the 'movi' lists. Every offset and size taken from the file is checked against it.
#pragma once

#include "AviRecords.h"

#include "vfw/AviReader.h"

#include <vector>

namespace platform::vfw {

// A stored frame: where its chunk's header starts and its data size (0: an empty position).
struct StoredChunk {
    uint64_t offset = 0;
    DWORD size = 0;
};

struct AviStructure {
    MainHeader main;
    StreamHeader stream;
    std::vector<uint8_t> format; // 'strf' of the video stream
    DWORD chunkTag = 0;          // the two stream digits of its chunk ids ("00")
    std::vector<StoredChunk> chunks;
    int riffParts = 0;
};

// The most positions a movie may have, so that a forged index cannot exhaust memory.
inline constexpr size_t kMaxMoviePositions = size_t{1} << 24;

// AVIERR_OK, or AVIERR_BADFORMAT when the bytes hold no RIFF AVI file with a video stream
// that has a format and at least one position.
HRESULT ReadAviStructure(AviByteSource& source, AviStructure* structure);

// Whether a chunk id belongs to the video stream of the tag ("00db", "00dc").
bool IsVideoChunk(DWORD id, DWORD chunkTag);

} // namespace platform::vfw
