// The resource table of a loaded module: locating it through the module's entry point,
// checking its header and directory, and finding entries. Every offset and size in the table
// is checked before it is used, each time it is opened, so a table is read as it is now; only
// where a module's entry point lies is remembered, until a library is freed.
#pragma once

#include "win32/resource.h"

namespace platform::user {

struct ResourceData {
    const BYTE* data = nullptr;
    DWORD size = 0;
};

class ResourceTable {
public:
    // The table of module (NULL: the program). False with ERROR_RESOURCE_DATA_NOT_FOUND when
    // the module has no table, ERROR_INVALID_DATA when its header or directory is malformed.
    static bool Open(HMODULE module, ResourceTable* table);
    // The same checks on table bytes at hand.
    static bool FromBytes(const BYTE* bytes, size_t size, ResourceTable* table);

    // The directory entry of (type, name), or NULL with ERROR_RESOURCE_TYPE_NOT_FOUND or
    // ERROR_RESOURCE_NAME_NOT_FOUND.
    const BYTE* Find(WORD type, WORD name) const;
    bool HasType(WORD type) const;
    // The data of an entry of this table: false with ERROR_INVALID_HANDLE when entry is not
    // one of its directory entries, ERROR_INVALID_DATA when the entry's data lies outside the
    // table or is misaligned.
    bool Data(const BYTE* entry, ResourceData* data) const;

private:
    WORD EntryWord(size_t index, size_t offset) const;

    const BYTE* m_bytes = nullptr;
    size_t m_size = 0;
    size_t m_count = 0;
};

// Finds and checks the data of (type, name) in module in one step, with the errors above.
bool FindResourceData(HMODULE module, WORD type, WORD name, ResourceData* data);

// The ordinal of a resource name or type: MAKEINTRESOURCE values and "#123" texts; false for
// anything else.
bool ResourceOrdinal(LPCWSTR name, WORD* ordinal);

} // namespace platform::user
