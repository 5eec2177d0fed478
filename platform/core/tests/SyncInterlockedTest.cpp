// Interlocked operations: return values, and atomicity under contention.
#include "win32/sync.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

namespace {

// Pins down which value each interlocked call hands back, then checks that no update is lost when
// threads collide. The first test steps shared variables through known values on one thread, so
// its expectations depend on the calls before them. The second lets four threads update the same
// counters and compares the totals after joining them.
TEST(SyncInterlocked, ReturnValues)
{
    volatile LONG value = 5;
    EXPECT_EQ(InterlockedIncrement(&value), 6);
    EXPECT_EQ(InterlockedDecrement(&value), 5);
    // Unlike increment and decrement, which return the new value, this returns the old one: 5
    // comes back while value becomes 15.
    EXPECT_EQ(InterlockedExchangeAdd(&value, 10), 5);
    EXPECT_EQ(value, 15);
    EXPECT_EQ(InterlockedExchange(&value, 2), 15);
    EXPECT_EQ(InterlockedCompareExchange(&value, 9, 3), 2); // no match: unchanged
    EXPECT_EQ(value, 2);
    EXPECT_EQ(InterlockedCompareExchange(&value, 9, 2), 2);
    EXPECT_EQ(value, 9);
    value = INT32_MAX;
    EXPECT_EQ(InterlockedIncrement(&value), INT32_MIN); // wraps as on Windows

    int a = 0;
    int b = 0;
    PVOID volatile pointer = &a;
    EXPECT_EQ(InterlockedExchangePointer(&pointer, &b), &a);
    // The comparand &a no longer matches, so the call returns the current &b and stores nothing.
    EXPECT_EQ(InterlockedCompareExchangePointer(&pointer, nullptr, &a), &b);
    EXPECT_EQ(pointer, &b);
    EXPECT_EQ(InterlockedCompareExchangePointer(&pointer, nullptr, &b), &b);
    EXPECT_EQ(pointer, nullptr);
}

TEST(SyncInterlocked, AtomicUnderContention)
{
    constexpr int kThreads = 4;
    constexpr int kPerThread = 10000;
    volatile LONG counter = 0;
    volatile LONG sum = 0;
    volatile LONG busy = 0; // a spin lock of compare-exchange, as the driver's busy flag
    // A plain long protected only by busy; its total is right only if the compare-exchange admits
    // one thread at a time.
    long guarded = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kPerThread; ++i) {
                InterlockedIncrement(&counter);
                InterlockedExchangeAdd(&sum, 3);
                // Moves busy from 0 to 1; any result other than 0 means another thread holds it,
                // so the loop tries again.
                while (InterlockedCompareExchange(&busy, 1, 0) != 0) {
                }
                ++guarded;
                InterlockedExchange(&busy, 0);
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(counter, kThreads * kPerThread);
    EXPECT_EQ(sum, 3 * kThreads * kPerThread);
    EXPECT_EQ(guarded, long{kThreads} * kPerThread);
}

} // namespace
