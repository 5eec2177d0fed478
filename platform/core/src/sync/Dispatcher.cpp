// The dispatcher: one process-wide lock, pending waits queued on their objects, and waits
// completed by the thread that signals an object.
#include "sync/WaitEngine.h"

#include "win32/thread.h"

#include <algorithm>
#include <cassert>

namespace platform::core {

// Lets threads wait for one or all of a set of objects, with one mutex guarding the state of them
// all. WaitForObjects first tries to satisfy the wait at once, and otherwise queues a block on its
// objects and sleeps. A thread that signals an object calls WakeWaiters, which takes the objects
// on the sleeper's behalf, unqueues its block and wakes it with the result already filled in. The
// mutex is never destroyed, so it outlasts static objects.
std::mutex& DispatcherMutexHandle()
{
    static std::mutex* mutex = new std::mutex;
    return *mutex;
}

DispatcherLock::DispatcherLock()
{
    DispatcherMutexHandle().lock();
}

DispatcherLock::~DispatcherLock()
{
    DispatcherMutexHandle().unlock();
}

DispatcherObject::~DispatcherObject()
{
    // Every waiter holds a reference, so no wait can still be queued here.
    assert(m_waitBlocks.empty());
}

// The unused parameter makes callers show that they hold the dispatcher lock.
void DispatcherObject::WakeWaiters(const DispatcherLock& held)
{
    (void)held;
    WaitEngine::CompleteWaits(*this);
}

// The lowest signaled index wins and the others stay untouched: with objects 1 and 2 signaled, the
// result is index 1 and object 2 keeps its signal.
bool WaitEngine::TrySatisfyAny(WaitBlock& block)
{
    for (size_t i = 0; i < block.objects.size(); ++i) {
        DispatcherObject* object = block.objects[i];
        if (!object->IsSignaledFor(block.threadId))
            continue;
        bool abandoned = object->Satisfy(block.threadId);
        block.result = {abandoned ? WaitStatus::Abandoned : WaitStatus::Satisfied,
                        static_cast<DWORD>(i)};
        block.done = true;
        return true;
    }
    return false;
}

bool WaitEngine::TrySatisfyAll(WaitBlock& block)
{
    // Checks all objects before taking one, so a wait that cannot complete leaves every object
    // unchanged.
    for (DispatcherObject* object : block.objects) {
        if (!object->IsSignaledFor(block.threadId))
            return false;
    }
    block.result = {WaitStatus::Satisfied, 0};
    for (size_t i = 0; i < block.objects.size(); ++i) {
        // Satisfy must stand first in the condition, since it has to run for every object. The
        // status test keeps the first abandoned index: if 1 and 2 were abandoned, the result is
        // index 1.
        if (block.objects[i]->Satisfy(block.threadId) &&
            block.result.status == WaitStatus::Satisfied)
            block.result = {WaitStatus::Abandoned, static_cast<DWORD>(i)};
    }
    block.done = true;
    return true;
}

bool WaitEngine::TrySatisfy(WaitBlock& block)
{
    return block.type == WaitType::All ? TrySatisfyAll(block) : TrySatisfyAny(block);
}

void WaitEngine::Enqueue(WaitBlock& block)
{
    for (DispatcherObject* object : block.objects)
        object->m_waitBlocks.push_back(&block);
}

// Removes every entry for the block, as a wait-any may list one object twice and is then queued on
// it twice.
void WaitEngine::Dequeue(WaitBlock& block)
{
    for (DispatcherObject* object : block.objects) {
        auto& queue = object->m_waitBlocks;
        queue.erase(std::remove(queue.begin(), queue.end(), &block), queue.end());
    }
}

// Serves waiters in queue order and tests the signal again for each, since satisfying one can use
// it up. A semaphore with count 2 and three single waits completes the first two and leaves the
// third queued.
void WaitEngine::CompleteWaits(DispatcherObject& object)
{
    auto& queue = object.m_waitBlocks;
    size_t i = 0;
    while (i < queue.size()) {
        WaitBlock* block = queue[i];
        if (object.IsSignaledFor(block->threadId) && TrySatisfy(*block)) {
            // Dequeue removes the block from this queue too; queue[i] is now the next one.
            Dequeue(*block);
            // The block lives on the waiter's stack. Notifying under the lock keeps it alive,
            // because the waiter cannot return before it gets the lock back.
            block->wake.notify_one();
        } else {
            ++i;
        }
    }
}

size_t WaitEngine::PendingCount(const DispatcherObject& object)
{
    return object.m_waitBlocks.size();
}

namespace {

bool ValidWaitArguments(std::span<DispatcherObject* const> objects, WaitType type)
{
    if (objects.empty() || objects.size() > 64)
        return false;
    for (size_t i = 0; i < objects.size(); ++i) {
        if (objects[i] == nullptr)
            return false;
        // One object twice in a wait-all would have to be satisfied twice at once.
        if (type == WaitType::All &&
            std::find(objects.begin(), objects.begin() + i, objects[i]) != objects.begin() + i)
            return false;
    }
    return true;
}

// Sleeps until the block is done or the deadline passes. The lock is held on entry and exit.
void SleepOnBlock(WaitBlock& block, const WaitDeadline& deadline)
{
    // Adopts the mutex that the caller's DispatcherLock already holds, as the condition variable
    // needs a unique_lock.
    std::unique_lock<std::mutex> lock(DispatcherMutexHandle(), std::adopt_lock);
    // The loop absorbs spurious wakeups; the deadline is absolute, so they do not lengthen the
    // wait.
    while (!block.done) {
        if (!deadline) {
            block.wake.wait(lock);
        } else if (block.wake.wait_until(lock, *deadline) == std::cv_status::timeout) {
            break;
        }
    }
    // Gives the mutex back without unlocking it; the caller's DispatcherLock will do that.
    lock.release();
}

} // namespace

WaitDeadline DeadlineAfterMilliseconds(DWORD milliseconds)
{
    if (milliseconds == INFINITE)
        return std::nullopt;
    return std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
}

WaitResult WaitForObjects(std::span<DispatcherObject* const> objects, WaitType type,
                          WaitDeadline deadline)
{
    if (!ValidWaitArguments(objects, type))
        return {WaitStatus::InvalidArgument, 0};
    WaitBlock block;
    block.objects = objects;
    block.type = type;
    // Recorded here because the thread that later completes the wait may be another one, and a
    // mutex must go to the waiter.
    block.threadId = GetCurrentThreadId();

    DispatcherLock lock;
    if (WaitEngine::TrySatisfy(block))
        return block.result;
    // A timeout of 0 ends here, making the call a poll that never queues.
    if (deadline && std::chrono::steady_clock::now() >= *deadline)
        return {WaitStatus::Timeout, 0};
    // Queued under the same hold of the lock as the failed attempt, so no signal can slip between
    // them.
    WaitEngine::Enqueue(block);
    SleepOnBlock(block, deadline);
    // Checked before reporting a timeout: the wait may have been completed while the sleeper was
    // getting the lock back, and its objects are then already taken.
    if (block.done)
        return block.result;
    // The block is a local variable, so no queue may keep its address after the return.
    WaitEngine::Dequeue(block);
    return {WaitStatus::Timeout, 0};
}

size_t PendingWaitCount(const DispatcherObject& object)
{
    DispatcherLock lock;
    return WaitEngine::PendingCount(object);
}

} // namespace platform::core
