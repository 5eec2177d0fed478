// CStringT: the class library's string with value semantics, in a wide (CStringW) and an 8-bit
// (CStringA) form. CString is the form of the build's TCHAR, wide unless the target is built with
// 8-bit strings.
//
// Conventions shared by every member:
// - Lengths and positions are ints counted in characters of the string's own width.
// - A NULL string pointer given to a member reads as the empty string.
// - The 8-bit form holds text in the ANSI code page, which is UTF-8 on this platform; converting
//   between the two forms goes through UTF-8, and an ill-formed sequence becomes U+FFFD.
// - Case mapping (MakeUpper, MakeLower, CompareNoCase) and the whitespace of Trim follow the "C"
//   locale: only ASCII letters change case; Collate orders like Compare.
// - Format follows the Windows printf rules in the "C" locale, whatever the process locale is
//   (see FormatV below).
// Thread context: a CStringT is not thread-safe; distinct objects are independent.
#pragma once

#include "win32/resource.h"
#include "win32/types.h"

#include <algorithm>
#include <cassert>
#include <cstdarg>
#include <string>
#include <string_view>
#include <type_traits>

namespace platform::mfc {

// printf-style formatting with the Windows rules, in the "C" locale, without a length limit.
// In a wide format "%s" and "%c" take wide arguments and "%S" and "%C" narrow ones; in a narrow
// format it is the other way round. "%ls"/"%ws"/"%lc" are always wide, "%hs"/"%hc" always
// narrow. A NULL string argument prints "(null)". Integer sizes: none/"l" 32 bits (a Windows
// long), "h" 16, "hh" 8, "ll"/"I64" 64, "I32" 32, "I"/"z"/"t"/"j" 64 (pointer-sized). "%p"
// prints the pointer as 16 uppercase hex digits. "%n" writes nothing. Floating-point text is the
// C library's (two-digit exponents, "inf", "nan"). Narrow arguments are UTF-8 text; a wide
// result has them converted. Text that is not a conversion stands as written.
std::wstring FormatV(const wchar_t* pszFormat, va_list args);
std::string FormatV(const char* pszFormat, va_list args);

// Conversions between the two string widths through the ANSI code page (UTF-8 here).
std::wstring AnsiToWide(const char* psz, size_t nLength);
std::string WideToAnsi(const wchar_t* psz, size_t nLength);

// "C" locale character classes and case mapping used by the string members.
bool IsCSpace(wchar_t ch);
wchar_t ToCUpper(wchar_t ch);
wchar_t ToCLower(wchar_t ch);

} // namespace platform::mfc

template <typename CharT>
class CStringT {
    static_assert(std::is_same_v<CharT, wchar_t> || std::is_same_v<CharT, char>);

public:
    typedef CharT XCHAR;
    typedef std::conditional_t<std::is_same_v<CharT, wchar_t>, char, wchar_t> YCHAR;
    typedef XCHAR* PXSTR;
    typedef const XCHAR* PCXSTR;
    typedef const YCHAR* PCYSTR;

    CStringT() = default;
    CStringT(const CStringT&) = default;
    CStringT(CStringT&&) noexcept = default;
    CStringT(PCXSTR psz) : m_str(psz != nullptr ? psz : EmptyText()) {}
    // The text of the other width, converted through the ANSI code page.
    CStringT(PCYSTR psz)
    {
        AssignOther(psz, psz != nullptr ? std::char_traits<YCHAR>::length(psz) : 0);
    }
    CStringT(const CStringT<YCHAR>& str) { AssignOther(str.GetString(), str.GetLength()); }
    // The character ch repeated nRepeat times (none when nRepeat is not positive).
    explicit CStringT(XCHAR ch, int nRepeat = 1) : m_str(nRepeat > 0 ? nRepeat : 0, ch) {}
    // The first nLength characters at pch, which need not be terminated.
    CStringT(PCXSTR pch, int nLength)
    {
        if (pch != nullptr && nLength > 0)
            m_str.assign(pch, static_cast<size_t>(nLength));
    }
    CStringT(PCYSTR pch, int nLength)
    {
        if (pch != nullptr && nLength > 0)
            AssignOther(pch, static_cast<size_t>(nLength));
    }
    ~CStringT() = default;

