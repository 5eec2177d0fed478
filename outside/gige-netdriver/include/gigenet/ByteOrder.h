// Big-endian field access for wire records. The Load/Store forms take a pointer the caller has
// already checked; the Read forms check the field against the span and give 0 past its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace gigenet {

inline uint16_t LoadBe16(const uint8_t* p)
{
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

inline uint32_t LoadBe32(const uint8_t* p)
{
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

inline void StoreBe16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v >> 8);
    p[1] = static_cast<uint8_t>(v);
}

inline void StoreBe32(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}

inline bool ReadBe16(std::span<const uint8_t> bytes, size_t offset, uint16_t* value)
{
    if (offset > bytes.size() || bytes.size() - offset < 2) {
        *value = 0;
        return false;
    }
    *value = LoadBe16(bytes.data() + offset);
    return true;
}

inline bool ReadBe32(std::span<const uint8_t> bytes, size_t offset, uint32_t* value)
{
    if (offset > bytes.size() || bytes.size() - offset < 4) {
        *value = 0;
        return false;
    }
    *value = LoadBe32(bytes.data() + offset);
    return true;
}

// A 32-bit value as it lies in memory after a network-order store, read back in host order.
inline uint32_t SwapBytes32(uint32_t v)
{
    return ((v & 0xFFu) << 24) | ((v & 0xFF00u) << 8) | ((v >> 8) & 0xFF00u) | (v >> 24);
}

} // namespace gigenet
