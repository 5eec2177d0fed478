// CArchive: buffering, primitive values and the length-prefixed string form.
#include "mfc/CArchive.h"

#include "core/StringConv.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <string_view>
#include <utility>

// Values are copied in memory order; the archive form is little-endian.
static_assert(std::endian::native == std::endian::little);

namespace {

constexpr int kMinBufSize = 16;
// Strings whose length the file cannot vouch for are read this much at a time, so that a
// corrupt length costs no more memory than the data that actually arrives.
constexpr UINT kStringChunk = 64 * 1024;

constexpr BYTE kLengthEscape = 0xFF;
constexpr WORD kWideMarker = 0xFFFE;
constexpr WORD kLongLength = 0xFFFF;
constexpr DWORD kHugeLength = 0xFFFFFFFF;
// Wide text up to this many characters is converted on the stack.
constexpr size_t kShortText = 256;

// A character that is one UTF-16 code unit of its own: inside the basic plane, no surrogate.
bool IsOneUnit(wchar_t ch)
{
    const auto c = static_cast<char32_t>(ch);
    return c < 0xD800 || (c >= 0xE000 && c <= 0xFFFF);
}

bool IsSurrogateUnit(WORD unit)
{
    return unit >= 0xD800 && unit <= 0xDFFF;
}

} // namespace

CArchive::CArchive(CFile* pFile, UINT nMode, int nBufSize, void* lpBuf)
    : m_pDocument(nullptr), m_pFile(pFile), m_nMode(nMode),
      m_bUserBuf(lpBuf != nullptr && nBufSize > 0)
{
    if (!m_bUserBuf)
        nBufSize = std::max(nBufSize, kMinBufSize);
    m_nBufSize = static_cast<UINT>(nBufSize);
    m_lpBufStart = m_bUserBuf ? static_cast<BYTE*>(lpBuf) : new BYTE[m_nBufSize];
    m_lpBufCur = m_lpBufStart;
    // A loading archive starts empty; a storing one has the whole buffer free.
    m_lpBufMax = IsLoading() ? m_lpBufStart : m_lpBufStart + m_nBufSize;
}

CArchive::~CArchive()
{
    if (m_pFile != nullptr && (m_nMode & bNoFlushOnDelete) == 0) {
        try {
            Close();
        } catch (CException* e) {
            e->Delete();
        }
    }
    Abort();
    if (!m_bUserBuf)
        delete[] m_lpBufStart;
}

void CArchive::Throw(int cause) const
{
    CStringW strName;
    if (m_pFile != nullptr)
        strName = m_pFile->GetFilePath();
    AfxThrowArchiveException(cause, strName);
}

void CArchive::CheckLoading() const
{
    if (m_pFile == nullptr)
        Throw(CArchiveException::genericException);
    if (!IsLoading())
        Throw(CArchiveException::writeOnly);
}

void CArchive::CheckStoring() const
{
    if (m_pFile == nullptr)
        Throw(CArchiveException::genericException);
    if (IsLoading())
        Throw(CArchiveException::readOnly);
}

// --- buffering ---

UINT CArchive::FillBuffer()
{
    const UINT nRead = m_pFile->Read(m_lpBufStart, m_nBufSize);
    m_lpBufCur = m_lpBufStart;
    m_lpBufMax = m_lpBufStart + nRead;
    return nRead;
}

void CArchive::WriteBuffer()
{
    if (m_lpBufCur != m_lpBufStart)
        m_pFile->Write(m_lpBufStart, static_cast<UINT>(m_lpBufCur - m_lpBufStart));
    m_lpBufCur = m_lpBufStart;
}

UINT CArchive::Read(void* lpBuf, UINT nMax)
{
    CheckLoading();
    BYTE* lpOut = static_cast<BYTE*>(lpBuf);
    UINT nDone = 0;
    while (nDone < nMax) {
        const UINT nLeft = nMax - nDone;
        const UINT nBuffered = static_cast<UINT>(m_lpBufMax - m_lpBufCur);
        if (nBuffered == 0) {
            if (nLeft >= m_nBufSize) {
                // A request as large as the buffer goes straight to the file.
                const UINT nRead = m_pFile->Read(lpOut + nDone, nLeft);
                if (nRead == 0)
                    break;
                nDone += nRead;
            } else if (FillBuffer() == 0) {
                break;
            }
            continue;
        }
        const UINT nCopy = std::min(nBuffered, nLeft);
        std::memcpy(lpOut + nDone, m_lpBufCur, nCopy);
        m_lpBufCur += nCopy;
        nDone += nCopy;
    }
    return nDone;
}

