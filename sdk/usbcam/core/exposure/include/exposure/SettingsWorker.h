// SettingsWorker: the thread that re-sends a camera's capture settings after an exposure or
// white-balance step, so that the sensor is reprogrammed outside the capture thread.
//
// Requests coalesce: one that arrives while an apply runs makes exactly one more apply, which
// sends the settings as they are by then (each apply sends the whole settings image). The
// thread starts with the first request, stops cooperatively and is joined by Stop, after which
// requests are ignored. Thread-safe.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace pixlynx::exposure {

class SettingsWorker {
public:
    explicit SettingsWorker(std::function<void()> apply);
    ~SettingsWorker();
    SettingsWorker(const SettingsWorker&) = delete;
    SettingsWorker& operator=(const SettingsWorker&) = delete;

    void Request();
    // Ends the thread after the apply that runs, if any, and joins it.
    void Stop();
    // Waits until no request is pending or running; false when the time passed first.
    bool WaitIdle(std::chrono::milliseconds timeout);
    // The number of applies made so far.
    unsigned long Applied() const;

private:
    void Run();

    std::function<void()> m_apply;
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    std::thread m_thread;
    bool m_pending = false;
    bool m_running = false;
    bool m_stopped = false;
    unsigned long m_applied = 0;
};

} // namespace pixlynx::exposure
