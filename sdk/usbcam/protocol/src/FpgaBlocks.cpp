// The command blocks of the FPGA camera core.
#include "protocol/FpgaBlocks.h"
#include "protocol/FpgaWideBlocks.h"

#include "protocol/ByteOrder.h"

namespace pixlynx::protocol {
namespace {

constexpr size_t kListHeight = 0;
constexpr size_t kListWidth = 2;
constexpr size_t kListFlags = 4;
constexpr size_t kListCount = 5;
constexpr size_t kListEntries = 6;
constexpr size_t kEntrySize = 3;
constexpr size_t kWideEntrySize = 4;

static_assert(kListEntries + FPGA_LIST_ENTRIES * kWideEntrySize == FPGA_WIDE_LIST_SIZE);
static_assert(FPGA_LIST_OFFSET + FPGA_WIDE_LIST_SIZE <= BLOCK_SIZE);

} // namespace

Block EncodeFpgaControl(uint8_t code, uint16_t width, uint16_t height)
{
    Block block{};
    block[0] = code;
    PutU16(block.data(), FPGA_WIDTH_OFFSET, width);
    PutU16(block.data(), FPGA_HEIGHT_OFFSET, height);
    return block;
}

namespace {

// The list in bytes 1 on of a command-16 block: entries of three bytes (u8 register) or, wide,
// of four (u16 register).
Block EncodeList(const FpgaRegisterList& list, bool wide)
{
    Block block{};
    block[0] = kFpgaSettings;
    uint8_t* out = block.data() + FPGA_LIST_OFFSET;
    PutU16(out, kListHeight, list.height);
    PutU16(out, kListWidth, list.width);
    out[kListFlags] = list.flags;
    out[kListCount] = list.count;
    const size_t entrySize = wide ? kWideEntrySize : kEntrySize;
    for (size_t i = 0; i < FPGA_LIST_ENTRIES; ++i) {
        uint8_t* entry = out + kListEntries + i * entrySize;
        PutU16(entry, 0, list.entries[i].value);
        if (wide) {
            PutU16(entry, 2, list.entries[i].reg);
        } else {
            entry[2] = static_cast<uint8_t>(list.entries[i].reg);
        }
    }
    return block;
}

std::optional<FpgaRegisterList> DecodeList(std::span<const uint8_t> block, bool wide)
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
    const size_t entrySize = wide ? kWideEntrySize : kEntrySize;
    for (size_t i = 0; i < FPGA_LIST_ENTRIES; ++i) {
        const uint8_t* entry = in + kListEntries + i * entrySize;
        list.entries[i] = {GetU16(entry, 0), wide ? GetU16(entry, 2) : uint16_t{entry[2]}};
    }
    return list;
}

} // namespace

Block EncodeFpgaSettings(const FpgaRegisterList& list)
{
    return EncodeList(list, false);
}

std::optional<FpgaRegisterList> DecodeFpgaSettings(std::span<const uint8_t> block)
{
    return DecodeList(block, false);
}

Block EncodeFpgaWideSettings(const FpgaRegisterList& list)
{
    return EncodeList(list, true);
}

std::optional<FpgaRegisterList> DecodeFpgaWideSettings(std::span<const uint8_t> block)
{
    return DecodeList(block, true);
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
