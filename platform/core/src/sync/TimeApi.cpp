// Tick counts, the performance counter and the system time, read from the clock source.
#include "win32/time.h"

#include "core/Clock.h"
#include "win32/error.h"

#include <chrono>
#include <cstring>
#include <ctime>

namespace {

using std::chrono::duration_cast;
using std::chrono::milliseconds;
using std::chrono::nanoseconds;

// Answers time queries in Win32 units from the replaceable clock source: its monotonic clock feeds
// the tick counts and the performance counter, its wall clock the system and local time. Wall time
// is counted in 100 ns units since 1601, the form a FILETIME holds in two halves. Conversions to
// and from SYSTEMTIME split that count into days and time of day, and two civil-calendar helpers,
// which count days from 1970, turn days into dates and back.
constexpr int64_t kPerformanceFrequency = 10'000'000; // 100 ns units
constexpr int64_t kUnitsPerMillisecond = 10'000;
constexpr int64_t kUnitsPerSecond = 10'000'000;
constexpr int64_t kUnitsPerDay = kUnitsPerSecond * 86'400;
// 100 ns units from 1601-01-01 to 1970-01-01.
constexpr int64_t kUnixEpochUnits = 116'444'736'000'000'000;
// Days from 1970-01-01 back to 1601-01-01.
constexpr int64_t kDays1601To1970 = 134'774;
// Every moment of this year still fits in a positive int64 of 100 ns units; that range ends during
// 30828.
constexpr int kLastYear = 30827;

ULONGLONG MonotonicMilliseconds()
{
    auto now = platform::core::CurrentClockSource().Monotonic();
    return static_cast<ULONGLONG>(duration_cast<milliseconds>(now).count());
}

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
int64_t DaysFromCivil(int64_t year, unsigned month, unsigned day)
{
    // Years are counted from March, so January and February belong to the year before and a leap
    // day comes last.
    year -= month <= 2 ? 1 : 0;
    // Division truncates toward zero, so negative years are shifted first to round down: year -1
    // gives era -1, not 0.
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = static_cast<unsigned>(year - era * 400);
    // Days before a month counted from March: April is month 1, and (153 + 2) / 5 = 31, the length
    // of March.
    const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // An era of 400 years has 146097 days, and 719468 days separate 0000-03-01 from 1970-01-01.
    // For 1970-01-01 itself the year is 1969, era 4, day of era 135080: 584388 + 135080 - 719468 =
    // 0.
    return era * 146097 + static_cast<int64_t>(dayOfEra) - 719468;
}

// Reverses DaysFromCivil step by step. The month is stored before the year, whose last term reads
// it to move January and February back into the following calendar year.
void CivilFromDays(int64_t days, int64_t* year, unsigned* month, unsigned* day)
{
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
    // Takes out the leap days before dividing by 365. The last term matters on the era's final
    // day, 146096: (146096 - 100 + 4 - 1) / 365 gives 399, where it would otherwise give 400.
    const unsigned yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // For day 306 this is 1532 / 153 = 10, which becomes month 1, and the day is 306 - 306 + 1 =
    // 1: January 1.
    const unsigned shiftedMonth = (5 * dayOfYear + 2) / 153;
    *day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
    *month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
    *year = static_cast<int64_t>(yearOfEra) + era * 400 + (*month <= 2 ? 1 : 0);
}

// month must be 1 to 12, as it indexes the table. 1900 is no leap year, 2000 is one.
unsigned DaysInMonth(unsigned year, unsigned month)
{
    static constexpr unsigned kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

bool ValidSystemTime(const SYSTEMTIME& time)
{
    // The month is tested before DaysInMonth uses it as an index. wDayOfWeek is not examined.
    return time.wYear >= 1601 && time.wYear <= kLastYear && time.wMonth >= 1 && time.wMonth <= 12 &&
           time.wDay >= 1 && time.wDay <= DaysInMonth(time.wYear, time.wMonth) && time.wHour < 24 &&
           time.wMinute < 60 && time.wSecond < 60 && time.wMilliseconds < 1000;
}

ULONGLONG ToUnits(const FILETIME& time)
{
    // The high half is widened before the shift; shifting a 32-bit value by 32 would be undefined.
    return (ULONGLONG{time.dwHighDateTime} << 32) | time.dwLowDateTime;
}

FILETIME FromUnits(ULONGLONG units)
{
    return {static_cast<DWORD>(units), static_cast<DWORD>(units >> 32)};
}

// 100 ns units since 1601 of the clock source's wall time; 0 for a time before 1601.
ULONGLONG WallClockUnits()
{
    auto sinceUnixEpoch = platform::core::CurrentClockSource().WallClock().time_since_epoch();
    int64_t units = duration_cast<nanoseconds>(sinceUnixEpoch).count() / 100 + kUnixEpochUnits;
    return units > 0 ? static_cast<ULONGLONG>(units) : 0;
}

} // namespace

DWORD GetTickCount()
{
    // Wraps to 0 after 2^32 ms, about 49.7 days. An unsigned difference of two readings stays
    // right across one wrap.
    return static_cast<DWORD>(MonotonicMilliseconds());
}

ULONGLONG GetTickCount64()
{
    return MonotonicMilliseconds();
}

DWORD timeGetTime()
{
    return static_cast<DWORD>(MonotonicMilliseconds());
}

MMRESULT timeBeginPeriod(UINT uPeriod)
{
    // A period is neither applied nor recorded, so begin and end calls are not matched; only 0 is
    // refused.
    return uPeriod == 0 ? TIMERR_NOCANDO : TIMERR_NOERROR;
}

MMRESULT timeEndPeriod(UINT uPeriod)
{
    return uPeriod == 0 ? TIMERR_NOCANDO : TIMERR_NOERROR;
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* lpPerformanceCount)
{
    auto now = platform::core::CurrentClockSource().Monotonic();
    // Dividing by 100 must agree with kPerformanceFrequency: 1.5 ms is 1,500,000 ns, or 15,000
    // counts, and 15,000 / 10,000,000 is 0.0015 s again.
    lpPerformanceCount->QuadPart = duration_cast<nanoseconds>(now).count() / 100;
    return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* lpFrequency)
{
    lpFrequency->QuadPart = kPerformanceFrequency;
    return TRUE;
}

void GetSystemTimeAsFileTime(LPFILETIME lpSystemTimeAsFileTime)
{
    *lpSystemTimeAsFileTime = FromUnits(WallClockUnits());
}

void GetSystemTime(LPSYSTEMTIME lpSystemTime)
{
    // A wall time before 1601 arrives as 0 units and so reads as 1601-01-01.
    FILETIME now = FromUnits(WallClockUnits());
    if (!FileTimeToSystemTime(&now, lpSystemTime))
        std::memset(lpSystemTime, 0, sizeof(*lpSystemTime));
}

void GetLocalTime(LPSYSTEMTIME lpSystemTime)
{
    auto sinceUnixEpoch = duration_cast<milliseconds>(
        platform::core::CurrentClockSource().WallClock().time_since_epoch());
    int64_t ms = sinceUnixEpoch.count();
    // Rounds down for times before 1970, so that the milliseconds stay within 0 to 999: -1 ms
    // becomes second -1 and 999 ms.
    int64_t seconds = ms >= 0 ? ms / 1000 : (ms - 999) / 1000;
    std::time_t whole = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&whole, &local);
    lpSystemTime->wYear = static_cast<WORD>(local.tm_year + 1900);
    lpSystemTime->wMonth = static_cast<WORD>(local.tm_mon + 1);
    lpSystemTime->wDayOfWeek = static_cast<WORD>(local.tm_wday);
    lpSystemTime->wDay = static_cast<WORD>(local.tm_mday);
    lpSystemTime->wHour = static_cast<WORD>(local.tm_hour);
    lpSystemTime->wMinute = static_cast<WORD>(local.tm_min);
    lpSystemTime->wSecond = static_cast<WORD>(local.tm_sec);
    lpSystemTime->wMilliseconds = static_cast<WORD>(ms - seconds * 1000);
}

