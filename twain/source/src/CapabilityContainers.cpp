// The capability containers as bytes (layouts in CapabilityContainers.h).
#include "CapabilityContainers.h"

#include "twain/TwainFix32.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

namespace twainsource {

namespace {

using platform::twain::FromFix32;
using platform::twain::ToFix32;

// Turns capability values between the native bytes the table keeps and the containers exchanged
// with an application. Outgoing values go through the Make functions: NewBlock allocates and locks
// a zeroed block, the header is written, WireItem converts each item, and Finish unlocks the block
// for the caller. Incoming values go through ReadOfferedValue, which checks the block's real size
// before it finds the item and passes it to NativeItem. An item has the same size in both forms,
// so ItemSize gives the stride on either side.
constexpr size_t kWordSize = 4;
constexpr size_t kFrameSides = 4;

// Copies the bytes instead of casting the pointer, because container fields lie at offsets such as
// 2 and 6, where a 32-bit value is not aligned.
template <class T>
T Read(const BYTE* at)
{
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// The type T decides how many bytes are stored, so callers name it where the argument could be
// narrower or wider than the field.
template <class T>
void Write(BYTE* at, T value)
{
    std::memcpy(at, &value, sizeof value);
}

// One item in the container's form.
void WireItem(TW_UINT16 itemType, const BYTE* native, BYTE* out)
{
    // A float and a TW_FIX32 both take four bytes but with different bits: 8.5 becomes Whole 8 and
    // Frac 32768.
    if (itemType == TWTY_FIX32) {
        Write(out, ToFix32(Read<float>(native)));
    } else if (itemType == TWTY_FRAME) {
        for (size_t side = 0; side < kFrameSides; ++side) {
            Write(out + side * sizeof(TW_FIX32),
                  ToFix32(Read<float>(native + side * sizeof(float))));
        }
    } else {
        std::memcpy(out, native, ItemSize(itemType));
    }
}

// One item of a container in the native form; a string must end inside its field.
bool NativeItem(TW_UINT16 itemType, const BYTE* wire, BYTE* out)
{
    if (itemType == TWTY_FIX32) {
        Write(out, static_cast<float>(FromFix32(Read<TW_FIX32>(wire))));
    } else if (itemType == TWTY_FRAME) {
        for (size_t side = 0; side < kFrameSides; ++side) {
            const TW_FIX32 fix = Read<TW_FIX32>(wire + side * sizeof(TW_FIX32));
            Write(out + side * sizeof(float), static_cast<float>(FromFix32(fix)));
        }
    } else if (itemType == TWTY_STR32) {
        // The search stops at the end of the field, so a string without a terminator is refused
        // without reading beyond it.
        const void* end = std::memchr(wire, 0, sizeof(TW_STR32));
        if (end == nullptr) {
            return false;
        }
        // Clearing first supplies the terminator, which is not copied, and keeps whatever followed
        // it in the application's field out of the result.
        std::memset(out, 0, sizeof(TW_STR32));
        std::memcpy(out, wire, static_cast<size_t>(static_cast<const BYTE*>(end) - wire));
    } else {
        std::memcpy(out, wire, ItemSize(itemType));
    }
    return true;
}

// A new zeroed movable block of size bytes, locked; null (and no block) when it cannot be had.
BYTE* NewBlock(size_t size, HGLOBAL* block)
{
    *block = GlobalAlloc(GHND, size);
    BYTE* bytes = *block != nullptr ? static_cast<BYTE*>(GlobalLock(*block)) : nullptr;
    // GlobalFree returns null on success, so a block that could not be locked is released and the
    // caller's handle cleared in one step.
    if (bytes == nullptr && *block != nullptr) {
        *block = GlobalFree(*block);
    }
    return bytes;
}

// The handle stays valid after this and passes to the caller, but pointers into the block must no
// longer be used.
HGLOBAL Finish(HGLOBAL block)
{
    GlobalUnlock(block);
    return block;
}

// A range value as a 32-bit word.
void WriteRangeValue(TW_UINT16 itemType, const BYTE* native, BYTE* out)
{
    // The value is zero-extended whatever its sign: a TWTY_INT16 of -1 is stored as 0x0000FFFF,
    // not 0xFFFFFFFF.
    if (ItemSize(itemType) == sizeof(TW_UINT16)) {
        Write<TW_UINT32>(out, Read<TW_UINT16>(native));
    } else {
        // The slots are four bytes apart, so only item types of up to four bytes may come here; a
        // frame or string would run over its neighbours.
        WireItem(itemType, native, out);
    }
}

} // namespace

size_t ItemSize(TW_UINT16 itemType)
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
        return sizeof(TW_FRAME);
    case TWTY_STR32:
        return sizeof(TW_STR32);
    default:
        return 0;
    }
}