    CStringT& operator=(const CStringT&) = default;
    CStringT& operator=(CStringT&&) noexcept = default;
    CStringT& operator=(PCXSTR psz)
    {
        m_str.assign(psz != nullptr ? psz : EmptyText());
        return *this;
    }
    CStringT& operator=(PCYSTR psz)
    {
        AssignOther(psz, psz != nullptr ? std::char_traits<YCHAR>::length(psz) : 0);
        return *this;
    }
    CStringT& operator=(const CStringT<YCHAR>& str)
    {
        AssignOther(str.GetString(), str.GetLength());
        return *this;
    }
    CStringT& operator=(XCHAR ch)
    {
        m_str.assign(1, ch);
        return *this;
    }

    // The terminated text; valid until the string is next changed.
    operator PCXSTR() const { return m_str.c_str(); }
    PCXSTR GetString() const { return m_str.c_str(); }

    int GetLength() const { return static_cast<int>(m_str.size()); }
    BOOL IsEmpty() const { return m_str.empty() ? TRUE : FALSE; }
    void Empty() { m_str.clear(); }

    // Character access. An index outside the string is a programmer error: it asserts in debug
    // builds; in release builds GetAt and operator[] return 0 and SetAt does nothing.
    XCHAR GetAt(int nIndex) const;
    XCHAR operator[](int nIndex) const { return GetAt(nIndex); }
    void SetAt(int nIndex, XCHAR ch);

    CStringT& operator+=(const CStringT& str)
    {
        m_str += str.m_str;
        return *this;
    }
    CStringT& operator+=(PCXSTR psz)
    {
        if (psz != nullptr)
            m_str += psz;
        return *this;
    }
    CStringT& operator+=(XCHAR ch)
    {
        m_str += ch;
        return *this;
    }

    friend CStringT operator+(const CStringT& a, const CStringT& b) { return Concat(a, b); }
    friend CStringT operator+(const CStringT& a, PCXSTR b) { return Concat(a, b); }
    friend CStringT operator+(PCXSTR a, const CStringT& b) { return Concat(CStringT(a), b); }
    friend CStringT operator+(const CStringT& a, XCHAR b) { return Concat(a, CStringT(b)); }
    friend CStringT operator+(XCHAR a, const CStringT& b) { return Concat(CStringT(a), b); }

    // Exact comparisons by character code: negative, zero or positive like strcmp (-1, 0, 1).
    int Compare(PCXSTR psz) const;
    // As Compare with ASCII letters folded to lower case.
    int CompareNoCase(PCXSTR psz) const;
    // Orders like Compare: collation in the "C" locale is by character code.
    int Collate(PCXSTR psz) const { return Compare(psz); }

    friend bool operator==(const CStringT& a, const CStringT& b) { return a.m_str == b.m_str; }
    friend bool operator==(const CStringT& a, PCXSTR b) { return a.Compare(b) == 0; }
    friend bool operator==(PCXSTR a, const CStringT& b) { return b.Compare(a) == 0; }
    friend bool operator!=(const CStringT& a, const CStringT& b) { return !(a == b); }
    friend bool operator!=(const CStringT& a, PCXSTR b) { return !(a == b); }
    friend bool operator!=(PCXSTR a, const CStringT& b) { return !(a == b); }
    friend bool operator<(const CStringT& a, const CStringT& b) { return a.Compare(b) < 0; }
    friend bool operator<(const CStringT& a, PCXSTR b) { return a.Compare(b) < 0; }
    friend bool operator<(PCXSTR a, const CStringT& b) { return b.Compare(a) > 0; }
    friend bool operator>(const CStringT& a, const CStringT& b) { return a.Compare(b) > 0; }
    friend bool operator>(const CStringT& a, PCXSTR b) { return a.Compare(b) > 0; }
    friend bool operator>(PCXSTR a, const CStringT& b) { return b.Compare(a) < 0; }
    friend bool operator<=(const CStringT& a, const CStringT& b) { return a.Compare(b) <= 0; }
    friend bool operator<=(const CStringT& a, PCXSTR b) { return a.Compare(b) <= 0; }
    friend bool operator<=(PCXSTR a, const CStringT& b) { return b.Compare(a) >= 0; }
    friend bool operator>=(const CStringT& a, const CStringT& b) { return a.Compare(b) >= 0; }
    friend bool operator>=(const CStringT& a, PCXSTR b) { return a.Compare(b) >= 0; }
    friend bool operator>=(PCXSTR a, const CStringT& b) { return b.Compare(a) <= 0; }

