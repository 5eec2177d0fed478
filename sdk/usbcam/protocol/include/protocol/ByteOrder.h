// Little-endian fields of the camera protocol's blocks and records.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pixlynx::protocol {

// Assembles and splits integers one byte at a time, so offsets need no alignment and host byte
// order is irrelevant; nothing checks bounds, so callers must.
inline uint16_t GetU16(const uint8_t* bytes, size_t offset)
{
    return static_cast<uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

inline uint32_t GetU32(const uint8_t* bytes, size_t offset)
{
    // Widened before the shift, since a promoted uint16_t would shift into int's sign bit.
    return static_cast<uint32_t>(GetU16(bytes, offset)) |
           (static_cast<uint32_t>(GetU16(bytes, offset + 2)) << 16);
}

// Bits above 15 are dropped, which lets PutU32 pass its whole value for the low half.
inline void PutU16(uint8_t* bytes, size_t offset, uint32_t value)
{
    bytes[offset] = static_cast<uint8_t>(value);
    bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
}

inline void PutU32(uint8_t* bytes, size_t offset, uint32_t value)
{
    PutU16(bytes, offset, value);
    PutU16(bytes, offset + 2, value >> 16);
}

} // namespace pixlynx::protocol
