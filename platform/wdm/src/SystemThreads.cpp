// System threads, object references and kernel handle closing.
#include "KernelInternal.h"

#include "core/Dispatcher.h"
#include "core/HandleTable.h"
#include "win32/handle.h"
#include "win32/thread.h"

#include <map>
#include <mutex>

namespace {

// Runs driver threads on top of CreateThread and keeps the reference counts behind
// ObReferenceObject and ObDereferenceObject. Objects are registered by address with a count and a
// release callback, which runs when the count reaches zero. ObReferenceObjectByHandle wraps a
// handle's target in a small registered object that kernel waits accept and that keeps the target
// alive until its last dereference.
struct ThreadStart {
    PKSTART_ROUTINE routine;
    PVOID context;
};

// Kept per thread, so PsTerminateSystemThread sets the exit code of the calling thread only.
// Without such a call the thread ends with STATUS_SUCCESS.
thread_local NTSTATUS t_exitStatus = STATUS_SUCCESS;

DWORD WINAPI SystemThreadMain(LPVOID parameter)
{
    auto* start = static_cast<ThreadStart*>(parameter);
    PKSTART_ROUTINE routine = start->routine;
    PVOID context = start->context;
    // The new thread owns the start block. It is freed before the routine runs, because the
    // routine may last as long as the driver does.
    delete start;
    routine(context);
    return static_cast<DWORD>(t_exitStatus);
}

// A referenced waitable object handed out by ObReferenceObjectByHandle: its dispatcher header
// comes first, so kernel waits accept it.
struct ReferencedDispatcher {
    DISPATCHER_HEADER Header;
    std::shared_ptr<platform::core::DispatcherObject> Keep;
};

struct ObjectEntry {
    LONG count;
    std::function<void()> release;
};

class ReferenceTable {
public:
    // An entry already held for this address is replaced, count and callback included.
    void Register(const void* object, LONG count, std::function<void()> release)
    {
        std::lock_guard lock(m_lock);
        m_entries[object] = ObjectEntry{count, std::move(release)};
    }

    bool Reference(const void* object)
    {
        std::lock_guard lock(m_lock);
        auto it = m_entries.find(object);
        if (it == m_entries.end()) {
            return false;
        }
        ++it->second.count;
        return true;
    }

    // Returns false only when the address is not registered. The entry is erased before the
    // callback runs, so nobody can take a new reference to an object that is being released.
    bool Dereference(const void* object)
    {
        std::function<void()> release;
        {
            std::lock_guard lock(m_lock);
            auto it = m_entries.find(object);
            if (it == m_entries.end()) {
                return false;
            }
            if (--it->second.count > 0) {
                return true;
            }
            release = std::move(it->second.release);
            m_entries.erase(it);
        }
        // Runs after the lock is dropped, because a release callback may dereference further
        // objects and so come back into this table.
        if (release) {
            release();
        }
        return true;
    }

private:
    std::mutex m_lock;
    std::map<const void*, ObjectEntry> m_entries;
};

ReferenceTable& References()
{
    static ReferenceTable* table = new ReferenceTable; // lives to the end of the process
    return *table;
}

// Stand-ins for the object types the callers name; only their addresses matter.
struct _OBJECT_TYPE_STANDIN {
    int kind;
} g_threadType{1}, g_eventType{2};
POBJECT_TYPE g_threadTypePtr = reinterpret_cast<POBJECT_TYPE>(&g_threadType);
POBJECT_TYPE g_eventTypePtr = reinterpret_cast<POBJECT_TYPE>(&g_eventType);

} // namespace

POBJECT_TYPE* PsThreadType = &g_threadTypePtr;
POBJECT_TYPE* ExEventObjectType = &g_eventTypePtr;

namespace platform::wdm::internal {

void RegisterReferencedObject(const void* object, LONG initialCount, std::function<void()> release)
{
    References().Register(object, initialCount, std::move(release));
}

bool ReferenceObject(const void* object)
{
    return References().Reference(object);
}

bool DereferenceObject(const void* object)
{
    return References().Dereference(object);
}

} // namespace platform::wdm::internal

