// WaitForSingleObject and WaitForMultipleObjects over the dispatcher.
#include "win32/sync.h"

#include "core/Dispatcher.h"
#include "sync/ThreadObject.h"
#include "win32/thread.h"

#include <array>
#include <memory>

using platform::core::DispatcherObject;
using platform::core::WaitResult;
using platform::core::WaitStatus;

namespace {

// The process never ends while one of its threads waits on it.
const std::shared_ptr<DispatcherObject>& CurrentProcessObject()
{
    static auto* process = new std::shared_ptr<DispatcherObject>(
        std::make_shared<platform::core::DispatcherEvent>(true, false));
    return *process;
}

// The object a handle names for a wait, pseudo handles included; nullptr when none.
std::shared_ptr<DispatcherObject> ResolveWaitable(HANDLE handle)
{
    if (handle == GetCurrentThread())
        return platform::core::CurrentThreadObject();
    if (handle == GetCurrentProcess())
        return CurrentProcessObject();
    return platform::core::LookupHandleAs<DispatcherObject>(handle);
}

DWORD ToWaitCode(const WaitResult& result)
{
    switch (result.status) {
    case WaitStatus::Satisfied:
        return WAIT_OBJECT_0 + result.index;
    case WaitStatus::Abandoned:
        return WAIT_ABANDONED_0 + result.index;
    case WaitStatus::Timeout:
        return WAIT_TIMEOUT;
    case WaitStatus::InvalidArgument:
        break;
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
}

} // namespace

DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds)
{
    return WaitForMultipleObjects(1, &hHandle, FALSE, dwMilliseconds);
}

DWORD WaitForMultipleObjects(DWORD nCount, const HANDLE* lpHandles, BOOL bWaitAll,
                             DWORD dwMilliseconds)
{
    if (nCount == 0 || nCount > MAXIMUM_WAIT_OBJECTS || !lpHandles) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    // The deadline starts before the handles are resolved, so the timeout covers the whole call.
    auto deadline = platform::core::DeadlineAfterMilliseconds(dwMilliseconds);
    std::array<std::shared_ptr<DispatcherObject>, MAXIMUM_WAIT_OBJECTS> held;
    std::array<DispatcherObject*, MAXIMUM_WAIT_OBJECTS> objects{};
    for (DWORD i = 0; i < nCount; ++i) {
        held[i] = ResolveWaitable(lpHandles[i]);
        if (!held[i]) {
            SetLastError(ERROR_INVALID_HANDLE);
            return WAIT_FAILED;
        }
        objects[i] = held[i].get();
    }
    auto type = bWaitAll ? platform::core::WaitType::All : platform::core::WaitType::Any;
    return ToWaitCode(platform::core::WaitForObjects({objects.data(), nCount}, type, deadline));
}
