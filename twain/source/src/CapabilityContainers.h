// The capability containers as bytes: values of the table's native form (16-bit integers, floats
// for TWTY_FIX32, four floats for a TWTY_FRAME, 34-byte strings) turned into the four
// containers the protocol defines, in new movable global blocks of exactly their size, and the
// one value of an application's MSG_SET container read back with every size checked.
//
// Container layouts (2-byte packing):
//   TW_ONEVALUE     0 ItemType u16, 2 Item (a 32-bit word for items up to 4 bytes, 16-bit
//                   values in its low half; a frame as four TW_FIX32; a string as 34 bytes)
//   TW_ENUMERATION  0 ItemType u16, 2 NumItems u32, 6 CurrentIndex u32, 10 DefaultIndex u32,
//                   14 ItemList (NumItems items of the item size)
//   TW_ARRAY        0 ItemType u16, 2 NumItems u32, 6 ItemList
//   TW_RANGE        0 ItemType u16, 2 MinValue, 6 MaxValue, 10 StepSize, 14 DefaultValue,
//                   18 CurrentValue (u32 each: TW_FIX32 words, 16-bit values zero-extended)
#pragma once

#include "twain/TwainTypes.h"

#include <vector>

namespace twainsource {

using NativeValue = std::vector<BYTE>;

inline constexpr size_t kOneValueItemOffset = 2;
inline constexpr size_t kEnumerationListOffset = 14;
inline constexpr size_t kArrayListOffset = 6;
inline constexpr size_t kRangeSize = 22;

// The size of one item of the type, in the table and in containers alike; 0 for types the
// table does not hold.
size_t ItemSize(TW_UINT16 itemType);

// A native value of the type from a number (integers, FIX32) or from a frame's four numbers.
NativeValue NativeNumber(TW_UINT16 itemType, double value);
NativeValue NativeFrame(double left, double top, double right, double bottom);
NativeValue NativeString(const char* text);
// The number a native integer or FIX32 value holds.
double NumberOf(TW_UINT16 itemType, const BYTE* native);

// The containers. items holds count native values one after the other. Null when the block
// cannot be allocated.
HGLOBAL MakeOneValue(TW_UINT16 itemType, const BYTE* value);
HGLOBAL MakeArray(TW_UINT16 itemType, const BYTE* items, TW_UINT32 count);
HGLOBAL MakeEnumeration(TW_UINT16 itemType, const BYTE* items, TW_UINT32 count,
                        TW_UINT32 currentIndex, TW_UINT32 defaultIndex);
HGLOBAL MakeRange(TW_UINT16 itemType, const BYTE* minimum, const BYTE* maximum, const BYTE* step,
                  const BYTE* defaultValue, const BYTE* currentValue);

// The value an application's container offers for MSG_SET: a TW_ONEVALUE's Item, or the current
// item of a TW_ENUMERATION, of exactly the item type, converted to the native form. False, with
// nothing read past the block, for any other container kind, another item type, a block too
// small for what it declares, an index outside its list, or a string without its terminator.
bool ReadOfferedValue(TW_UINT16 conType, HGLOBAL container, TW_UINT16 itemType, NativeValue* value);

} // namespace twainsource
