// Mutexes: recursive ownership, release by a non-owner, abandonment when the owner ends.
#include "SyncTestSupport.h"

#include <thread>

namespace {

using synctest::Poll;
using synctest::UniqueHandle;
using synctest::WaitForPending;

// Runs body on another thread and waits for it.
template <class Body>
void OnOtherThread(Body body)
{
    std::thread thread(body);
    thread.join();
}

TEST(SyncMutex, OwnershipIsRecursiveAndPerThread)
{
    // Created already owned by this thread, so the poll below nests to a depth of 2 and two
    // releases are needed.
    UniqueHandle mutex(CreateMutexW(nullptr, TRUE, nullptr));
    ASSERT_TRUE(mutex);
    EXPECT_EQ(Poll(mutex.get()), WAIT_OBJECT_0); // owned twice now
    OnOtherThread([&] {
        SetLastError(0);
        EXPECT_FALSE(ReleaseMutex(mutex.get()));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_OWNER));
        EXPECT_EQ(Poll(mutex.get()), static_cast<DWORD>(WAIT_TIMEOUT));
    });
    // Takes the depth from 2 to 1, which must not let the other thread in yet. The next release
    // frees the mutex, and a third fails because this thread no longer owns it.
    EXPECT_TRUE(ReleaseMutex(mutex.get()));
    OnOtherThread([&] { EXPECT_EQ(Poll(mutex.get()), static_cast<DWORD>(WAIT_TIMEOUT)); });
    EXPECT_TRUE(ReleaseMutex(mutex.get()));
    SetLastError(0);
    EXPECT_FALSE(ReleaseMutex(mutex.get()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_OWNER));
    OnOtherThread([&] {
        EXPECT_EQ(Poll(mutex.get()), WAIT_OBJECT_0);
        EXPECT_TRUE(ReleaseMutex(mutex.get()));
    });
}

TEST(SyncMutex, ReleaseHandsOwnershipToWaiter)
{
    UniqueHandle mutex(CreateMutexW(nullptr, TRUE, nullptr));
    auto object = platform::core::LookupHandleAs<platform::core::DispatcherMutex>(mutex.get());
    EXPECT_EQ(object->OwnerThreadId(), GetCurrentThreadId());
    DWORD result = 0;
    DWORD waiterId = 0;
    DWORD ownerSeen = 0;
    std::thread waiter([&] {
        waiterId = GetCurrentThreadId();
        result = WaitForSingleObject(mutex.get(), INFINITE);
        // Read before the release, while the waiter still holds the mutex; afterwards the owner
        // would no longer be this thread.
        ownerSeen = object->OwnerThreadId();
        ReleaseMutex(mutex.get());
    });
    // The waiter must be queued before the release. Otherwise it might find the mutex free and the
    // hand-over to a blocked thread would go untested.
    ASSERT_TRUE(WaitForPending(mutex.get(), 1));
    EXPECT_TRUE(ReleaseMutex(mutex.get()));
    waiter.join();
    EXPECT_EQ(result, WAIT_OBJECT_0);
    EXPECT_EQ(ownerSeen, waiterId);
    // An owner id of 0 stands for an unowned mutex.
    EXPECT_EQ(object->OwnerThreadId(), 0u);
}

// How the owner of the mutex ends: a thread of CreateThread, or one the system started.
enum class OwnerKind { CreateThread, ForeignThread };

// Runs the same abandonment checks for both kinds of owner thread, since the end of a thread must
// be noticed whether or not CreateThread started it.
class SyncAbandonedMutex : public ::testing::TestWithParam<OwnerKind> {
protected:
    static DWORD WINAPI TakeAndEnd(LPVOID mutex)
    {
        // Ends the thread while it holds the mutex. The wait result becomes the exit code when
        // CreateThread runs this.
        return WaitForSingleObject(static_cast<HANDLE>(mutex), INFINITE);
    }