    // Searches return the position found or -1. A start before 0 or past the end finds nothing;
    // an empty substring is found at the start when the start is within the string.
    int Find(XCHAR ch, int nStart = 0) const;
    int Find(PCXSTR pszSub, int nStart = 0) const;
    int ReverseFind(XCHAR ch) const;
    int FindOneOf(PCXSTR pszCharSet) const;

    // Extraction, clamped: a negative start or count counts as 0, a count past the end stops at
    // the end, and a start past the end gives the empty string.
    CStringT Mid(int nFirst) const { return Mid(nFirst, GetLength()); }
    CStringT Mid(int nFirst, int nCount) const;
    CStringT Left(int nCount) const { return Mid(0, nCount); }
    CStringT Right(int nCount) const;
    // The leading characters that are (SpanIncluding) or are not (SpanExcluding) in the set.
    CStringT SpanIncluding(PCXSTR pszCharSet) const;
    CStringT SpanExcluding(PCXSTR pszCharSet) const;

    CStringT& MakeUpper();
    CStringT& MakeLower();
    CStringT& MakeReverse();

    // Replace every occurrence, left to right without overlaps; return how many were replaced.
    // An empty pszOld replaces nothing; a NULL pszNew removes the occurrences.
    int Replace(XCHAR chOld, XCHAR chNew);
    int Replace(PCXSTR pszOld, PCXSTR pszNew);
    // Removes every occurrence of ch and returns how many were removed.
    int Remove(XCHAR ch);
    // Inserts before nIndex (clamped to 0..length) and returns the new length.
    int Insert(int nIndex, XCHAR ch);
    int Insert(int nIndex, PCXSTR psz);
    // Deletes up to nCount characters from nIndex on (clamped) and returns the new length.
    int Delete(int nIndex, int nCount = 1);

    // Trim whitespace, one character, or every character of a set, from either or both ends.
    CStringT& Trim() { return TrimRight().TrimLeft(); }
    CStringT& Trim(XCHAR chTarget) { return TrimRight(chTarget).TrimLeft(chTarget); }
    CStringT& Trim(PCXSTR pszTargets) { return TrimRight(pszTargets).TrimLeft(pszTargets); }
    CStringT& TrimLeft();
    CStringT& TrimLeft(XCHAR chTarget);
    CStringT& TrimLeft(PCXSTR pszTargets);
    CStringT& TrimRight();
    CStringT& TrimRight(XCHAR chTarget);
    CStringT& TrimRight(PCXSTR pszTargets);

    // printf-style formatting by the rules of platform::mfc::FormatV; the result has no length
    // limit. Format replaces the text, AppendFormat appends to it.
    void Format(PCXSTR pszFormat, ...);
    void AppendFormat(PCXSTR pszFormat, ...);
    void FormatV(PCXSTR pszFormat, va_list args);
    void AppendFormatV(PCXSTR pszFormat, va_list args);

    // Direct buffer access. GetBuffer returns a writable buffer of at least nMinBufLength
    // characters plus a terminator, holding the current text; while it is out the length is the
    // buffer's. ReleaseBuffer sets the length to nNewLength (clamped to the buffer), or with -1 to
    // the text up to the first null. GetBufferSetLength sets the length to nNewLength at once.
    PXSTR GetBuffer(int nMinBufLength = 0);
    PXSTR GetBufferSetLength(int nNewLength);
    void ReleaseBuffer(int nNewLength = -1);
    // The buffer of the current text; with value semantics there is no sharing to lock out.
    PXSTR LockBuffer() { return m_str.data(); }
    void UnlockBuffer() {}

    // Reads the string nID of the loaded resource module's string table into the string.
    BOOL LoadString(UINT nID);

private:
    typedef std::char_traits<CharT> Traits;
    typedef std::basic_string<CharT> String;

