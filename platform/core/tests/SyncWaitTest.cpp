// Waits: wait-any order, all-or-nothing wait-all, timeouts, bad arguments, objects shared with
// other layers through the dispatcher base, and wake-ups under contention.
#include "SyncTestSupport.h"

#include <array>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

using platform::core::DispatcherObject;
using synctest::Poll;
using synctest::UniqueHandle;
using synctest::WaitForPending;
using synctest::WaitUntil;

// Reads the count straight from the dispatcher object, so checking it takes no unit, as a Poll
// would. The handle must be open and name a semaphore, because the lookup result is dereferenced
// directly.
LONG SemaphoreCount(HANDLE semaphore)
{
    return platform::core::LookupHandleAs<platform::core::DispatcherSemaphore>(semaphore)->Count();
}

TEST(SyncWait, WaitAnyReturnsLowestSignalledIndex)
{
    UniqueHandle e0(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    UniqueHandle e1(CreateEventW(nullptr, FALSE, TRUE, nullptr));
    UniqueHandle s2(CreateSemaphoreW(nullptr, 0, 5, nullptr));
    UniqueHandle e3(CreateEventW(nullptr, FALSE, TRUE, nullptr));
    UniqueHandle s4(CreateSemaphoreW(nullptr, 2, 5, nullptr));
    const HANDLE handles[] = {e0.get(), e1.get(), s2.get(), e3.get(), s4.get()};
    // Each wait takes the lowest signalled object, and only that one.
    const DWORD expected[] = {1, 3, 4, 4};
    // The first wait takes auto-reset e1 and unsets it, the second does the same with e3, and the
    // last two use up the two units of s4. e0 and s2 are never signalled, so indices 0 and 2 must
    // not appear.
    for (DWORD index : expected)
        EXPECT_EQ(WaitForMultipleObjects(5, handles, FALSE, 0), WAIT_OBJECT_0 + index);
    // All signals have been consumed by now, so a fifth poll finds nothing.
    EXPECT_EQ(WaitForMultipleObjects(5, handles, FALSE, 0), static_cast<DWORD>(WAIT_TIMEOUT));
}

TEST(SyncWait, WaitAnyCompletedBySignalReportsThatIndex)
{
    std::array<UniqueHandle, 3> events = {
        UniqueHandle(CreateEventW(nullptr, FALSE, FALSE, nullptr)),
        UniqueHandle(CreateEventW(nullptr, FALSE, FALSE, nullptr)),
        UniqueHandle(CreateEventW(nullptr, FALSE, FALSE, nullptr))};
    const HANDLE handles[] = {events[0].get(), events[1].get(), events[2].get()};
    DWORD result = 0;
    // The waiter starts with no event set, so it has to queue on all three objects.
    std::thread waiter([&] { result = WaitForMultipleObjects(3, handles, FALSE, INFINITE); });
    // Without this check SetEvent could run before the wait begins, and the test would cover only
    // the immediate path, not completion by a signal.
    ASSERT_TRUE(WaitForPending(handles[2], 1));
    SetEvent(handles[2]);
    // result is a plain DWORD written by the waiter; it may be read only after the join.
    waiter.join();
    EXPECT_EQ(result, WAIT_OBJECT_0 + 2);
    // The wait is gone from every object it was queued on.
    EXPECT_TRUE(WaitForPending(handles[0], 0));
}

// A wait-all over an auto-reset event, a semaphore, a free mutex and a manual event.
class SyncWaitAll : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Only the gate at index 3 starts unsignalled, so it alone holds up a wait-all over this
        // array.
        m_handles = {m_auto.get(), m_semaphore.get(), m_mutex.get(), m_gate.get()};
    }

    // The semaphore and the mutex are inspected through their objects, since a wait would take
    // them. The state is the same afterwards, so the check can run while a wait-all is pending.
    void ExpectNothingConsumed()
    {
        EXPECT_EQ(SemaphoreCount(m_semaphore.get()), 1);
        auto mutex = platform::core::LookupHandleAs<platform::core::DispatcherMutex>(m_mutex.get());
        EXPECT_EQ(mutex->OwnerThreadId(), 0u);
        EXPECT_EQ(Poll(m_auto.get()), WAIT_OBJECT_0); // still set: take it and put it back
        // A wait-all pending at this point cannot complete through this set as long as the gate is
        // closed.
        SetEvent(m_auto.get());
    }

    // Auto-reset and set at the start: the first satisfied wait takes the signal.
    UniqueHandle m_auto{CreateEventW(nullptr, FALSE, TRUE, nullptr)};
    // One unit out of a maximum of one, so a single consumption shows as a count of 0.
    UniqueHandle m_semaphore{CreateSemaphoreW(nullptr, 1, 1, nullptr)};
    UniqueHandle m_mutex{CreateMutexW(nullptr, FALSE, nullptr)};
    // Manual-reset and unset: once opened it stays open, whoever waits on it.
    UniqueHandle m_gate{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    std::array<HANDLE, 4> m_handles{};
};