BOOL FileTimeToSystemTime(const FILETIME* lpFileTime, LPSYSTEMTIME lpSystemTime)
{
    ULONGLONG units = ToUnits(*lpFileTime);
    // Counts with the top bit set are refused, and the output is left untouched.
    if (units > 0x7FFFFFFFFFFFFFFFull) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // For the Unix epoch, 116,444,736,000,000,000 units are exactly 134,774 days, so CivilFromDays
    // receives 0 and the weekday is 134,775 % 7 = 4, a Thursday.
    auto days = static_cast<int64_t>(units / kUnitsPerDay);
    auto ofDay = static_cast<int64_t>(units % kUnitsPerDay);
    int64_t year = 0;
    unsigned month = 0;
    unsigned day = 0;
    CivilFromDays(days - kDays1601To1970, &year, &month, &day);
    lpSystemTime->wYear = static_cast<WORD>(year);
    lpSystemTime->wMonth = static_cast<WORD>(month);
    lpSystemTime->wDayOfWeek = static_cast<WORD>((days + 1) % 7); // 1601-01-01 was a Monday
    lpSystemTime->wDay = static_cast<WORD>(day);
    lpSystemTime->wHour = static_cast<WORD>(ofDay / (kUnitsPerSecond * 3600));
    lpSystemTime->wMinute = static_cast<WORD>(ofDay / (kUnitsPerSecond * 60) % 60);
    lpSystemTime->wSecond = static_cast<WORD>(ofDay / kUnitsPerSecond % 60);
    lpSystemTime->wMilliseconds = static_cast<WORD>(ofDay / kUnitsPerMillisecond % 1000);
    return TRUE;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* lpSystemTime, LPFILETIME lpFileTime)
{
    // The weekday in the input is ignored. A refused time leaves the output unchanged.
    if (!ValidSystemTime(*lpSystemTime)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const SYSTEMTIME& t = *lpSystemTime;
    // 1601-01-01 gives day 0, so the validated range never makes the total negative.
    int64_t days = DaysFromCivil(t.wYear, t.wMonth, t.wDay) + kDays1601To1970;
    int64_t seconds = ((days * 24 + t.wHour) * 60 + t.wMinute) * 60 + t.wSecond;
    int64_t units = seconds * kUnitsPerSecond + int64_t{t.wMilliseconds} * kUnitsPerMillisecond;
    *lpFileTime = FromUnits(static_cast<ULONGLONG>(units));
    return TRUE;
}
