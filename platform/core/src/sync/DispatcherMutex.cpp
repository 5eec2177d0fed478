// Mutexes of the dispatcher: recursive ownership by thread id, and abandonment when the owner
// ends.
#include "core/Dispatcher.h"

#include "win32/thread.h"

#include <unordered_set>
#include <vector>

namespace platform::core {

namespace {

// The mutexes owned at this moment, so that a thread's end finds the ones it owned. Guarded by
// the dispatcher lock; never destroyed.
std::unordered_set<DispatcherMutex*>& OwnedMutexes()
{
    static auto* owned = new std::unordered_set<DispatcherMutex*>;
    return *owned;
}

} // namespace

DispatcherMutex::DispatcherMutex(bool ownedByCaller)
{
    if (!ownedByCaller)
        return;
    DWORD self = GetCurrentThreadId();
    DispatcherLock lock;
    TakeOwnership(self);
}

DispatcherMutex::~DispatcherMutex()
{
    DispatcherLock lock;
    OwnedMutexes().erase(this);
}

bool DispatcherMutex::Release()
{
    DWORD self = GetCurrentThreadId();
    DispatcherLock lock;
    if (m_owner != self)
        return false;
    if (--m_recursion > 0)
        return true;
    m_owner = 0;
    OwnedMutexes().erase(this);
    WakeWaiters(lock);
    return true;
}

DWORD DispatcherMutex::OwnerThreadId() const
{
    DispatcherLock lock;
    return m_owner;
}

void DispatcherMutex::AbandonAllOwnedBy(DWORD threadId)
{
    DispatcherLock lock;
    std::vector<DispatcherMutex*> abandoned;
    for (DispatcherMutex* mutex : OwnedMutexes()) {
        if (mutex->m_owner == threadId)
            abandoned.push_back(mutex);
    }
    for (DispatcherMutex* mutex : abandoned)
        mutex->Abandon(lock);
}

bool DispatcherMutex::IsSignaledFor(DWORD threadId) const
{
    return m_owner == 0 || m_owner == threadId;
}

bool DispatcherMutex::Satisfy(DWORD threadId)
{
    if (m_owner == 0)
        TakeOwnership(threadId);
    else
        ++m_recursion;
    bool wasAbandoned = m_abandoned;
    m_abandoned = false;
    return wasAbandoned;
}

void DispatcherMutex::TakeOwnership(DWORD threadId)
{
    m_owner = threadId;
    m_recursion = 1;
    OwnedMutexes().insert(this);
}

void DispatcherMutex::Abandon(const DispatcherLock& held)
{
    m_owner = 0;
    m_recursion = 0;
    m_abandoned = true;
    OwnedMutexes().erase(this);
    WakeWaiters(held);
}

} // namespace platform::core
