// Clocks of the kernel subset: tick counts, the performance counter, the multimedia timer and the
// system and local time. All of them read the process-wide clock source of core/Clock.h.
#pragma once

#include "win32/types.h"

typedef UINT MMRESULT;
#define TIMERR_NOERROR 0
#define TIMERR_NOCANDO 97

// Milliseconds since an arbitrary origin (system start by default); the 32-bit forms wrap
// after 49.7 days.
DWORD GetTickCount();
ULONGLONG GetTickCount64();
DWORD timeGetTime();
// Accepted for any period above 0 (the clocks here are always precise); TIMERR_NOCANDO for 0.
MMRESULT timeBeginPeriod(UINT uPeriod);
MMRESULT timeEndPeriod(UINT uPeriod);

// The counter runs at the frequency QueryPerformanceFrequency reports (10 MHz).
BOOL QueryPerformanceCounter(LARGE_INTEGER* lpPerformanceCount);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* lpFrequency);

// Wall-clock time: GetSystemTime in UTC, GetLocalTime in the process's time zone.
void GetSystemTime(LPSYSTEMTIME lpSystemTime);
void GetLocalTime(LPSYSTEMTIME lpSystemTime);
// FILETIME counts 100 ns units since 1601-01-01 UTC.
void GetSystemTimeAsFileTime(LPFILETIME lpSystemTimeAsFileTime);
// FALSE with ERROR_INVALID_PARAMETER for a time outside the representable range or a field
// outside its range (SystemTimeToFileTime ignores wDayOfWeek).
BOOL FileTimeToSystemTime(const FILETIME* lpFileTime, LPSYSTEMTIME lpSystemTime);
BOOL SystemTimeToFileTime(const SYSTEMTIME* lpSystemTime, LPFILETIME lpFileTime);
