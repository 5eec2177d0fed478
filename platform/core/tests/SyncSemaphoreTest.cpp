// Semaphores: creation limits, release counts and the maximum.
#include "SyncTestSupport.h"

#include <cstdint>

namespace {

using synctest::Poll;
using synctest::UniqueHandle;

TEST(SyncSemaphore, CreationRefusesBadCounts)
{
    struct Case {
        LONG initial;
        LONG maximum;
    };
    // In order: a maximum of zero, a negative initial count, an initial count above the maximum,
    // and a negative maximum.
    for (Case c : {Case{0, 0}, Case{-1, 5}, Case{6, 5}, Case{0, -3}}) {
        SCOPED_TRACE(testing::Message() << c.initial << "/" << c.maximum);
        SetLastError(0);
        EXPECT_EQ(CreateSemaphoreW(nullptr, c.initial, c.maximum, nullptr), nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }
}

TEST(SyncSemaphore, ReleaseReportsPreviousCountAndKeepsTheMaximum)
{
    UniqueHandle semaphore(CreateSemaphoreW(nullptr, 1, 3, nullptr));
    ASSERT_TRUE(semaphore);
    LONG previous = -1;
    // Adds 2 to the initial 1 and so reaches the maximum of 3 exactly; previous receives the count
    // from before the release.
    EXPECT_TRUE(ReleaseSemaphore(semaphore.get(), 2, &previous));
    EXPECT_EQ(previous, 1);

    // Preset to -1, which is no valid count, to show that a refused release leaves the output
    // untouched. Here 3 + 1 would pass the maximum.
    previous = -1;
    SetLastError(0);
    EXPECT_FALSE(ReleaseSemaphore(semaphore.get(), 1, &previous));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TOO_MANY_POSTS));
    EXPECT_EQ(previous, -1);
    // Zero and negative counts are refused as bad parameters, not as ERROR_TOO_MANY_POSTS.
    for (LONG count : {0, -1}) {
        SetLastError(0);
        EXPECT_FALSE(ReleaseSemaphore(semaphore.get(), count, nullptr));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }

    // The refused releases left the count at 3: three waits succeed, the fourth times out.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Poll(semaphore.get()), WAIT_OBJECT_0);
    EXPECT_EQ(Poll(semaphore.get()), static_cast<DWORD>(WAIT_TIMEOUT));
    // The three successful waits used up the count, so the release finds 0.
    EXPECT_TRUE(ReleaseSemaphore(semaphore.get(), 1, &previous));
    EXPECT_EQ(previous, 0);
}

TEST(SyncSemaphore, ReleaseNearLongMaxDoesNotOverflow)
{
    UniqueHandle semaphore(CreateSemaphoreW(nullptr, INT32_MAX - 1, INT32_MAX, nullptr));
    ASSERT_TRUE(semaphore);
    // Added in 32 bits, INT32_MAX - 1 plus INT32_MAX would wrap to -3 and look as if it were below
    // the maximum. The limit check has to avoid that sum.
    EXPECT_FALSE(ReleaseSemaphore(semaphore.get(), INT32_MAX, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TOO_MANY_POSTS));
    LONG previous = 0;
    // The refused release changed nothing, so one unit of room remains and this release fills it
    // exactly.
    EXPECT_TRUE(ReleaseSemaphore(semaphore.get(), 1, &previous));
    EXPECT_EQ(previous, INT32_MAX - 1);
}

TEST(SyncSemaphore, ReleaseRefusesOtherHandles)
{
    UniqueHandle event(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    SetLastError(0);
    EXPECT_FALSE(ReleaseSemaphore(event.get(), 1, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    // The event must still be unset: the refused call may not signal an object of another kind.
    EXPECT_EQ(Poll(event.get()), static_cast<DWORD>(WAIT_TIMEOUT));
}

} // namespace