// Fractions are cut towards zero. Going through a signed integer first keeps negative numbers
// defined for unsigned targets: -1 as TWTY_INT16 becomes the bytes FF FF.
NativeValue NativeNumber(TW_UINT16 itemType, double value)
{
    NativeValue native(ItemSize(itemType));
    switch (itemType) {
    case TWTY_INT8:
    case TWTY_UINT8:
        native[0] = static_cast<BYTE>(static_cast<int>(value));
        break;
    case TWTY_INT16:
    case TWTY_UINT16:
    case TWTY_BOOL:
        Write(native.data(), static_cast<TW_UINT16>(static_cast<int>(value)));
        break;
    case TWTY_INT32:
    case TWTY_UINT32:
        // The step through long long is needed for values above the int range, such as 4294967295.
        Write(native.data(), static_cast<TW_UINT32>(static_cast<long long>(value)));
        break;
    case TWTY_FIX32:
        Write(native.data(), static_cast<float>(value));
        break;
    // Strings and frames keep the zero bytes they were created with; an unknown type yields an
    // empty value.
    default:
        break;
    }
    return native;
}

NativeValue NativeFrame(double left, double top, double right, double bottom)
{
    NativeValue native(ItemSize(TWTY_FRAME));
    const float sides[kFrameSides] = {static_cast<float>(left), static_cast<float>(top),
                                      static_cast<float>(right), static_cast<float>(bottom)};
    std::memcpy(native.data(), sides, sizeof sides);
    return native;
}

NativeValue NativeString(const char* text)
{
    NativeValue native(sizeof(TW_STR32), 0);
    // At most 33 characters are taken, so the last byte of the field stays zero and a longer text
    // is cut but still terminated.
    std::memcpy(native.data(), text, std::min(std::strlen(text), sizeof(TW_STR32) - 1));
    return native;
}

// Signedness comes from the item type alone: the bytes FF FF give -1 for TWTY_INT16 and 65535 for
// TWTY_UINT16. Frames and strings give 0.
double NumberOf(TW_UINT16 itemType, const BYTE* native)
{
    switch (itemType) {
    case TWTY_INT8:
        return static_cast<int8_t>(native[0]);
    case TWTY_UINT8:
        return native[0];
    case TWTY_INT16:
        return Read<TW_INT16>(native);
    case TWTY_UINT16:
    case TWTY_BOOL:
        return Read<TW_UINT16>(native);
    case TWTY_INT32:
        return Read<TW_INT32>(native);
    case TWTY_UINT32:
        return Read<TW_UINT32>(native);
    case TWTY_FIX32:
        return Read<float>(native);
    default:
        return 0;
    }
}

HGLOBAL MakeOneValue(TW_UINT16 itemType, const BYTE* value)
{
    const size_t itemSize = ItemSize(itemType);
    HGLOBAL block = nullptr;
    // The item area is never below one word: a 16-bit value needs 2 + 4 = 6 bytes, a frame 2 + 16
    // = 18.
    BYTE* bytes = NewBlock(kOneValueItemOffset + std::max(kWordSize, itemSize), &block);
    if (bytes == nullptr) {
        return nullptr;
    }
    Write<TW_UINT16>(bytes, itemType);
    WireItem(itemType, value, bytes + kOneValueItemOffset);
    return Finish(block);
}

