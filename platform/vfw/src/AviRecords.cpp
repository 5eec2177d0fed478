// Byte images of the AVI records.
#include "AviRecords.h"

namespace platform::vfw {

namespace {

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

void PutU64(std::vector<uint8_t>* out, uint64_t value)
{
    PutU32(out, static_cast<uint32_t>(value));
    PutU32(out, static_cast<uint32_t>(value >> 32));
}

void PutZeros(std::vector<uint8_t>* out, size_t count)
{
    out->insert(out->end(), count, 0);
}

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

void EncodeSuperIndex(DWORD chunkId, const std::vector<SuperIndexEntry>& entries, size_t capacity,
                      std::vector<uint8_t>* out)
{
    PutIndexHeader(out, 4, kAviIndexOfIndexes, static_cast<DWORD>(entries.size()), chunkId);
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
        PutU32(out, static_cast<uint32_t>(chunk.offset + kChunkHeaderSize - baseOffset));
        PutU32(out, chunk.size | (chunk.keyFrame ? 0 : kStandardIndexDeltaFrame));
    }
}

void EncodeLegacyIndex(DWORD chunkId, uint64_t moviFourccOffset,
                       const std::vector<ChunkRef>& chunks, std::vector<uint8_t>* out)
{
    for (const ChunkRef& chunk : chunks) {
        PutU32(out, chunkId);
        PutU32(out, chunk.keyFrame ? kLegacyIndexKeyFrame : 0);
        PutU32(out, static_cast<uint32_t>(chunk.offset - moviFourccOffset));
        PutU32(out, chunk.size);
    }
}

void EncodeChunkHeader(DWORD id, DWORD size, std::vector<uint8_t>* out)
{
    PutU32(out, id);
    PutU32(out, size);
}

void EncodeListHeader(DWORD listType, DWORD size, DWORD formType, std::vector<uint8_t>* out)
{
    PutU32(out, listType);
    PutU32(out, size);
    PutU32(out, formType);
}

} // namespace platform::vfw
