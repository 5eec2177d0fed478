// CreateThread and the thread functions of the kernel subset, on POSIX threads.
#include "win32/thread.h"

#include "core/HandleTable.h"
#include "sync/ThreadObject.h"

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

using platform::core::ThreadObject;

namespace {

// Runs Win32-style threads on detached POSIX threads, each represented by a ThreadObject that
// handles refer to. CreateThread registers the handle, then passes a heap-allocated StartContext
// to ThreadMain, which binds the object to the new thread, waits at the suspend gate, runs the
// routine and finishes the object with its exit code. The other calls resolve a handle to its
// ThreadObject through ResolveThread and read or change the state kept there. The two pseudo
// handles are fixed values that are compared, not looked up.
const HANDLE kCurrentProcess = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1));
const HANDLE kCurrentThread = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-2));

// Carries the start arguments to the new thread. Its reference keeps the object alive even if the
// creator closes the handle before the thread has run.
struct StartContext {
    std::shared_ptr<ThreadObject> object;
    LPTHREAD_START_ROUTINE start;
    LPVOID parameter;
};

// Ends the thread's object however the routine leaves: by returning, or by a forced unwind.
class FinishOnExit {
public:
    explicit FinishOnExit(ThreadObject& object) : m_object(object) {}
    ~FinishOnExit() { m_object.Finish(m_exitCode); }
    FinishOnExit(const FinishOnExit&) = delete;
    FinishOnExit& operator=(const FinishOnExit&) = delete;
    void SetExitCode(DWORD code) { m_exitCode = code; }

private:
    ThreadObject& m_object;
    // Stays 0 when a forced unwind, such as pthread_exit inside the routine, skips SetExitCode.
    DWORD m_exitCode = 0;
};

void* ThreadMain(void* argument)
{
    // The new thread owns the context from here on and frees it on every way out.
    std::unique_ptr<StartContext> context(static_cast<StartContext*>(argument));
    // Binding comes before the wait and the routine, because CurrentThreadObject would otherwise
    // give this thread a second object with another id.
    platform::core::BindCurrentThread(context->object);
    context->object->WaitUntilResumed();
    // Declared after context, so it is destroyed first and the object it refers to is still held
    // when Finish runs.
    FinishOnExit finish(*context->object);
    finish.SetExitCode(context->start(context->parameter));
    return nullptr;
}

// dwStackSize is a minimum: a smaller request keeps the default size.
void ApplyStackSize(pthread_attr_t* attributes, SIZE_T requested)
{
    size_t current = 0;
    // A request of 0 means the default size, which is also kept when it cannot be read.
    if (requested == 0 || pthread_attr_getstacksize(attributes, &current) != 0)
        return;
    if (requested > current)
        pthread_attr_setstacksize(attributes, std::max<size_t>(requested, PTHREAD_STACK_MIN));
}

// Returns 0 or a POSIX error number. The context belongs to ThreadMain after success and still to
// the caller after failure.
int StartThread(StartContext* context, SIZE_T stackSize)
{
    pthread_attr_t attributes;
    int error = pthread_attr_init(&attributes);
    if (error != 0)
        return error;
    // No thread is joined: its end is observed by waiting on the ThreadObject, and the system
    // reclaims a detached thread by itself.
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    ApplyStackSize(&attributes, stackSize);
    pthread_t thread;
    error = pthread_create(&thread, &attributes, ThreadMain, context);
    pthread_attr_destroy(&attributes);
    return error;
}

std::shared_ptr<ThreadObject> ResolveThread(HANDLE handle)
{
    // The pseudo handle names whichever thread uses it, so passing it to another thread makes it
    // mean that other thread.
    if (handle == kCurrentThread)
        return platform::core::CurrentThreadObject();
    return platform::core::LookupHandleAs<ThreadObject>(handle);
}

bool ValidPriority(int priority)
{
    // With the usual Win32 values this accepts -2 to 2 and the two outliers -15 and 15; 3 is
    // refused.
    return (priority >= THREAD_PRIORITY_LOWEST && priority <= THREAD_PRIORITY_HIGHEST) ||
           priority == THREAD_PRIORITY_IDLE || priority == THREAD_PRIORITY_TIME_CRITICAL;
}

} // namespace

