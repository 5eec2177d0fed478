// The command blocks of the FPGA camera core.
#include "protocol/FpgaBlocks.h"

#include "protocol/ByteOrder.h"

namespace pixlynx::protocol {
namespace {

constexpr size_t kListHeight = 0;
constexpr size_t kListWidth = 2;
constexpr size_t kListFlags = 4;
constexpr size_t kListCount = 5;
constexpr size_t kListEntries = 6;
constexpr size_t kEntrySize = 3;

} // namespace

Block EncodeFpgaControl(uint8_t code, uint16_t width, uint16_t height)
{
    Block block{};
    block[0] = code;
    PutU16(block.data(), FPGA_WIDTH_OFFSET, width);
    PutU16(block.data(), FPGA_HEIGHT_OFFSET, height);
    return block;
}

Block EncodeFpgaSettings(const FpgaRegisterList& list)
{
    Block block{};
    block[0] = kFpgaSettings;
    uint8_t* out = block.data() + FPGA_LIST_OFFSET;
    PutU16(out, kListHeight, list.height);
    PutU16(out, kListWidth, list.width);
    out[kListFlags] = list.flags;
    out[kListCount] = list.count;
    for (size_t i = 0; i < FPGA_LIST_ENTRIES; ++i) {
        uint8_t* entry = out + kListEntries + i * kEntrySize;
        PutU16(entry, 0, list.entries[i].value);
        entry[2] = list.entries[i].reg;
    }
    return block;
}

std::optional<FpgaRegisterList> DecodeFpgaSettings(std::span<const uint8_t> block)
{
    if (block.size() != BLOCK_SIZE || block[0] != kFpgaSettings) {
        return std::nullopt;
    }
    const uint8_t* in = block.data() + FPGA_LIST_OFFSET;
    FpgaRegisterList list;
    list.height = GetU16(in, kListHeight);
    list.width = GetU16(in, kListWidth);
    list.flags = in[kListFlags];
    list.count = in[kListCount];
    if (list.count >= FPGA_LIST_ENTRIES) {
        return std::nullopt;
    }
    for (size_t i = 0; i < FPGA_LIST_ENTRIES; ++i) {
        const uint8_t* entry = in + kListEntries + i * kEntrySize;
        list.entries[i] = {GetU16(entry, 0), entry[2]};
    }
    return list;
}

Block EncodeFpgaWord(uint8_t code, uint32_t value)
{
    Block block{};
    block[0] = code;
    PutU32(block.data(), FPGA_WORD_OFFSET, value);
    return block;
}

uint32_t FpgaWordOf(const Block& block)
{
    return GetU32(block.data(), FPGA_WORD_OFFSET);
}

uint8_t MajorityFpgaIndex(const Block& block)
{
    const uint8_t* copies = block.data() + FPGA_INDEX_OFFSET;
    uint8_t best = copies[0];
    size_t bestCount = 0;
    for (size_t i = 0; i < FPGA_INDEX_COPIES; ++i) {
        size_t count = 0;
        for (size_t j = 0; j < FPGA_INDEX_COPIES; ++j) {
            count += copies[j] == copies[i] ? 1 : 0;
        }
        if (count > bestCount) {
            best = copies[i];
            bestCount = count;
        }
    }
    return best;
}

} // namespace pixlynx::protocol
