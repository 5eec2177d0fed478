// IRQLs, bug checks, spin locks, kernel events and semaphores, and the waits on them.
#include "KernelInternal.h"

#include "core/Dispatcher.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <sched.h>
#include <span>
#include <thread>
#include <vector>

using platform::core::DispatcherEvent;
using platform::core::DispatcherObject;
using platform::core::DispatcherSemaphore;

namespace {

// Emulates kernel scheduling rules on ordinary threads: each thread carries its own IRQL, and
// breaking a rule ends the process through KeBugCheckEx. An event or semaphore is a caller-owned
// structure whose header points at a dispatcher object, which the binding table keeps alive under
// the structure's address. Initialising creates and binds that object, and later calls reach it
// through DispatcherOf. Waits pass through WaitOn, which checks the IRQL, turns the timeout into a
// deadline and maps the result to an NTSTATUS. Spin locks raise the IRQL, so a blocking wait under
// one is caught.
thread_local KIRQL t_irql = PASSIVE_LEVEL;
// A value unique to each live thread, used as the owner mark of a spin lock.
thread_local char t_threadMark;

// An address is not zero, which leaves 0 free to mean an unheld lock.
ULONG_PTR ThreadMark()
{
    return reinterpret_cast<ULONG_PTR>(&t_threadMark);
}

// The dispatcher objects bound to KEVENT / KSEMAPHORE storage, by storage address.
class BindingTable {
public:
    void Bind(const void* storage, std::shared_ptr<DispatcherObject> object)
    {
        // Declared before the lock guard so that it is destroyed after the guard: the old object's
        // destructor then runs with the table unlocked.
        std::shared_ptr<DispatcherObject> previous;
        std::lock_guard lock(m_lock);
        auto& slot = m_objects[reinterpret_cast<uintptr_t>(storage)];
        previous = std::move(slot);
        slot = std::move(object);
    }

    void ReleaseRange(const void* begin, size_t size)
    {
        // Collects the objects so that their destructors run after the inner scope has released
        // the lock.
        std::vector<std::shared_ptr<DispatcherObject>> released;
        {
            std::lock_guard lock(m_lock);
            auto first = m_objects.lower_bound(reinterpret_cast<uintptr_t>(begin));
            // The range is half open. For a block at 0x1000 of size 0x100, a key of 0x10f8 is
            // dropped and one at 0x1100, in the next block, stays.
            auto last = m_objects.lower_bound(reinterpret_cast<uintptr_t>(begin) + size);
            for (auto it = first; it != last; ++it) {
                released.push_back(std::move(it->second));
            }
            m_objects.erase(first, last);
        }
    }

private:
    std::mutex m_lock;
    std::map<uintptr_t, std::shared_ptr<DispatcherObject>> m_objects;
};

BindingTable& Bindings()
{
    static BindingTable* table = new BindingTable; // lives to the end of the process
    return *table;
}

// Counts from the steady clock's own epoch. KeQuerySystemTime and absolute timeouts both rely on
// it, so their values agree with each other but are not calendar time.
std::chrono::nanoseconds SystemTimeNow()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
}

// The cast is unchecked, so the caller must pass storage set up by KeInitializeEvent; SemaphoreOf
// has the same rule for semaphores.
DispatcherEvent* EventOf(PRKEVENT event)
{
    return static_cast<DispatcherEvent*>(platform::wdm::internal::DispatcherOf(event));
}

DispatcherSemaphore* SemaphoreOf(PRKSEMAPHORE semaphore)
{
    return static_cast<DispatcherSemaphore*>(platform::wdm::internal::DispatcherOf(semaphore));
}