void CArchive::Write(const void* lpBuf, UINT nMax)
{
    CheckStoring();
    const BYTE* lpIn = static_cast<const BYTE*>(lpBuf);
    while (nMax > 0) {
        if (m_lpBufCur == m_lpBufStart && nMax >= m_nBufSize) {
            m_pFile->Write(lpIn, nMax);
            return;
        }
        const UINT nRoom = static_cast<UINT>(m_lpBufMax - m_lpBufCur);
        if (nRoom == 0) {
            WriteBuffer();
            continue;
        }
        const UINT nCopy = std::min(nRoom, nMax);
        std::memcpy(m_lpBufCur, lpIn, nCopy);
        m_lpBufCur += nCopy;
        lpIn += nCopy;
        nMax -= nCopy;
    }
}

void CArchive::ReadExact(void* lpBuf, UINT nCount)
{
    if (Read(lpBuf, nCount) != nCount)
        Throw(CArchiveException::endOfFile);
}

void CArchive::Flush()
{
    if (m_pFile == nullptr)
        return;
    if (IsStoring()) {
        WriteBuffer();
        return;
    }
    if (m_lpBufCur != m_lpBufMax)
        m_pFile->Seek(-static_cast<LONGLONG>(m_lpBufMax - m_lpBufCur), CFile::current);
    m_lpBufCur = m_lpBufMax;
}

void CArchive::Close()
{
    Flush();
    m_pFile = nullptr;
}

void CArchive::Abort()
{
    m_pFile = nullptr;
    m_lpBufCur = m_lpBufStart;
    m_lpBufMax = IsLoading() ? m_lpBufStart : m_lpBufStart + m_nBufSize;
}

// --- primitive values ---

CArchive& CArchive::operator<<(wchar_t ch)
{
    // One UTF-16 code unit; a character beyond it has no single-unit form.
    const WORD w = static_cast<DWORD>(ch) <= 0xFFFF ? static_cast<WORD>(ch) : 0xFFFD;
    return *this << w;
}

CArchive& CArchive::operator>>(wchar_t& ch)
{
    WORD v;
    ReadExact(&v, sizeof(v));
    ch = static_cast<wchar_t>(v);
    return *this;
}

// --- strings ---

void CArchive::WriteLength(UINT nLength, bool bWide)
{
    if (bWide)
        *this << kLengthEscape << kWideMarker;
    if (nLength < kLengthEscape) {
        *this << static_cast<BYTE>(nLength);
    } else if (nLength < kWideMarker) {
        *this << kLengthEscape << static_cast<WORD>(nLength);
    } else {
        *this << kLengthEscape << kLongLength << static_cast<DWORD>(nLength);
    }
}

UINT CArchive::ReadLength(bool& bWide)
{
    bWide = false;
    BYTE bLength;
    WORD wLength;
    *this >> bLength;
    if (bLength < kLengthEscape)
        return bLength;
    *this >> wLength;
    if (wLength == kWideMarker) {
        // The marker of a wide string; its own length prefix follows from the start.
        bWide = true;
        *this >> bLength;
        if (bLength < kLengthEscape)
            return bLength;
        *this >> wLength;
    }
    if (wLength < kLongLength)
        return wLength;
    DWORD dwLength;
    *this >> dwLength;
    if (dwLength == kHugeLength)
        Throw(CArchiveException::badIndex);
    return dwLength;
}

ULONGLONG CArchive::RemainingBytes() const
{
    const ULONGLONG nBuffered = static_cast<ULONGLONG>(m_lpBufMax - m_lpBufCur);
    try {
        const ULONGLONG nLength = m_pFile->GetLength();
        const ULONGLONG nPosition = m_pFile->GetPosition();
        return nBuffered + (nLength > nPosition ? nLength - nPosition : 0);
    } catch (CException* e) {
        e->Delete();
        return ULLONG_MAX;
    }
}

