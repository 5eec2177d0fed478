// The settings thread of the exposure and white-balance steps.
#include "exposure/SettingsWorker.h"

namespace pixlynx::exposure {

// Runs the apply function on a background thread that starts with the first accepted request.
// Requests that arrive before the thread picks them up merge into one run, and one made during a
// run causes another. Stop is final: later requests are dropped.
SettingsWorker::SettingsWorker(std::function<void()> apply) : m_apply(std::move(apply)) {}

SettingsWorker::~SettingsWorker()
{
    Stop();
}

void SettingsWorker::Request()
{
    std::lock_guard lock(m_lock);
    if (m_stopped) {
        return;
    }
    m_pending = true;
    if (!m_thread.joinable()) {
        m_thread = std::thread([this] { Run(); });
    }
    m_changed.notify_all();
}

void SettingsWorker::Stop()
{
    std::thread thread;
    {
        std::lock_guard lock(m_lock);
        m_stopped = true;
        m_pending = false;
        m_changed.notify_all();
        // The handle is moved out so that the join happens without the lock, which Run needs in
        // order to see m_stopped and return.
        thread = std::move(m_thread);
    }
    if (thread.joinable()) {
        thread.join();
    }
}

bool SettingsWorker::WaitIdle(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_lock);
    return m_changed.wait_for(lock, timeout, [this] { return !m_pending && !m_running; });
}

unsigned long SettingsWorker::Applied() const
{
    std::lock_guard lock(m_lock);
    return m_applied;
}

void SettingsWorker::Run()
{
    std::unique_lock lock(m_lock);
    for (;;) {
        m_changed.wait(lock, [this] { return m_pending || m_stopped; });
        if (m_stopped) {
            return;
        }
        // Cleared before the run, so a request made during m_apply stays pending for another pass.
        m_pending = false;
        m_running = true;
        lock.unlock();
        m_apply();
        lock.lock();
        m_running = false;
        ++m_applied;
        m_changed.notify_all();
    }
}

} // namespace pixlynx::exposure