// The index of the object is added to the base status, so a wait satisfied by the third object
// returns STATUS_WAIT_0 + 2.
NTSTATUS WaitOn(std::span<DispatcherObject* const> objects, platform::core::WaitType type,
                PLARGE_INTEGER timeout)
{
    platform::wdm::internal::CheckWaitAllowed(timeout);
    auto result = platform::core::WaitForObjects(
        objects, type, platform::wdm::internal::DeadlineFromTimeout(timeout));
    switch (result.status) {
    case platform::core::WaitStatus::Satisfied:
        return STATUS_WAIT_0 + static_cast<NTSTATUS>(result.index);
    case platform::core::WaitStatus::Abandoned:
        return STATUS_ABANDONED_WAIT_0 + static_cast<NTSTATUS>(result.index);
    case platform::core::WaitStatus::Timeout:
        return STATUS_TIMEOUT;
    case platform::core::WaitStatus::InvalidArgument:
        break;
    }
    return STATUS_INVALID_PARAMETER;
}

} // namespace

namespace platform::wdm::internal {

void BindDispatcherObject(const void* storage, std::shared_ptr<core::DispatcherObject> object)
{
    Bindings().Bind(storage, std::move(object));
}

void ReleaseDispatcherObjectsIn(const void* begin, size_t size)
{
    Bindings().ReleaseRange(begin, size);
}

// The returned pointer does not own the object; it stays valid while the binding for that storage
// exists.
core::DispatcherObject* DispatcherOf(const void* object)
{
    auto* header = static_cast<const DISPATCHER_HEADER*>(object);
    if (header == nullptr || header->Object == nullptr) {
        KeBugCheckEx(INVALID_KERNEL_HANDLE, reinterpret_cast<ULONG_PTR>(object), 0, 0, 0);
    }
    return header->Object;
}

// Kernel timeouts count units of 100 ns. Zero or negative is relative: -10,000,000 becomes one
// second from now, and 0 becomes now, a poll. Positive is an absolute time on the SystemTimeNow
// scale.
core::WaitDeadline DeadlineFromTimeout(const LARGE_INTEGER* timeout)
{
    if (timeout == nullptr) {
        return std::nullopt;
    }
    auto now = std::chrono::steady_clock::now();
    if (timeout->QuadPart <= 0) {
        return now + std::chrono::nanoseconds(-timeout->QuadPart * 100);
    }
    auto remaining = std::chrono::nanoseconds(timeout->QuadPart * 100) - SystemTimeNow();
    // An absolute time already past is clamped to now, so the wait polls once instead of getting a
    // deadline in the past.
    return now + std::max(remaining, std::chrono::nanoseconds(0));
}

void CheckWaitAllowed(const LARGE_INTEGER* timeout)
{
    // A null timeout may block forever, so it does not count as a poll.
    bool poll = timeout != nullptr && timeout->QuadPart == 0;
    if (t_irql >= DISPATCH_LEVEL && !poll) {
        KeBugCheckEx(IRQL_NOT_LESS_OR_EQUAL, t_irql, 0, 0, 0);
    }
}

} // namespace platform::wdm::internal

KIRQL KeGetCurrentIrql()
{
    return t_irql;
}

// May keep or raise the level but not lower it. The caller must hold on to OldIrql and hand it to
// KeLowerIrql.
void KeRaiseIrql(KIRQL NewIrql, PKIRQL OldIrql)
{
    if (NewIrql < t_irql) {
        KeBugCheckEx(IRQL_NOT_LESS_OR_EQUAL, t_irql, NewIrql, 0, 0);
    }
    *OldIrql = t_irql;
    t_irql = NewIrql;
}

// The mirror of KeRaiseIrql: raising through it is a bug check, told apart by a third parameter of
// 1.
void KeLowerIrql(KIRQL NewIrql)
{
    if (NewIrql > t_irql) {
        KeBugCheckEx(IRQL_NOT_LESS_OR_EQUAL, t_irql, NewIrql, 1, 0);
    }
    t_irql = NewIrql;
}

// Does not return, and callers depend on that: DispatcherOf, for one, dereferences the header
// straight after its check.
void KeBugCheckEx(ULONG BugCheckCode, ULONG_PTR P1, ULONG_PTR P2, ULONG_PTR P3, ULONG_PTR P4)
{
    std::fprintf(stderr, "wdm: bug check 0x%08x (0x%llx, 0x%llx, 0x%llx, 0x%llx)\n",
                 static_cast<unsigned>(BugCheckCode), static_cast<unsigned long long>(P1),
                 static_cast<unsigned long long>(P2), static_cast<unsigned long long>(P3),
                 static_cast<unsigned long long>(P4));
    std::fflush(stderr);
    std::abort();
}