TEST_F(SyncWaitAll, PollWithOneObjectMissingConsumesNothing)
{
    EXPECT_EQ(WaitForMultipleObjects(4, m_handles.data(), TRUE, 0),
              static_cast<DWORD>(WAIT_TIMEOUT));
    ExpectNothingConsumed();
}

TEST_F(SyncWaitAll, PendingWaitLeavesAvailableObjectsToOthers)
{
    DWORD result = 0;
    std::thread waiter([&] {
        result = WaitForMultipleObjects(4, m_handles.data(), TRUE, INFINITE);
        // The satisfied wait made this thread the owner of the mutex, so the release has to happen
        // here and not in the test's thread.
        ReleaseMutex(m_mutex.get());
    });
    // From here on the waiter is queued while three of its four objects are available; it must not
    // hold them back from others.
    ASSERT_TRUE(WaitForPending(m_gate.get(), 1));
    ExpectNothingConsumed();
    // Another thread takes the auto-reset event; opening the gate is then not enough.
    ASSERT_EQ(Poll(m_auto.get()), WAIT_OBJECT_0);
    // The gate is open now, but the auto-reset event was just taken, so the wait must still count
    // as pending on the gate.
    SetEvent(m_gate.get());
    EXPECT_EQ(platform::core::PendingWaitCount(
                  *platform::core::LookupHandleAs<DispatcherObject>(m_gate.get())),
              1u);
    // This supplies the last missing object; all four are signalled together and the wait can take
    // them in one step.
    SetEvent(m_auto.get());
    waiter.join();
    EXPECT_EQ(result, WAIT_OBJECT_0);
    // The completed wait took the event's signal and the semaphore's only unit, which brings the
    // count from 1 to 0.
    EXPECT_EQ(Poll(m_auto.get()), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_EQ(SemaphoreCount(m_semaphore.get()), 0);
}

TEST_F(SyncWaitAll, DuplicateObjectIsRefused)
{
    // The same event stands at positions 0 and 2. All objects are signalled, so only the
    // repetition can make the wait-all fail.
    HANDLE duplicate[] = {m_auto.get(), m_semaphore.get(), m_auto.get()};
    SetLastError(0);
    EXPECT_EQ(WaitForMultipleObjects(3, duplicate, TRUE, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    ExpectNothingConsumed();
    // In a wait-any the same object twice is allowed.
    EXPECT_EQ(WaitForMultipleObjects(3, duplicate, FALSE, 0), WAIT_OBJECT_0);
}

TEST(SyncWait, TimeoutsNeverReturnEarly)
{
    UniqueHandle unset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    UniqueHandle set(CreateEventW(nullptr, TRUE, TRUE, nullptr));
    // A form with count 1 leaves the second handle null; it is outside the counted range.
    struct Form {
        const char* name;
        DWORD count;
        HANDLE handles[2];
        BOOL waitAll;
    };
    // Waiting on the same handle twice is allowed for a wait-any. The last form has one set
    // object, which must not end a wait-all early.
    const Form forms[] = {
        {"single", 1, {unset.get()}, FALSE},
        {"any", 2, {unset.get(), unset.get()}, FALSE},
        {"all with one set", 2, {set.get(), unset.get()}, TRUE},
    };
    for (DWORD timeout : {0u, 30u, 120u}) {
        for (const Form& form : forms) {
            SCOPED_TRACE(testing::Message() << form.name << ", " << timeout << " ms");
            auto start = std::chrono::steady_clock::now();
            DWORD result = WaitForMultipleObjects(form.count, form.handles, form.waitAll, timeout);
            auto elapsed = std::chrono::steady_clock::now() - start;
            EXPECT_EQ(result, static_cast<DWORD>(WAIT_TIMEOUT));
            // The lower bound has no tolerance, while the upper one leaves 2 seconds for a busy
            // machine: a 30 ms wait must take at least 30 ms and less than 2030 ms.
            EXPECT_GE(elapsed, std::chrono::milliseconds(timeout));
            EXPECT_LT(elapsed, std::chrono::milliseconds(timeout) + std::chrono::seconds(2));
        }
    }
}

TEST(SyncWait, SignalBeforeTimeoutEndsWaitEarly)
{
    UniqueHandle event(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    DWORD result = 0;
    std::thread waiter([&] { result = WaitForSingleObject(event.get(), 60'000); });
    ASSERT_TRUE(WaitForPending(event.get(), 1));
    // The time is taken after the waiter is queued, so starting the thread does not count.
    auto start = std::chrono::steady_clock::now();
    SetEvent(event.get());
    waiter.join();
    EXPECT_EQ(result, WAIT_OBJECT_0);
    // The limit lies far below the 60 second timeout, so a wait that missed the signal cannot
    // pass.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

// Can be registered under a handle but does not derive from DispatcherObject, so the handle is
// valid and still cannot be waited on.
class NotWaitable : public platform::core::KernelObject {};

TEST(SyncWait, BadArgumentsFail)
{
    UniqueHandle event(CreateEventW(nullptr, TRUE, TRUE, nullptr));
    UniqueHandle notWaitable(platform::core::RegisterHandle(std::make_shared<NotWaitable>()));
    // Only the value of the closed handle is kept. The test creates no further handle before using
    // it, so the value has no chance to name a new object.
    HANDLE closed = CreateEventW(nullptr, TRUE, TRUE, nullptr);
    CloseHandle(closed);
    for (HANDLE bad : {HANDLE{nullptr}, closed, notWaitable.get()}) {
        // The signalled event comes first: a wait-any could be satisfied at index 0, yet the bad
        // handle behind it must make the whole call fail.
        HANDLE handles[] = {event.get(), bad};
        SetLastError(0);
        EXPECT_EQ(WaitForMultipleObjects(2, handles, FALSE, 0), WAIT_FAILED);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
        EXPECT_EQ(WaitForSingleObject(bad, 0), WAIT_FAILED);
    }
    // One entry more than the limit, all of them valid, so the oversized call reads inside the
    // vector and only the count can be refused.
    std::vector<HANDLE> many(MAXIMUM_WAIT_OBJECTS + 1, event.get());
    for (DWORD count : {0u, DWORD{MAXIMUM_WAIT_OBJECTS + 1}}) {
        SetLastError(0);
        EXPECT_EQ(WaitForMultipleObjects(count, many.data(), FALSE, 0), WAIT_FAILED);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }
}

TEST(SyncWait, SixtyFourObjects)
{
    // Growing the vector moves the handles; the move clears the source, so no handle is closed
    // twice.
    std::vector<UniqueHandle> owned;
    std::vector<HANDLE> handles;
    for (int i = 0; i < MAXIMUM_WAIT_OBJECTS; ++i) {
        owned.emplace_back(CreateSemaphoreW(nullptr, 0, 1, nullptr));
        handles.push_back(owned.back().get());
    }
    // Only the last semaphore has a unit, so the wait must look through the full array and report
    // the highest index, 63.
    ReleaseSemaphore(handles.back(), 1, nullptr);
    EXPECT_EQ(WaitForMultipleObjects(64, handles.data(), FALSE, 0), WAIT_OBJECT_0 + 63);
    // The wait-any took the unit of the last semaphore, so every count is 0 again and each release
    // fits the maximum of 1.
    for (HANDLE h : handles)
        ReleaseSemaphore(h, 1, nullptr);
    EXPECT_EQ(WaitForMultipleObjects(64, handles.data(), TRUE, 0), WAIT_OBJECT_0);
    // The first and the last count stand for the whole array: the wait-all brought them from 1
    // back to 0.
    EXPECT_EQ(SemaphoreCount(handles[0]), 0);
    EXPECT_EQ(SemaphoreCount(handles[63]), 0);
}

TEST(SyncWait, PseudoHandlesOnlyTimeOut)
{
    // The calling process and thread are still running, and their objects become signalled only
    // when they end.
    EXPECT_EQ(WaitForSingleObject(GetCurrentProcess(), 0), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_EQ(WaitForSingleObject(GetCurrentThread(), 10), static_cast<DWORD>(WAIT_TIMEOUT));
}

// Many producers and consumers on one semaphore: every release is consumed once, none lost.
TEST(SyncWait, NoWakeUpLostUnderContention)
{
    constexpr int kThreads = 4;
    constexpr int kPerThread = 2000;
    // The maximum is far above the 8000 releases of the test, so no release can be refused for
    // exceeding it.
    UniqueHandle semaphore(CreateSemaphoreW(nullptr, 0, 0x7FFFFFFF, nullptr));
    // Auto-reset: several sets in a row may merge into one signal, so its wake-ups are not
    // counted. It only adds competing wake-ups to the same waits.
    UniqueHandle event(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    std::atomic<int> consumed{0};
    std::atomic<bool> timedOut{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kPerThread; ++i) {
                ReleaseSemaphore(semaphore.get(), 1, nullptr);
                SetEvent(event.get());
            }
        });
        threads.emplace_back([&] {
            HANDLE both[] = {semaphore.get(), event.get()};
            // i advances only for a semaphore unit, so each consumer takes exactly 2000 of them. A
            // timeout in one consumer also stops the others.
            for (int i = 0; i < kPerThread && !timedOut;) {
                DWORD result = WaitForMultipleObjects(2, both, FALSE, 10'000);
                if (result == WAIT_TIMEOUT)
                    timedOut = true;
                // Index 0 is the semaphore. Index 1 is the event, after which the loop just waits
                // again.
                if (result == WAIT_OBJECT_0) {
                    ++consumed;
                    ++i;
                }
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_FALSE(timedOut);
    // Four producers release 2000 units each, so 8000 must be consumed and the semaphore must end
    // at 0.
    EXPECT_EQ(consumed, kThreads * kPerThread);
    EXPECT_EQ(SemaphoreCount(semaphore.get()), 0);
}

// The kernel layer's view: an event made with the dispatcher class, named by a user handle.
TEST(SyncWait, KernelEventSignalsUserModeWaiter)
{
    auto kernelEvent = std::make_shared<platform::core::DispatcherEvent>(false, false);
    UniqueHandle user(platform::core::RegisterHandle(kernelEvent));
    DWORD result = 0;
    std::thread waiter([&] { result = WaitForSingleObject(user.get(), INFINITE); });
    ASSERT_TRUE(WaitForPending(user.get(), 1));
    // The event was unset before this call, which is expected to report false.
    EXPECT_FALSE(kernelEvent->Set());
    waiter.join();
    EXPECT_EQ(result, WAIT_OBJECT_0);
    // The released waiter consumed the signal, so the event is unset again.
    EXPECT_FALSE(kernelEvent->IsSet());
}

// ...and the other way round: a user-mode event signalled from the kernel side's wait.
TEST(SyncWait, UserEventWaitedOnByKernelWait)
{
    UniqueHandle user(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    // The shared pointer keeps the event alive while the waiter uses the raw pointer in objects.
    auto object = platform::core::LookupHandleAs<DispatcherObject>(user.get());
    // Starts at 0 and is never released, so only the event at index 1 can satisfy the wait.
    auto semaphore = std::make_shared<platform::core::DispatcherSemaphore>(0, 10);
    DispatcherObject* objects[] = {semaphore.get(), object.get()};
    platform::core::WaitResult result{};
    std::thread waiter([&] {
        result =
            platform::core::WaitForObjects(objects, platform::core::WaitType::Any, std::nullopt);
    });
    ASSERT_TRUE(WaitForPending(user.get(), 1));
    SetEvent(user.get());
    waiter.join();
    EXPECT_EQ(result.status, platform::core::WaitStatus::Satisfied);
    EXPECT_EQ(result.index, 1u);
}

// A waitable kind defined outside the core: a latch that opens after a number of arrivals.
class Latch final : public DispatcherObject {
public:
    explicit Latch(int count) : m_remaining(count) {}
    // The count changes and the waiters are woken under one hold of the dispatcher lock. With a
    // latch of 2, the first arrival leaves 1 and wakes nobody; the second reaches 0 and wakes. A
    // further arrival goes to -1 and wakes nobody, but the latch stays open.
    void Arrive()
    {
        platform::core::DispatcherLock lock;
        if (--m_remaining == 0)
            WakeWaiters(lock);
    }

protected:
    bool IsSignaledFor(DWORD) const override { return m_remaining <= 0; }
    // A satisfied wait leaves the count alone, so an open latch stays open for later waits.
    bool Satisfy(DWORD) override { return false; }

private:
    int m_remaining;
};

TEST(SyncWait, DerivedKindIsWaitableThroughHandles)
{
    auto latch = std::make_shared<Latch>(2);
    UniqueHandle handle(platform::core::RegisterHandle(latch));
    DWORD result = 0;
    std::thread waiter([&] { result = WaitForSingleObject(handle.get(), INFINITE); });
    ASSERT_TRUE(WaitForPending(handle.get(), 1));
    latch->Arrive();
    // One arrival is still missing, so the latch must refuse a new poll as well as the queued
    // waiter.
    EXPECT_EQ(Poll(handle.get()), static_cast<DWORD>(WAIT_TIMEOUT));
    latch->Arrive();
    waiter.join();
    EXPECT_EQ(result, WAIT_OBJECT_0);
    EXPECT_EQ(Poll(handle.get()), WAIT_OBJECT_0);
}

} // namespace
