// FpgaRegisterWriter: the worker thread through which the FPGA camera core writes its exposure
// and colour gains while frames are captured. The capture thread asks for a write and goes on;
// the worker runs the write outside the capture thread, the last request of each kind once. The
// device owns the worker and joins it on every capture stop and before it closes, so no write
// outlives the capture or the device.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace pixlynx::models {

class FpgaRegisterWriter {
public:
    enum Job { kExposure = 1, kGains = 2 };

    // run(job) performs one write; it is called on the worker thread.
    explicit FpgaRegisterWriter(std::function<void(Job)> run);
    ~FpgaRegisterWriter();
    FpgaRegisterWriter(const FpgaRegisterWriter&) = delete;
    FpgaRegisterWriter& operator=(const FpgaRegisterWriter&) = delete;

    // Asks for a write; the worker starts on the first request.
    void Request(Job job);
    // Waits until every write asked for so far has been made (for tests and orderly stops).
    void Drain();
    // Ends the worker after its pending writes and joins it; later requests start it again (also
    // one that comes while the stop joins).
    void Stop();
    // Waits until a stop has been asked for (for tests that hold a write open across a stop);
    // false when none came within timeout.
    bool WaitForStop(std::chrono::milliseconds timeout);

private:
    // The worker of a generation: it ends once a stop covers its generation and nothing is
    // pending, so a request that starts the next worker while a stop joins this one neither
    // keeps this one alive nor is lost.
    void Loop(int generation);

    std::function<void(Job)> m_run;
    std::mutex m_lock;
    std::condition_variable m_changed;
    int m_pending = 0;
    int m_busy = 0;
    // The generation of the last worker started, and the last one a stop covers.
    int m_generation = 0;
    int m_stopped = 0;
    std::thread m_thread;
};

} // namespace pixlynx::models