CArchive::RawString CArchive::ReadRawString()
{
    CheckLoading();
    RawString raw;
    const UINT nLength = ReadLength(raw.bWide);
    const ULONGLONG nBytes = static_cast<ULONGLONG>(nLength) * (raw.bWide ? 2 : 1);
    // A length beyond the data is refused before anything is allocated for it. Text that lies
    // wholly in the buffer needs no question to the file.
    const ULONGLONG nBuffered = static_cast<ULONGLONG>(m_lpBufMax - m_lpBufCur);
    const ULONGLONG nRemaining = nBytes <= nBuffered ? nBuffered : RemainingBytes();
    if (nBytes > nRemaining)
        Throw(CArchiveException::endOfFile);
    // Text longer than a string can hold cannot be loaded into one.
    if (nLength > static_cast<UINT>(INT_MAX))
        Throw(CArchiveException::badIndex);
    if (nRemaining != ULLONG_MAX)
        raw.bytes.reserve(static_cast<size_t>(nBytes));
    while (raw.bytes.size() < nBytes) {
        const size_t nOld = raw.bytes.size();
        const UINT nChunk = static_cast<UINT>(std::min<ULONGLONG>(kStringChunk, nBytes - nOld));
        raw.bytes.resize(nOld + nChunk);
        ReadExact(raw.bytes.data() + nOld, nChunk);
    }
    return raw;
}

void CArchive::WriteRawString(const void* lpData, UINT nLength, UINT nBytes, bool bWide)
{
    CheckStoring();
    WriteLength(nLength, bWide);
    Write(lpData, nBytes);
}

CArchive& operator<<(CArchive& ar, const CStringW& str)
{
    const std::wstring_view text(str.GetString(), static_cast<size_t>(str.GetLength()));
    if (text.size() <= kShortText && std::all_of(text.begin(), text.end(), IsOneUnit)) {
        // The common case: short text whose characters are code units themselves.
        BYTE units[2 * kShortText];
        for (size_t i = 0; i < text.size(); ++i) {
            units[2 * i] = static_cast<BYTE>(text[i] & 0xFF);
            units[2 * i + 1] = static_cast<BYTE>((text[i] >> 8) & 0xFF);
        }
        const UINT nLength = static_cast<UINT>(text.size());
        ar.WriteRawString(units, nLength, 2 * nLength, true);
        return ar;
    }
    const std::string units = platform::core::WideToUtf16LeBytes(text);
    if (units.size() > UINT_MAX)
        ar.Throw(CArchiveException::genericException);
    ar.WriteRawString(units.data(), static_cast<UINT>(units.size() / 2),
                      static_cast<UINT>(units.size()), true);
    return ar;
}

CArchive& operator<<(CArchive& ar, const CStringA& str)
{
    const UINT nLength = static_cast<UINT>(str.GetLength());
    ar.WriteRawString(str.GetString(), nLength, nLength, false);
    return ar;
}

CArchive& operator>>(CArchive& ar, CStringW& str)
{
    const CArchive::RawString raw = ar.ReadRawString();
    if (raw.bWide) {
        const size_t nUnits = raw.bytes.size() / 2;
        CStringW text;
        wchar_t* out = text.GetBufferSetLength(static_cast<int>(nUnits));
        for (size_t i = 0; i < nUnits; ++i) {
            const WORD unit = static_cast<WORD>(static_cast<BYTE>(raw.bytes[2 * i]) |
                                                (static_cast<BYTE>(raw.bytes[2 * i + 1]) << 8));
            if (IsSurrogateUnit(unit)) {
                // Pairs and lone halves take the full conversion.
                const std::wstring wide = platform::core::Utf16LeBytesToWide(raw.bytes);
                str = CStringW(wide.data(), static_cast<int>(wide.size()));
                return ar;
            }
            out[i] = static_cast<wchar_t>(unit);
        }
        str = std::move(text);
        return ar;
    }
    // 8-bit text comes from files written by programs in the system code page.
    const std::wstring text = platform::core::EightBitTextToWide(raw.bytes);
    str = CStringW(text.data(), static_cast<int>(text.size()));
    return ar;
}

CArchive& operator>>(CArchive& ar, CStringA& str)
{
    const CArchive::RawString raw = ar.ReadRawString();
    const std::string text =
        raw.bWide ? platform::core::WideToUtf8(platform::core::Utf16LeBytesToWide(raw.bytes))
                  : raw.bytes;
    str = CStringA(text.data(), static_cast<int>(text.size()));
    return ar;
}

CArchive& operator<<(CArchive& ar, LPCWSTR psz)
{
    return ar << CStringW(psz);
}

CArchive& operator<<(CArchive& ar, LPCSTR psz)
{
    return ar << CStringA(psz);
}
