// Events: auto and manual reset with several waiters, pulses, initial states, wrong handles.
#include "SyncTestSupport.h"

#include <atomic>
#include <thread>
#include <vector>

namespace {

using synctest::Poll;
using synctest::UniqueHandle;
using synctest::WaitForPending;
using synctest::WaitUntil;

// Several threads blocked in WaitForSingleObject(INFINITE) on one event.
class SyncEventWaiters : public ::testing::Test {
protected:
    static constexpr int kWaiters = 4;

    // Returns once all four threads are queued on the event, so the set or pulse that follows
    // finds real waiters. A pulse sent earlier would be missed by a thread that had not blocked
    // yet.
    void Start(BOOL manualReset)
    {
        m_event = CreateEventW(nullptr, manualReset, FALSE, nullptr);
        ASSERT_NE(m_event, nullptr);
        for (int i = 0; i < kWaiters; ++i) {
            m_threads.emplace_back([this] {
                if (WaitForSingleObject(m_event, INFINITE) == WAIT_OBJECT_0)
                    ++m_released;
            });
        }
        ASSERT_TRUE(WaitForPending(m_event, kWaiters));
    }

    // A set frees everyone on a manual-reset event but at most one thread on an auto-reset one,
    // hence a further set for each waiter. The threads are joined before the handle they wait on
    // is closed.
    void TearDown() override
    {
        // Let any waiter still blocked finish.
        SetEvent(m_event);
        for (int i = 0; i < kWaiters; ++i)
            SetEvent(m_event);
        for (auto& thread : m_threads)
            thread.join();
        CloseHandle(m_event);
    }

    // Counts the waits still queued on the object behind the handle. It drops when a wait is
    // satisfied, which can be before the released thread has run and raised m_released.
    size_t Pending() const
    {
        auto object = platform::core::LookupHandleAs<platform::core::DispatcherObject>(m_event);
        return platform::core::PendingWaitCount(*object);
    }

    HANDLE m_event = nullptr;
    std::vector<std::thread> m_threads;
    // Raised by the waiter threads while the test thread polls it, so it has to be atomic.
    std::atomic<int> m_released{0};
};

TEST_F(SyncEventWaiters, AutoResetReleasesOneWaiterPerSet)
{
    Start(FALSE);
    // Round 1 must leave 3 waits pending, round 4 none. Pending is read straight after SetEvent,
    // so the wait must be satisfied inside that call; m_released lags until the thread is
    // scheduled, which is why it is awaited with WaitUntil.
    for (int round = 1; round <= kWaiters; ++round) {
        ASSERT_TRUE(SetEvent(m_event));
        // The set is consumed by exactly one waiter; nothing is left for a poll.
        EXPECT_EQ(Pending(), size_t(kWaiters - round));
        EXPECT_EQ(Poll(m_event), static_cast<DWORD>(WAIT_TIMEOUT));
        EXPECT_TRUE(WaitUntil([&] { return m_released == round; }));
    }
}

TEST_F(SyncEventWaiters, ManualResetReleasesAllAndStaysSet)
{
    Start(TRUE);
    ASSERT_TRUE(SetEvent(m_event));
    EXPECT_TRUE(WaitUntil([&] { return m_released == kWaiters; }));
    // Polling twice shows that a successful wait does not consume a manual-reset event; only
    // ResetEvent clears it.
    EXPECT_EQ(Poll(m_event), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_EQ(Poll(m_event), static_cast<DWORD>(WAIT_OBJECT_0));
    ASSERT_TRUE(ResetEvent(m_event));
    EXPECT_EQ(Poll(m_event), static_cast<DWORD>(WAIT_TIMEOUT));
}

TEST_F(SyncEventWaiters, PulseOfManualResetReleasesAllPendingAndResets)
{
    Start(TRUE);
    ASSERT_TRUE(PulseEvent(m_event));
    // All four waits must already be satisfied when PulseEvent returns, although the event is
    // reset again by then.
    EXPECT_EQ(Pending(), 0u);
    EXPECT_TRUE(WaitUntil([&] { return m_released == kWaiters; }));
    EXPECT_EQ(Poll(m_event), static_cast<DWORD>(WAIT_TIMEOUT));
}

TEST_F(SyncEventWaiters, PulseOfAutoResetReleasesOneAndResets)
{
    Start(FALSE);
    ASSERT_TRUE(PulseEvent(m_event));
    // Three of the four waits stay queued after the pulse; TearDown releases those threads.
    EXPECT_EQ(Pending(), size_t(kWaiters - 1));
    EXPECT_TRUE(WaitUntil([&] { return m_released == 1; }));
    EXPECT_EQ(Poll(m_event), static_cast<DWORD>(WAIT_TIMEOUT));
}

TEST(SyncEvent, PulseWithoutWaitersLeavesEventReset)
{
    // Manual reset matters here: a pulse that wrongly stayed set would still be visible to the
    // poll.
    UniqueHandle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    ASSERT_TRUE(PulseEvent(event.get()));
    EXPECT_EQ(Poll(event.get()), static_cast<DWORD>(WAIT_TIMEOUT));
}

TEST(SyncEvent, InitialStateAndResetKind)
{
    // Two polls tell the reset kinds apart. An event created set gives WAIT_OBJECT_0 first in both
    // kinds, but the auto-reset one is consumed by that poll and times out on the second.
    struct Case {
        BOOL manualReset;
        BOOL initialState;
        DWORD firstPoll;
        DWORD secondPoll;
    };
    const Case cases[] = {
        {FALSE, TRUE, WAIT_OBJECT_0, WAIT_TIMEOUT},
        {TRUE, TRUE, WAIT_OBJECT_0, WAIT_OBJECT_0},
        {FALSE, FALSE, WAIT_TIMEOUT, WAIT_TIMEOUT},
        {TRUE, FALSE, WAIT_TIMEOUT, WAIT_TIMEOUT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "manual " << c.manualReset << " initial " << c.initialState);
        UniqueHandle event(CreateEventW(nullptr, c.manualReset, c.initialState, nullptr));
        ASSERT_TRUE(event);
        EXPECT_EQ(Poll(event.get()), c.firstPoll);
        EXPECT_EQ(Poll(event.get()), c.secondPoll);
    }
}

TEST(SyncEvent, EventFunctionsRefuseOtherHandles)
{
    UniqueHandle mutex(CreateMutexW(nullptr, FALSE, nullptr));
    HANDLE closed = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_TRUE(CloseHandle(closed));
    // Four ways to be wrong: a live object of another kind, a closed handle, null, and the pseudo
    // handle of the process.
    for (HANDLE handle : {mutex.get(), closed, HANDLE{nullptr}, GetCurrentProcess()}) {
        // Clears the last error so that a code left by the previous handle cannot satisfy the
        // check below.
        SetLastError(0);
        EXPECT_FALSE(SetEvent(handle));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
        EXPECT_FALSE(ResetEvent(handle));
        EXPECT_FALSE(PulseEvent(handle));
    }
    // The mutex was not touched.
    EXPECT_EQ(Poll(mutex.get()), static_cast<DWORD>(WAIT_OBJECT_0));
    // The successful poll made this thread the owner, so exactly that one acquisition is given
    // back.
    EXPECT_TRUE(ReleaseMutex(mutex.get()));
}

} // namespace
