// The streaming thread of a running graph: it drives the graph's sources, delivering each
// frame when its stream time has come (at once for an unpaced source), so that every sample
// travels from the source through the pins on this thread. Stream time counts from the start
// on the steady clock, in 100-nanosecond units.
// Thread context: made and stopped on the graph's thread; Stop joins the thread and must not be
// called on it.
#pragma once

#include "base/Internal.h"

#include "core/ComObject.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace platform::dshow {

class StreamingThread {
public:
    explicit StreamingThread(std::vector<platform::core::ComPtr<IStreamSource>> sources);
    ~StreamingThread();
    StreamingThread(const StreamingThread&) = delete;
    StreamingThread& operator=(const StreamingThread&) = delete;

    void Stop();
    bool IsCurrentThread() const { return std::this_thread::get_id() == m_thread.get_id(); }

private:
    void Loop();
    REFERENCE_TIME StreamTime() const;
    // Waits until the stream time due or a stop; false on a stop.
    bool WaitUntil(REFERENCE_TIME due);

    std::vector<platform::core::ComPtr<IStreamSource>> m_sources;
    std::chrono::steady_clock::time_point m_start;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::thread m_thread;
};

} // namespace platform::dshow
