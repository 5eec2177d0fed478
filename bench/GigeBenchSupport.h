// What the GigE stream benchmarks share: the simulated camera as a program of its own (so that
// its sending is not counted in the receiver's time), started and stopped by the benchmark, and
// a frame callback that counts the frames and the ones missing between them.
#pragma once

#include "netlynx/Netlynx.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

extern char** environ;

namespace bench {

// A program beside this one, started with arguments and stopped with SIGINT; its standard
// output and error go to a file.
class Program {
public:
    Program() = default;
    ~Program() { Stop(); }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    bool Start(const std::vector<std::string>& arguments, const std::string& output)
    {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        std::vector<char*> argv;
        for (const std::string& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        const int error = posix_spawnp(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (error != 0) {
            m_pid = 0;
        }
        return error == 0;
    }

    // SIGINT, then the wait; the program's CPU time in seconds (user and system).
    double Stop()
    {
        if (m_pid == 0) {
            return 0.0;
        }
        kill(m_pid, SIGINT);
        int status = 0;
        rusage usage{};
        wait4(m_pid, &status, 0, &usage);
        m_pid = 0;
        auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
        return seconds(usage.ru_utime) + seconds(usage.ru_stime);
    }

    pid_t Pid() const { return m_pid; }

private:
    pid_t m_pid = 0;
};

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
