// The command block of the 900 camera.
#include "protocol/Qm900Block.h"

#include "protocol/ByteOrder.h"

#include <algorithm>

namespace pixlynx::protocol {
namespace {

// Converts between a Qm900Block and its command block and picks the resolution code for an image
// size. The encoder writes the fields as given, while the decoder accepts only known command and
// resolution codes and zeros outside the fields, so a block can be encoded and still be refused on
// the way back. A new field needs its bytes in kFieldBytes too, or the decoder will refuse its
// non-zero values.
constexpr size_t kCommandAt = 0;
constexpr size_t kResolutionAt = 3;
constexpr size_t kWidthAt = 4;
constexpr size_t kHeightAt = 6;
constexpr size_t kExposureAt = 12;
constexpr size_t kGainAt = 14;
constexpr size_t kFlagsAt = 17;
// The bytes a block carries fields in; every other byte is 0.
constexpr std::array<size_t, 12> kFieldBytes = {0, 3, 4, 5, 6, 7, 12, 13, 14, 15, 16, 17};

bool IsCommand(uint8_t command)
{
    return command == kQm900Settings || command == kQm900SoftTrigger ||
           command == kQm900StreamStart || command == kQm900StreamStop;
}

bool IsResolution(uint8_t code)
{
    return code == kQm900FullResolution || code == kQm900HalfResolution ||
           code == kQm900QuarterResolution;
}

bool IsFieldByte(size_t offset)
{
    return std::find(kFieldBytes.begin(), kFieldBytes.end(), offset) != kFieldBytes.end();
}

} // namespace

uint8_t Qm900ResolutionCode(int width, int height)
{
    // Both sizes must match exactly: 872 x 640 is a quarter of 3488 x 2560 in each direction and
    // 1744 x 1280 is half. Any other pair, such as 872 x 1280, gets the full-resolution code.
    if (width == 872 && height == 640) {
        return kQm900QuarterResolution;
    }
    if (width == 1744 && height == 1280) {
        return kQm900HalfResolution;
    }
    return kQm900FullResolution;
}

Block EncodeQm900Block(const Qm900Block& block)
{
    Block out{};
    out[kCommandAt] = block.command;
    out[kResolutionAt] = block.resolution;
    PutU16(out.data(), kWidthAt, block.width);
    PutU16(out.data(), kHeightAt, block.height);
    PutU16(out.data(), kExposureAt, block.exposure);
    std::copy(block.gain.begin(), block.gain.end(), out.begin() + kGainAt);
    out[kFlagsAt] = block.flags;
    return out;
}

std::optional<Qm900Block> DecodeQm900Block(std::span<const uint8_t> data)
{
    // The size test stands first because the two tests after it index the block.
    if (data.size() != BLOCK_SIZE || !IsCommand(data[kCommandAt]) ||
        !IsResolution(data[kResolutionAt])) {
        return std::nullopt;
    }
    for (size_t i = 0; i < data.size(); ++i) {
        // Bytes 1, 2, 8 to 11 and everything from 18 on must be 0. A block with byte 8 set is
        // refused even if its fields are fine.
        if (!IsFieldByte(i) && data[i] != 0) {
            return std::nullopt;
        }
    }
    Qm900Block block;
    block.command = data[kCommandAt];
    block.resolution = data[kResolutionAt];
    block.width = GetU16(data.data(), kWidthAt);
    block.height = GetU16(data.data(), kHeightAt);
    block.exposure = GetU16(data.data(), kExposureAt);
    std::copy_n(data.begin() + kGainAt, block.gain.size(), block.gain.begin());
    block.flags = data[kFlagsAt];
    return block;
}

} // namespace pixlynx::protocol
