// The register writer thread of the FPGA camera core.
#include "models/FpgaRegisterWriter.h"

namespace pixlynx::models {

FpgaRegisterWriter::FpgaRegisterWriter(std::function<void(Job)> run) : m_run(std::move(run)) {}

FpgaRegisterWriter::~FpgaRegisterWriter()
{
    Stop();
}

void FpgaRegisterWriter::Request(Job job)
{
    std::lock_guard lock(m_lock);
    m_pending |= job;
    if (!m_thread.joinable()) {
        m_stop = false;
        m_thread = std::thread([this] { Loop(); });
    }
    m_changed.notify_all();
}

void FpgaRegisterWriter::Drain()
{
    std::unique_lock lock(m_lock);
    m_changed.wait(lock, [this] { return m_pending == 0 && !m_busy; });
}

void FpgaRegisterWriter::Stop()
{
    std::thread worker;
    {
        std::lock_guard lock(m_lock);
        m_stop = true;
        m_changed.notify_all();
        worker = std::move(m_thread);
    }
    if (worker.joinable()) {
        worker.join();
    }
}

void FpgaRegisterWriter::Loop()
{
    std::unique_lock lock(m_lock);
    for (;;) {
        m_changed.wait(lock, [this] { return m_pending != 0 || m_stop; });
        if (m_pending == 0) {
            return;
        }
        const int jobs = m_pending;
        m_pending = 0;
        m_busy = true;
        lock.unlock();
        for (Job job : {kExposure, kGains}) {
            if ((jobs & job) != 0) {
                m_run(job);
            }
        }
        lock.lock();
        m_busy = false;
        m_changed.notify_all();
    }
}

} // namespace pixlynx::models
