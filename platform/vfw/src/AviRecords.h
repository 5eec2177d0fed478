// Byte images of the records of an AVI file: the main and stream headers, the legacy index
// and the extended (OpenDML) indexes, written by the muxer and read back by the reader. Pure
// bytes, little-endian; no file access. The decoders take a record's bytes with their length
// and fail on a short one.
#pragma once

#include "win32/types.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace platform::vfw {

constexpr DWORD Fourcc(std::string_view code)
{
    return static_cast<DWORD>(static_cast<uint8_t>(code[0])) |
           static_cast<DWORD>(static_cast<uint8_t>(code[1])) << 8 |
           static_cast<DWORD>(static_cast<uint8_t>(code[2])) << 16 |
           static_cast<DWORD>(static_cast<uint8_t>(code[3])) << 24;
}

constexpr size_t kChunkHeaderSize = 8;   // fourcc, u32 size
constexpr size_t kListHeaderSize = 12;   // "LIST" or "RIFF", u32 size, fourcc
constexpr size_t kMainHeaderSize = 56;   // 'avih'
constexpr size_t kStreamHeaderSize = 56; // 'strh'
constexpr size_t kOdmlHeaderSize = 248;  // 'dmlh'
constexpr size_t kIndexHeaderSize = 24;  // 'indx' and 'ix##' before their entries
constexpr size_t kSuperIndexEntrySize = 16;
constexpr size_t kStandardIndexEntrySize = 8;
constexpr size_t kLegacyIndexEntrySize = 16; // 'idx1'

constexpr DWORD kAvifHasIndex = 0x00000010;
constexpr DWORD kAviIndexOfIndexes = 0x00;
constexpr DWORD kAviIndexOfChunks = 0x01;
// Set in a standard index entry's size for a frame that is not a key frame.
constexpr DWORD kStandardIndexDeltaFrame = 0x80000000u;
constexpr DWORD kLegacyIndexKeyFrame = 0x00000010;

// 'avih' offsets: 0 microseconds per frame, 4 max bytes per second, 8 padding granularity,
// 12 flags, 16 total frames (of the first RIFF), 20 initial frames, 24 streams,
// 28 suggested buffer size, 32 width, 36 height, 40-55 reserved.
struct MainHeader {
    DWORD microSecPerFrame = 0;
    DWORD maxBytesPerSec = 0;
    DWORD flags = 0;
    DWORD totalFrames = 0;
    DWORD streams = 0;
    DWORD suggestedBufferSize = 0;
    DWORD width = 0;
    DWORD height = 0;
};

// 'strh' offsets: 0 type, 4 handler, 8 flags, 12 priority (u16), 14 language (u16),
// 16 initial frames, 20 scale, 24 rate, 28 start, 32 length, 36 suggested buffer size,
// 40 quality, 44 sample size, 48 frame rectangle as four i16 (left, top, right, bottom).
struct StreamHeader {
    DWORD type = 0;
    DWORD handler = 0;
    DWORD flags = 0;
    WORD priority = 0;
    WORD language = 0;
    DWORD initialFrames = 0;
    DWORD scale = 1;
    DWORD rate = 0;
    DWORD start = 0;
    DWORD length = 0;
    DWORD suggestedBufferSize = 0;
    DWORD quality = 0;
    DWORD sampleSize = 0;
    int16_t left = 0;
    int16_t top = 0;
    int16_t right = 0;
    int16_t bottom = 0;
};

// A frame chunk as the indexes list it: where its header starts in the file, its data size.
struct ChunkRef {
    uint64_t offset = 0;
    DWORD size = 0;
    bool keyFrame = false;
};

// One entry of the super index: a standard index chunk ('ix00') and the frames it covers.
struct SuperIndexEntry {
    uint64_t offset = 0; // of the 'ix00' chunk header
    DWORD size = 0;      // of the whole chunk, header included
    DWORD duration = 0;  // frames
};

void EncodeMainHeader(const MainHeader& header, std::vector<uint8_t>* out);
void EncodeStreamHeader(const StreamHeader& header, std::vector<uint8_t>* out);

// 'dmlh' data: offset 0 the total frames of the whole file, then 244 reserved bytes.
void EncodeOdmlHeader(DWORD totalFrames, std::vector<uint8_t>* out);

// 'indx' data: offsets 0 u16 longs per entry (4), 2 u8 sub type (0), 3 u8 type (index of
// indexes), 4 entries in use, 8 chunk id, 12-23 reserved; then capacity entries of 16 bytes
// (u64 offset, u32 size, u32 duration), the unused ones zero.
void EncodeSuperIndex(DWORD chunkId, const std::vector<SuperIndexEntry>& entries, size_t capacity,
                      std::vector<uint8_t>* out);

// 'ix##' data: offsets 0 u16 longs per entry (2), 2 u8 sub type (0), 3 u8 type (index of
// chunks), 4 entries in use, 8 chunk id, 12 u64 base offset, 20 reserved; then 8 bytes per
// chunk: u32 offset of the chunk's data from the base, u32 size (bit 31: not a key frame).
// Every chunk must lie less than 4 GB past the base.
void EncodeStandardIndex(DWORD chunkId, uint64_t baseOffset, const std::vector<ChunkRef>& chunks,
                         std::vector<uint8_t>* out);

// 'idx1' data: 16 bytes per chunk: chunk id, flags (key frame), u32 offset of the chunk header
// from the 'movi' fourcc, u32 size.
void EncodeLegacyIndex(DWORD chunkId, uint64_t moviFourccOffset,
                       const std::vector<ChunkRef>& chunks, std::vector<uint8_t>* out);

// Decoders of the same records. Each returns false, leaving its output as it was, when fewer
// bytes than the record needs are given.
uint16_t GetU16(const uint8_t* p);
uint32_t GetU32(const uint8_t* p);
uint64_t GetU64(const uint8_t* p);
bool DecodeMainHeader(const uint8_t* data, size_t bytes, MainHeader* header);
bool DecodeStreamHeader(const uint8_t* data, size_t bytes, StreamHeader* header);

// The fixed part of an 'indx' or 'ix##' record (the 24 bytes before its entries).
struct IndexHeader {
    WORD longsPerEntry = 0;
    BYTE subType = 0;
    BYTE type = 0;
    DWORD entriesInUse = 0;
    DWORD chunkId = 0;
    uint64_t baseOffset = 0; // standard indexes only
};
bool DecodeIndexHeader(const uint8_t* data, size_t bytes, IndexHeader* header);
// Entry i of a super index whose data (header included) is given.
bool DecodeSuperIndexEntry(const uint8_t* data, size_t bytes, size_t i, SuperIndexEntry* entry);
// Entry i of a standard index: offset is that of the chunk's header (base + offset - 8).
bool DecodeStandardIndexEntry(const uint8_t* data, size_t bytes, uint64_t baseOffset, size_t i,
                              ChunkRef* chunk);
// One 'idx1' entry: its chunk id and the offset as stored (from the 'movi' fourcc in files
// that follow the format, from the start of the file in some others).
struct LegacyIndexEntry {
    DWORD chunkId = 0;
    DWORD flags = 0;
    DWORD offset = 0;
    DWORD size = 0;
};
bool DecodeLegacyIndexEntry(const uint8_t* data, size_t bytes, size_t i, LegacyIndexEntry* entry);

// Appends a chunk or list header.
void EncodeChunkHeader(DWORD id, DWORD size, std::vector<uint8_t>* out);
void EncodeListHeader(DWORD listType, DWORD size, DWORD formType, std::vector<uint8_t>* out);

} // namespace platform::vfw