    static PCXSTR EmptyText()
    {
        static const XCHAR kEmpty[1] = {0};
        return kEmpty;
    }
    static bool InSet(PCXSTR pszSet, XCHAR ch)
    {
        return ch != 0 && Traits::find(pszSet, Traits::length(pszSet), ch) != nullptr;
    }
    static CStringT Concat(const CStringT& a, PCXSTR b)
    {
        CStringT result(a);
        result += b;
        return result;
    }
    void AssignOther(PCYSTR pch, size_t nLength);
    size_t LeadingSpan(PCXSTR pszSet, bool bIncluding) const;

    String m_str;
};

typedef CStringT<wchar_t> CStringW;
typedef CStringT<char> CStringA;
typedef CStringT<TCHAR> CString;

// ---- members ----

template <typename CharT>
void CStringT<CharT>::AssignOther(PCYSTR pch, size_t nLength)
{
    if constexpr (std::is_same_v<CharT, wchar_t>)
        m_str = platform::mfc::AnsiToWide(pch, pch != nullptr ? nLength : 0);
    else
        m_str = platform::mfc::WideToAnsi(pch, pch != nullptr ? nLength : 0);
}

template <typename CharT>
CharT CStringT<CharT>::GetAt(int nIndex) const
{
    assert(nIndex >= 0 && nIndex < GetLength());
    if (nIndex < 0 || nIndex >= GetLength())
        return 0;
    return m_str[static_cast<size_t>(nIndex)];
}

template <typename CharT>
void CStringT<CharT>::SetAt(int nIndex, XCHAR ch)
{
    assert(nIndex >= 0 && nIndex < GetLength());
    if (nIndex >= 0 && nIndex < GetLength())
        m_str[static_cast<size_t>(nIndex)] = ch;
}

template <typename CharT>
int CStringT<CharT>::Compare(PCXSTR psz) const
{
    const int n = m_str.compare(psz != nullptr ? psz : EmptyText());
    return n < 0 ? -1 : (n > 0 ? 1 : 0);
}

template <typename CharT>
int CStringT<CharT>::CompareNoCase(PCXSTR psz) const
{
    if (psz == nullptr)
        psz = EmptyText();
    for (size_t i = 0;; ++i) {
        const XCHAR a = i < m_str.size() ? m_str[i] : XCHAR(0);
        const XCHAR b = psz[i];
        const auto la = static_cast<XCHAR>(platform::mfc::ToCLower(a));
        const auto lb = static_cast<XCHAR>(platform::mfc::ToCLower(b));
        if (la != lb)
            return Traits::lt(la, lb) ? -1 : 1;
        if (a == 0)
            return 0;
    }
}

template <typename CharT>
int CStringT<CharT>::Find(XCHAR ch, int nStart) const
{
    if (nStart < 0 || nStart >= GetLength())
        return -1;
    const size_t pos = m_str.find(ch, static_cast<size_t>(nStart));
    return pos == String::npos ? -1 : static_cast<int>(pos);
}

template <typename CharT>
int CStringT<CharT>::Find(PCXSTR pszSub, int nStart) const
{
    if (nStart < 0 || nStart > GetLength())
        return -1;
    const size_t pos =
        m_str.find(pszSub != nullptr ? pszSub : EmptyText(), static_cast<size_t>(nStart));
    return pos == String::npos ? -1 : static_cast<int>(pos);
}

template <typename CharT>
int CStringT<CharT>::ReverseFind(XCHAR ch) const
{
    const size_t pos = m_str.rfind(ch);
    return pos == String::npos ? -1 : static_cast<int>(pos);
}

template <typename CharT>
int CStringT<CharT>::FindOneOf(PCXSTR pszCharSet) const
{
    if (pszCharSet == nullptr || *pszCharSet == 0)
        return -1;
    const size_t pos = m_str.find_first_of(pszCharSet);
    return pos == String::npos ? -1 : static_cast<int>(pos);
}

