// The process-wide table of kernel handles. Every layer that hands out a HANDLE (events,
// threads, files, find searches, registry keys, driver objects) registers its object here.
#pragma once

#include "win32/types.h"

#include <memory>

namespace platform::core {

// Base of every object a HANDLE can name. Objects are shared: a handle holds one reference,
// and a caller that looked a handle up holds another for the duration of its call, so closing
// a handle while another thread uses the object is safe.
class KernelObject {
public:
    virtual ~KernelObject();

    // Called once for each handle of this object that is closed, on the closing thread, after
    // the handle has left the table and before the table's reference is dropped. A device
    // object runs its clean-up here (cancelling requests other threads still wait on); the
    // object itself may live on while those callers hold references. Must not throw.
    virtual void OnHandleClosed() {}
};

// Registers an object and returns its new handle. Handle values are multiples of 4, fit in
// 32 bits and are never reused within the process; nullptr when the value space is used up.
// Thread-safe.
HANDLE RegisterHandle(std::shared_ptr<KernelObject> object);

// The object a handle names, or nullptr for a closed, unknown or pseudo handle. Thread-safe.
std::shared_ptr<KernelObject> LookupHandle(HANDLE handle);

template <class T>
std::shared_ptr<T> LookupHandleAs(HANDLE handle)
{
    return std::dynamic_pointer_cast<T>(LookupHandle(handle));
}

// Removes a handle from the table; false when it named nothing. The object lives on while
// other references to it remain. Thread-safe.
bool UnregisterHandle(HANDLE handle);

} // namespace platform::core
