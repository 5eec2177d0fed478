// The process-wide handle table.
#include "core/HandleTable.h"

#include "core/HandleValueTable.h"
#include "win32/error.h"
#include "win32/handle.h"

namespace platform::core {

KernelObject::~KernelObject() = default;

namespace {

constexpr uint32_t kHandleStep = 4;
constexpr uint32_t kLastHandleValue = 0xFFFFFFF0u;

struct Table : HandleValueTable<KernelObject> {
    uint32_t lastValue = 0;
};

Table& GetTable()
{
    // Never destroyed: handles may still be closed from static destructors at exit.
    static Table* table = new Table;
    return *table;
}

bool ToValue(HANDLE handle, uint32_t* value)
{
    auto raw = reinterpret_cast<uintptr_t>(handle);
    if (raw == 0 || raw > kLastHandleValue || raw % kHandleStep != 0)
        return false;
    *value = static_cast<uint32_t>(raw);
    return true;
}

} // namespace

HANDLE RegisterHandle(std::shared_ptr<KernelObject> object)
{
    if (!object)
        return nullptr;
    Table& table = GetTable();
    std::lock_guard guard(table.lock);
    if (table.lastValue >= kLastHandleValue) {
        SetLastError(ERROR_TOO_MANY_OPEN_FILES);
        return nullptr;
    }
    table.lastValue += kHandleStep;
    table.objects.emplace(table.lastValue, std::move(object));
    return reinterpret_cast<HANDLE>(static_cast<uintptr_t>(table.lastValue));
}

std::shared_ptr<KernelObject> LookupHandle(HANDLE handle)
{
    uint32_t value = 0;
    if (!ToValue(handle, &value))
        return nullptr;
    return GetTable().Find(value);
}

bool UnregisterHandle(HANDLE handle)
{
    uint32_t value = 0;
    if (!ToValue(handle, &value))
        return false;
    std::shared_ptr<KernelObject> released = GetTable().Take(value);
    if (!released)
        return false;
    // The close hook and the object's destructor run here, outside the table lock, so that
    // they may close handles of their own.
    released->OnHandleClosed();
    return true;
}

} // namespace platform::core

BOOL CloseHandle(HANDLE hObject)
{
    // The pseudo handles of the current process (-1) and thread (-2) close as a no-op.
    auto raw = reinterpret_cast<LONG_PTR>(hObject);
    if (raw == -1 || raw == -2)
        return TRUE;
    if (!platform::core::UnregisterHandle(hObject)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}