template <typename CharT>
CStringT<CharT> CStringT<CharT>::Mid(int nFirst, int nCount) const
{
    const int nLength = GetLength();
    if (nFirst < 0)
        nFirst = 0;
    if (nCount < 0)
        nCount = 0;
    if (nFirst >= nLength)
        return CStringT();
    if (nCount > nLength - nFirst)
        nCount = nLength - nFirst;
    return CStringT(m_str.data() + nFirst, nCount);
}

template <typename CharT>
CStringT<CharT> CStringT<CharT>::Right(int nCount) const
{
    const int nLength = GetLength();
    if (nCount < 0)
        nCount = 0;
    if (nCount > nLength)
        nCount = nLength;
    return CStringT(m_str.data() + (nLength - nCount), nCount);
}

template <typename CharT>
size_t CStringT<CharT>::LeadingSpan(PCXSTR pszSet, bool bIncluding) const
{
    if (pszSet == nullptr)
        pszSet = EmptyText();
    size_t n = 0;
    while (n < m_str.size() && InSet(pszSet, m_str[n]) == bIncluding)
        ++n;
    return n;
}

template <typename CharT>
CStringT<CharT> CStringT<CharT>::SpanIncluding(PCXSTR pszCharSet) const
{
    return Left(static_cast<int>(LeadingSpan(pszCharSet, true)));
}

template <typename CharT>
CStringT<CharT> CStringT<CharT>::SpanExcluding(PCXSTR pszCharSet) const
{
    return Left(static_cast<int>(LeadingSpan(pszCharSet, false)));
}

template <typename CharT>
CStringT<CharT>& CStringT<CharT>::MakeUpper()
{
    for (XCHAR& ch : m_str)
        ch = static_cast<XCHAR>(platform::mfc::ToCUpper(ch));
    return *this;
}

template <typename CharT>
CStringT<CharT>& CStringT<CharT>::MakeLower()
{
    for (XCHAR& ch : m_str)
        ch = static_cast<XCHAR>(platform::mfc::ToCLower(ch));
    return *this;
}

template <typename CharT>
CStringT<CharT>& CStringT<CharT>::MakeReverse()
{
    m_str.assign(m_str.rbegin(), m_str.rend());
    return *this;
}

template <typename CharT>
int CStringT<CharT>::Replace(XCHAR chOld, XCHAR chNew)
{
    if (chOld == chNew)
        return 0;
    int nCount = 0;
    for (XCHAR& ch : m_str) {
        if (ch == chOld) {
            ch = chNew;
            ++nCount;
        }
    }
    return nCount;
}

template <typename CharT>
int CStringT<CharT>::Replace(PCXSTR pszOld, PCXSTR pszNew)
{
    if (pszOld == nullptr || *pszOld == 0)
        return 0;
    const std::basic_string_view<CharT> oldText(pszOld);
    const std::basic_string_view<CharT> newText(pszNew != nullptr ? pszNew : EmptyText());
    String result;
    int nCount = 0;
    size_t from = 0;
    for (size_t pos = m_str.find(oldText); pos != String::npos; pos = m_str.find(oldText, from)) {
        result.append(m_str, from, pos - from);
        result.append(newText);
        from = pos + oldText.size();
        ++nCount;
    }
    if (nCount > 0) {
        result.append(m_str, from, String::npos);
        m_str.swap(result);
    }
    return nCount;
}

template <typename CharT>
int CStringT<CharT>::Remove(XCHAR ch)
{
    const size_t before = m_str.size();
    std::erase(m_str, ch);
    return static_cast<int>(before - m_str.size());
}

template <typename CharT>
int CStringT<CharT>::Insert(int nIndex, XCHAR ch)
{
    m_str.insert(static_cast<size_t>(std::clamp(nIndex, 0, GetLength())), 1, ch);
    return GetLength();
}

template <typename CharT>
int CStringT<CharT>::Insert(int nIndex, PCXSTR psz)
{
    if (psz != nullptr)
        m_str.insert(static_cast<size_t>(std::clamp(nIndex, 0, GetLength())), psz);
    return GetLength();
}

template <typename CharT>
int CStringT<CharT>::Delete(int nIndex, int nCount)
{
    if (nIndex < 0)
        nIndex = 0;
    if (nCount > 0 && nIndex < GetLength()) {
        if (nCount > GetLength() - nIndex)
            nCount = GetLength() - nIndex;
        m_str.erase(static_cast<size_t>(nIndex), static_cast<size_t>(nCount));
    }
    return GetLength();
}

