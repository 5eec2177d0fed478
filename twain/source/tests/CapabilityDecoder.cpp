// Capability containers read and written by the tests (layouts in CapabilityDecoder.h).
#include "CapabilityDecoder.h"

#include <cmath>
#include <cstring>

namespace twainsource::test {

namespace {

// Copies the value out with memcpy because the 2-byte packing leaves 32-bit fields unaligned, such
// as NumItems at offset 2. The offset is not checked here: callers compare the layout with the
// block size first.
template <class T>
T At(const std::vector<BYTE>& bytes, size_t offset)
{
    T value{};
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// Whole is signed and Frac only ever adds to it, so a negative fraction is stored from the next
// lower integer: -0.5 is Whole -1 and Frac 32768, read as -1 + 0.5.
double Fix32At(const std::vector<BYTE>& bytes, size_t offset)
{
    return At<int16_t>(bytes, offset) + At<uint16_t>(bytes, offset + 2) / 65536.0;
}

// Fills the one member of the item that suits its type and leaves the others at their defaults. An
// unknown type gives an empty item.
DecodedItem ItemAt(TW_UINT16 itemType, const std::vector<BYTE>& bytes, size_t offset)
{
    DecodedItem item;
    switch (itemType) {
    case TWTY_INT8:
        item.number = At<int8_t>(bytes, offset);
        break;
    case TWTY_UINT8:
        item.number = At<uint8_t>(bytes, offset);
        break;
    case TWTY_INT16:
        item.number = At<int16_t>(bytes, offset);
        break;
    case TWTY_UINT16:
    case TWTY_BOOL:
        item.number = At<uint16_t>(bytes, offset);
        break;
    case TWTY_INT32:
        item.number = At<int32_t>(bytes, offset);
        break;
    case TWTY_UINT32:
        item.number = At<uint32_t>(bytes, offset);
        break;
    case TWTY_FIX32:
        item.number = Fix32At(bytes, offset);
        break;
    case TWTY_FRAME:
        for (size_t side = 0; side < 4; ++side) {
            item.frame[side] = Fix32At(bytes, offset + side * 4);
        }
        break;
    case TWTY_STR32:
        // The length stops at 34 bytes, so a string without a terminator is not read past its
        // field.
        item.text.assign(reinterpret_cast<const char*>(bytes.data() + offset),
                         strnlen(reinterpret_cast<const char*>(bytes.data() + offset), 34));
        break;
    default:
        break;
    }
    return item;
}

// Reads NumItems and then the list behind a header of listOffset bytes, which is 6 for an array
// and 14 for an enumeration. The caller has made sure that the header itself lies in the block.
bool DecodeList(DecodedAnswer* answer, size_t listOffset)
{
    const size_t size = LayoutItemSize(answer->itemType);
    answer->numItems = At<uint32_t>(answer->bytes, 2);
    answer->layoutSize = listOffset + answer->numItems * size;
    // Checked before the first item is read, because the count comes from the block itself. Three
    // UINT16 items in an enumeration need 14 + 3 * 2 = 20 bytes.
    if (answer->layoutSize > answer->blockSize) {
        answer->fault = "the list runs past the block";
        return false;
    }
    for (TW_UINT32 i = 0; i < answer->numItems; ++i) {
        answer->items.push_back(ItemAt(answer->itemType, answer->bytes, listOffset + i * size));
    }
    return true;
}

} // namespace

// Returns 0 for a type without a known layout, which Decode turns into a fault.
size_t LayoutItemSize(TW_UINT16 itemType)
{
    switch (itemType) {
    case TWTY_INT8:
    case TWTY_UINT8:
        return 1;
    case TWTY_INT16:
    case TWTY_UINT16:
    case TWTY_BOOL:
        return 2;
    case TWTY_INT32:
    case TWTY_UINT32:
    case TWTY_FIX32:
        return 4;
    case TWTY_FRAME:
        return 16;
    case TWTY_STR32:
        return 34;
    default:
        return 0;
    }
}

// Works on a copy of the block, so the caller may free the container at once. Each failure returns
// early with ok still false and fault set; layoutSize and numItems may already hold what the
// header claimed.
DecodedAnswer Decode(const TW_CAPABILITY& capability)
{
    DecodedAnswer answer;
    answer.conType = capability.ConType;
    answer.blockSize = capability.hContainer != nullptr ? GlobalSize(capability.hContainer) : 0;
    if (answer.blockSize < 2) {
        answer.fault = "no block";
        return answer;
    }
    const auto* bytes = static_cast<const BYTE*>(GlobalLock(capability.hContainer));
    answer.bytes.assign(bytes, bytes + answer.blockSize);
    GlobalUnlock(capability.hContainer);
    answer.itemType = At<uint16_t>(answer.bytes, 0);
    const size_t size = LayoutItemSize(answer.itemType);
    if (size == 0) {
        answer.fault = "unknown item type";
        return answer;
    }
    switch (answer.conType) {
    case TWON_ONEVALUE:
        // The item field has at least 4 bytes: a UINT16 makes a container of 6 bytes, a frame 18
        // and a string 36.
        answer.layoutSize = 2 + std::max<size_t>(4, size);
        if (answer.layoutSize > answer.blockSize) {
            answer.fault = "the item runs past the block";
            return answer;
        }
        answer.items.push_back(ItemAt(answer.itemType, answer.bytes, 2));
        break;
    case TWON_ARRAY:
        if (answer.blockSize < 6 || !DecodeList(&answer, 6)) {
            answer.fault += " (array)";
            return answer;
        }
        break;
    case TWON_ENUMERATION:
        if (answer.blockSize < 14 || !DecodeList(&answer, 14)) {
            answer.fault += " (enumeration)";
            return answer;
        }
        // The two indices are taken as they stand and not compared with numItems; a test has to do
        // that before it uses them on items.
        answer.currentIndex = At<uint32_t>(answer.bytes, 6);
        answer.defaultIndex = At<uint32_t>(answer.bytes, 10);
        break;
    case TWON_RANGE:
        // A range has a fixed size of 2 + 5 * 4 bytes whatever its item type. Its values go to
        // range, while items stays empty and numItems 0.
        answer.layoutSize = 22;
        if (answer.blockSize < 22) {
            answer.fault = "short range";
            return answer;
        }
        for (size_t i = 0; i < 5; ++i) {
            // 16-bit values sit zero-extended in their words.
            answer.range[i] = ItemAt(answer.itemType == TWTY_FIX32 ? TWTY_FIX32 : TWTY_UINT32,
                                     answer.bytes, 2 + i * 4);
        }
        break;
    default:
        answer.fault = "unknown container";
        return answer;
    }
    answer.ok = true;
    return answer;
}

// Numbers are encoded for 2-byte and 4-byte types only; for the others the bytes stay zero, and an
// unknown type gives an empty vector.
std::vector<BYTE> ItemBytes(TW_UINT16 itemType, double value)
{
    std::vector<BYTE> bytes(LayoutItemSize(itemType), 0);
    if (itemType == TWTY_FIX32) {
        const auto scaled = static_cast<int32_t>(std::lround(value * 65536.0));
        // Rounding down keeps Frac from going negative: -0.5 scales to -32768, floor gives Whole
        // -1, and Frac is -32768 + 65536 = 32768.
        const auto whole = static_cast<int16_t>(std::floor(scaled / 65536.0));
        const auto frac = static_cast<uint16_t>(scaled - whole * 65536);
        std::memcpy(bytes.data(), &whole, 2);
        std::memcpy(bytes.data() + 2, &frac, 2);
    } else if (bytes.size() == 2) {
        // Going through int keeps the two's complement form of negative values: -1 becomes 0xFFFF.
        const auto word = static_cast<uint16_t>(static_cast<int>(value));
        std::memcpy(bytes.data(), &word, 2);
    } else if (bytes.size() == 4) {
        const auto word = static_cast<uint32_t>(static_cast<long long>(value));
        std::memcpy(bytes.data(), &word, 4);
    }
    return bytes;
}

// The new block belongs to the caller. GHND zeroes it, so the bytes behind an item shorter than 4
// bytes are 0.
HGLOBAL OneValueBytes(TW_UINT16 itemType, const std::vector<BYTE>& item)
{
    HGLOBAL block = GlobalAlloc(GHND, 2 + std::max<size_t>(4, item.size()));
    auto* bytes = static_cast<BYTE*>(GlobalLock(block));
    std::memcpy(bytes, &itemType, 2);
    std::memcpy(bytes + 2, item.data(), item.size());
    GlobalUnlock(block);
    return block;
}

HGLOBAL OneValue(TW_UINT16 itemType, double value)
{
    return OneValueBytes(itemType, ItemBytes(itemType, value));
}

// The new block belongs to the caller. current is an index into items, not a value, and is written
// as the default index too; it is not checked against the list.
HGLOBAL Enumeration(TW_UINT16 itemType, const std::vector<double>& items, TW_UINT32 current)
{
    const size_t size = LayoutItemSize(itemType);
    HGLOBAL block = GlobalAlloc(GHND, 14 + items.size() * size);
    auto* bytes = static_cast<BYTE*>(GlobalLock(block));
    const auto count = static_cast<uint32_t>(items.size());
    std::memcpy(bytes, &itemType, 2);
    std::memcpy(bytes + 2, &count, 4);
    std::memcpy(bytes + 6, &current, 4);
    std::memcpy(bytes + 10, &current, 4);
    for (size_t i = 0; i < items.size(); ++i) {
        const std::vector<BYTE> item = ItemBytes(itemType, items[i]);
        std::memcpy(bytes + 14 + i * size, item.data(), size);
    }
    GlobalUnlock(block);
    return block;
}

} // namespace twainsource::test
