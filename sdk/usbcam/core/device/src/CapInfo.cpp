// The 36-byte boundary image of CapInfo.
#include "device/CapInfo.h"

#include <cstdint>
#include <cstring>

namespace pixlynx::device {
namespace {

// Byte positions in the image, with height stored ahead of width; the three gain bytes fill 24 to
// 26, so the flags byte at 27 completes that four-byte group.
constexpr size_t WORD0_OFFSET = 0;
constexpr size_t HEIGHT_OFFSET = 4;
constexpr size_t WIDTH_OFFSET = 8;
constexpr size_t HOFF_OFFSET = 12;
constexpr size_t VOFF_OFFSET = 16;
constexpr size_t EXPOSURE_OFFSET = 20;
constexpr size_t GAIN_OFFSET = 24;
constexpr size_t FLAGS_OFFSET = 27;
constexpr size_t RESERVED_OFFSET = 28;

// Stores the lowest byte first whatever the host's byte order: 1280 (0x500) becomes 00 05 00 00.
void PutU32(CapInfoImage& image, size_t offset, uint32_t value)
{
    for (size_t i = 0; i < 4; ++i) {
        image[offset + i] = static_cast<BYTE>(value >> (8 * i));
    }
}

uint32_t GetU32(const CapInfoImage& image, size_t offset)
{
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) {
        // The cast comes before the shift because a BYTE promotes to signed int, where a value of
        // 0x80 or more shifted by 24 would not fit.
        value |= static_cast<uint32_t>(image[offset + i]) << (8 * i);
    }
    return value;
}

} // namespace

CapInfoImage EncodeCapInfo(const CapInfo& info)
{
    CapInfoImage image{};
    // The slot is four bytes wide, so just the low 32 bits of the pointer are stored.
    PutU32(image, WORD0_OFFSET, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(info.Buffer)));
    PutU32(image, HEIGHT_OFFSET, info.Height);
    PutU32(image, WIDTH_OFFSET, info.Width);
    PutU32(image, HOFF_OFFSET, info.HOff);
    PutU32(image, VOFF_OFFSET, info.VOff);
    PutU32(image, EXPOSURE_OFFSET, info.Exposure);
    std::memcpy(&image[GAIN_OFFSET], info.Gain, 3);
    image[FLAGS_OFFSET] = info.Control;
    std::memcpy(&image[RESERVED_OFFSET], info.Reserved, sizeof(info.Reserved));
    return image;
}

// Mirrors EncodeCapInfo field by field; a changed offset or width must be matched in both.
CapInfo DecodeCapInfo(const CapInfoImage& image)
{
    CapInfo info;
    info.Buffer = reinterpret_cast<BYTE*>(static_cast<uintptr_t>(GetU32(image, WORD0_OFFSET)));
    info.Height = GetU32(image, HEIGHT_OFFSET);
    info.Width = GetU32(image, WIDTH_OFFSET);
    info.HOff = GetU32(image, HOFF_OFFSET);
    info.VOff = GetU32(image, VOFF_OFFSET);
    info.Exposure = GetU32(image, EXPOSURE_OFFSET);
    // Exactly three bytes, since a fourth would be the flags.
    std::memcpy(info.Gain, &image[GAIN_OFFSET], 3);
    info.Control = image[FLAGS_OFFSET];
    std::memcpy(info.Reserved, &image[RESERVED_OFFSET], sizeof(info.Reserved));
    return info;
}

} // namespace pixlynx::device