void KeInitializeSpinLock(PKSPIN_LOCK SpinLock)
{
    __atomic_store_n(SpinLock, 0, __ATOMIC_RELEASE);
}

// Leaves the IRQL alone, so the caller should already be at DISPATCH_LEVEL. The lock word holds
// the owner's thread mark, or 0 when free.
void KeAcquireSpinLockAtDpcLevel(PKSPIN_LOCK SpinLock)
{
    ULONG_PTR mark = ThreadMark();
    for (;;) {
        // Reset on each pass, because a failed exchange overwrites it with the current holder's
        // mark.
        ULONG_PTR expected = 0;
        if (__atomic_compare_exchange_n(SpinLock, &expected, mark, false, __ATOMIC_ACQUIRE,
                                        __ATOMIC_RELAXED)) {
            return;
        }
        // The lock is not recursive. A thread that finds its own mark would spin forever, so it
        // stops here instead.
        if (expected == mark) {
            KeBugCheckEx(SPIN_LOCK_NOT_OWNED, reinterpret_cast<ULONG_PTR>(SpinLock), 1, 0, 0);
        }
        // The holder may have been preempted (threads here are not pinned at DISPATCH_LEVEL),
        // so spinning gives up the processor.
        sched_yield();
    }
}

void KeReleaseSpinLockFromDpcLevel(PKSPIN_LOCK SpinLock)
{
    ULONG_PTR expected = ThreadMark();
    // Succeeds just when the word holds this thread's mark, so a lock must be released on the
    // thread that acquired it. Releasing a free lock also ends in the bug check.
    if (!__atomic_compare_exchange_n(SpinLock, &expected, 0, false, __ATOMIC_RELEASE,
                                     __ATOMIC_RELAXED)) {
        KeBugCheckEx(SPIN_LOCK_NOT_OWNED, reinterpret_cast<ULONG_PTR>(SpinLock), 2, 0, 0);
    }
}

void KeAcquireSpinLock(PKSPIN_LOCK SpinLock, PKIRQL OldIrql)
{
    // Raised before the lock is taken, so the thread is never at a lower level while holding it;
    // KeReleaseSpinLock undoes the two steps in reverse order.
    KeRaiseIrql(DISPATCH_LEVEL, OldIrql);
    KeAcquireSpinLockAtDpcLevel(SpinLock);
}

void KeReleaseSpinLock(PKSPIN_LOCK SpinLock, KIRQL NewIrql)
{
    KeReleaseSpinLockFromDpcLevel(SpinLock);
    KeLowerIrql(NewIrql);
}

void KeInitializeEvent(PRKEVENT Event, EVENT_TYPE Type, BOOLEAN State)
{
    auto object = std::make_shared<DispatcherEvent>(Type == NotificationEvent, State != FALSE);
    // The header takes a plain pointer before ownership moves to the table. When the same storage
    // is initialised again, it already points at the new object by the time Bind drops the old
    // one.
    Event->Header.Object = object.get();
    platform::wdm::internal::BindDispatcherObject(Event, std::move(object));
}

LONG KeSetEvent(PRKEVENT Event, KPRIORITY Increment, BOOLEAN Wait)
{
    UNREFERENCED_PARAMETER(Increment);
    UNREFERENCED_PARAMETER(Wait);
    return EventOf(Event)->Set() ? 1 : 0;
}

LONG KeResetEvent(PRKEVENT Event)
{
    return EventOf(Event)->Reset() ? 1 : 0;
}

void KeClearEvent(PRKEVENT Event)
{
    EventOf(Event)->Reset();
}

LONG KeReadStateEvent(PRKEVENT Event)
{
    return EventOf(Event)->IsSet() ? 1 : 0;
}