template <typename CharT>
CStringT<CharT>& CStringT<CharT>::TrimLeft()
{
    size_t n = 0;
    while (n < m_str.size() && platform::mfc::IsCSpace(static_cast<wchar_t>(m_str[n])))
        ++n;
    m_str.erase(0, n);
    return *this;
}

template <typename CharT>
CStringT<CharT>& CStringT<CharT>::TrimLeft(XCHAR chTarget)
{
    const size_t n = m_str.find_first_not_of(chTarget);
    m_str.erase(0, n);
    return *this;
}

template <typename CharT>
CStringT<CharT>& CStringT<CharT>::TrimLeft(PCXSTR pszTargets)
{
    m_str.erase(0, LeadingSpan(pszTargets, true));
    return *this;
}

template <typename CharT>
CStringT<CharT>& CStringT<CharT>::TrimRight()
{
    size_t n = m_str.size();
    while (n > 0 && platform::mfc::IsCSpace(static_cast<wchar_t>(m_str[n - 1])))
        --n;
    m_str.resize(n);
    return *this;
}

template <typename CharT>
CStringT<CharT>& CStringT<CharT>::TrimRight(XCHAR chTarget)
{
    const size_t pos = m_str.find_last_not_of(chTarget);
    m_str.resize(pos == String::npos ? 0 : pos + 1);
    return *this;
}

template <typename CharT>
CStringT<CharT>& CStringT<CharT>::TrimRight(PCXSTR pszTargets)
{
    if (pszTargets == nullptr)
        pszTargets = EmptyText();
    size_t n = m_str.size();
    while (n > 0 && InSet(pszTargets, m_str[n - 1]))
        --n;
    m_str.resize(n);
    return *this;
}

template <typename CharT>
void CStringT<CharT>::Format(PCXSTR pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    FormatV(pszFormat, args);
    va_end(args);
}

template <typename CharT>
void CStringT<CharT>::AppendFormat(PCXSTR pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    AppendFormatV(pszFormat, args);
    va_end(args);
}

template <typename CharT>
void CStringT<CharT>::FormatV(PCXSTR pszFormat, va_list args)
{
    m_str = platform::mfc::FormatV(pszFormat != nullptr ? pszFormat : EmptyText(), args);
}

template <typename CharT>
void CStringT<CharT>::AppendFormatV(PCXSTR pszFormat, va_list args)
{
    m_str += platform::mfc::FormatV(pszFormat != nullptr ? pszFormat : EmptyText(), args);
}

template <typename CharT>
CharT* CStringT<CharT>::GetBuffer(int nMinBufLength)
{
    if (nMinBufLength > GetLength())
        m_str.resize(static_cast<size_t>(nMinBufLength));
    return m_str.data();
}

template <typename CharT>
CharT* CStringT<CharT>::GetBufferSetLength(int nNewLength)
{
    m_str.resize(static_cast<size_t>(nNewLength > 0 ? nNewLength : 0));
    return m_str.data();
}

template <typename CharT>
void CStringT<CharT>::ReleaseBuffer(int nNewLength)
{
    if (nNewLength < 0)
        m_str.resize(Traits::length(m_str.c_str()));
    else if (static_cast<size_t>(nNewLength) < m_str.size())
        m_str.resize(static_cast<size_t>(nNewLength));
}

template <typename CharT>
BOOL CStringT<CharT>::LoadString(UINT nID)
{
    // The string is read in place from the resource module's table; a missing one leaves the
    // text as it was.
    const WCHAR* text = nullptr;
    int length = ::LoadStringW(AfxGetResourceHandle(), nID, reinterpret_cast<LPWSTR>(&text), 0);
    if (length <= 0 || !text)
        return FALSE;
    if constexpr (std::is_same_v<CharT, wchar_t>)
        m_str.assign(text, static_cast<size_t>(length));
    else
        m_str = platform::mfc::WideToAnsi(text, static_cast<size_t>(length));
    return TRUE;
}
