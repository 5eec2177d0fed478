// CTime and CTimeSpan: a calendar time as seconds since 1970-01-01 00:00:00 UTC and a signed
// span of seconds. The calendar fields (GetYear .. GetDayOfWeek, Format) are in local time, as
// the class library gives them; FormatGmt gives them in UTC.
// Thread context: values; distinct objects are independent, and every member is reentrant.
#pragma once

#include "mfc/CString.h"
#include "win32/types.h"

#include <compare>
#include <ctime>

class CTimeSpan {
public:
    CTimeSpan() = default;
    CTimeSpan(time_t span) : m_timeSpan(span) {}
    CTimeSpan(LONG lDays, int nHours, int nMins, int nSecs)
        : m_timeSpan(((static_cast<time_t>(lDays) * 24 + nHours) * 60 + nMins) * 60 + nSecs)
    {}

    // Whole days, and the hour (0..23), minute and second parts of the span.
    LONGLONG GetDays() const { return m_timeSpan / (24 * 3600); }
    LONG GetHours() const { return static_cast<LONG>(GetTotalHours() - GetDays() * 24); }
    LONG GetMinutes() const { return static_cast<LONG>(GetTotalMinutes() - GetTotalHours() * 60); }
    LONG GetSeconds() const { return static_cast<LONG>(m_timeSpan - GetTotalMinutes() * 60); }
    LONGLONG GetTotalHours() const { return m_timeSpan / 3600; }
    LONGLONG GetTotalMinutes() const { return m_timeSpan / 60; }
    LONGLONG GetTotalSeconds() const { return m_timeSpan; }
    time_t GetTimeSpan() const { return m_timeSpan; }

    CTimeSpan operator+(CTimeSpan span) const { return CTimeSpan(m_timeSpan + span.m_timeSpan); }
    CTimeSpan operator-(CTimeSpan span) const { return CTimeSpan(m_timeSpan - span.m_timeSpan); }
    CTimeSpan& operator+=(CTimeSpan span)
    {
        m_timeSpan += span.m_timeSpan;
        return *this;
    }
    CTimeSpan& operator-=(CTimeSpan span)
    {
        m_timeSpan -= span.m_timeSpan;
        return *this;
    }
    friend auto operator<=>(CTimeSpan, CTimeSpan) = default;

private:
    time_t m_timeSpan = 0;
};

class CTime {
public:
    CTime() = default;
    CTime(time_t time) : m_time(time) {}
    // The local time given; fields out of range carry over (month 13 is January of the next
    // year). nDST: 1 summer time, 0 standard time, -1 let the time zone decide. A date the C
    // library cannot represent gives the time -1.
    CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST = -1);
    // The local time of a SYSTEMTIME; milliseconds are dropped.
    explicit CTime(const SYSTEMTIME& st, int nDST = -1);

    static CTime GetCurrentTime();

    time_t GetTime() const { return m_time; }
    // The broken-down local or UTC time; NULL when the time cannot be broken down.
    struct tm* GetLocalTm(struct tm* ptm) const;
    struct tm* GetGmtTm(struct tm* ptm) const;
    // Fills st with the local time; FALSE when the time cannot be broken down.
    BOOL GetAsSystemTime(SYSTEMTIME& st) const;

    // Local calendar fields. GetDayOfWeek counts from 1 for Sunday to 7 for Saturday.
    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetDayOfWeek() const;

    // The local (Format) or UTC (FormatGmt) time written with the strftime codes of pszFormat in
    // the "C" locale, in either string width; empty when the time cannot be broken down.
    CStringW Format(LPCWSTR pszFormat) const;
    CStringA Format(LPCSTR pszFormat) const;
    CStringW FormatGmt(LPCWSTR pszFormat) const;
    CStringA FormatGmt(LPCSTR pszFormat) const;

    CTimeSpan operator-(CTime time) const { return CTimeSpan(m_time - time.m_time); }
    CTime operator+(CTimeSpan span) const { return CTime(m_time + span.GetTimeSpan()); }
    CTime operator-(CTimeSpan span) const { return CTime(m_time - span.GetTimeSpan()); }
    CTime& operator+=(CTimeSpan span)
    {
        m_time += span.GetTimeSpan();
        return *this;
    }
    CTime& operator-=(CTimeSpan span)
    {
        m_time -= span.GetTimeSpan();
        return *this;
    }
    friend auto operator<=>(CTime, CTime) = default;

private:
    int LocalField(int tm::*field) const;

    time_t m_time = 0;
};
