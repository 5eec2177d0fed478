// CaptureWorker: a cooperative thread with an interruptible wait.
#include "capture/CaptureWorker.h"

#include "CaptureLog.h"

#include <chrono>

namespace pixlynx::capture {

// Runs one body at a time on a thread: m_stop tells the body to end, m_finished tells the joiner
// that it has, and one condition variable signals both. A single mutex guards this state, and Join
// gives it up while it blocks on the thread. Start ends and joins the previous thread before it
// launches the next.
CaptureWorker::~CaptureWorker()
{
    Stop(0);
    std::unique_lock lock(m_lock);
    bool inTime = true;
    Join(lock, 0, &inTime);
}

bool CaptureWorker::Start(std::function<void()> body)
{
    std::unique_lock lock(m_lock);
    bool inTime = true;
    m_stop = true;
    m_changed.notify_all();
    Join(lock, 0, &inTime);
    // Lowered only after the join; any earlier, the previous body could miss its stop and the join
    // would not return.
    m_stop = false;
    m_finished = false;
    try {
        m_thread = std::thread([this, body = std::move(body)] {
            body();
            std::lock_guard guard(m_lock);
            m_finished = true;
            m_changed.notify_all();
        });
    } catch (const std::system_error&) {
        // No body will run to set this, so it is restored here.
        m_finished = true;
        return false;
    }
    m_threadId = m_thread.get_id();
    return true;
}

bool CaptureWorker::Stop(unsigned timeoutMs)
{
    std::unique_lock lock(m_lock);
    m_stop = true;
    m_changed.notify_all();
    // A thread cannot join itself, so here the flag is raised and the result is false: the body is
    // still running.
    if (m_thread.get_id() == std::this_thread::get_id()) {
        return false;
    }
    bool inTime = true;
    Join(lock, timeoutMs, &inTime);
    return inTime;
}

void CaptureWorker::Join(std::unique_lock<std::mutex>& lock, unsigned timeoutMs, bool* inTime)
{
    if (!m_thread.joinable() || m_thread.get_id() == std::this_thread::get_id()) {
        return;
    }
    // A timeout of 0 skips the timed wait and leaves inTime true. The timeout only decides the
    // report, as the join below has no limit.
    if (timeoutMs > 0 && !m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                             [&] { return m_finished; })) {
        *inTime = false;
        CaptureLog("capture thread did not end within %u ms; waiting for it", timeoutMs);
    }
    // Moved out under the lock, so a second caller finds nothing left to join. The lock is then
    // released because the ending thread needs it to set m_finished.
    std::thread thread = std::move(m_thread);
    lock.unlock();
    thread.join();
    lock.lock();
}

bool CaptureWorker::HasThread() const
{
    std::lock_guard lock(m_lock);
    return m_thread.joinable();
}

bool CaptureWorker::OnWorkerThread() const
{
    std::lock_guard lock(m_lock);
    return m_thread.joinable() && m_threadId == std::this_thread::get_id();
}

bool CaptureWorker::StopRequested() const
{
    std::lock_guard lock(m_lock);
    return m_stop;
}

bool CaptureWorker::WaitFor(unsigned milliseconds) const
{
    std::unique_lock lock(m_lock);
    // The predicate ignores spurious wake-ups and returns at once when the stop was raised before
    // the wait.
    return m_changed.wait_for(lock, std::chrono::milliseconds(milliseconds),
                              [&] { return m_stop; });
}

} // namespace pixlynx::capture
