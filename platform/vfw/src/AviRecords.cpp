// Byte images of the AVI records.
#include "AviRecords.h"

namespace platform::vfw {

namespace {

// Appends the low byte first whatever the host's byte order: 0x1234 becomes 34 12. Like the other
// writers here, it adds to the buffer and never clears it.
void PutU16(std::vector<uint8_t>* out, uint16_t value)
{
    out->push_back(static_cast<uint8_t>(value));
    out->push_back(static_cast<uint8_t>(value >> 8));
}

void PutU32(std::vector<uint8_t>* out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out->push_back(static_cast<uint8_t>(value >> shift));
}

// The low half goes first, which keeps all eight bytes in little-endian order.
void PutU64(std::vector<uint8_t>* out, uint64_t value)
{
    PutU32(out, static_cast<uint32_t>(value));
    PutU32(out, static_cast<uint32_t>(value >> 32));
}

void PutZeros(std::vector<uint8_t>* out, size_t count)
{
    out->insert(out->end(), count, 0);
}

// Writes only the first 12 of the 24 header bytes. The caller must add the other 12, whose meaning
// depends on the index type, before any entry.
void PutIndexHeader(std::vector<uint8_t>* out, uint16_t longsPerEntry, uint8_t type, DWORD entries,
                    DWORD chunkId)
{
    PutU16(out, longsPerEntry);
    out->push_back(0); // sub type
    out->push_back(type);
    PutU32(out, entries);
    PutU32(out, chunkId);
}

} // namespace

// The order of the calls fixes the offsets that DecodeMainHeader reads: ten fields of 4 bytes and
// 16 zeros make kMainHeaderSize, 56.
void EncodeMainHeader(const MainHeader& header, std::vector<uint8_t>* out)
{
    PutU32(out, header.microSecPerFrame);
    PutU32(out, header.maxBytesPerSec);
    PutU32(out, 0); // padding granularity
    PutU32(out, header.flags);
    PutU32(out, header.totalFrames);
    PutU32(out, 0); // initial frames
    PutU32(out, header.streams);
    PutU32(out, header.suggestedBufferSize);
    PutU32(out, header.width);
    PutU32(out, header.height);
    PutZeros(out, 16);
}

// Must stay in step with the offsets in DecodeStreamHeader. The fields up to the sample size take
// 48 bytes and the rectangle 8, which makes 56.
void EncodeStreamHeader(const StreamHeader& header, std::vector<uint8_t>* out)
{
    PutU32(out, header.type);
    PutU32(out, header.handler);
    PutU32(out, header.flags);
    PutU16(out, header.priority);
    PutU16(out, header.language);
    PutU32(out, header.initialFrames);
    PutU32(out, header.scale);
    PutU32(out, header.rate);
    PutU32(out, header.start);
    PutU32(out, header.length);
    PutU32(out, header.suggestedBufferSize);
    PutU32(out, header.quality);
    PutU32(out, header.sampleSize);
    // The cast keeps the bits of a negative edge: -1 is stored as FF FF, and the decoder turns it
    // back through int16_t.
    PutU16(out, static_cast<uint16_t>(header.left));
    PutU16(out, static_cast<uint16_t>(header.top));
    PutU16(out, static_cast<uint16_t>(header.right));
    PutU16(out, static_cast<uint16_t>(header.bottom));
}

void EncodeOdmlHeader(DWORD totalFrames, std::vector<uint8_t>* out)
{
    PutU32(out, totalFrames);
    PutZeros(out, kOdmlHeaderSize - 4);
}

// The size depends on capacity alone, 24 + 16 * capacity bytes, or 4120 for 256 entries, so the
// record can be rewritten in place as parts are added. The header states entries.size(), so the
// caller must keep that within capacity.
void EncodeSuperIndex(DWORD chunkId, const std::vector<SuperIndexEntry>& entries, size_t capacity,
                      std::vector<uint8_t>* out)
{
    PutIndexHeader(out, 4, kAviIndexOfIndexes, static_cast<DWORD>(entries.size()), chunkId);
    // These bytes complete the 24-byte header; a standard index has its base offset here.
    PutZeros(out, 12);
    for (size_t i = 0; i < capacity; ++i) {
        if (i < entries.size()) {
            PutU64(out, entries[i].offset);
            PutU32(out, entries[i].size);
            PutU32(out, entries[i].duration);
        } else {
            PutZeros(out, kSuperIndexEntrySize);
        }
    }
}

void EncodeStandardIndex(DWORD chunkId, uint64_t baseOffset, const std::vector<ChunkRef>& chunks,
                         std::vector<uint8_t>* out)
{
    PutIndexHeader(out, 2, kAviIndexOfChunks, static_cast<DWORD>(chunks.size()), chunkId);
    PutU64(out, baseOffset);
    PutU32(out, 0);
    for (const ChunkRef& chunk : chunks) {
        // Points at the chunk's data, not at its header: with base 1000 and a chunk at 5000 the
        // entry is 4008. The subtraction is done in 64 bits, and the result must fit in 32.
        PutU32(out, static_cast<uint32_t>(chunk.offset + kChunkHeaderSize - baseOffset));
        // The top bit carries the flag, so sizes must stay below 2 GB. A delta frame of 0x1000
        // bytes is stored as 0x80001000.
        PutU32(out, chunk.size | (chunk.keyFrame ? 0 : kStandardIndexDeltaFrame));
    }
}

void EncodeLegacyIndex(DWORD chunkId, uint64_t moviFourccOffset,
                       const std::vector<ChunkRef>& chunks, std::vector<uint8_t>* out)
{
    for (const ChunkRef& chunk : chunks) {
        PutU32(out, chunkId);
        PutU32(out, chunk.keyFrame ? kLegacyIndexKeyFrame : 0);
        // Unlike the standard index, this points at the chunk header. A chunk directly after the
        // 'movi' fourcc gets 4, the length of that fourcc.
        PutU32(out, static_cast<uint32_t>(chunk.offset - moviFourccOffset));
        PutU32(out, chunk.size);
    }
}

uint16_t GetU16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

uint32_t GetU32(const uint8_t* p)
{
    // Each byte is widened to unsigned before the shift; as a plain int, a top byte of 0x80 or
    // more would be shifted into the sign bit.
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

uint64_t GetU64(const uint8_t* p)
{
    return uint64_t{GetU32(p)} | uint64_t{GetU32(p + 4)} << 32;
}

bool DecodeMainHeader(const uint8_t* data, size_t bytes, MainHeader* header)
{
    if (bytes < kMainHeaderSize)
        return false;
    MainHeader h;
    h.microSecPerFrame = GetU32(data);
    h.maxBytesPerSec = GetU32(data + 4);
    // Bytes 8 to 11 and 20 to 23 are passed over: MainHeader has no fields for the padding
    // granularity and the initial frames.
    h.flags = GetU32(data + 12);
    h.totalFrames = GetU32(data + 16);
    h.streams = GetU32(data + 24);
    h.suggestedBufferSize = GetU32(data + 28);
    h.width = GetU32(data + 32);
    h.height = GetU32(data + 36);
    *header = h;
    return true;
}

bool DecodeStreamHeader(const uint8_t* data, size_t bytes, StreamHeader* header)
{
    // Some writers leave out the frame rectangle; the fields before it are needed.
    if (bytes < kStreamHeaderSize - 8)
        return false;
    StreamHeader h;
    h.type = GetU32(data);
    h.handler = GetU32(data + 4);
    h.flags = GetU32(data + 8);
    h.priority = GetU16(data + 12);
    h.language = GetU16(data + 14);
    h.initialFrames = GetU32(data + 16);
    h.scale = GetU32(data + 20);
    h.rate = GetU32(data + 24);
    h.start = GetU32(data + 28);
    h.length = GetU32(data + 32);
    h.suggestedBufferSize = GetU32(data + 36);
    h.quality = GetU32(data + 40);
    h.sampleSize = GetU32(data + 44);
    // With 48 to 55 bytes the rectangle keeps its zeros, even if part of it is present.
    if (bytes >= kStreamHeaderSize) {
        h.left = static_cast<int16_t>(GetU16(data + 48));
        h.top = static_cast<int16_t>(GetU16(data + 50));
        h.right = static_cast<int16_t>(GetU16(data + 52));
        h.bottom = static_cast<int16_t>(GetU16(data + 54));
    }
    *header = h;
    return true;
}

bool DecodeIndexHeader(const uint8_t* data, size_t bytes, IndexHeader* header)
{
    if (bytes < kIndexHeaderSize)
        return false;
    IndexHeader h;
    h.longsPerEntry = GetU16(data);
    h.subType = data[2];
    h.type = data[3];
    h.entriesInUse = GetU32(data + 4);
    h.chunkId = GetU32(data + 8);
    // Has meaning only in an index of chunks; in a super index these bytes are reserved, so
    // callers must look at type first.
    h.baseOffset = GetU64(data + 12);
    *header = h;
    return true;
}

bool DecodeSuperIndexEntry(const uint8_t* data, size_t bytes, size_t i, SuperIndexEntry* entry)
{
    // The length test comes first so that the subtraction cannot wrap, and dividing avoids an
    // overflow of i * 16. With 56 bytes, (56 - 24) / 16 allows entries 0 and 1. The limit is the
    // bytes given, not the entriesInUse field.
    if (bytes < kIndexHeaderSize || i >= (bytes - kIndexHeaderSize) / kSuperIndexEntrySize)
        return false;
    const uint8_t* p = data + kIndexHeaderSize + i * kSuperIndexEntrySize;
    *entry = SuperIndexEntry{GetU64(p), GetU32(p + 8), GetU32(p + 12)};
    return true;
}

// Undoes EncodeStandardIndex: base 1000 and a stored 4008 give data at 5008 and a chunk header at
// 5000.
bool DecodeStandardIndexEntry(const uint8_t* data, size_t bytes, uint64_t baseOffset, size_t i,
                              ChunkRef* chunk)
{
    if (bytes < kIndexHeaderSize || i >= (bytes - kIndexHeaderSize) / kStandardIndexEntrySize)
        return false;
    const uint8_t* p = data + kIndexHeaderSize + i * kStandardIndexEntrySize;
    const uint64_t dataOffset = baseOffset + GetU32(p);
    // The data must leave room for a chunk header before it, or the subtraction below would wrap
    // to a huge offset.
    if (dataOffset < kChunkHeaderSize)
        return false;
    // Bit 31 is split off as the frame kind: 0x80001000 is a delta frame of 0x1000 bytes.
    const DWORD size = GetU32(p + 4);
    *chunk = ChunkRef{dataOffset - kChunkHeaderSize, size & ~kStandardIndexDeltaFrame,
                      (size & kStandardIndexDeltaFrame) == 0};
    return true;
}

// This record has no header, so entries start at byte 0. An incomplete last entry is ignored: 40
// bytes hold two entries.
bool DecodeLegacyIndexEntry(const uint8_t* data, size_t bytes, size_t i, LegacyIndexEntry* entry)
{
    if (i >= bytes / kLegacyIndexEntrySize)
        return false;
    const uint8_t* p = data + i * kLegacyIndexEntrySize;
    *entry = LegacyIndexEntry{GetU32(p), GetU32(p + 4), GetU32(p + 8), GetU32(p + 12)};
    return true;
}

// The size is written as given and by RIFF rules counts the data alone, without these 8 bytes.
void EncodeChunkHeader(DWORD id, DWORD size, std::vector<uint8_t>* out)
{
    PutU32(out, id);
    PutU32(out, size);
}

// By RIFF rules the size includes the 4 bytes of formType but not the 8 before them, so a list
// with 100 bytes of chunks needs 104.
void EncodeListHeader(DWORD listType, DWORD size, DWORD formType, std::vector<uint8_t>* out)
{
    PutU32(out, listType);
    PutU32(out, size);
    PutU32(out, formType);
}

} // namespace platform::vfw
