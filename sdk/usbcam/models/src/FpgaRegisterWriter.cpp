// The register writer thread of the FPGA camera core.
#include "models/FpgaRegisterWriter.h"

namespace pixlynx::models {

FpgaRegisterWriter::FpgaRegisterWriter(std::function<void(Job)> run) : m_run(std::move(run)) {}

FpgaRegisterWriter::~FpgaRegisterWriter()
{
    Stop();
}

// Jobs are bits, so repeated requests made before the worker picks them up run once. The thread is
// started by the first request, and again by the first one after a stop.
void FpgaRegisterWriter::Request(Job job)
{
    std::lock_guard lock(m_lock);
    m_pending |= job;
    if (!m_thread.joinable()) {
        // A worker that a stop is joining ends on its own stop; this one is the next.
        const int generation = ++m_generation;
        m_thread = std::thread([this, generation] { Loop(generation); });
    }
    m_changed.notify_all();
}

// Also waits for jobs already taken, so a job that called this would wait for itself.
void FpgaRegisterWriter::Drain()
{
    std::unique_lock lock(m_lock);
    m_changed.wait(lock, [this] { return m_pending == 0 && m_busy == 0; });
}

// The thread is moved out under the lock but joined without it, since Loop needs the lock to
// finish.
void FpgaRegisterWriter::Stop()
{
    std::thread worker;
    {
        std::lock_guard lock(m_lock);
        // Ends workers up to this generation only: after stopping 1, a worker numbered 2 keeps
        // waiting.
        m_stopped = m_generation;
        m_changed.notify_all();
        worker = std::move(m_thread);
    }
    if (worker.joinable()) {
        worker.join();
    }
}

bool FpgaRegisterWriter::WaitForStop(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_lock);
    return m_changed.wait_for(lock, timeout, [this] { return m_stopped == m_generation; });
}

void FpgaRegisterWriter::Loop(int generation)
{
    std::unique_lock lock(m_lock);
    for (;;) {
        m_changed.wait(lock, [&] { return m_pending != 0 || m_stopped >= generation; });
        // Pending jobs still run after a stop; the worker leaves only when none remain.
        if (m_pending == 0) {
            return;
        }
        const int jobs = m_pending;
        m_pending = 0;
        ++m_busy;
        lock.unlock();
        for (Job job : {kExposure, kGains}) {
            if ((jobs & job) != 0) {
                m_run(job);
            }
        }
        lock.lock();
        --m_busy;
        m_changed.notify_all();
    }
}

} // namespace pixlynx::models
