// What the GigE stream benchmarks share: outside programs (the simulated camera as a program of
// its own, so that its sending is not counted in the receiver's time) started and stopped by the
// benchmark, and a frame callback that counts the frames and the ones missing between them.
#pragma once

#include "ChildProcess.h"

#include "netlynx/Netlynx.h"

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace bench {

// A program started with arguments and stopped with SIGINT (Stop gives its CPU time).
using Program = netlynx::testing::ChildProcess;

inline std::string ProgramBeside(const char* name)
{
    char self[4096] = {};
    const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
    return (std::filesystem::path(std::string(self, length > 0 ? length : 0)).parent_path() / name)
        .string();
}

// Counts the frames the GigE library hands over. The simulated camera's pattern gives every
// frame's number away: its first byte (raw row 0, column 0) grows by 7 a frame, so a larger step
// is frames lost on the way. The last memory row holds raw row 0 (the frames are bottom-up).
class FrameCounter {
public:
    static void CALLBACK Receive(const unsigned char* image, const GigEFrameInfo* info, void* user)
    {
        auto* self = static_cast<FrameCounter*>(user);
        const size_t rowBytes = static_cast<size_t>(info->width) * info->bitsPerPixel / 8;
        const unsigned char first = image[rowBytes * (info->height - 1)];
        {
            std::lock_guard lock(self->m_lock);
            if (self->m_frames > 0) {
                // 183 is 7's inverse modulo 256: the number of frames the step stands for.
                const int step = static_cast<unsigned char>(first - self->m_first) * 183 % 256;
                self->m_lost += step > 0 ? step - 1 : 0;
            }
            self->m_first = first;
            ++self->m_frames;
        }
        self->m_changed.notify_all();
    }

    // Waits until frames more frames came; false when the deadline passed first.
    bool WaitForMore(long frames, std::chrono::milliseconds deadline)
    {
        std::unique_lock lock(m_lock);
        const long target = m_frames + frames;
        return m_changed.wait_for(lock, deadline, [&] { return m_frames >= target; });
    }

    long Frames() const
    {
        std::lock_guard lock(m_lock);
        return m_frames;
    }
    long Lost() const
    {
        std::lock_guard lock(m_lock);
        return m_lost;
    }

private:
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    long m_frames = 0;
    long m_lost = 0;
    unsigned char m_first = 0;
};

} // namespace bench