namespace {

// A list container: item type, count, the header fields that follow, then the items.
HGLOBAL MakeList(TW_UINT16 itemType, const BYTE* items, TW_UINT32 count,
                 std::initializer_list<TW_UINT32> fields)
{
    const size_t itemSize = ItemSize(itemType);
    // With no extra fields the items start at 2 + 4 = 6, with the two enumeration indexes at 2 +
    // 12 = 14, matching the published list offsets.
    const size_t listOffset = 2 + sizeof(TW_UINT32) * (1 + fields.size());
    HGLOBAL block = nullptr;
    BYTE* bytes = NewBlock(listOffset + count * itemSize, &block);
    if (bytes == nullptr) {
        return nullptr;
    }
    Write<TW_UINT16>(bytes, itemType);
    Write<TW_UINT32>(bytes + 2, count);
    size_t at = 6;
    for (TW_UINT32 field : fields) {
        Write<TW_UINT32>(bytes + at, field);
        at += sizeof field;
    }
    for (TW_UINT32 i = 0; i < count; ++i) {
        WireItem(itemType, items + i * itemSize, bytes + listOffset + i * itemSize);
    }
    return Finish(block);
}

} // namespace

HGLOBAL MakeArray(TW_UINT16 itemType, const BYTE* items, TW_UINT32 count)
{
    return MakeList(itemType, items, count, {});
}

HGLOBAL MakeEnumeration(TW_UINT16 itemType, const BYTE* items, TW_UINT32 count,
                        TW_UINT32 currentIndex, TW_UINT32 defaultIndex)
{
    // The current index must come before the default index, as the fields are written in this
    // order; neither is checked against count.
    return MakeList(itemType, items, count, {currentIndex, defaultIndex});
}

HGLOBAL MakeRange(TW_UINT16 itemType, const BYTE* minimum, const BYTE* maximum, const BYTE* step,
                  const BYTE* defaultValue, const BYTE* currentValue)
{
    HGLOBAL block = nullptr;
    BYTE* bytes = NewBlock(kRangeSize, &block);
    if (bytes == nullptr) {
        return nullptr;
    }
    Write<TW_UINT16>(bytes, itemType);
    // The order here is the order in the block, at offsets 2, 6, 10, 14 and 18, so the default
    // precedes the current value.
    const BYTE* values[] = {minimum, maximum, step, defaultValue, currentValue};
    for (size_t i = 0; i < std::size(values); ++i) {
        WriteRangeValue(itemType, values[i], bytes + 2 + i * kWordSize);
    }
    return Finish(block);
}

bool ReadOfferedValue(TW_UINT16 conType, HGLOBAL container, TW_UINT16 itemType, NativeValue* value)
{
    const size_t itemSize = ItemSize(itemType);
    const SIZE_T size = container != nullptr ? GlobalSize(container) : 0;
    // Refusing a zero item size here also protects the division by itemSize further down.
    if (itemSize == 0 || size < sizeof(TW_UINT16)) {
        return false;
    }
    const auto* bytes = static_cast<const BYTE*>(GlobalLock(container));
    if (bytes == nullptr) {
        return false;
    }
    const BYTE* offered = nullptr;
    if (Read<TW_UINT16>(bytes) == itemType) {
        if (conType == TWON_ONEVALUE &&
            size >= kOneValueItemOffset + std::max(kWordSize, itemSize)) {
            offered = bytes + kOneValueItemOffset;
        } else if (conType == TWON_ENUMERATION && size >= kEnumerationListOffset) {
            const TW_UINT32 count = Read<TW_UINT32>(bytes + 2);
            const TW_UINT32 current = Read<TW_UINT32>(bytes + 6);
            // An empty list fails the first test, since no index is below 0. Dividing the space
            // left avoids a product that could wrap: 0x80000000 items of two bytes would come to 0
            // in 32 bits.
            if (current < count && count <= (size - kEnumerationListOffset) / itemSize) {
                offered = bytes + kEnumerationListOffset + current * itemSize;
            }
        }
    }
    // From here on the caller's value is overwritten even when the result is false; the earlier
    // returns leave it as it was.
    value->assign(itemSize, 0);
    // The conversion has to finish before the unlock, because offered points into the locked
    // block.
    const bool ok = offered != nullptr && NativeItem(itemType, offered, value->data());
    GlobalUnlock(container);
    return ok;
}

} // namespace twainsource
