// A frame callback of a test: it keeps the frames it receives (the last one's pixels and
// shape, and how many came) and lets a test wait for them with a deadline.
#pragma once

#include "netlynx/Netlynx.h"

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <vector>

namespace netlynx::testing {

class FrameCollector {
public:
    static void CALLBACK Receive(const unsigned char* image, const GigEFrameInfo* info, void* user)
    {
        auto* self = static_cast<FrameCollector*>(user);
        const size_t bytes =
            static_cast<size_t>(info->width) * info->height * info->bitsPerPixel / 8;
        {
            std::lock_guard lock(self->m_lock);
            self->m_last.assign(image, image + bytes);
            self->m_info = *info;
            ++self->m_count;
        }
        if (self->m_onFrame) {
            self->m_onFrame(const_cast<unsigned char*>(image), *info);
        }
        self->m_changed.notify_all();
    }

    // Runs on the frame thread after each frame was kept (it may draw into the frame).
    void OnFrame(std::function<void(unsigned char*, const GigEFrameInfo&)> action)
    {
        m_onFrame = std::move(action);
    }

    bool WaitFor(int frames, std::chrono::milliseconds deadline = std::chrono::seconds(10))
    {
        std::unique_lock lock(m_lock);
        return m_changed.wait_for(lock, deadline, [&] { return m_count >= frames; });
    }

    int Count() const
    {
        std::lock_guard lock(m_lock);
        return m_count;
    }
    std::vector<unsigned char> Last(GigEFrameInfo* info = nullptr) const
    {
        std::lock_guard lock(m_lock);
        if (info != nullptr) {
            *info = m_info;
        }
        return m_last;
    }

private:
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<unsigned char> m_last;
    GigEFrameInfo m_info{};
    int m_count = 0;
    std::function<void(unsigned char*, const GigEFrameInfo&)> m_onFrame;
};

// The frame number whose pattern an 8-bit bottom-up frame of width x height shows; -1 when it
// shows none.
inline int PatternFrameOf(const std::vector<unsigned char>& frame, int width, int height)
{
    if (frame.size() < static_cast<size_t>(width) * height) {
        return -1;
    }
    // Memory row height - 1 holds raw row 0: its first byte is 7 x frame.
    const int first = frame[static_cast<size_t>(height - 1) * width];
    for (int n = 0; n < 256; ++n) {
        if (static_cast<unsigned char>(7 * n) != first) {
            continue;
        }
        bool all = true;
        for (int y = 0; y < height && all; ++y) {
            const unsigned char* row = frame.data() + static_cast<size_t>(height - 1 - y) * width;
            for (int x = 0; x < width && all; ++x) {
                all = row[x] == static_cast<unsigned char>(x + 3 * y + 7 * n);
            }
        }
        if (all) {
            return n;
        }
    }
    return -1;
}

} // namespace netlynx::testing
