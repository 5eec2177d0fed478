// Capability containers as the tests read and write them, from the protocol's layout table
// (2-byte packing) and independent of the source's own code:
//   TW_ONEVALUE     0 ItemType u16, 2 Item (4 bytes; a TW_FRAME 16, a TW_STR32 34)
//   TW_ENUMERATION  0 ItemType, 2 NumItems u32, 6 CurrentIndex u32, 10 DefaultIndex u32,
//                   14 ItemList
//   TW_ARRAY        0 ItemType, 2 NumItems u32, 6 ItemList
//   TW_RANGE        0 ItemType, 2 Min, 6 Max, 10 Step, 14 Default, 18 Current (u32 each)
// Items: INT8/UINT8 1 byte, INT16/UINT16/BOOL 2, INT32/UINT32/FIX32 4 (TW_FIX32: Whole i16,
// Frac u16), FRAME four TW_FIX32, STR32 34 bytes.
#pragma once

#include "twain/TwainTypes.h"

#include <array>
#include <string>
#include <vector>

namespace twainsource::test {

// One item: its number (integers, FIX32 as Whole + Frac / 65536), or its frame, or its text.
struct DecodedItem {
    double number = 0;
    std::array<double, 4> frame{};
    std::string text;
};

struct DecodedAnswer {
    bool ok = false;
    std::string fault; // why the block did not decode
    TW_UINT16 conType = 0;
    TW_UINT16 itemType = 0;
    size_t blockSize = 0;  // GlobalSize of the answer
    size_t layoutSize = 0; // what the layout makes of its header
    TW_UINT32 numItems = 0;
    TW_UINT32 currentIndex = 0;
    TW_UINT32 defaultIndex = 0;
    std::vector<DecodedItem> items;     // the one value, or the list
    std::array<DecodedItem, 5> range{}; // minimum, maximum, step, default, current
    std::vector<BYTE> bytes;
};

size_t LayoutItemSize(TW_UINT16 itemType);
// Reads the answer's block (without freeing it).
DecodedAnswer Decode(const TW_CAPABILITY& capability);

// Containers for MSG_SET, in new blocks: raw item bytes, or a number in the item type's form.
HGLOBAL OneValueBytes(TW_UINT16 itemType, const std::vector<BYTE>& item);
HGLOBAL OneValue(TW_UINT16 itemType, double value);
HGLOBAL Enumeration(TW_UINT16 itemType, const std::vector<double>& items, TW_UINT32 current);
std::vector<BYTE> ItemBytes(TW_UINT16 itemType, double value);

} // namespace twainsource::test
