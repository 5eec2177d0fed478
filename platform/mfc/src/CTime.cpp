// CTime: conversions between seconds since the epoch and local or UTC calendar fields, and
// strftime formatting in the "C" locale.
#include "mfc/CTime.h"

#include <locale.h>
#include <string>

namespace {

locale_t CLocale()
{
    // Created on first use and kept. strftime_l takes it as an argument, so the thread's own
    // locale is not switched.
    static const locale_t kLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return kLocale;
}

// strftime into a string as long as the result needs. strftime reports 0 both for an empty
// result and for a buffer that is too small, so the buffer grows up to a bound far beyond any
// real format before an empty result is accepted.
std::string FormatTm(const std::string& format, const struct tm& tmValue)
{
    if (format.empty())
        return std::string();
    // For "%H" the bound is 2 * 256 + 256 = 768, so an empty result is accepted after the sizes
    // 128, 256, 512 and 1024.
    const size_t kMaxSize = format.size() * 256 + 256;
    for (size_t size = 128;; size *= 2) {
        std::string text(size, '\0');
        const size_t n = strftime_l(text.data(), size, format.c_str(), &tmValue, CLocale());
        if (n > 0 || size >= kMaxSize) {
            text.resize(n);
            return text;
        }
    }
}

std::string FormatTime(time_t time, const std::string& format, bool bLocal)
{
    struct tm tmValue {};
    const bool bOk =
        bLocal ? localtime_r(&time, &tmValue) != nullptr : gmtime_r(&time, &tmValue) != nullptr;
    // The conversion fails when the year does not fit the fields; the text is then empty.
    return bOk ? FormatTm(format, tmValue) : std::string();
}

time_t MakeLocal(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST)
{
    struct tm tmValue {};
    // struct tm counts years from 1900 and months from 0: March 2024 is stored as 124 and 2.
    tmValue.tm_year = nYear - 1900;
    tmValue.tm_mon = nMonth - 1;
    tmValue.tm_mday = nDay;
    tmValue.tm_hour = nHour;
    tmValue.tm_min = nMin;
    tmValue.tm_sec = nSec;
    // A negative nDST lets mktime find out whether daylight saving time applies; other values
    // state it outright.
    tmValue.tm_isdst = nDST < 0 ? -1 : (nDST > 0 ? 1 : 0);
    // mktime carries fields that are out of range, so 31 April becomes 1 May. It returns -1 for a
    // time it cannot represent.
    return mktime(&tmValue);
}

} // namespace

CTime::CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST)
    : m_time(MakeLocal(nYear, nMonth, nDay, nHour, nMin, nSec, nDST))
{}

// The weekday and milliseconds of st are not used.
CTime::CTime(const SYSTEMTIME& st, int nDST)
    : m_time(MakeLocal(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, nDST))
{}

CTime CTime::GetCurrentTime()
{
    return CTime(time(nullptr));
}

struct tm* CTime::GetLocalTm(struct tm* ptm) const
{
    return ptm != nullptr ? localtime_r(&m_time, ptm) : nullptr;
}

struct tm* CTime::GetGmtTm(struct tm* ptm) const
{
    return ptm != nullptr ? gmtime_r(&m_time, ptm) : nullptr;
}

BOOL CTime::GetAsSystemTime(SYSTEMTIME& st) const
{
    // Goes through a local struct, so st stays unchanged on failure.
    struct tm tmValue {};
    if (localtime_r(&m_time, &tmValue) == nullptr)
        return FALSE;
    st.wYear = static_cast<WORD>(tmValue.tm_year + 1900);
    st.wMonth = static_cast<WORD>(tmValue.tm_mon + 1);
    st.wDayOfWeek = static_cast<WORD>(tmValue.tm_wday);
    st.wDay = static_cast<WORD>(tmValue.tm_mday);
    st.wHour = static_cast<WORD>(tmValue.tm_hour);
    st.wMinute = static_cast<WORD>(tmValue.tm_min);
    st.wSecond = static_cast<WORD>(tmValue.tm_sec);
    st.wMilliseconds = 0;
    return TRUE;
}

// Converts anew for each field. On failure the field is 0, so GetYear gives 1900, GetMonth 1 and
// GetDay 0.
int CTime::LocalField(int tm::*field) const
{
    struct tm tmValue {};
    if (localtime_r(&m_time, &tmValue) == nullptr)
        return 0;
    return tmValue.*field;
}

int CTime::GetYear() const
{
    return LocalField(&tm::tm_year) + 1900;
}

int CTime::GetMonth() const
{
    return LocalField(&tm::tm_mon) + 1;
}

int CTime::GetDay() const
{
    return LocalField(&tm::tm_mday);
}

int CTime::GetHour() const
{
    return LocalField(&tm::tm_hour);
}

int CTime::GetMinute() const
{
    return LocalField(&tm::tm_min);
}

int CTime::GetSecond() const
{
    return LocalField(&tm::tm_sec);
}

int CTime::GetDayOfWeek() const
{
    // tm_wday starts with 0 for Sunday; here Sunday is 1 and Saturday 7.
    return LocalField(&tm::tm_wday) + 1;
}

CStringW CTime::Format(LPCWSTR pszFormat) const
{
    // The format passes through a narrow string because strftime works on bytes; the result is
    // widened again.
    return CStringW(FormatTime(m_time, CStringA(pszFormat).GetString(), true).c_str());
}

CStringA CTime::Format(LPCSTR pszFormat) const
{
    // A std::string cannot be built from a null pointer, so null becomes an empty format.
    return CStringA(FormatTime(m_time, pszFormat != nullptr ? pszFormat : "", true).c_str());
}

CStringW CTime::FormatGmt(LPCWSTR pszFormat) const
{
    return CStringW(FormatTime(m_time, CStringA(pszFormat).GetString(), false).c_str());
}

CStringA CTime::FormatGmt(LPCSTR pszFormat) const
{
    return CStringA(FormatTime(m_time, pszFormat != nullptr ? pszFormat : "", false).c_str());
}
