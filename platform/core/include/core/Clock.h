// The process-wide clock source behind GetTickCount, timeGetTime, QueryPerformanceCounter and
// the system-time functions, replaceable by tests. Waits never read it: their timeouts run on
// the real steady clock, so a test clock cannot make a wait end early or hang.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>

namespace platform::core {

// A source of time. Implementations are thread-safe.
class ClockSource {
public:
    virtual ~ClockSource();
    // Monotonic time since an arbitrary origin; it never goes backwards.
    virtual std::chrono::nanoseconds Monotonic() const = 0;
    // Wall-clock time (UTC).
    virtual std::chrono::system_clock::time_point WallClock() const = 0;
};

// Installs a clock source for the whole process; nullptr restores the default (the steady clock
// and the system clock). Sources stay alive until the process ends, so a reader racing with the
// replacement never sees a freed one. Thread-safe.
void SetClockSourceForTesting(std::shared_ptr<ClockSource> source);

// The clock source in effect. Thread-safe.
const ClockSource& CurrentClockSource();

// A clock that moves only when told to. Thread-safe.
class ManualClock : public ClockSource {
public:
    explicit ManualClock(std::chrono::nanoseconds monotonic = std::chrono::nanoseconds{0},
                         std::chrono::system_clock::time_point wallClock = {});

    std::chrono::nanoseconds Monotonic() const override;
    std::chrono::system_clock::time_point WallClock() const override;

    // Moves both times forward by step.
    void Advance(std::chrono::nanoseconds step);
    void SetMonotonic(std::chrono::nanoseconds value);
    void SetWallClock(std::chrono::system_clock::time_point value);

private:
    std::atomic<int64_t> m_monotonicNs;
    std::atomic<int64_t> m_wallClockNs;
};

} // namespace platform::core
