// Events and semaphores of the dispatcher.
#include "core/Dispatcher.h"

namespace platform::core {

// Implements events and semaphores as a state changed under the dispatcher lock, with waiters
// woken before the lock is released. The wait engine calls IsSignaledFor and then Satisfy with
// that lock already held, so neither takes it.
DispatcherEvent::DispatcherEvent(bool manualReset, bool initialState)
    : m_manualReset(manualReset), m_signaled(initialState)
{}

bool DispatcherEvent::Set()
{
    DispatcherLock lock;
    bool previous = m_signaled;
    m_signaled = true;
    WakeWaiters(lock);
    return previous;
}

bool DispatcherEvent::Reset()
{
    DispatcherLock lock;
    bool previous = m_signaled;
    m_signaled = false;
    return previous;
}

// Reaches just the waits that are queued now and can complete; later ones find the event reset.
void DispatcherEvent::Pulse()
{
    DispatcherLock lock;
    m_signaled = true;
    WakeWaiters(lock);
    m_signaled = false;
}

bool DispatcherEvent::IsSet() const
{
    DispatcherLock lock;
    return m_signaled;
}

bool DispatcherEvent::IsSignaledFor(DWORD /*threadId*/) const
{
    return m_signaled;
}

bool DispatcherEvent::Satisfy(DWORD /*threadId*/)
{
    // Clearing an auto-reset event lets a single waiter through per Set.
    if (!m_manualReset)
        m_signaled = false;
    return false;
}

DispatcherSemaphore::DispatcherSemaphore(LONG initialCount, LONG maximumCount)
    : m_maximum(maximumCount), m_count(initialCount)
{}

bool DispatcherSemaphore::Release(LONG releaseCount, LONG* previousCount)
{
    DispatcherLock lock;
    // Added in 64 bits to avoid overflow. With maximum 5 and count 3, releasing 3 gives 6 and
    // fails with nothing changed.
    if (releaseCount <= 0 || int64_t{m_count} + releaseCount > m_maximum)
        return false;
    if (previousCount)
        *previousCount = m_count;
    m_count += releaseCount;
    WakeWaiters(lock);
    return true;
}

LONG DispatcherSemaphore::Count() const
{
    DispatcherLock lock;
    return m_count;
}

bool DispatcherSemaphore::IsSignaledFor(DWORD /*threadId*/) const
{
    return m_count > 0;
}

bool DispatcherSemaphore::Satisfy(DWORD /*threadId*/)
{
    --m_count;
    return false;
}

} // namespace platform::core
