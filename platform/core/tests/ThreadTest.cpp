// Threads: exit codes, the handle signalled at the end, suspended start, ids, detaching by
// closing the handle, priorities.
#include "SyncTestSupport.h"

#include "win32/thread.h"

#include <atomic>
#include <set>
#include <vector>

namespace {

using synctest::Poll;
using synctest::UniqueHandle;
using synctest::WaitForPending;

// What a started thread is given: an event to wait for before it ends, and what it reports.
struct Script {
    // With null the thread does not wait and ends right after its reports.
    HANDLE go = nullptr;
    DWORD exitCode = 0;
    // The reports are atomic because the thread writes them while the test may be reading; go and
    // exitCode are set before the thread starts and not changed afterwards.
    std::atomic<DWORD> seenId{0};
    std::atomic<DWORD> seenExitCodeOfSelf{0};
    std::atomic<bool> ran{false};
};

// All reports are stored before the wait on go. Once a test sees that wait pending, it knows the
// thread has filled them in and is still running. The Script must outlive the thread.
DWORD WINAPI RunScript(LPVOID parameter)
{
    auto* script = static_cast<Script*>(parameter);
    script->ran = true;
    script->seenId = GetCurrentThreadId();
    DWORD selfCode = 0;
    // The pseudo-handle names the calling thread, which is still running, so the code read here is
    // STILL_ACTIVE and not the later exit code.
    GetExitCodeThread(GetCurrentThread(), &selfCode);
    script->seenExitCodeOfSelf = selfCode;
    if (script->go)
        WaitForSingleObject(script->go, INFINITE);
    return script->exitCode;
}

TEST(Thread, ExitCodeAndHandleSignalledAtEnd)
{
    // The last value has all 32 bits set, which shows that the code comes back without being
    // narrowed or treated as an error.
    for (DWORD code : {0u, 42u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(code);
        UniqueHandle go(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        Script script;
        script.go = go.get();
        script.exitCode = code;
        DWORD id = 0;
        UniqueHandle thread(CreateThread(nullptr, 0, RunScript, &script, 0, &id));
        ASSERT_TRUE(thread);
        // The thread now sits in its wait on go, so the following checks see a running thread and
        // cannot race with its end.
        ASSERT_TRUE(WaitForPending(go.get(), 1));
        DWORD exitCode = 0;
        EXPECT_TRUE(GetExitCodeThread(thread.get(), &exitCode));
        EXPECT_EQ(exitCode, static_cast<DWORD>(STILL_ACTIVE));
        EXPECT_EQ(Poll(thread.get()), static_cast<DWORD>(WAIT_TIMEOUT));

        SetEvent(go.get());
        EXPECT_EQ(WaitForSingleObject(thread.get(), INFINITE), WAIT_OBJECT_0);
        EXPECT_EQ(Poll(thread.get()), WAIT_OBJECT_0); // stays signalled
        EXPECT_TRUE(GetExitCodeThread(thread.get(), &exitCode));
        EXPECT_EQ(exitCode, code);
        // The id handed out by CreateThread must be the one the thread sees itself.
        EXPECT_EQ(script.seenId, id);
        EXPECT_EQ(script.seenExitCodeOfSelf, static_cast<DWORD>(STILL_ACTIVE));
    }
}

TEST(Thread, IdsAreDistinctAndNonZero)
{
    constexpr int kThreads = 6;
    // Sized once at construction: the atomics make Script unmovable, and the threads keep pointers
    // to the elements.
    std::vector<Script> scripts(kThreads);
    std::vector<HANDLE> handles;
    // Starts with the id of the test's own thread, so a new thread that repeats it is caught as
    // well.
    std::set<DWORD> ids = {GetCurrentThreadId()};
    for (Script& script : scripts) {
        DWORD id = 0;
        handles.push_back(CreateThread(nullptr, 0, RunScript, &script, 0, &id));
        ASSERT_NE(handles.back(), nullptr);
        EXPECT_NE(id, 0u);
        EXPECT_TRUE(ids.insert(id).second);
    }
    // go is null in every script, so the threads end by themselves. All must be finished before
    // scripts is destroyed.
    EXPECT_EQ(WaitForMultipleObjects(kThreads, handles.data(), TRUE, INFINITE), WAIT_OBJECT_0);
    for (HANDLE handle : handles)
        CloseHandle(handle);
    EXPECT_NE(GetCurrentThreadId(), 0u);
    EXPECT_EQ(GetCurrentThreadId(), GetCurrentThreadId());
}

TEST(Thread, SuspendedThreadStartsAtResume)
{
    Script script;
    UniqueHandle thread(CreateThread(nullptr, 0, RunScript, &script, CREATE_SUSPENDED, nullptr));
    ASSERT_TRUE(thread);
    // The short wait gives a thread that started in spite of the flag time to run and be noticed.
    EXPECT_EQ(WaitForSingleObject(thread.get(), 20), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_FALSE(script.ran);
    // ResumeThread returns the previous suspend count: 1 for a thread created suspended.
    EXPECT_EQ(ResumeThread(thread.get()), 1u);
    EXPECT_EQ(WaitForSingleObject(thread.get(), INFINITE), WAIT_OBJECT_0);
    EXPECT_TRUE(script.ran);
    // The thread has ended and is not suspended, so the previous count is 0.
    EXPECT_EQ(ResumeThread(thread.get()), 0u);
}

TEST(Thread, ClosingTheHandleDetachesARunningThread)
{
    UniqueHandle go(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    Script script;
    script.go = go.get();
    HANDLE thread = CreateThread(nullptr, 0, RunScript, &script, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    ASSERT_TRUE(WaitForPending(go.get(), 1));
    auto object = platform::core::LookupHandleAs<platform::core::DispatcherObject>(thread);
    // A weak pointer observes the thread object without keeping it alive.
    std::weak_ptr<platform::core::DispatcherObject> watch = object;
    // The test must give up its own reference, or the object could not expire later.
    object.reset();
    ASSERT_TRUE(CloseHandle(thread));
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_FAILED);
    EXPECT_FALSE(watch.expired()); // the running thread keeps its object
    SetEvent(go.get());
    // No handle is left to wait on, so the end of the thread is seen by its object going away.
    EXPECT_TRUE(synctest::WaitUntil([&] { return watch.expired(); }));
}

TEST(Thread, PrioritiesAreRecorded)
{
    UniqueHandle go(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    Script script;
    script.go = go.get();
    UniqueHandle thread(CreateThread(nullptr, 0, RunScript, &script, 0, nullptr));
    // The checks run on a created thread through its real handle and on the test's own thread
    // through the pseudo-handle.
    for (HANDLE handle : {thread.get(), GetCurrentThread()}) {
        EXPECT_EQ(GetThreadPriority(handle), THREAD_PRIORITY_NORMAL);
        EXPECT_TRUE(SetThreadPriority(handle, THREAD_PRIORITY_TIME_CRITICAL));
        EXPECT_EQ(GetThreadPriority(handle), THREAD_PRIORITY_TIME_CRITICAL);
        SetLastError(0);
        // 7 is not one of the Win32 priority levels, so it must be refused.
        EXPECT_FALSE(SetThreadPriority(handle, 7));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
        // The test's own thread lives on after this test, so its priority is put back.
        EXPECT_TRUE(SetThreadPriority(handle, THREAD_PRIORITY_NORMAL));
    }
    UniqueHandle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    SetLastError(0);
    // Failure has a value of its own because 0 is the normal priority and negative values are
    // valid ones.
    EXPECT_EQ(GetThreadPriority(event.get()), THREAD_PRIORITY_ERROR_RETURN);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    SetEvent(go.get());
    EXPECT_EQ(WaitForSingleObject(thread.get(), INFINITE), WAIT_OBJECT_0);
}

TEST(Thread, BadArgumentsFail)
{
    SetLastError(0);
    EXPECT_EQ(CreateThread(nullptr, 0, nullptr, nullptr, 0, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    UniqueHandle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    DWORD code = 0;
    EXPECT_FALSE(GetExitCodeThread(event.get(), &code));
    // The error was ERROR_INVALID_PARAMETER after the previous call, so the new value must come
    // from GetExitCodeThread.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    // Failure is -1, since 0 is a valid previous suspend count.
    EXPECT_EQ(ResumeThread(event.get()), static_cast<DWORD>(-1));
    // A thread can be waited on but is not an event, so it cannot be set.
    EXPECT_FALSE(SetEvent(GetCurrentThread()));
}

// Returns its input plus one, so the exit code proves that the argument arrived: 6 gives 7.
unsigned WINAPI CrtStyleRoutine(void* parameter)
{
    return *static_cast<unsigned*>(parameter) + 1;
}

TEST(Thread, BeginThreadExRunsLikeCreateThread)
{
    unsigned value = 6;
    unsigned id = 0;
    // _beginthreadex returns an integer, with 0 for failure; the caller has to close the handle it
    // stands for.
    auto raw = _beginthreadex(nullptr, 256 * 1024, CrtStyleRoutine, &value, 0, &id);
    ASSERT_NE(raw, 0u);
    UniqueHandle thread(reinterpret_cast<HANDLE>(raw));
    EXPECT_NE(id, 0u);
    EXPECT_EQ(WaitForSingleObject(thread.get(), INFINITE), WAIT_OBJECT_0);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(thread.get(), &code));
    EXPECT_EQ(code, 7u);
}

} // namespace
