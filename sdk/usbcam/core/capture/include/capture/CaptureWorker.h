// CaptureWorker: the thread of one camera's capture loop, stopped cooperatively and joined.
//
// The loop body polls StopRequested (through the run flag) and waits only through WaitFor,
// which a stop wakes at once, so a stop never waits out a poll interval or a pause. The thread
// is never ended forcibly: Stop waits for the body to return and joins it. A stop asked for on
// the worker's own thread (a host callback that stops the view) only raises the flag; the
// thread is joined by the next Start, Stop from another thread or the destructor.
//
// Thread-safe: Start and Stop may be called from any thread but the worker's own (Stop there
// only raises the flag).
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace pixlynx::capture {

class CaptureWorker {
public:
    CaptureWorker() = default;
    ~CaptureWorker();
    CaptureWorker(const CaptureWorker&) = delete;
    CaptureWorker& operator=(const CaptureWorker&) = delete;

    // Joins a previous thread, then runs body on a new one. false when the thread could not be
    // created.
    bool Start(std::function<void()> body);
    // Asks the body to end and wakes its waits; joins the thread unless called on it. Returns
    // true when the thread ended within timeoutMs (it is joined in any case, and a late end is
    // logged).
    bool Stop(unsigned timeoutMs);
    // Whether a thread exists that has not been joined.
    bool HasThread() const;
    // Whether the calling thread is the worker.
    bool OnWorkerThread() const;

    // For the body: whether a stop was asked for.
    bool StopRequested() const;
    // For the body: waits up to milliseconds; true when a stop was asked for (at once or
    // during the wait).
    bool WaitFor(unsigned milliseconds) const;

private:
    void Join(std::unique_lock<std::mutex>& lock, unsigned timeoutMs, bool* inTime);

    mutable std::mutex m_lock;
    mutable std::condition_variable m_changed;
    std::thread m_thread;
    std::thread::id m_threadId;
    bool m_stop = false;
    bool m_finished = true;
};

} // namespace pixlynx::capture
