// Clocks: tick counts and the performance counter through an injected clock, system and local
// time, FILETIME/SYSTEMTIME conversion.
#include "win32/time.h"
#include "core/Clock.h"
#include "win32/error.h"
#include "win32/sync.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>

namespace {

using namespace std::chrono_literals;
using platform::core::ManualClock;

// The clock source is shared by the whole process, so each test installs a fresh manual clock and
// TearDown puts the default back for the tests that follow.
class TimeInjectedClock : public ::testing::Test {
protected:
    void SetUp() override { platform::core::SetClockSourceForTesting(m_clock); }
    void TearDown() override { platform::core::SetClockSourceForTesting(nullptr); }

    std::shared_ptr<ManualClock> m_clock = std::make_shared<ManualClock>();
};

TEST_F(TimeInjectedClock, TickCountWrapsAfter32Bits)
{
    // 0xFFFFFFFF - 4 is 0xFFFFFFFB, 5 ms before the 32-bit count wraps. Advancing by 10 ms passes
    // the wrap and leaves 5 in the low 32 bits, while the 64-bit count goes on to 0x100000005.
    m_clock->SetMonotonic(std::chrono::milliseconds(0xFFFFFFFFull - 4));
    DWORD before = GetTickCount();
    EXPECT_EQ(before, 0xFFFFFFFBu);
    EXPECT_EQ(timeGetTime(), before);
    m_clock->Advance(10ms);
    EXPECT_EQ(GetTickCount(), 5u);
    EXPECT_EQ(timeGetTime(), 5u);
    EXPECT_EQ(GetTickCount64(), 0x100000005ull);
    // Unsigned subtraction works modulo 2^32: 5 - 0xFFFFFFFB gives 10.
    EXPECT_EQ(static_cast<DWORD>(GetTickCount() - before), 10u); // elapsed survives the wrap
}

TEST_F(TimeInjectedClock, PerformanceCounterFollowsClock)
{
    LARGE_INTEGER frequency{};
    LARGE_INTEGER start{};
    LARGE_INTEGER end{};
    ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
    ASSERT_TRUE(QueryPerformanceCounter(&start));
    m_clock->Advance(1500ms);
    ASSERT_TRUE(QueryPerformanceCounter(&end));
    // 1500 ms is one and a half times the counts per second. Multiplying before dividing keeps the
    // half, and comparing a difference makes the counter's starting value irrelevant.
    EXPECT_EQ(end.QuadPart - start.QuadPart, frequency.QuadPart * 3 / 2);
}

// The manual clock stands still unless advanced, so a timeout measured with it would never end.
// The wait must take its 20 ms from real time.
TEST_F(TimeInjectedClock, WaitsKeepRealTime)
{
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(WaitForSingleObject(event, 20), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 20ms);
    EXPECT_EQ(GetTickCount64(), 0u); // the injected clock did not move
    CloseHandle(event);
}

TEST_F(TimeInjectedClock, SystemTimeFromWallClock)
{
    // 2021-03-04 05:06:07.089 UTC, a Thursday.
    m_clock->SetWallClock(std::chrono::system_clock::time_point(1614834367089ms));
    SYSTEMTIME t{};
    GetSystemTime(&t);
    EXPECT_EQ(t.wYear, 2021);
    EXPECT_EQ(t.wMonth, 3);
    EXPECT_EQ(t.wDay, 4);
    // Days of the week count from Sunday as 0, so Thursday is 4.
    EXPECT_EQ(t.wDayOfWeek, 4);
    EXPECT_EQ(t.wHour, 5);
    EXPECT_EQ(t.wMinute, 6);
    EXPECT_EQ(t.wSecond, 7);
    EXPECT_EQ(t.wMilliseconds, 89);
    FILETIME ft{};
    GetSystemTimeAsFileTime(&ft);
    // FILETIME counts units of 100 ns from 1601. The first number is the distance to 1970; the
    // second is the wall clock's 1614834367089 ms times 10000.
    EXPECT_EQ((ULONGLONG{ft.dwHighDateTime} << 32) | ft.dwLowDateTime,
              116444736000000000ull + 16148343670890000ull);
}

// Sets TZ for the scope of a test and restores it.
class ScopedTimeZone {
public:
    // The old value is copied into a string because setenv may invalidate the pointer that getenv
    // returned.
    explicit ScopedTimeZone(const char* zone)
    {
        const char* old = std::getenv("TZ");
        // Remembers whether TZ existed at all, so that an unset variable is removed again and not
        // restored as an empty one.
        m_hadOld = old != nullptr;
        if (old)
            m_old = old;
        setenv("TZ", zone, 1);
        // The C library picks up the changed variable here; the destructor needs the same call
        // after restoring it.
        tzset();
    }
    ~ScopedTimeZone()
    {
        if (m_hadOld)
            setenv("TZ", m_old.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    // A copy would restore the variable a second time, so copying is ruled out.
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    bool m_hadOld = false;
    std::string m_old;
};

TEST_F(TimeInjectedClock, LocalTimeAppliesTimeZone)
{
    // 2021-03-04 22:30:00.250 UTC is 07:30:00.250 on Friday the 5th nine hours east.
    m_clock->SetWallClock(std::chrono::system_clock::time_point(1614897000250ms));
    // POSIX zone strings count westwards, so -9 means nine hours east of UTC: 22:30 becomes 31:30,
    // which is 07:30 on the next day.
    ScopedTimeZone zone("XST-9");
    SYSTEMTIME t{};
    GetLocalTime(&t);
    EXPECT_EQ(t.wYear, 2021);
    EXPECT_EQ(t.wMonth, 3);
    EXPECT_EQ(t.wDay, 5);
    EXPECT_EQ(t.wDayOfWeek, 5);
    EXPECT_EQ(t.wHour, 7);
    EXPECT_EQ(t.wMinute, 30);
    EXPECT_EQ(t.wSecond, 0);
    EXPECT_EQ(t.wMilliseconds, 250);
}

// Runs without the fixture, since it installs and removes the clock itself and checks what is left
// afterwards.
TEST(Time, DefaultClockIsRestored)
{
    auto clock = std::make_shared<ManualClock>();
    platform::core::SetClockSourceForTesting(clock);
    EXPECT_EQ(GetTickCount64(), 0u);
    platform::core::SetClockSourceForTesting(nullptr);
    auto steadyMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count();
    // The two clocks are read one after the other, so the values may differ; 1000 ms is the
    // tolerance.
    EXPECT_NEAR(static_cast<double>(GetTickCount64()), static_cast<double>(steadyMs), 1000.0);
    EXPECT_EQ(timeBeginPeriod(1), static_cast<MMRESULT>(TIMERR_NOERROR));
    EXPECT_EQ(timeEndPeriod(1), static_cast<MMRESULT>(TIMERR_NOERROR));
    // A period of 0 ms is outside the supported range and is refused.
    EXPECT_EQ(timeBeginPeriod(0), static_cast<MMRESULT>(TIMERR_NOCANDO));
}

SYSTEMTIME Date(WORD year, WORD month, WORD day, WORD dayOfWeek = 0, WORD hour = 0, WORD minute = 0,
                WORD second = 0, WORD milliseconds = 0)
{
    // SYSTEMTIME stores the day of the week before the day of the month, so the arguments change
    // places here.
    return {year, month, dayOfWeek, day, hour, minute, second, milliseconds};
}

TEST(Time, FileTimeAndSystemTimeConvertBothWays)
{
    struct Case {
        SYSTEMTIME time; // with the day of the week the conversion reports
        ULONGLONG units;
    };
    // The rows cover the start of the range at 0, the 1970 epoch, the leap day of 2000, the day
    // after February in 1900, which had no leap day, and the last millisecond of the largest
    // accepted year.
    const Case cases[] = {
        {Date(1601, 1, 1, 1), 0},
        {Date(1970, 1, 1, 4), 116444736000000000ull},
        {Date(2000, 2, 29, 2, 12, 34, 56, 789), 125963012967890000ull},
        {Date(1900, 3, 1, 4), 94405824000000000ull},
        {Date(30827, 12, 31, 5, 23, 59, 59, 999), 0x7FFF35F4F06C58F0ull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.time.wYear << "-" << c.time.wMonth << "-" << c.time.wDay);
        FILETIME ft{};
        ASSERT_TRUE(SystemTimeToFileTime(&c.time, &ft));
        // The high half is widened to 64 bits before the shift; as a DWORD it would lose its bits.
        EXPECT_EQ((ULONGLONG{ft.dwHighDateTime} << 32) | ft.dwLowDateTime, c.units);
        SYSTEMTIME back{};
        ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
        // SYSTEMTIME is eight WORDs without padding, so comparing the bytes compares every field,
        // including the day of the week.
        EXPECT_EQ(std::memcmp(&back, &c.time, sizeof(back)), 0);
    }
}

TEST(Time, ConversionRefusesOutOfRangeValues)
{
    // Each row has a single field out of range, so one missing check shows up as one failing row.
    // The first and last rows lie just outside the accepted years, 1601 to 30827.
    const SYSTEMTIME bad[] = {
        Date(1600, 12, 31),
        Date(1900, 2, 29),
        Date(2021, 13, 1),
        Date(2021, 0, 1),
        Date(2021, 4, 31),
        Date(2021, 1, 0),
        Date(2021, 1, 1, 0, 24),
        Date(2021, 1, 1, 0, 0, 60),
        Date(2021, 1, 1, 0, 0, 0, 60),
        Date(2021, 1, 1, 0, 0, 0, 0, 1000),
        Date(30828, 1, 1),
    };
    for (const SYSTEMTIME& t : bad) {
        SCOPED_TRACE(testing::Message()
                     << t.wYear << "-" << t.wMonth << "-" << t.wDay << " " << t.wHour << ":"
                     << t.wMinute << ":" << t.wSecond << "." << t.wMilliseconds);
        FILETIME ft{};
        SetLastError(0);
        EXPECT_FALSE(SystemTimeToFileTime(&t, &ft));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }
    // The low half comes first, so this is 2^63, a value with the top bit set, which the
    // conversion must refuse.
    FILETIME tooLate{0, 0x80000000u};
    SYSTEMTIME out{};
    EXPECT_FALSE(FileTimeToSystemTime(&tooLate, &out));
}

} // namespace