NTSTATUS PsCreateSystemThread(PHANDLE ThreadHandle, ULONG DesiredAccess,
                              POBJECT_ATTRIBUTES ObjectAttributes, HANDLE ProcessHandle,
                              PCLIENT_ID ClientId, PKSTART_ROUTINE StartRoutine, PVOID StartContext)
{
    UNREFERENCED_PARAMETER(DesiredAccess);
    UNREFERENCED_PARAMETER(ObjectAttributes);
    UNREFERENCED_PARAMETER(ProcessHandle);
    UNREFERENCED_PARAMETER(ClientId);
    if (ThreadHandle == nullptr || StartRoutine == nullptr) {
        return STATUS_INVALID_PARAMETER;
    }
    auto* start = new ThreadStart{StartRoutine, StartContext};
    HANDLE handle = CreateThread(nullptr, 0, SystemThreadMain, start, 0, nullptr);
    if (handle == nullptr) {
        // No thread exists to take over the start block, so it is freed here.
        delete start;
        return STATUS_INSUFFICIENT_RESOURCES;
    }
    *ThreadHandle = handle;
    return STATUS_SUCCESS;
}

// Records the status and returns to the caller. The thread ends when its start routine returns,
// and SystemThreadMain then passes the status on as the exit code.
NTSTATUS PsTerminateSystemThread(NTSTATUS ExitStatus)
{
    t_exitStatus = ExitStatus;
    return STATUS_SUCCESS;
}

NTSTATUS ZwClose(HANDLE Handle)
{
    return CloseHandle(Handle) ? STATUS_SUCCESS : STATUS_INVALID_HANDLE;
}

NTSTATUS ObReferenceObjectByHandle(HANDLE Handle, ACCESS_MASK DesiredAccess,
                                   POBJECT_TYPE ObjectType, KPROCESSOR_MODE AccessMode,
                                   PVOID* Object, POBJECT_HANDLE_INFORMATION HandleInformation)
{
    UNREFERENCED_PARAMETER(DesiredAccess);
    UNREFERENCED_PARAMETER(AccessMode);
    UNREFERENCED_PARAMETER(HandleInformation);
    if (Object == nullptr) {
        return STATUS_INVALID_PARAMETER;
    }
    *Object = nullptr;
    std::shared_ptr<platform::core::DispatcherObject> target;
    // Only the event type is checked strictly. For any other type, a null one included, every
    // waitable object is accepted.
    if (ObjectType == g_eventTypePtr) {
        target = platform::core::LookupHandleAs<platform::core::DispatcherEvent>(Handle);
    } else {
        target = platform::core::LookupHandleAs<platform::core::DispatcherObject>(Handle);
    }
    if (!target) {
        // Separates a valid handle to the wrong kind of object from a handle that is not valid at
        // all.
        return platform::core::LookupHandle(Handle) ? STATUS_OBJECT_TYPE_MISMATCH
                                                    : STATUS_INVALID_HANDLE;
    }
    // Braced initialisers are evaluated from left to right, so the header gets the raw pointer
    // before target is moved into Keep.
    auto* referenced = new ReferencedDispatcher{{target.get()}, std::move(target)};
    platform::wdm::internal::RegisterReferencedObject(referenced, 1,
                                                      [referenced] { delete referenced; });
    *Object = referenced;
    return STATUS_SUCCESS;
}

// The object must already be registered. An unknown address stops the system with a bug check
// rather than being ignored, and ObDereferenceObject does the same with a different second
// parameter.
void ObReferenceObject(PVOID Object)
{
    if (!platform::wdm::internal::ReferenceObject(Object)) {
        KeBugCheckEx(INVALID_KERNEL_HANDLE, reinterpret_cast<ULONG_PTR>(Object), 1, 0, 0);
    }
}

void ObDereferenceObject(PVOID Object)
{
    if (!platform::wdm::internal::DereferenceObject(Object)) {
        KeBugCheckEx(INVALID_KERNEL_HANDLE, reinterpret_cast<ULONG_PTR>(Object), 2, 0, 0);
    }
}
