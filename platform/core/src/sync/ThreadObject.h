// The waitable object of a thread: its id, exit code, priority and start gate.
#pragma once

#include "core/Dispatcher.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace platform::core {

// Signalled, for good, when its thread ends. Thread-safe.
class ThreadObject final : public DispatcherObject {
public:
    explicit ThreadObject(DWORD threadId, bool suspended = false);

    DWORD Id() const { return m_id; }
    // STILL_ACTIVE until Finish.
    DWORD ExitCode() const;
    // Abandons the mutexes the thread still owns, records the exit code and signals the object.
    // Only the first call counts.
    void Finish(DWORD exitCode);

    int Priority() const { return m_priority.load(); }
    void SetPriority(int priority) { m_priority.store(priority); }

    // Decrements the suspend count; returns the previous one.
    DWORD Resume();
    // Blocks the calling thread, the one this object stands for, while it is suspended.
    void WaitUntilResumed();

protected:
    bool IsSignaledFor(DWORD threadId) const override;
    bool Satisfy(DWORD threadId) override;

private:
    const DWORD m_id;
    std::atomic<int> m_priority{0};
    bool m_finished = false; // guarded by the dispatcher lock
    DWORD m_exitCode;        // guarded by the dispatcher lock

    std::mutex m_suspendLock;
    std::condition_variable m_resumed;
    DWORD m_suspendCount; // guarded by m_suspendLock
};

// A new thread id: unique for the life of the process, never 0. Thread-safe.
DWORD AllocateThreadId();

// The calling thread's object; a thread not started by CreateThread gets one on first use.
const std::shared_ptr<ThreadObject>& CurrentThreadObject();

// Makes object the calling thread's object. The first thing a thread started by CreateThread
// does, before any other call that needs its id.
void BindCurrentThread(std::shared_ptr<ThreadObject> object);

} // namespace platform::core
