// The firmware packets of the FPGA loaders (the wide register list is coded with the 8-bit one,
// in FpgaBlocks.cpp).
#include "protocol/FpgaWideBlocks.h"

#include "protocol/BlockCodec.h"
#include "protocol/ByteOrder.h"

#include <algorithm>

namespace pixlynx::protocol {
namespace {

// Builds and reads three command blocks: the mark that begins or ends a firmware transfer, a
// numbered firmware chunk, and the trigger timing. Encoders and decoders share the offsets below,
// so moving a field here moves it on both sides. The chunk number has two layouts, and both sides
// must be given the same FpgaFirmwareCounter. Decoders test the size before they index and return
// nullopt for a block they refuse.
constexpr size_t kMarkFlag = 1;
constexpr size_t kCounterOffset = 2;
constexpr size_t kByteCounterOffset = 3;
constexpr size_t kTimingDelay = 1;
constexpr size_t kTimingDebounce = 5;
constexpr size_t kTimingExposure = 9;

} // namespace

Block EncodeFpgaFirmwareMark(bool begin)
{
    Block block{};
    block[0] = kFpgaFirmwareMark;
    block[kMarkFlag] = begin ? 1 : 0;
    return block;
}

Block EncodeFpgaFirmwareChunk(FpgaFirmwareCounter counter, uint32_t number, const EepromData& data)
{
    Block block{};
    block[0] = kFpgaFirmwareChunk;
    if (counter == FpgaFirmwareCounter::Byte) {
        // The byte form repeats the command code in byte 2, which the decoder insists on, and
        // keeps only the low 8 bits of the number: chunk 256 goes out as 0.
        block[kCounterOffset] = kFpgaFirmwareChunk;
        block[kByteCounterOffset] = static_cast<uint8_t>(number);
    } else {
        PutU16(block.data(), kCounterOffset, number);
    }
    std::copy(data.begin(), data.end(), block.begin() + FPGA_FIRMWARE_DATA_OFFSET);
    return block;
}

std::optional<bool> DecodeFpgaFirmwareMark(std::span<const uint8_t> block)
{
    // The flag must be 0 or 1 and the rest of the block zero, so exactly the two blocks that
    // EncodeFpgaFirmwareMark can build are accepted.
    if (block.size() != BLOCK_SIZE || block[0] != kFpgaFirmwareMark || block[kMarkFlag] > 1 ||
        std::any_of(block.begin() + kCounterOffset, block.end(),
                    [](uint8_t b) { return b != 0; })) {
        return std::nullopt;
    }
    // False is a valid answer, the end mark. Callers must test has_value before they use the flag.
    return block[kMarkFlag] == 1;
}

std::optional<FpgaFirmwareChunk> DecodeFpgaFirmwareChunk(FpgaFirmwareCounter counter,
                                                         std::span<const uint8_t> block)
{
    if (block.size() != BLOCK_SIZE || block[0] != kFpgaFirmwareChunk || block[kMarkFlag] != 0) {
        return std::nullopt;
    }
    FpgaFirmwareChunk chunk;
    if (counter == FpgaFirmwareCounter::Byte) {
        // This turns away chunks in the word form, except those whose number has the command code
        // as its low byte.
        if (block[kCounterOffset] != kFpgaFirmwareChunk) {
            return std::nullopt;
        }
        chunk.number = block[kByteCounterOffset];
    } else {
        chunk.number = GetU16(block.data(), kCounterOffset);
    }
    // Copies up to the end of the block, so chunk.data must hold all bytes from
    // FPGA_FIRMWARE_DATA_OFFSET on.
    std::copy(block.begin() + FPGA_FIRMWARE_DATA_OFFSET, block.end(), chunk.data.begin());
    return chunk;
}

Block EncodeFpgaTriggerTiming(const FpgaTriggerTiming& timing)
{
    Block block{};
    block[0] = kFpgaTriggerDelay;
    PutU32(block.data(), kTimingDelay, timing.delay);
    PutU32(block.data(), kTimingDebounce, timing.debounce);
    PutU32(block.data(), kTimingExposure, timing.exposure);
    return block;
}

std::optional<FpgaTriggerTiming> DecodeFpgaTriggerTiming(std::span<const uint8_t> block)
{
    if (block.size() != BLOCK_SIZE || block[0] != kFpgaTriggerDelay) {
        return std::nullopt;
    }
    // The three 32-bit fields fill bytes 1 to 12 without gaps. Later bytes are not examined.
    return FpgaTriggerTiming{GetU32(block.data(), kTimingDelay),
                             GetU32(block.data(), kTimingDebounce),
                             GetU32(block.data(), kTimingExposure)};
}

} // namespace pixlynx::protocol
