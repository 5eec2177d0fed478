// The process-wide clock source and the manual clock for tests.
#include "core/Clock.h"

#include <mutex>
#include <vector>

namespace platform::core {

// Supplies the current time through a source that tests can exchange. Readers load an atomic
// pointer without locking and fall back to the system clocks when it is null. Installed sources
// are kept for the life of the process, so a reference handed out earlier stays valid after
// another source is installed.
ClockSource::~ClockSource() = default;

namespace {

class SystemClockSource : public ClockSource {
public:
    std::chrono::nanoseconds Monotonic() const override
    {
        return std::chrono::steady_clock::now().time_since_epoch();
    }
    std::chrono::system_clock::time_point WallClock() const override
    {
        return std::chrono::system_clock::now();
    }
};

struct Installed {
    std::mutex lock;
    std::vector<std::shared_ptr<ClockSource>> keptAlive; // guarded by lock
    std::atomic<const ClockSource*> current{nullptr};    // nullptr: the system clocks
};

Installed& GetInstalled()
{
    // Allocated once and never deleted, so it can still be used while static objects are being
    // destroyed at exit.
    static auto* installed = new Installed;
    return *installed;
}

const ClockSource& SystemClock()
{
    static auto* clock = new SystemClockSource;
    return *clock;
}

} // namespace

void SetClockSourceForTesting(std::shared_ptr<ClockSource> source)
{
    Installed& installed = GetInstalled();
    std::lock_guard guard(installed.lock);
    // A null source stores nullptr, which brings back the system clocks.
    installed.current.store(source.get());
    if (source)
        installed.keptAlive.push_back(std::move(source));
}

const ClockSource& CurrentClockSource()
{
    const ClockSource* current = GetInstalled().current.load();
    return current ? *current : SystemClock();
}

ManualClock::ManualClock(std::chrono::nanoseconds monotonic,
                         std::chrono::system_clock::time_point wallClock)
    : m_monotonicNs(monotonic.count()),
      m_wallClockNs(
          std::chrono::duration_cast<std::chrono::nanoseconds>(wallClock.time_since_epoch())
              .count())
{}

std::chrono::nanoseconds ManualClock::Monotonic() const
{
    return std::chrono::nanoseconds(m_monotonicNs.load());
}

std::chrono::system_clock::time_point ManualClock::WallClock() const
{
    // The cast drops whatever is finer than the tick of system_clock.
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::nanoseconds(m_wallClockNs.load())));
}

// The two additions are separate atomic steps, so a reader on another thread may see the monotonic
// time moved and the wall clock not yet.
void ManualClock::Advance(std::chrono::nanoseconds step)
{
    m_monotonicNs.fetch_add(step.count());
    m_wallClockNs.fetch_add(step.count());
}

void ManualClock::SetMonotonic(std::chrono::nanoseconds value)
{
    m_monotonicNs.store(value.count());
}

void ManualClock::SetWallClock(std::chrono::system_clock::time_point value)
{
    m_wallClockNs.store(
        std::chrono::duration_cast<std::chrono::nanoseconds>(value.time_since_epoch()).count());
}

} // namespace platform::core
