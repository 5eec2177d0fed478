// The parameter block of the USB3 microscope cameras.
#include "protocol/MicroVxBlocks.h"

#include "protocol/ByteOrder.h"

namespace pixlynx::protocol {
namespace {

// Packs an array of 16-bit parameters behind a code byte and reads it back. Entry i starts at byte
// 1 + 2 * i, so entry 3 takes bytes 7 and 8. The decoder checks size and code only; it neither
// judges the values nor looks past the last entry.
constexpr size_t kFirstEntry = 1;

} // namespace

Block EncodeMicroVxParams(const MicroVxParams& params)
{
    Block block{};
    block[0] = kMicroVxParamCode;
    for (size_t i = 0; i < params.size(); ++i) {
        PutU16(block.data(), kFirstEntry + 2 * i, params[i]);
    }
    return block;
}

std::optional<MicroVxParams> DecodeMicroVxParams(std::span<const uint8_t> block)
{
    if (block.size() != BLOCK_SIZE || block[0] != kMicroVxParamCode) {
        return std::nullopt;
    }
    MicroVxParams params{};
    for (size_t i = 0; i < params.size(); ++i) {
        params[i] = GetU16(block.data(), kFirstEntry + 2 * i);
    }
    return params;
}

} // namespace pixlynx::protocol
