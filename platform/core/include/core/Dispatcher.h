// The waitable-object base shared by user mode (the events, mutexes, semaphores and threads
// behind handles) and the kernel layer (KEVENT, KSEMAPHORE, KMUTEX, KeWaitFor...Object(s)).
//
// A user-mode handle and a kernel object name the same event by sharing one DispatcherEvent:
// the kernel layer takes the object of a handle it was given with
// LookupHandleAs<DispatcherEvent>(handle) and signals it, and a user-mode thread waits on that
// handle with WaitForSingleObject. The other way round, RegisterHandle(event) gives a handle to
// an event the kernel layer created.
#pragma once

#include "core/HandleTable.h"
#include "win32/types.h"

#include <chrono>
#include <optional>
#include <span>
#include <vector>

namespace platform::core {

struct WaitBlock;

// Holds the process-wide dispatcher lock for its scope. Not recursive; never hold it across a
// wait, a callback or a call into another layer.
class DispatcherLock {
public:
    DispatcherLock();
    ~DispatcherLock();
    DispatcherLock(const DispatcherLock&) = delete;
    DispatcherLock& operator=(const DispatcherLock&) = delete;
};

// Base of every waitable object: a signal state that waits test and consume.
//
// A wait is satisfied when its object is signalled for the waiting thread (any one object for a
// wait-any, all of them at once for a wait-all); satisfying it consumes the signal as the kind
// defines (an auto-reset event resets, a semaphore count is taken, a mutex becomes owned by the
// waiter). When an object becomes signalled, WakeWaiters completes the pending waits it can
// satisfy, in the order they began, consuming on each waiter's behalf; so a signal is never lost
// and a waiter never returns success for a signal another thread consumed.
//
// Thread-safety: thread-safe. The signal state of every dispatcher object is guarded by the one
// dispatcher lock. The hooks IsSignaledFor and Satisfy run with it held and must neither block
// nor call out. A derived class changes its state under a DispatcherLock and then calls
// WakeWaiters with that lock. Waiters hold a reference to each object for the whole wait.
class DispatcherObject : public KernelObject {
public:
    ~DispatcherObject() override;
    DispatcherObject(const DispatcherObject&) = delete;
    DispatcherObject& operator=(const DispatcherObject&) = delete;

protected:
    DispatcherObject() = default;

    // Whether a wait by thread threadId would be satisfied now. Lock held.
    virtual bool IsSignaledFor(DWORD threadId) const = 0;
    // Consumes the signal for thread threadId; called only when IsSignaledFor(threadId) holds.
    // Returns true when the waiter acquired an abandoned mutex. Lock held.
    virtual bool Satisfy(DWORD threadId) = 0;
    // Completes the pending waits the current state satisfies. Call after making the object
    // signalled, with the lock that made the change.
    void WakeWaiters(const DispatcherLock& held);

private:
    friend class WaitEngine;
    std::vector<WaitBlock*> m_waitBlocks; // pending waits on this object, oldest first
};

// An event: manual-reset (a notification event, stays signalled until reset) or auto-reset (a
// synchronization event, releases one waiter and resets). Thread-safe.
class DispatcherEvent final : public DispatcherObject {
public:
    DispatcherEvent(bool manualReset, bool initialState);

    // Each returns the previous state (true for signalled).
    bool Set();
    bool Reset();
    // Releases the waiters pending at this moment (one for auto-reset) and leaves it reset.
    void Pulse();
    bool IsSet() const;
    bool IsManualReset() const { return m_manualReset; }

protected:
    bool IsSignaledFor(DWORD threadId) const override;
    bool Satisfy(DWORD threadId) override;

private:
    const bool m_manualReset;
    bool m_signaled;
};

// A counting semaphore with a maximum. Thread-safe.
class DispatcherSemaphore final : public DispatcherObject {
public:
    // Requires 0 <= initialCount <= maximumCount and maximumCount > 0.
    DispatcherSemaphore(LONG initialCount, LONG maximumCount);

    // Adds releaseCount (> 0); false, count unchanged, when that would pass the maximum.
    // On success previousCount (may be null) receives the count before the call.
    bool Release(LONG releaseCount, LONG* previousCount);
    LONG Count() const;
    LONG Maximum() const { return m_maximum; }

protected:
    bool IsSignaledFor(DWORD threadId) const override;
    bool Satisfy(DWORD threadId) override;

private:
    const LONG m_maximum;
    LONG m_count;
};

// A mutex owned recursively by one thread (by thread id, see GetCurrentThreadId). When the owning
// thread ends while it owns the mutex, the mutex is abandoned: released, and the next wait that
// acquires it reports it. Thread-safe.
class DispatcherMutex final : public DispatcherObject {
public:
    // With ownedByCaller, the calling thread owns it once.
    explicit DispatcherMutex(bool ownedByCaller);
    ~DispatcherMutex() override;

    // Releases one level of the calling thread's ownership; false when it is not the owner.
    bool Release();
    // 0 when not owned.
    DWORD OwnerThreadId() const;

    // Abandons every mutex the thread owns. Called by the thread machinery when a thread ends.
    static void AbandonAllOwnedBy(DWORD threadId);

protected:
    bool IsSignaledFor(DWORD threadId) const override;
    bool Satisfy(DWORD threadId) override;

private:
    void TakeOwnership(DWORD threadId);
    void Abandon(const DispatcherLock& held);

    DWORD m_owner = 0;
    LONG m_recursion = 0;
    bool m_abandoned = false;
};

enum class WaitType { Any, All };

enum class WaitStatus {
    Satisfied,       // index: the object that satisfied a wait-any; 0 for a wait-all
    Abandoned,       // index: the (lowest) abandoned mutex acquired
    Timeout,         // the deadline passed first
    InvalidArgument, // no objects, more than 64, a null object, or a duplicate in a wait-all
};

struct WaitResult {
    WaitStatus status;
    DWORD index;
};

// A point on the steady clock; empty waits forever.
using WaitDeadline = std::optional<std::chrono::steady_clock::time_point>;

// The deadline of a timeout in milliseconds, INFINITE giving an empty one.
WaitDeadline DeadlineAfterMilliseconds(DWORD milliseconds);

// Waits on the calling thread until the objects satisfy the wait or the deadline passes. A
// deadline already past polls once. The objects are borrowed: the caller keeps them alive for
// the call. Wait-any prefers the lowest index among objects signalled at once. Thread-safe.
WaitResult WaitForObjects(std::span<DispatcherObject* const> objects, WaitType type,
                          WaitDeadline deadline);

// The number of waits pending on object, for tests that must know a waiter has blocked before
// they signal. Thread-safe.
size_t PendingWaitCount(const DispatcherObject& object);

} // namespace platform::core
