// Horizontal strips of a frame over a small pool of worker threads.
#include "pipeline/StripPool.h"

#include <sched.h>

#include <algorithm>
#include <cstdlib>
#include <system_error>
#include <type_traits>

namespace pixlynx::pipeline {
namespace {

constexpr int kDefaultThreads = 4;

int LimitToCores(int threads)
{
    return std::clamp(threads, 1, StripPool::Cores());
}

// The thread limit PIXLYNX_PIPELINE_THREADS asks for, or the default for a value that is not a
// positive number.
int ThreadsFromEnvironment()
{
    const char* value = std::getenv("PIXLYNX_PIPELINE_THREADS");
    if (value == nullptr || value[0] == '\0') {
        return kDefaultThreads;
    }
    char* end = nullptr;
    const long threads = std::strtol(value, &end, 10);
    if (*end != '\0' || threads < 1) {
        return kDefaultThreads;
    }
    return static_cast<int>(std::min<long>(threads, 1024));
}

// Cuts rows into at most count strips with boundaries at multiples of multiple.
std::vector<std::pair<int, int>> CutStrips(int rows, int multiple, int count)
{
    const int units = (rows + multiple - 1) / multiple;
    count = std::clamp(count, 1, std::max(units, 1));
    std::vector<std::pair<int, int>> strips;
    int first = 0;
    for (int i = 0; i < count; ++i) {
        const int end = i + 1 == count ? rows : std::min(rows, units * (i + 1) / count * multiple);
        if (end > first) {
            strips.emplace_back(first, end);
        }
        first = end;
    }
    return strips;
}

} // namespace

int StripPool::Cores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) {
        return std::max(1, CPU_COUNT(&set));
    }
    return std::max(1u, std::thread::hardware_concurrency());
}

StripPool::StripPool(int threads, size_t minPixels)
    : m_minPixels(minPixels), m_threads(LimitToCores(threads))
{}

StripPool::~StripPool()
{
    std::lock_guard run(m_runLock);
    StopWorkers();
}

int StripPool::Threads() const
{
    return m_threads;
}

void StripPool::SetThreads(int threads)
{
    std::lock_guard run(m_runLock);
    StopWorkers();
    m_threads = LimitToCores(threads);
}

void StripPool::StopWorkers()
{
    {
        std::lock_guard lock(m_lock);
        m_stop = true;
    }
    m_wake.notify_all();
    for (std::thread& worker : m_workers) {
        worker.join();
    }
    m_workers.clear();
    std::lock_guard lock(m_lock);
    m_stop = false;
}

void StripPool::Start(int workers)
{
    // A new worker takes part from the frame about to start, however late it gets going.
    unsigned long seen = 0;
    {
        std::lock_guard lock(m_lock);
        seen = m_frame;
    }
    while (static_cast<int>(m_workers.size()) < workers) {
        try {
            m_workers.emplace_back([this, seen] { WorkerLoop(seen); });
        } catch (const std::system_error&) {
            return; // the frame runs on the threads that exist
        }
    }
}

void StripPool::WorkerLoop(unsigned long seen)
{
    std::unique_lock lock(m_lock);
    while (true) {
        m_wake.wait(lock, [&] { return m_stop || m_frame != seen; });
        if (m_stop) {
            return;
        }
        seen = m_frame;
        RunClaimedStrips(lock);
    }
}

void StripPool::RunClaimedStrips(std::unique_lock<std::mutex>& lock)
{
    while (m_next < m_strips.size()) {
        const std::pair<int, int> strip = m_strips[m_next++];
        const std::function<void(int, int)>& job = *m_job;
        lock.unlock();
        job(strip.first, strip.second);
        lock.lock();
        if (--m_pending == 0) {
            m_done.notify_all();
        }
    }
}

void StripPool::Run(int rows, int multiple, size_t pixelsPerRow,
                    const std::function<void(int first, int end)>& job)
{
    if (rows <= 0) {
        return;
    }
    multiple = std::max(multiple, 1);
    std::unique_lock run(m_runLock, std::try_to_lock);
    const bool small = pixelsPerRow * static_cast<size_t>(rows) < m_minPixels;
    if (!run.owns_lock() || small || m_threads == 1) {
        job(0, rows);
        return;
    }
    Start(m_threads - 1);
    std::unique_lock lock(m_lock);
    m_strips = CutStrips(rows, multiple, static_cast<int>(m_workers.size()) + 1);
    m_job = &job;
    m_next = 0;
    m_pending = m_strips.size();
    ++m_frame;
    m_wake.notify_all();
    RunClaimedStrips(lock);
    m_done.wait(lock, [&] { return m_pending == 0; });
    m_job = nullptr;
    m_strips.clear();
}

namespace {

// The shared pool and how many hold it. No destructor runs for this record, so a camera thread
// that asks for the pool while static objects are destroyed at exit still finds it.
struct SharedPoolRecord {
    std::mutex lock;
    StripPool* pool = nullptr;
    long holders = 0;
};
static_assert(std::is_trivially_destructible_v<SharedPoolRecord>);
constinit SharedPoolRecord g_shared;

void ReleaseSharedPool(StripPool* pool)
{
    {
        std::lock_guard hold(g_shared.lock);
        if (--g_shared.holders > 0) {
            return;
        }
        g_shared.pool = nullptr;
    }
    delete pool; // joins the workers
}

} // namespace

std::shared_ptr<StripPool> SharedStripPool()
{
    StripPool* pool = nullptr;
    {
        std::lock_guard hold(g_shared.lock);
        if (g_shared.pool == nullptr) {
            g_shared.pool = new StripPool(ThreadsFromEnvironment());
        }
        ++g_shared.holders;
        pool = g_shared.pool;
    }
    return std::shared_ptr<StripPool>(pool, ReleaseSharedPool);
}

} // namespace pixlynx::pipeline
