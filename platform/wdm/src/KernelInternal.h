// Internal services shared by the parts of the kernel layer.
#pragma once

#include "core/Dispatcher.h"
#include "wdm/wdm.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace platform::core {
class DispatcherObject;
}

namespace platform::wdm::internal {

// Binds a dispatcher object to the storage of a KEVENT / KSEMAPHORE. Binding the same storage
// again drops the previous object. Thread-safe.
void BindDispatcherObject(const void* storage, std::shared_ptr<core::DispatcherObject> object);
// Drops every object bound to storage inside [begin, begin + size). Thread-safe.
void ReleaseDispatcherObjectsIn(const void* begin, size_t size);
// The object bound to a dispatcher header, or a bug check for an uninitialised one.
core::DispatcherObject* DispatcherOf(const void* object);

// Object references for ObReferenceObject / ObDereferenceObject. An object registered here is
// released by its release function when its count drops to 0. Thread-safe.
void RegisterReferencedObject(const void* object, LONG initialCount, std::function<void()> release);
bool ReferenceObject(const void* object);
// Returns false for an object that is not registered.
bool DereferenceObject(const void* object);

// Size of a pool block handed out by ExAllocatePool, 0 for another pointer.
SIZE_T PoolBlockSize(const void* block);

// A relative or absolute kernel timeout as a deadline; NULL waits forever.
core::WaitDeadline DeadlineFromTimeout(const LARGE_INTEGER* timeout);

// Stops the process unless the calling thread may wait (IRQL below DISPATCH_LEVEL), or the wait
// is a poll.
void CheckWaitAllowed(const LARGE_INTEGER* timeout);

// Case-insensitive comparison of wide strings (ASCII folding, which is what device paths need).
bool EqualsNoCase(std::wstring_view a, std::wstring_view b);
std::wstring ToLowerAscii(std::wstring_view text);

// Formats a GUID as "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}" in lower case.
std::wstring GuidToString(const GUID& guid);

} // namespace platform::wdm::internal
