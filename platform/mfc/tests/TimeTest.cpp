// CTime and CTimeSpan: calendar fields, formatting in the "C" locale and time arithmetic.
#include "mfc/CTime.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace {

// Runs each test in UTC so that calendar fields do not depend on the machine's time zone.
class TimeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The value is copied before setenv runs, since the pointer from getenv need not stay
        // valid once the environment changes.
        if (const char* tz = std::getenv("TZ"))
            m_previousTz = tz;
        setenv("TZ", "UTC", 1);
        // Makes the C library read TZ again; changing the variable alone need not affect later
        // conversions.
        tzset();
    }
    void TearDown() override
    {
        // Puts back the old value, or removes the variable if there was none, and then has the
        // library reread it.
        if (m_previousTz)
            setenv("TZ", m_previousTz->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    // Empty when TZ was not set, which differs from TZ being set to an empty text.
    std::optional<std::string> m_previousTz;
};

TEST_F(TimeTest, FieldsRoundTrip)
{
    const CTime t(2024, 3, 5, 7, 8, 9);
    EXPECT_EQ(t.GetYear(), 2024);
    EXPECT_EQ(t.GetMonth(), 3);
    EXPECT_EQ(t.GetDay(), 5);
    EXPECT_EQ(t.GetHour(), 7);
    EXPECT_EQ(t.GetMinute(), 8);
    EXPECT_EQ(t.GetSecond(), 9);
    EXPECT_EQ(t.GetDayOfWeek(), 3); // a Tuesday; Sunday is 1
    EXPECT_EQ(CTime(1970, 1, 1, 0, 0, 0).GetTime(), 0);
    // The epoch was a Thursday, so three days later is a Sunday.
    EXPECT_EQ(CTime(static_cast<time_t>(86400 * 3)).GetDayOfWeek(), 1);

    SYSTEMTIME st{};
    ASSERT_TRUE(t.GetAsSystemTime(st));
    EXPECT_EQ(st.wYear, 2024);
    // SYSTEMTIME counts weekdays from Sunday as 0, so the Tuesday that GetDayOfWeek calls 3 is 2
    // here.
    EXPECT_EQ(st.wDayOfWeek, 2);
    EXPECT_EQ(CTime(st).GetTime(), t.GetTime());
}

TEST_F(TimeTest, OutOfRangeFieldsCarryOver)
{
    // Month 13 of 2023 becomes January 2024, and hour 24 of the 1st becomes midnight on the 2nd.
    const CTime t(2023, 13, 1, 24, 0, 0);
    EXPECT_EQ(t.GetYear(), 2024);
    EXPECT_EQ(t.GetMonth(), 1);
    EXPECT_EQ(t.GetDay(), 2);
    EXPECT_EQ(t.GetHour(), 0);
}

TEST_F(TimeTest, FormatsInCLocale)
{
    const std::string previous = std::setlocale(LC_TIME, nullptr);
    // A German locale would give other day and month names if Format followed it. Where it is not
    // installed the checks still run, under the locale already set.
    const bool bGerman = std::setlocale(LC_TIME, "de_DE.UTF-8") != nullptr;
    const CTime t(2024, 3, 5, 7, 8, 9);
    const CStringW wide = t.Format(L"%Y-%m-%d %H:%M:%S %a %b");
    const CStringA narrow = t.Format("%A %B");
    std::setlocale(LC_TIME, previous.c_str());

    EXPECT_EQ(wide, L"2024-03-05 07:08:09 Tue Mar");
    EXPECT_EQ(narrow, "Tuesday March");
    if (!bGerman)
        std::printf("note: de_DE.UTF-8 is not installed; formatted under the current locale\n");
    // Matches the local hour only because the fixture sets the time zone to UTC.
    EXPECT_EQ(t.FormatGmt(L"%H%M"), L"0708");
    EXPECT_EQ(t.Format(L""), L"");
}

TEST_F(TimeTest, LongFormatIsNotCut)
{
    const CTime t(2024, 3, 5, 7, 8, 9);
    CStringW format;
    for (int i = 0; i < 100; ++i)
        format += L"%Y-%m-%d ";
    const CStringW text = t.Format(format);
    // Each of the 100 repetitions gives 11 characters, the date and a space.
    EXPECT_EQ(text.GetLength(), 1100);
    EXPECT_EQ(text.Right(11), L"2024-03-05 ");
}

TEST_F(TimeTest, SpansAddAndSubtract)
{
    const CTime start(2024, 2, 28, 22, 30, 0);
    const CTimeSpan span(1, 2, 3, 4);
    // 86400 + 7200 + 180 + 4 seconds, from one day, two hours, three minutes and four seconds.
    EXPECT_EQ(span.GetTotalSeconds(), 93784);
    // One day leads to 29 February 22:30:00, and another 2:03:04 passes midnight to 1 March
    // 00:33:04.
    const CTime later = start + span;
    EXPECT_EQ(later.GetMonth(), 3); // 2024 is a leap year: 29 Feb, then 1 Mar
    EXPECT_EQ(later.GetDay(), 1);
    EXPECT_EQ(later.GetHour(), 0);
    EXPECT_EQ(later.GetMinute(), 33);
    EXPECT_EQ(later.GetSecond(), 4);

    const CTimeSpan back = start - later;
    EXPECT_EQ(back.GetTotalSeconds(), -93784);
    const CTimeSpan forward = later - start;
    EXPECT_EQ(forward.GetDays(), 1);
    EXPECT_EQ(forward.GetHours(), 2);
    EXPECT_EQ(forward.GetMinutes(), 3);
    EXPECT_EQ(forward.GetSeconds(), 4);
    // The totals count the whole span in one unit, rounded down: 93784 / 3600 gives 26 hours,
    // whereas GetHours gives the 2 left over after the full day.
    EXPECT_EQ(forward.GetTotalHours(), 26);
    EXPECT_EQ(forward.GetTotalMinutes(), 1563);
    EXPECT_TRUE(start < later);
    EXPECT_TRUE(later - span == start);

    CTime moving = start;
    moving += span;
    moving -= CTimeSpan(0, 0, 0, 4);
    EXPECT_EQ(moving.GetSecond(), 0);
    EXPECT_TRUE(back < forward);
}

TEST_F(TimeTest, CurrentTimeIsNow)
{
    // The clock is read on both sides of the call. The bounds include equality because all three
    // readings can fall in the same second.
    const time_t before = time(nullptr);
    const CTime now = CTime::GetCurrentTime();
    const time_t after = time(nullptr);
    EXPECT_GE(now.GetTime(), before);
    EXPECT_LE(now.GetTime(), after);
}

} // namespace
