// The dispatcher's internals: the process-wide lock, the record of one pending wait, and the
// engine that satisfies waits and completes them.
#pragma once

#include "core/Dispatcher.h"

#include <condition_variable>
#include <mutex>

namespace platform::core {

// The mutex behind DispatcherLock. Never destroyed, so that objects released from static
// destructors at exit can still take it.
std::mutex& DispatcherMutexHandle();

// One pending wait, on the waiting thread's stack. Guarded by the dispatcher lock.
struct WaitBlock {
    std::span<DispatcherObject* const> objects;
    WaitType type = WaitType::Any;
    DWORD threadId = 0;
    bool done = false;
    WaitResult result{WaitStatus::Timeout, 0};
    std::condition_variable wake; // notified once, when done becomes true
};

// Every member runs with the dispatcher lock held.
class WaitEngine {
public:
    // Satisfies the wait when its objects allow it now: consumes their signals, stores the
    // result and sets done. False, consuming nothing, otherwise.
    static bool TrySatisfy(WaitBlock& block);
    static void Enqueue(WaitBlock& block);
    static void Dequeue(WaitBlock& block);
    // Completes, oldest first, the waits pending on object that its state now satisfies.
    static void CompleteWaits(DispatcherObject& object);
    static size_t PendingCount(const DispatcherObject& object);

private:
    static bool TrySatisfyAny(WaitBlock& block);
    static bool TrySatisfyAll(WaitBlock& block);
};

} // namespace platform::core
