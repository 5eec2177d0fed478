// FindResourceW and friends, and the class library's resource module.
#include "ResourceTable.h"
#include "win32/error.h"
#include "win32/module.h"

#include <atomic>

using namespace platform::user;

namespace {

// Null means that no module was set, and AfxGetResourceHandle then answers the program's own
// module. Atomic, so threads may set and read it without a lock.
std::atomic<HINSTANCE> g_resourceHandle{nullptr};

} // namespace

HRSRC FindResourceW(HMODULE hModule, LPCWSTR lpName, LPCWSTR lpType)
{
    WORD type = 0;
    WORD name = 0;
    if (!lpType || !ResourceOrdinal(lpType, &type)) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return nullptr;
    }
    // False for a null name, for text that is not "#" and digits, and for ordinal 0. The table is
    // opened first all the same, so that a module without one reports that error.
    bool named = lpName && ResourceOrdinal(lpName, &name);
    ResourceTable table;
    if (!ResourceTable::Open(hModule, &table))
        return nullptr;
    if (!named) {
        // Text names do not exist; the type is still looked up for the right error.
        SetLastError(table.HasType(type) ? ERROR_RESOURCE_NAME_NOT_FOUND
                                         : ERROR_RESOURCE_TYPE_NOT_FOUND);
        return nullptr;
    }
    const BYTE* entry = table.Find(type, name);
    if (!entry)
        return nullptr;
    // The data itself is not needed here; the check makes a malformed entry fail now instead of in
    // LoadResource.
    ResourceData data;
    if (!table.Data(entry, &data))
        return nullptr;
    // The handle is the address of the directory entry inside the module's table, so there is
    // nothing to free.
    return reinterpret_cast<HRSRC>(const_cast<BYTE*>(entry));
}

HGLOBAL LoadResource(HMODULE hModule, HRSRC hResInfo)
{
    ResourceTable table;
    ResourceData data;
    // Data accepts only an entry address of this module's table, so a handle found in another
    // module fails here. The detailed error is replaced by ERROR_INVALID_HANDLE.
    if (!ResourceTable::Open(hModule, &table) ||
        !table.Data(reinterpret_cast<const BYTE*>(hResInfo), &data)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return const_cast<BYTE*>(data.data);
}

LPVOID LockResource(HGLOBAL hResData)
{
    // LoadResource has already returned the address of the bytes.
    return hResData;
}

DWORD SizeofResource(HMODULE hModule, HRSRC hResInfo)
{
    ResourceTable table;
    ResourceData data;
    if (!ResourceTable::Open(hModule, &table) ||
        !table.Data(reinterpret_cast<const BYTE*>(hResInfo), &data)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return data.size;
}

HINSTANCE AfxGetResourceHandle()
{
    HINSTANCE handle = g_resourceHandle.load();
    return handle ? handle : GetModuleHandleW(nullptr);
}

void AfxSetResourceHandle(HINSTANCE hInstResource)
{
    g_resourceHandle.store(hInstResource);
}
