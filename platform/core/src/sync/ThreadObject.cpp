// Thread objects and the calling thread's identity.
#include "sync/ThreadObject.h"

#include "win32/thread.h"

#include <pthread.h>

namespace platform::core {

ThreadObject::ThreadObject(DWORD threadId, bool suspended)
    : m_id(threadId), m_exitCode(STILL_ACTIVE), m_suspendCount(suspended ? 1 : 0)
{}

DWORD ThreadObject::ExitCode() const
{
    DispatcherLock lock;
    return m_exitCode;
}

void ThreadObject::Finish(DWORD exitCode)
{
    DispatcherMutex::AbandonAllOwnedBy(m_id);
    DispatcherLock lock;
    if (m_finished)
        return;
    m_finished = true;
    m_exitCode = exitCode;
    WakeWaiters(lock);
}

DWORD ThreadObject::Resume()
{
    std::lock_guard guard(m_suspendLock);
    DWORD previous = m_suspendCount;
    if (m_suspendCount > 0 && --m_suspendCount == 0)
        m_resumed.notify_all();
    return previous;
}

void ThreadObject::WaitUntilResumed()
{
    std::unique_lock guard(m_suspendLock);
    m_resumed.wait(guard, [this] { return m_suspendCount == 0; });
}

bool ThreadObject::IsSignaledFor(DWORD /*threadId*/) const
{
    return m_finished;
}

bool ThreadObject::Satisfy(DWORD /*threadId*/)
{
    return false;
}

DWORD AllocateThreadId()
{
    static std::atomic<DWORD> lastId{0};
    return lastId.fetch_add(1) + 1;
}

namespace {

// The calling thread's object. The reference is held by a POSIX thread-specific value, whose
// destructor runs after every C++ thread_local destructor, so calls made from those still find
// it. A thread that ends abandons its mutexes there. The main thread's value is never released.
thread_local std::shared_ptr<ThreadObject>* t_current = nullptr;

void EndThread(void* value)
{
    auto* object = static_cast<std::shared_ptr<ThreadObject>*>(value);
    (*object)->Finish(0);
    t_current = nullptr;
    delete object;
}

pthread_key_t ThreadKey()
{
    static pthread_key_t key = [] {
        pthread_key_t created;
        pthread_key_create(&created, EndThread);
        return created;
    }();
    return key;
}

void SetCurrent(std::shared_ptr<ThreadObject> object)
{
    t_current = new std::shared_ptr<ThreadObject>(std::move(object));
    pthread_setspecific(ThreadKey(), t_current);
}

} // namespace

const std::shared_ptr<ThreadObject>& CurrentThreadObject()
{
    if (!t_current)
        SetCurrent(std::make_shared<ThreadObject>(AllocateThreadId()));
    return *t_current;
}

void BindCurrentThread(std::shared_ptr<ThreadObject> object)
{
    SetCurrent(std::move(object));
}

} // namespace platform::core
