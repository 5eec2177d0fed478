// HostCallback: a procedure of the host with its context, set on the host's thread and called
// on the capture thread. Set and Get are thread-safe; a null procedure switches the callback
// off.
#pragma once

#include <mutex>
#include <utility>

namespace pixlynx::capture {

template <class Procedure>
class HostCallback {
public:
    void Set(Procedure procedure, void* context)
    {
        std::lock_guard lock(m_lock);
        m_procedure = procedure;
        m_context = context;
    }
    // The procedure and its context as one consistent pair.
    std::pair<Procedure, void*> Get() const
    {
        std::lock_guard lock(m_lock);
        return {m_procedure, m_context};
    }

private:
    mutable std::mutex m_lock;
    Procedure m_procedure = nullptr;
    void* m_context = nullptr;
};

} // namespace pixlynx::capture