HANDLE CreateThread(LPSECURITY_ATTRIBUTES /*lpThreadAttributes*/, SIZE_T dwStackSize,
                    LPTHREAD_START_ROUTINE lpStartAddress, LPVOID lpParameter,
                    DWORD dwCreationFlags, LPDWORD lpThreadId)
{
    if (!lpStartAddress) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    bool suspended = (dwCreationFlags & CREATE_SUSPENDED) != 0;
    auto object = std::make_shared<ThreadObject>(platform::core::AllocateThreadId(), suspended);
    // The handle is registered before the thread starts, so a failure here has no running thread
    // to undo.
    HANDLE handle = platform::core::RegisterHandle(object);
    if (!handle)
        return nullptr;
    auto* context = new StartContext{object, lpStartAddress, lpParameter};
    if (int error = StartThread(context, dwStackSize); error != 0) {
        // ThreadMain never ran, so the context is still owned here and the handle must be
        // withdrawn.
        delete context;
        platform::core::UnregisterHandle(handle);
        platform::core::SetLastErrorFromErrno(error);
        return nullptr;
    }
    // Read from object, not from context, which the new thread may already have freed.
    if (lpThreadId)
        *lpThreadId = object->Id();
    return handle;
}

uintptr_t _beginthreadex(void* security, unsigned stack_size,
                         unsigned(WINAPI* start_address)(void*), void* arglist, unsigned initflag,
                         unsigned* thrdaddr)
{
    // Flags and the thread id pass through as DWORD, so unsigned has to be of the same size.
    static_assert(sizeof(unsigned) == sizeof(DWORD));
    HANDLE handle = CreateThread(static_cast<LPSECURITY_ATTRIBUTES>(security), stack_size,
                                 start_address, arglist, initflag, thrdaddr);
    return reinterpret_cast<uintptr_t>(handle);
}

DWORD ResumeThread(HANDLE hThread)
{
    auto object = ResolveThread(hThread);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return static_cast<DWORD>(-1);
    }
    // A thread created suspended has count 1: the first call returns 1 and lets it run, a second
    // returns 0 and changes nothing.
    return object->Resume();
}

DWORD GetCurrentThreadId()
{
    // The id comes from the process's own counter, not from the system. A thread not started by
    // CreateThread receives its object and id on the first such call.
    return platform::core::CurrentThreadObject()->Id();
}

DWORD GetCurrentProcessId()
{
    return static_cast<DWORD>(getpid());
}

HANDLE GetCurrentThread()
{
    return kCurrentThread;
}

HANDLE GetCurrentProcess()
{
    return kCurrentProcess;
}

BOOL GetExitCodeThread(HANDLE hThread, LPDWORD lpExitCode)
{
    // A thread that is still running is no error: the call succeeds and yields STILL_ACTIVE.
    auto object = ResolveThread(hThread);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!lpExitCode) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *lpExitCode = object->ExitCode();
    return TRUE;
}

BOOL SetThreadPriority(HANDLE hThread, int nPriority)
{
    auto object = ResolveThread(hThread);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!ValidPriority(nPriority)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The value is stored in the object for GetThreadPriority to return; no POSIX scheduling call
    // is made.
    object->SetPriority(nPriority);
    return TRUE;
}

int GetThreadPriority(HANDLE hThread)
{
    auto object = ResolveThread(hThread);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return THREAD_PRIORITY_ERROR_RETURN;
    }
    return object->Priority();
}

void Sleep(DWORD dwMilliseconds)
{
    if (dwMilliseconds == 0) {
        std::this_thread::yield();
        return;
    }
    // INFINITE is the largest DWORD and would otherwise pass for a finite sleep of about 49.7
    // days.
    if (dwMilliseconds != INFINITE) {
        std::this_thread::sleep_for(std::chrono::milliseconds(dwMilliseconds));
        return;
    }
    // Never returns; each round merely starts another day of sleep.
    for (;;)
        std::this_thread::sleep_for(std::chrono::hours(24));
}
