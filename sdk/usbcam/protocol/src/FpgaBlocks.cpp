// The command blocks of the FPGA camera core.
#include "protocol/FpgaBlocks.h"
#include "protocol/FpgaWideBlocks.h"

#include "protocol/ByteOrder.h"

#include <algorithm>

namespace pixlynx::protocol {
namespace {

// Builds and reads the command blocks that carry a window size, a register list, a 32-bit word or
// repeated index bytes. The public list functions only choose a ListForm, and EncodeList and
// DecodeList hold the layout for all three forms, so a change there reaches each of them. The
// encoders start from a zeroed block, so bytes they do not write go out as 0. A list block does
// not name its form; the caller has to decode with the form it was encoded in.
constexpr size_t kListHeight = 0;
constexpr size_t kListWidth = 2;
constexpr size_t kListFlags = 4;
constexpr size_t kListCount = 5;
constexpr size_t kListEntries = 6;

// The three entry forms of the list: u16 value and u8 register, u16 value and u16 register,
// u8 value and u8 register.
enum class ListForm : size_t { Byte = 3, Wide = 4, Pair = 2 };

// The enum values are entry sizes in bytes, so these checks tie the layout above to the sizes in
// the headers. The wide form has the largest entries, so if it fits into a block the other two do
// as well.
static_assert(kListEntries + FPGA_LIST_ENTRIES * size_t(ListForm::Wide) == FPGA_WIDE_LIST_SIZE);
static_assert(kListEntries + FPGA_LIST_ENTRIES * size_t(ListForm::Pair) == FPGA_PAIR_LIST_SIZE);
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

// The list in bytes 1 on of a command-16 block, its entries of the form's size.
Block EncodeList(const FpgaRegisterList& list, ListForm form)
{
    Block block{};
    block[0] = kFpgaSettings;
    uint8_t* out = block.data() + FPGA_LIST_OFFSET;
    PutU16(out, kListHeight, list.height);
    PutU16(out, kListWidth, list.width);
    out[kListFlags] = list.flags;
    out[kListCount] = list.count;
    // The whole entry table is written whatever list.count says, so entries past the count also go
    // out as they stand in the list.
    for (size_t i = 0; i < FPGA_LIST_ENTRIES; ++i) {
        // In the byte form entry 2 starts at list byte 6 + 2 * 3 = 12; in the wide form it starts
        // at 6 + 2 * 4 = 14.
        uint8_t* entry = out + kListEntries + i * size_t(form);
        const FpgaRegisterEntry& in = list.entries[i];
        switch (form) {
        case ListForm::Byte:
            PutU16(entry, 0, in.value);
            // Only the low byte of the register number fits here: 0x0130 would go out as 0x30.
            // Higher numbers need the wide form.
            entry[2] = static_cast<uint8_t>(in.reg);
            break;
        case ListForm::Wide:
            PutU16(entry, 0, in.value);
            PutU16(entry, 2, in.reg);
            break;
        case ListForm::Pair:
            // The pair form narrows the value as well, so a value above 255 does not survive a
            // round trip: 0x0123 comes back as 0x23.
            entry[0] = static_cast<uint8_t>(in.value);
            entry[1] = static_cast<uint8_t>(in.reg);
            break;
        }
    }
    return block;
}

std::optional<FpgaRegisterList> DecodeList(std::span<const uint8_t> block, ListForm form)
{
    // The size has to be tested first, because reading byte 0 of an empty span would be out of
    // range.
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
    // Mirrors EncodeList: the full table is read, including entries past the count, so a decoded
    // list can be compared with the one that was encoded.
    for (size_t i = 0; i < FPGA_LIST_ENTRIES; ++i) {
        const uint8_t* entry = in + kListEntries + i * size_t(form);
        switch (form) {
        case ListForm::Byte:
            list.entries[i] = {GetU16(entry, 0), entry[2]};
            break;
        case ListForm::Wide:
            list.entries[i] = {GetU16(entry, 0), GetU16(entry, 2)};
            break;
        case ListForm::Pair:
            list.entries[i] = {entry[0], entry[1]};
            break;
        }
    }
    return list;
}

} // namespace

Block EncodeFpgaSettings(const FpgaRegisterList& list)
{
    return EncodeList(list, ListForm::Byte);
}

std::optional<FpgaRegisterList> DecodeFpgaSettings(std::span<const uint8_t> block)
{
    return DecodeList(block, ListForm::Byte);
}

Block EncodeFpgaWideSettings(const FpgaRegisterList& list)
{
    return EncodeList(list, ListForm::Wide);
}

std::optional<FpgaRegisterList> DecodeFpgaWideSettings(std::span<const uint8_t> block)
{
    return DecodeList(block, ListForm::Wide);
}

Block EncodeFpgaPairSettings(const FpgaRegisterList& list)
{
    return EncodeList(list, ListForm::Pair);
}

std::optional<FpgaRegisterList> DecodeFpgaPairSettings(std::span<const uint8_t> block)
{
    // DecodeList does not look past the last entry of its form. The pair form is the shortest, so
    // a longer list read as pairs would yield shifted entries; the check on the tail turns away
    // such a block when its later bytes are set.
    auto list = DecodeList(block, ListForm::Pair);
    // The list ends at block byte 26; a block with anything after it is not a pair list.
    if (list && std::any_of(block.begin() + FPGA_LIST_OFFSET + FPGA_PAIR_LIST_SIZE, block.end(),
                            [](uint8_t b) { return b != 0; })) {
        return std::nullopt;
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
    // The code byte is not checked, so the caller must already know that this is a word block.
    return GetU32(block.data(), FPGA_WORD_OFFSET);
}

// Counts for each copy how many copies equal it and keeps the value with the highest count. No
// true majority is needed, and with all copies different the first one is returned.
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
        // The strict comparison lets the earlier value win a tie. Copies starting 7, 2, 2 first
        // set best to 7 with one vote, then to 2 with two, if no other copy matches.
        if (count > bestCount) {
            best = copies[i];
            bestCount = count;
        }
    }
    return best;
}

} // namespace pixlynx::protocol