    // Takes the mutex on a new thread that ends without releasing it; returns once it ended.
    void AbandonOnThreadEnd()
    {
        if (GetParam() == OwnerKind::ForeignThread) {
            std::thread([this] { TakeAndEnd(m_mutex.get()); }).join();
            return;
        }
        UniqueHandle thread(CreateThread(nullptr, 0, TakeAndEnd, m_mutex.get(), 0, nullptr));
        ASSERT_TRUE(thread);
        // The tests wait with a zero timeout right after this returns, so the abandonment must be
        // recorded by the time the thread handle is signalled.
        ASSERT_EQ(WaitForSingleObject(thread.get(), INFINITE), WAIT_OBJECT_0);
    }

    UniqueHandle m_mutex{CreateMutexW(nullptr, FALSE, nullptr)};
};

TEST_P(SyncAbandonedMutex, NextWaitReportsAbandonedOnce)
{
    AbandonOnThreadEnd();
    UniqueHandle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    HANDLE handles[] = {event.get(), m_mutex.get()};
    // The event at index 0 is not set, so only the mutex at index 1 can satisfy the wait. The
    // result carries both facts: abandoned, and index 1.
    EXPECT_EQ(WaitForMultipleObjects(2, handles, FALSE, 0), WAIT_ABANDONED_0 + 1);
    // The waiter owns it now, and the abandonment was reported to it alone.
    EXPECT_EQ(Poll(m_mutex.get()), WAIT_OBJECT_0);
    // Two releases undo two acquisitions, one by the multiple wait and one by the poll. The next
    // thread then gets an ordinary WAIT_OBJECT_0, so the abandoned state did not outlive its first
    // report.
    EXPECT_TRUE(ReleaseMutex(m_mutex.get()));
    EXPECT_TRUE(ReleaseMutex(m_mutex.get()));
    OnOtherThread([&] {
        EXPECT_EQ(Poll(m_mutex.get()), WAIT_OBJECT_0);
        ReleaseMutex(m_mutex.get());
    });
}

TEST_P(SyncAbandonedMutex, WaitAllReportsIndexOfAbandonedMutex)
{
    AbandonOnThreadEnd();
    // Set from the start, because a wait for all handles completes only when both are ready. The
    // result must still point at index 1, the abandoned mutex, and not report plain success.
    UniqueHandle event(CreateEventW(nullptr, TRUE, TRUE, nullptr));
    HANDLE handles[] = {event.get(), m_mutex.get()};
    EXPECT_EQ(WaitForMultipleObjects(2, handles, TRUE, 0), WAIT_ABANDONED_0 + 1);
    // Succeeds only if the wait for all handles also made this thread the owner.
    EXPECT_TRUE(ReleaseMutex(m_mutex.get()));
}

INSTANTIATE_TEST_SUITE_P(SyncMutexOwner, SyncAbandonedMutex,
                         ::testing::Values(OwnerKind::CreateThread, OwnerKind::ForeignThread));

TEST(SyncMutex, BlockedWaiterLearnsOfAbandonment)
{
    UniqueHandle mutex(CreateMutexW(nullptr, FALSE, nullptr));
    // Keeps the owner thread alive with the mutex held until the waiter has blocked.
    UniqueHandle release(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    std::thread owner([&] {
        // Takes the free mutex without blocking. It is never released, so the end of this thread
        // abandons it.
        Poll(mutex.get());
        WaitForSingleObject(release.get(), INFINITE);
    });
    // The owner polls the mutex before it waits here, so a pending wait on this event proves that
    // the mutex is already taken.
    ASSERT_TRUE(WaitForPending(release.get(), 1));
    DWORD result = 0;
    std::thread waiter([&] {
        result = WaitForSingleObject(mutex.get(), INFINITE);
        ReleaseMutex(mutex.get());
    });
    // With the waiter queued first, the end of the owner has to wake a blocked thread. Without
    // this step the waiter could arrive late and meet a mutex that was already abandoned, the case
    // tested above.
    ASSERT_TRUE(WaitForPending(mutex.get(), 1));
    SetEvent(release.get());
    owner.join();
    waiter.join();
    EXPECT_EQ(result, static_cast<DWORD>(WAIT_ABANDONED));
}

} // namespace
