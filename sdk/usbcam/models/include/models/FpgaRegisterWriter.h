// FpgaRegisterWriter: the worker thread through which the FPGA camera core writes its exposure
// and colour gains while frames are captured. The capture thread asks for a write and goes on;
// the worker runs the write outside the capture thread, the last request of each kind once. The
// device owns the worker and joins it before it goes, so no write outlives the device.
#pragma once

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
    // Ends the worker after its pending writes and joins it; later requests start it again.
    void Stop();

private:
    void Loop();

    std::function<void(Job)> m_run;
    std::mutex m_lock;
    std::condition_variable m_changed;
    int m_pending = 0;
    bool m_busy = false;
    bool m_stop = false;
    std::thread m_thread;
};

} // namespace pixlynx::models
