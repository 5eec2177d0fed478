// CMemFile: a growable file in a malloc'ed buffer.
#include "mfc/CMemFile.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

// Keeps a file's contents in one memory block that grows on demand. The block, its capacity, the
// file length and the position are the shared state: Read, Write, Seek and SetLength move within
// it, and GrowFile alone enlarges it. The length never exceeds the capacity, but the position may
// lie past the length after a Seek. m_bAutoDelete tells whether FreeBuffer releases the block or
// leaves it to the caller.
IMPLEMENT_DYNAMIC(CMemFile, CFile)

CMemFile::CMemFile(UINT nGrowBytes)
    : m_nGrowBytes(nGrowBytes), m_nPosition(0), m_nBufferSize(0), m_nFileSize(0),
      m_lpBuffer(nullptr), m_bAutoDelete(TRUE)
{}

CMemFile::CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes)
    : m_nGrowBytes(0), m_nPosition(0), m_nBufferSize(0), m_nFileSize(0), m_lpBuffer(nullptr),
      m_bAutoDelete(TRUE)
{
    // Attach starts with FreeBuffer, so the members must already describe an empty file when it
    // runs.
    Attach(lpBuffer, nBufferSize, nGrowBytes);
}

CMemFile::~CMemFile()
{
    FreeBuffer();
}

void CMemFile::FreeBuffer()
{
    if (m_bAutoDelete)
        std::free(m_lpBuffer);
    m_lpBuffer = nullptr;
    m_nBufferSize = 0;
    m_nFileSize = 0;
    m_nPosition = 0;
}

void CMemFile::Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes)
{
    FreeBuffer();
    m_lpBuffer = lpBuffer;
    // A null buffer has no capacity, whatever size was passed.
    m_nBufferSize = lpBuffer != nullptr ? nBufferSize : 0;
    m_nGrowBytes = nGrowBytes;
    // With no growth the buffer counts as existing contents to read; with growth it is empty space
    // to write into. In the second case it must come from malloc, because GrowFile may pass it to
    // realloc.
    m_nFileSize = nGrowBytes == 0 ? m_nBufferSize : 0;
    m_bAutoDelete = FALSE;
}

BYTE* CMemFile::Detach()
{
    BYTE* lpBuffer = m_lpBuffer;
    m_bAutoDelete = FALSE; // the caller takes the buffer
    FreeBuffer();
    m_bAutoDelete = TRUE;
    // The object is now an empty file that owns its storage, and a nonzero step lets it be written
    // again.
    m_nGrowBytes = 1024;
    return lpBuffer;
}

void CMemFile::GrowFile(SIZE_T nNewLen)
{
    if (nNewLen <= m_nBufferSize)
        return;
    if (m_nGrowBytes == 0)
        AfxThrowMemoryException();
    // Whole grow steps, and at least double the buffer, so that writing a large file in small
    // writes costs a logarithmic number of reallocations.
    SIZE_T nNewSize = nNewLen + (m_nGrowBytes - nNewLen % m_nGrowBytes) % m_nGrowBytes;
    // The first test catches the rounding wrapping around, the second keeps the doubling below
    // from doing so. With a step of 1024, a length of 1500 rounds to 2048; a 4096-byte buffer
    // asked for 4097 rounds to 5120 but doubles to 8192.
    if (nNewSize < nNewLen || m_nBufferSize > SIZE_MAX / 2)
        AfxThrowMemoryException();
    if (nNewSize < m_nBufferSize * 2)
        nNewSize = m_nBufferSize * 2;
    BYTE* lpNew = static_cast<BYTE*>(std::realloc(m_lpBuffer, nNewSize));
    // A failed realloc leaves the old block valid, and the members still describe it when the
    // exception leaves.
    if (lpNew == nullptr)
        AfxThrowMemoryException();
    m_lpBuffer = lpNew;
    m_nBufferSize = nNewSize;
}

UINT CMemFile::Read(void* lpBuf, UINT nCount)
{
    // A position past the end would make the subtraction below wrap around.
    if (nCount == 0 || m_nPosition >= m_nFileSize)
        return 0;
    SIZE_T nRead = m_nFileSize - m_nPosition;
    if (nRead > nCount)
        nRead = nCount;
    std::memcpy(lpBuf, m_lpBuffer + m_nPosition, nRead);
    m_nPosition += nRead;
    return static_cast<UINT>(nRead);
}

void CMemFile::Write(const void* lpBuf, UINT nCount)
{
    if (nCount == 0)
        return;
    if (m_nPosition > SIZE_MAX - nCount)
        AfxThrowMemoryException();
    const SIZE_T nEnd = m_nPosition + nCount;
    // Growing comes before any member changes, so a throw leaves length and position as they were.
    GrowFile(nEnd);
    // A write after a seek past the end leaves zeros, not stale memory, in the gap.
    if (m_nPosition > m_nFileSize)
        std::memset(m_lpBuffer + m_nFileSize, 0, m_nPosition - m_nFileSize);
    std::memcpy(m_lpBuffer + m_nPosition, lpBuf, nCount);
    m_nPosition = nEnd;
    if (m_nPosition > m_nFileSize)
        m_nFileSize = m_nPosition;
}

ULONGLONG CMemFile::Seek(LONGLONG lOff, UINT nFrom)
{
    LONGLONG nBase = 0;
    if (nFrom == current)
        nBase = static_cast<LONGLONG>(m_nPosition);
    else if (nFrom == end)
        nBase = static_cast<LONGLONG>(m_nFileSize);
    else if (nFrom != begin)
        AfxThrowFileException(CFileException::badSeek, -1, m_strFileName);
    // Both bounds are tested without overflowing: the result must be neither negative nor above
    // INT64_MAX. Going past the end is allowed, and the file grows only on a later Write.
    if ((lOff < 0 && nBase + lOff < 0) || (lOff > 0 && lOff > INT64_MAX - nBase))
        AfxThrowFileException(CFileException::badSeek, -1, m_strFileName);
    m_nPosition = static_cast<SIZE_T>(nBase + lOff);
    return m_nPosition;
}

ULONGLONG CMemFile::GetPosition() const
{
    return m_nPosition;
}

ULONGLONG CMemFile::GetLength() const
{
    return m_nFileSize;
}

void CMemFile::SetLength(ULONGLONG dwNewLen)
{
    if (dwNewLen > SIZE_MAX)
        AfxThrowMemoryException();
    const SIZE_T nNewLen = static_cast<SIZE_T>(dwNewLen);
    GrowFile(nNewLen);
    if (nNewLen > m_nFileSize)
        std::memset(m_lpBuffer + m_nFileSize, 0, nNewLen - m_nFileSize);
    // Shortening keeps the block but pulls the position back to the new end.
    if (m_nPosition > nNewLen)
        m_nPosition = nNewLen;
    m_nFileSize = nNewLen;
}

void CMemFile::Flush() {}

void CMemFile::Close()
{
    FreeBuffer();
}

void CMemFile::Abort()
{
    Close();
}