void KeInitializeSemaphore(PRKSEMAPHORE Semaphore, LONG Count, LONG Limit)
{
    auto object = std::make_shared<DispatcherSemaphore>(Count, Limit);
    Semaphore->Header.Object = object.get();
    Semaphore->Limit = Limit;
    platform::wdm::internal::BindDispatcherObject(Semaphore, std::move(object));
}

LONG KeReleaseSemaphore(PRKSEMAPHORE Semaphore, KPRIORITY Increment, LONG Adjustment, BOOLEAN Wait)
{
    UNREFERENCED_PARAMETER(Increment);
    UNREFERENCED_PARAMETER(Wait);
    LONG previous = 0;
    // An adjustment of zero or less is rejected before the semaphore is looked up. A release that
    // the object refuses also ends the process, so callers have no failure value to check.
    if (Adjustment <= 0 || !SemaphoreOf(Semaphore)->Release(Adjustment, &previous)) {
        KeBugCheckEx(SEMAPHORE_LIMIT_EXCEEDED, reinterpret_cast<ULONG_PTR>(Semaphore),
                     static_cast<ULONG_PTR>(Adjustment), 0, 0);
    }
    return previous;
}

LONG KeReadStateSemaphore(PRKSEMAPHORE Semaphore)
{
    return SemaphoreOf(Semaphore)->Count();
}

// Waits on a one-element list, so success is index 0 and returns STATUS_WAIT_0. The reason, mode
// and alertable arguments have no effect.
NTSTATUS KeWaitForSingleObject(PVOID Object, KWAIT_REASON WaitReason, KPROCESSOR_MODE WaitMode,
                               BOOLEAN Alertable, PLARGE_INTEGER Timeout)
{
    UNREFERENCED_PARAMETER(WaitReason);
    UNREFERENCED_PARAMETER(WaitMode);
    UNREFERENCED_PARAMETER(Alertable);
    DispatcherObject* object = platform::wdm::internal::DispatcherOf(Object);
    return WaitOn(std::span<DispatcherObject* const>(&object, 1), platform::core::WaitType::Any,
                  Timeout);
}

NTSTATUS KeWaitForMultipleObjects(ULONG Count, PVOID Object[], WAIT_TYPE WaitType,
                                  KWAIT_REASON WaitReason, KPROCESSOR_MODE WaitMode,
                                  BOOLEAN Alertable, PLARGE_INTEGER Timeout,
                                  PKWAIT_BLOCK WaitBlockArray)
{
    UNREFERENCED_PARAMETER(WaitReason);
    UNREFERENCED_PARAMETER(WaitMode);
    UNREFERENCED_PARAMETER(Alertable);
    UNREFERENCED_PARAMETER(WaitBlockArray);
    std::vector<DispatcherObject*> objects;
    objects.reserve(Count);
    // Keeps the order of Object, so the index in the returned status is also the caller's array
    // index. An uninitialised entry stops the process before the wait starts.
    for (ULONG i = 0; i < Count; ++i) {
        objects.push_back(platform::wdm::internal::DispatcherOf(Object[i]));
    }
    return WaitOn(objects,
                  WaitType == WaitAll ? platform::core::WaitType::All
                                      : platform::core::WaitType::Any,
                  Timeout);
}

NTSTATUS KeDelayExecutionThread(KPROCESSOR_MODE WaitMode, BOOLEAN Alertable,
                                PLARGE_INTEGER Interval)
{
    UNREFERENCED_PARAMETER(WaitMode);
    UNREFERENCED_PARAMETER(Alertable);
    // A zero interval passes at DISPATCH_LEVEL as a poll; any other interval needs a lower IRQL.
    platform::wdm::internal::CheckWaitAllowed(Interval);
    auto deadline = platform::wdm::internal::DeadlineFromTimeout(Interval);
    if (deadline) {
        std::this_thread::sleep_until(*deadline);
    }
    return STATUS_SUCCESS;
}

void KeQuerySystemTime(PLARGE_INTEGER CurrentTime)
{
    // Nanoseconds divided by 100 give the same unit that DeadlineFromTimeout multiplies back.
    CurrentTime->QuadPart = SystemTimeNow().count() / 100;
}
