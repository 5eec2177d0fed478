// The resource table of a loaded module: locating, checking and searching it.
#include "ResourceTable.h"

#include "user/ResourceFormat.h"
#include "win32/error.h"
#include "win32/module.h"

#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

namespace platform::user {

namespace {

using TableFunction = const unsigned char* (*)(size_t* size);

// Modules whose table entry point is remembered at most.
constexpr size_t kKnownModules = 16;

bool Fail(DWORD error)
{
    SetLastError(error);
    return false;
}

// Copies the bytes because at need not be aligned for a DWORD. The value is taken in the machine's
// own byte order.
DWORD ReadU32(const BYTE* at)
{
    DWORD value = 0;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// The table entry point of owner, or NULL when it has none. The symbol search costs
// microseconds and every string load asks, so the answers of the modules asked last are kept
// while no library has been freed (a freed handle may name another library later).
FARPROC TableEntryPoint(HMODULE owner)
{
    static std::mutex lock;
    static std::vector<std::pair<HMODULE, FARPROC>> known;
    static unsigned long long knownAt = 0;
    // Read before the symbol search: if a library is freed while the search runs, the count
    // another thread stores in knownAt no longer matches and the answer is not kept.
    const unsigned long long frees = platform::core::ModuleFreeCount();
    {
        std::lock_guard guard(lock);
        if (knownAt != frees) {
            known.clear();
            knownAt = frees;
        }
        // A remembered NULL is an answer too: it spares the search for a module known to have no
        // table.
        for (const auto& [module, proc] : known) {
            if (module == owner)
                return proc;
        }
    }
    FARPROC proc = GetProcAddress(owner, resfmt::kEntryPointName);
    // The lookup also searches the libraries the module depends on (and, for the program, the
    // whole global scope): only a table of the module itself counts.
    if (proc && platform::core::ModuleFromAddress(reinterpret_cast<const void*>(proc)) != owner)
        proc = nullptr;
    // The lock was released during the search, so two threads may both add the same owner; the
    // loop above takes the first. Once the list is full, further modules are searched for each
    // time until a free clears it.
    std::lock_guard guard(lock);
    if (knownAt == frees && known.size() < kKnownModules)
        known.emplace_back(owner, proc);
    return proc;
}

} // namespace

bool ResourceTable::Open(HMODULE module, ResourceTable* table)
{
    FARPROC proc = TableEntryPoint(module ? module : GetModuleHandleW(nullptr));
    if (!proc)
        return Fail(ERROR_RESOURCE_DATA_NOT_FOUND);
    size_t size = 0;
    const unsigned char* bytes = reinterpret_cast<TableFunction>(proc)(&size);
    return FromBytes(bytes, size, table);
}

bool ResourceTable::FromBytes(const BYTE* bytes, size_t size, ResourceTable* table)
{
    if (!bytes || size < resfmt::kTableHeaderSize)
        return Fail(ERROR_INVALID_DATA);
    // Header layout: magic at 0, version at 4, entry count at 8, total size at 12.
    DWORD magic = ReadU32(bytes);
    WORD version = 0;
    std::memcpy(&version, bytes + 4, sizeof version);
    DWORD count = ReadU32(bytes + 8);
    DWORD total = ReadU32(bytes + 12);
    // The count is compared with a quotient instead of being multiplied, so a huge count cannot
    // overflow. The earlier size test keeps the subtraction from wrapping.
    if (magic != resfmt::kTableMagic || version != resfmt::kTableVersion || total != size ||
        count > (size - resfmt::kTableHeaderSize) / resfmt::kEntrySize)
        return Fail(ERROR_INVALID_DATA);
    // The table only points at the bytes, so it and all entries and data taken from it last no
    // longer than the module stays loaded.
    table->m_bytes = bytes;
    table->m_size = size;
    table->m_count = count;
    return true;
}

WORD ResourceTable::EntryWord(size_t index, size_t offset) const
{
    // The caller keeps index below m_count. Offset 0 within an entry is its type and offset 2 its
    // name.
    WORD value = 0;
    std::memcpy(&value, m_bytes + resfmt::kTableHeaderSize + index * resfmt::kEntrySize + offset,
                sizeof value);
    return value;
}

// A linear search in directory order, so the first of two equal entries wins. typeSeen picks the
// error: a type that occurs without this name reports the name as missing.
const BYTE* ResourceTable::Find(WORD type, WORD name) const
{
    bool typeSeen = false;
    for (size_t i = 0; i < m_count; ++i) {
        if (EntryWord(i, 0) != type)
            continue;
        typeSeen = true;
        if (EntryWord(i, 2) == name)
            return m_bytes + resfmt::kTableHeaderSize + i * resfmt::kEntrySize;
    }
    SetLastError(typeSeen ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
}

bool ResourceTable::HasType(WORD type) const
{
    for (size_t i = 0; i < m_count; ++i) {
        if (EntryWord(i, 0) == type)
            return true;
    }
    return false;
}

bool ResourceTable::Data(const BYTE* entry, ResourceData* data) const
{
    const BYTE* directory = m_bytes + resfmt::kTableHeaderSize;
    // The entry may be any value a caller passed as a handle, so it is compared as a number and
    // must fall exactly on the start of an entry before it is read.
    auto address = reinterpret_cast<uintptr_t>(entry);
    auto first = reinterpret_cast<uintptr_t>(directory);
    if (!entry || address < first || address >= first + m_count * resfmt::kEntrySize ||
        (address - first) % resfmt::kEntrySize != 0)
        return Fail(ERROR_INVALID_HANDLE);
    DWORD offset = ReadU32(entry + 4);
    DWORD size = ReadU32(entry + 8);
    // Offsets count from the start of the table, and data may not overlap the header or directory.
    size_t dataStart = resfmt::kTableHeaderSize + m_count * resfmt::kEntrySize;
    // The offset is compared with m_size before the subtraction, which therefore cannot wrap. In a
    // table of 100 bytes, an offset of 96 leaves room for a size of at most 4.
    if (offset % resfmt::kAlignment != 0 || offset < dataStart || offset > m_size ||
        size > m_size - offset)
        return Fail(ERROR_INVALID_DATA);
    data->data = m_bytes + offset;
    data->size = size;
    return true;
}

bool FindResourceData(HMODULE module, WORD type, WORD name, ResourceData* data)
{
    ResourceTable table;
    if (!ResourceTable::Open(module, &table))
        return false;
    const BYTE* entry = table.Find(type, name);
    return entry && table.Data(entry, data);
}

bool ResourceOrdinal(LPCWSTR name, WORD* ordinal)
{
    if (IS_INTRESOURCE(name)) {
        *ordinal = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name));
        // Ordinal 0 is refused, which also covers a null pointer.
        return *ordinal != 0;
    }
    if (name[0] != L'#' || name[1] == 0)
        return false;
    DWORD value = 0;
    for (const WCHAR* p = name + 1; *p; ++p) {
        if (*p < L'0' || *p > L'9')
            return false;
        value = value * 10 + static_cast<DWORD>(*p - L'0');
        // Tested after each digit, so value never exceeds 655359 and cannot overflow. "#65535"
        // passes; "#65536" goes from 6553 to 65536 and is refused.
        if (value > 0xFFFF)
            return false;
    }
    *ordinal = static_cast<WORD>(value);
    return value != 0;
}

} // namespace platform::user
