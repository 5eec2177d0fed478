// CArchive: the class library's buffered binary archive over a CFile. Numbers are stored
// little-endian in their own sizes (int/UINT/LONG/DWORD 4 bytes, float IEEE single, double IEEE
// double); strings in the length-prefixed form below. A load that runs out of data throws
// CArchiveException(endOfFile); file failures pass through as CFileException.
//
// String form: an 8-bit string is its length prefix and then its bytes; a wide string is the
// byte 0xFF and the WORD 0xFFFE, then the prefix, then its UTF-16LE code units. The prefix is
// a BYTE below 0xFF; else 0xFF and a WORD below 0xFFFE; else 0xFF, the WORD 0xFFFF and a DWORD.
//
// Thread context: an archive and its file are used by one thread at a time.
#pragma once

#include "mfc/CException.h"
#include "mfc/CFile.h"
#include "mfc/CString.h"

#include <cstring>
#include <string>

class CDocument;

class CArchive {
public:
    enum Mode { store = 0, load = 1, bNoFlushOnDelete = 2, bNoByteSwap = 4 };

    // The archive borrows pFile until Close or Abort. lpBuf, when given, is the caller's
    // buffer of nBufSize bytes; otherwise the archive allocates its own.
    CArchive(CFile* pFile, UINT nMode, int nBufSize = 4096, void* lpBuf = NULL);
    // Closes the archive if it is still open (writing a storing archive's buffer unless
    // bNoFlushOnDelete is set); a failure there is dropped, so call Close to see it.
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    BOOL IsLoading() const { return (m_nMode & load) != 0; }
    BOOL IsStoring() const { return (m_nMode & load) == 0; }
    // Loading: nothing is buffered that has not been read. Storing: nothing waits to be written.
    BOOL IsBufferEmpty() const
    {
        return IsLoading() ? m_lpBufCur == m_lpBufMax : m_lpBufCur == m_lpBufStart;
    }
    CFile* GetFile() const { return m_pFile; }

    // Reads up to nMax bytes and returns how many were read; fewer only at the end of data.
    UINT Read(void* lpBuf, UINT nMax);
    void Write(const void* lpBuf, UINT nMax);
    // Storing: writes the buffer to the file. Loading: gives the unread buffered bytes back to
    // the file by seeking back over them.
    void Flush();
    // Flushes and releases the file (which stays open).
    void Close();
    // Releases the file without writing the buffer and without throwing.
    void Abort();

    // Values go straight into the buffer while it has room for them; otherwise through Write
    // and the exact read, which check the mode, refill and throw.
    CArchive& operator<<(BYTE by) { return PutValue(by); }
    CArchive& operator<<(WORD w) { return PutValue(w); }
    CArchive& operator<<(short n) { return PutValue(n); }
    CArchive& operator<<(char ch) { return PutValue(ch); }
    CArchive& operator<<(wchar_t ch);                    // one UTF-16 code unit
    CArchive& operator<<(int i) { return PutValue(i); }  // also LONG
    CArchive& operator<<(UINT u) { return PutValue(u); } // also DWORD
    CArchive& operator<<(LONGLONG n) { return PutValue(n); }
    CArchive& operator<<(ULONGLONG n) { return PutValue(n); }
    CArchive& operator<<(float f) { return PutValue(f); }
    CArchive& operator<<(double d) { return PutValue(d); }

    // A failed read leaves the target untouched.
    CArchive& operator>>(BYTE& by) { return GetValue(by); }
    CArchive& operator>>(WORD& w) { return GetValue(w); }
    CArchive& operator>>(short& n) { return GetValue(n); }
    CArchive& operator>>(char& ch) { return GetValue(ch); }
    CArchive& operator>>(wchar_t& ch);
    CArchive& operator>>(int& i) { return GetValue(i); }
    CArchive& operator>>(UINT& u) { return GetValue(u); }
    CArchive& operator>>(LONGLONG& n) { return GetValue(n); }
    CArchive& operator>>(ULONGLONG& n) { return GetValue(n); }
    CArchive& operator>>(float& f) { return GetValue(f); }
    CArchive& operator>>(double& d) { return GetValue(d); }

    CDocument* m_pDocument;

    // Strings in the archive's form. Either form loads into either string type: wide text into
    // a CStringA becomes UTF-8, 8-bit text into a CStringW is read as UTF-8 when it is valid
    // UTF-8, else in the Chinese code page in which older files stored it (GB18030; bytes
    // that are neither become U+FFFD).
    friend CArchive& operator<<(CArchive& ar, const CStringW& str);
    friend CArchive& operator<<(CArchive& ar, const CStringA& str);
    friend CArchive& operator>>(CArchive& ar, CStringW& str);
    friend CArchive& operator>>(CArchive& ar, CStringA& str);

private:
    // One stored string: its form and its raw bytes.
    struct RawString {
        bool bWide;
        std::string bytes;
    };

    void CheckLoading() const;
    void CheckStoring() const;
    void ReadExact(void* lpBuf, UINT nCount);
    // Refills the empty buffer from the file; returns the bytes now buffered.
    UINT FillBuffer();
    void WriteBuffer();
    void WriteLength(UINT nLength, bool bWide);
    UINT ReadLength(bool& bWide);
    // The bytes left to load, or ~0 when the file cannot tell its length.
    ULONGLONG RemainingBytes() const;
    RawString ReadRawString();
    void WriteRawString(const void* lpData, UINT nLength, UINT nBytes, bool bWide);
    [[noreturn]] void Throw(int cause) const;

    template <typename T>
    CArchive& PutValue(T value)
    {
        if (m_pFile != nullptr && (m_nMode & load) == 0 &&
            static_cast<size_t>(m_lpBufMax - m_lpBufCur) >= sizeof(T)) {
            std::memcpy(m_lpBufCur, &value, sizeof(T));
            m_lpBufCur += sizeof(T);
        } else {
            Write(&value, sizeof(T));
        }
        return *this;
    }
    template <typename T>
    CArchive& GetValue(T& target)
    {
        T value;
        if (m_pFile != nullptr && (m_nMode & load) != 0 &&
            static_cast<size_t>(m_lpBufMax - m_lpBufCur) >= sizeof(T)) {
            std::memcpy(&value, m_lpBufCur, sizeof(T));
            m_lpBufCur += sizeof(T);
        } else {
            ReadExact(&value, sizeof(T));
        }
        target = value;
        return *this;
    }

    CFile* m_pFile;
    UINT m_nMode;
    BOOL m_bUserBuf;
    UINT m_nBufSize;
    BYTE* m_lpBufStart;
    BYTE* m_lpBufCur;
    BYTE* m_lpBufMax; // loading: end of the buffered data; storing: end of the buffer
};

CArchive& operator<<(CArchive& ar, const CStringW& str);
CArchive& operator<<(CArchive& ar, const CStringA& str);
CArchive& operator>>(CArchive& ar, CStringW& str);
CArchive& operator>>(CArchive& ar, CStringA& str);
// Terminated text, such as a literal, is stored as the string of its width.
CArchive& operator<<(CArchive& ar, LPCWSTR psz);
CArchive& operator<<(CArchive& ar, LPCSTR psz);
