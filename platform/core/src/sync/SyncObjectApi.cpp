// CreateEventW, CreateMutexW, CreateSemaphoreW and their Open, Set and Release functions.
#include "win32/sync.h"

#include "core/Dispatcher.h"
#include "core/StringConv.h"
#include "sync/NamedObjectTable.h"

#include <memory>
#include <string>

using platform::core::DispatcherEvent;
using platform::core::DispatcherMutex;
using platform::core::DispatcherObject;
using platform::core::DispatcherSemaphore;
using platform::core::NamedObjectTable;

namespace {

// Creates, opens and signals events, mutexes and semaphores through handles. The Create functions
// pass a factory to CreateNamed, which calls it directly for an unnamed object and hands it to
// NamedObjectTable for a named one; the Open functions go through OpenNamed, which has no factory
// and so creates nothing. Both end in HandleTo, which registers the object and sets the last
// error. The Set, Reset, Pulse and Release functions turn a handle back into a typed object with
// LookupOrFail. The A functions convert the name from UTF-8 and forward to their W counterparts.
std::wstring NameFromUtf8(LPCSTR name)
{
    return name ? platform::core::Utf8ToWide(name) : std::wstring();
}

// Registers a handle to object, NULL when the table is full.
HANDLE HandleTo(std::shared_ptr<DispatcherObject> object, DWORD lastError)
{
    HANDLE handle = platform::core::RegisterHandle(std::move(object));
    // The last error is written only once a handle exists, so a failed registration does not end
    // up reporting success or ERROR_ALREADY_EXISTS.
    if (handle)
        SetLastError(lastError);
    return handle;
}

// The shared create-or-open step: an unnamed object is always new; a named one is opened when
// the name exists, refused when it names another kind.
template <class T, class Make>
HANDLE CreateNamed(LPCWSTR name, Make make)
{
    // NULL and the empty string both mean unnamed: the table is not consulted, and two such calls
    // give two separate objects.
    if (!name || !*name)
        return HandleTo(make(), ERROR_SUCCESS);
    bool existed = false;
    // Lookup and creation are one step under the table's lock, so two threads creating the same
    // name at once end up with the same object. make runs only for a free name; when the name
    // exists, the caller's creation arguments have no effect.
    auto object = NamedObjectTable::FindOrCreate(name, make, &existed);
    // Only a found object can be of another kind, because a new one comes from make, which builds
    // a T.
    if (existed && !std::dynamic_pointer_cast<T>(object)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // ERROR_ALREADY_EXISTS accompanies a valid handle here. It is how a caller learns that it
    // opened an object instead of creating one.
    return HandleTo(std::move(object), existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
}

// Opens an existing object of kind T. The last error tells the failures apart: no name given, no
// object of that name, or an object of another kind.
template <class T>
HANDLE OpenNamed(LPCWSTR name)
{
    if (!name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto object = NamedObjectTable::Find(name);
    if (!object) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    if (!std::dynamic_pointer_cast<T>(object)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return HandleTo(std::move(object), ERROR_SUCCESS);
}

// The typed object behind a handle, or nullptr with ERROR_INVALID_HANDLE set. The returned
// reference keeps the object alive while the caller works on it, even if another thread closes the
// handle meanwhile.
template <class T>
std::shared_ptr<T> LookupOrFail(HANDLE handle)
{
    auto object = platform::core::LookupHandleAs<T>(handle);
    if (!object)
        SetLastError(ERROR_INVALID_HANDLE);
    return object;
}

} // namespace

HANDLE CreateEventW(LPSECURITY_ATTRIBUTES /*lpEventAttributes*/, BOOL bManualReset,
                    BOOL bInitialState, LPCWSTR lpName)
{
    // Capturing by reference is sufficient because CreateNamed runs the factory, if at all, before
    // it returns. The explicit return type makes it yield the base pointer that the name table
    // stores.
    return CreateNamed<DispatcherEvent>(lpName, [&]() -> std::shared_ptr<DispatcherObject> {
        return std::make_shared<DispatcherEvent>(bManualReset != FALSE, bInitialState != FALSE);
    });
}

HANDLE CreateEventA(LPSECURITY_ATTRIBUTES lpEventAttributes, BOOL bManualReset, BOOL bInitialState,
                    LPCSTR lpName)
{
    std::wstring name = NameFromUtf8(lpName);
    // A NULL name stays NULL. The pointer refers into the local string, which lives until the W
    // call has returned.
    return CreateEventW(lpEventAttributes, bManualReset, bInitialState,
                        lpName ? name.c_str() : nullptr);
}

HANDLE OpenEventW(DWORD /*dwDesiredAccess*/, BOOL /*bInheritHandle*/, LPCWSTR lpName)
{
    return OpenNamed<DispatcherEvent>(lpName);
}

HANDLE OpenEventA(DWORD dwDesiredAccess, BOOL bInheritHandle, LPCSTR lpName)
{
    std::wstring name = NameFromUtf8(lpName);
    // NULL must be passed on as NULL, since OpenNamed answers it with ERROR_INVALID_PARAMETER,
    // whereas an empty string would be looked up as a name.
    return OpenEventW(dwDesiredAccess, bInheritHandle, lpName ? name.c_str() : nullptr);
}

BOOL SetEvent(HANDLE hEvent)
{
    auto event = LookupOrFail<DispatcherEvent>(hEvent);
    if (!event)
        return FALSE;
    event->Set();
    return TRUE;
}

BOOL ResetEvent(HANDLE hEvent)
{
    auto event = LookupOrFail<DispatcherEvent>(hEvent);
    if (!event)
        return FALSE;
    event->Reset();
    return TRUE;
}

BOOL PulseEvent(HANDLE hEvent)
{
    auto event = LookupOrFail<DispatcherEvent>(hEvent);
    if (!event)
        return FALSE;
    event->Pulse();
    return TRUE;
}

HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES /*lpMutexAttributes*/, BOOL bInitialOwner, LPCWSTR lpName)
{
    // An existing mutex is opened as it is: the initial-owner request applies to a new one only.
    return CreateNamed<DispatcherMutex>(lpName, [&]() -> std::shared_ptr<DispatcherObject> {
        return std::make_shared<DispatcherMutex>(bInitialOwner != FALSE);
    });
}

HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES lpMutexAttributes, BOOL bInitialOwner, LPCSTR lpName)
{
    std::wstring name = NameFromUtf8(lpName);
    return CreateMutexW(lpMutexAttributes, bInitialOwner, lpName ? name.c_str() : nullptr);
}

HANDLE OpenMutexW(DWORD /*dwDesiredAccess*/, BOOL /*bInheritHandle*/, LPCWSTR lpName)
{
    return OpenNamed<DispatcherMutex>(lpName);
}

HANDLE OpenMutexA(DWORD dwDesiredAccess, BOOL bInheritHandle, LPCSTR lpName)
{
    std::wstring name = NameFromUtf8(lpName);
    return OpenMutexW(dwDesiredAccess, bInheritHandle, lpName ? name.c_str() : nullptr);
}

BOOL ReleaseMutex(HANDLE hMutex)
{
    auto mutex = LookupOrFail<DispatcherMutex>(hMutex);
    if (!mutex)
        return FALSE;
    // A valid handle does not suffice: a failed Release is reported as ERROR_NOT_OWNER, distinct
    // from the ERROR_INVALID_HANDLE of the lookup.
    if (!mutex->Release()) {
        SetLastError(ERROR_NOT_OWNER);
        return FALSE;
    }
    return TRUE;
}

HANDLE CreateSemaphoreW(LPSECURITY_ATTRIBUTES /*lpSemaphoreAttributes*/, LONG lInitialCount,
                        LONG lMaximumCount, LPCWSTR lpName)
{
    // The counts are checked before the name is looked up, so bad ones fail even when the name
    // already exists. An initial 0 of maximum 1 passes; 3 of 2 is refused.
    if (lMaximumCount <= 0 || lInitialCount < 0 || lInitialCount > lMaximumCount) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return CreateNamed<DispatcherSemaphore>(lpName, [&]() -> std::shared_ptr<DispatcherObject> {
        return std::make_shared<DispatcherSemaphore>(lInitialCount, lMaximumCount);
    });
}

HANDLE CreateSemaphoreA(LPSECURITY_ATTRIBUTES lpSemaphoreAttributes, LONG lInitialCount,
                        LONG lMaximumCount, LPCSTR lpName)
{
    std::wstring name = NameFromUtf8(lpName);
    return CreateSemaphoreW(lpSemaphoreAttributes, lInitialCount, lMaximumCount,
                            lpName ? name.c_str() : nullptr);
}

HANDLE OpenSemaphoreW(DWORD /*dwDesiredAccess*/, BOOL /*bInheritHandle*/, LPCWSTR lpName)
{
    return OpenNamed<DispatcherSemaphore>(lpName);
}

HANDLE OpenSemaphoreA(DWORD dwDesiredAccess, BOOL bInheritHandle, LPCSTR lpName)
{
    std::wstring name = NameFromUtf8(lpName);
    return OpenSemaphoreW(dwDesiredAccess, bInheritHandle, lpName ? name.c_str() : nullptr);
}

BOOL ReleaseSemaphore(HANDLE hSemaphore, LONG lReleaseCount, LPLONG lpPreviousCount)
{
    auto semaphore = LookupOrFail<DispatcherSemaphore>(hSemaphore);
    if (!semaphore)
        return FALSE;
    // The handle is checked first, so a bad handle with a bad count reports ERROR_INVALID_HANDLE.
    // Zero is refused as well as negative counts.
    if (lReleaseCount <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!semaphore->Release(lReleaseCount, lpPreviousCount)) {
        SetLastError(ERROR_TOO_MANY_POSTS);
        return FALSE;
    }
    return TRUE;
}
