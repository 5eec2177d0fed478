// Fuzz target: compiled resource tables as a language library holds them. The table's header
// and directory are checked; every entry's data is found through the table and read by the
// parser of its type. The parsers also read the bytes as data of their own type directly.
#include "resource/ByteReader.h"
#include "resource/ResourceTable.h"
#include "user/ResourceFormat.h"

#include "win32/resource.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {

using namespace platform::user;

constexpr size_t kMostEntries = 256;

void ParseStringBlock(const BYTE* data, size_t size)
{
    ByteReader reader(data, size);
    for (size_t slot = 0; slot < resfmt::kStringsPerBlock; ++slot) {
        std::wstring text;
        if (!reader.Text(&text))
            return;
    }
}

void ParseAs(WORD type, const BYTE* data, size_t size)
{
    switch (type) {
    case resfmt::kTypeDialog: {
        DialogTemplate dialog;
        ParseDialogTemplate(data, size, &dialog);
        break;
    }
    case resfmt::kTypeMenu: {
        MenuTemplate menu;
        ParseMenuTemplate(data, size, &menu);
        break;
    }
    case resfmt::kTypeAccelerator: {
        AcceleratorTable table;
        ParseAcceleratorTable(data, size, &table);
        break;
    }
    case resfmt::kTypeToolbar: {
        ToolbarTemplate toolbar;
        ParseToolbarTemplate(data, size, &toolbar);
        break;
    }
    case resfmt::kTypeBitmap: {
        BitmapResource bitmap;
        if (ParseBitmapResource(data, size, &bitmap) && bitmap.stride != 0) {
            // The last row must lie inside the resource.
            volatile BYTE last =
                bitmap.bits[bitmap.stride * (bitmap.height - 1) + bitmap.stride - 1];
            (void)last;
        }
        break;
    }
    case resfmt::kTypeString:
        ParseStringBlock(data, size);
        break;
    default:
        break;
    }
}

constexpr WORD kTypes[] = {resfmt::kTypeDialog,  resfmt::kTypeMenu,   resfmt::kTypeAccelerator,
                           resfmt::kTypeToolbar, resfmt::kTypeBitmap, resfmt::kTypeString};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The directory's entries, found by the names the table gives them.
    ResourceTable table;
    if (ResourceTable::FromBytes(data, size, &table)) {
        DWORD count = 0;
        std::memcpy(&count, data + 8, sizeof count);
        for (size_t i = 0; i < count && i < kMostEntries; ++i) {
            const BYTE* at = data + resfmt::kTableHeaderSize + i * resfmt::kEntrySize;
            WORD type = 0;
            WORD name = 0;
            std::memcpy(&type, at, sizeof type);
            std::memcpy(&name, at + 2, sizeof name);
            ResourceData resource;
            const BYTE* entry = table.Find(type, name);
            if (entry != nullptr && table.Data(entry, &resource))
                ParseAs(type, resource.data, resource.size);
        }
    }
    // Every parser on the bytes as they are, 4-aligned as the table keeps its data.
    if (size >= 1) {
        std::basic_string<BYTE> aligned(data + 1, data + size);
        ParseAs(kTypes[data[0] % std::size(kTypes)], aligned.data(), aligned.size());
    }
    return 0;
}
