// Test support: the frames and adjustments that reach a camera's callbacks, and waits on them
// with a deadline. Thread-safe.
#pragma once

#include "pixlynx/Pixlynx.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace pixlynx::library::test {

inline constexpr std::chrono::seconds kCallbackWait{20};

class FrameCounter {
public:
    static int CALLBACK OnFrame(BYTE* /*frame*/, int /*zero*/, void* context)
    {
        auto* self = static_cast<FrameCounter*>(context);
        std::lock_guard lock(self->m_lock);
        ++self->m_frames;
        self->m_changed.notify_all();
        return 0;
    }
    static int CALLBACK OnAdjusted(int /*value1*/, int /*value2*/, void* context)
    {
        auto* self = static_cast<FrameCounter*>(context);
        std::lock_guard lock(self->m_lock);
        ++self->m_adjustments;
        self->m_changed.notify_all();
        return 0;
    }
    // Waits, looking again at every frame and adjustment, until done holds; the frame count
    // then, or -1 once the deadline passed.
    int WaitUntil(const std::function<bool(int frames)>& done,
                  std::chrono::milliseconds deadline = kCallbackWait)
    {
        std::unique_lock lock(m_lock);
        if (!m_changed.wait_for(lock, deadline, [&] { return done(m_frames); })) {
            return -1;
        }
        return m_frames;
    }
    int Frames()
    {
        std::lock_guard lock(m_lock);
        return m_frames;
    }
    int Adjustments()
    {
        std::lock_guard lock(m_lock);
        return m_adjustments;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    int m_frames = 0;
    int m_adjustments = 0;
};

} // namespace pixlynx::library::test
