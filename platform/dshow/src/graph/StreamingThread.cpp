// The streaming thread of a running graph.
#include "StreamingThread.h"

#include <algorithm>

namespace platform::dshow {

// Delivers frames on a thread of its own: the loop takes the earliest due time of the sources,
// sleeps until then or until a stop, and delivers each source that is due. m_mutex guards m_stop,
// and m_wake cuts a sleep short. m_thread is declared last, so the loop starts only after the
// other members exist.
StreamingThread::StreamingThread(std::vector<platform::core::ComPtr<IStreamSource>> sources)
    : m_sources(std::move(sources)), m_start(std::chrono::steady_clock::now()),
      m_thread([this] { Loop(); })
{}

StreamingThread::~StreamingThread()
{
    Stop();
}

void StreamingThread::Stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    // After the first join the thread is no longer joinable, so the destructor may repeat a Stop.
    if (m_thread.joinable())
        m_thread.join();
}

REFERENCE_TIME StreamingThread::StreamTime() const
{
    const auto elapsed = std::chrono::steady_clock::now() - m_start;
    return std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count() / 100;
}

bool StreamingThread::WaitUntil(REFERENCE_TIME due)
{
    std::unique_lock lock(m_mutex);
    if (due == kNoFrameDue) {
        m_wake.wait(lock, [this] { return m_stop; });
        return false;
    }
    // A due time of 400000 units becomes 40000000 ns, 40 ms after m_start.
    const auto deadline = m_start + std::chrono::nanoseconds(due * 100);
    return !m_wake.wait_until(lock, deadline, [this] { return m_stop; });
}

void StreamingThread::Loop()
{
    for (;;) {
        {
            std::lock_guard lock(m_mutex);
            if (m_stop)
                return;
        }
        REFERENCE_TIME due = kNoFrameDue;
        // Unpaced counts as 0, which is never later than now, so such a source prevents the wait.
        for (const auto& source : m_sources)
            due = std::min(due, source->Unpaced() ? 0 : source->NextFrameDue());
        const REFERENCE_TIME now = StreamTime();
        if (due > now) {
            WaitUntil(due);
            continue;
        }
        for (const auto& source : m_sources)
            if (source->Unpaced() || source->NextFrameDue() <= now)
                source->DeliverDue(now);
    }
}

} // namespace platform::dshow
