// Horizontal strips of a frame over a small pool of worker threads.
//
// A pipeline step that works row by row hands the pool its rows and a job; the pool cuts the
// rows into one strip per thread, runs the strips at the same time (the calling thread takes
// part) and returns when every strip is done, so the next step sees the whole result. A strip
// may read rows outside its own (its halo, such as the raw row below each interpolated row) as
// long as the step does not write them; steps are never overlapped. Strips give the bytes of
// one pass over the frame because every row is written by exactly one strip with the same
// arithmetic.
//
// The pool uses at most as many threads as the machine has cores, and as many as its limit
// allows; frames of fewer than its minimum pixel count run as one strip on the calling thread,
// where starting the workers costs more than it saves. The process-wide pool's limit comes from
// the environment variable PIXLYNX_PIPELINE_THREADS (1 turns the strips off; default 4) and
// can be changed with SetThreads. The process-wide pool lives while a pipeline or device holds
// it: the last holder's release joins its workers, so a library unloaded after its cameras
// closed leaves no thread running its code and no memory behind.
//
// Thread-safe: any thread may call Run; while one thread's frame runs on the pool, a call from
// another thread runs its strips one after another on its own thread (same bytes, no waiting).
// Workers start at the first frame that needs them, sleep between frames and are joined by
// SetThreads and the destructor.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace pixlynx::pipeline {

// Frames below 2 MP run on one thread.
inline constexpr size_t kStripMinPixels = 2000000;

class StripPool {
public:
    // threads: the most threads a frame runs on, the caller's included (limited to 1 ..
    // the machine's cores). minPixels: the smallest frame that is cut into strips.
    explicit StripPool(int threads, size_t minPixels = kStripMinPixels);
    ~StripPool();
    StripPool(const StripPool&) = delete;
    StripPool& operator=(const StripPool&) = delete;

    // The most threads a frame runs on.
    int Threads() const;
    // Changes the limit (1 .. the machine's cores); waits for a running frame to finish.
    void SetThreads(int threads);

    // Runs job(first, end) over the rows 0 .. rows - 1 cut into strips whose boundaries are
    // multiples of `multiple` rows (the last strip takes the rest), at most one strip per
    // thread and never an empty one, and returns when all have run. pixelsPerRow sizes the
    // frame for the minimum. Fewer rows than threads give fewer strips.
    void Run(int rows, int multiple, size_t pixelsPerRow,
             const std::function<void(int first, int end)>& job);

    // The machine's cores available to the process.
    static int Cores();

private:
    void Start(int workers);
    void StopWorkers();
    // Runs the strips of every frame after the frame numbered seen until the pool stops.
    void WorkerLoop(unsigned long seen);
    // Claims and runs strips of the current frame until none is left.
    void RunClaimedStrips(std::unique_lock<std::mutex>& lock);

    const size_t m_minPixels;
    int m_threads;
    std::mutex m_runLock; // held by the thread whose frame runs on the pool

    std::mutex m_lock; // guards everything below
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::vector<std::thread> m_workers;
    bool m_stop = false;
    unsigned long m_frame = 0; // counts frames, so that a worker sees each once
    const std::function<void(int, int)>* m_job = nullptr;
    std::vector<std::pair<int, int>> m_strips;
    size_t m_next = 0;    // the next strip to claim
    size_t m_pending = 0; // strips not finished
};

// The pool of the process's frame pipelines, made when nobody holds it.
std::shared_ptr<StripPool> SharedStripPool();

} // namespace pixlynx::pipeline
