// CFile on the kernel file functions.
#include "mfc/CFile.h"

#include "win32/error.h"
#include "win32/file.h"
#include "win32/handle.h"

#include <cwchar>
#include <string>

// Wraps a kernel file handle with its name and a flag saying whether the destructor closes it.
// Open turns the mode bits into access, share and disposition values and sets the three members
// only on success, reporting failures through its result and an optional CFileException. The other
// operations on the handle throw instead, taking the system error right after the failing call.
// Close and Abort both return the object to the state without a file, so it can be opened again;
// they differ in that Close reports a failure and Abort does not.
IMPLEMENT_DYNAMIC(CFile, CObject)

const HANDLE CFile::hFileNull = INVALID_HANDLE_VALUE;

namespace {

// The absolute form of a path, or the path itself when it has none.
CStringW FullPath(LPCWSTR lpszFileName)
{
    // The first call asks for the size including the terminator, the second returns the length
    // without it: /a/b needs 5 and then gives 4. A second result that is not below the first means
    // the path has grown in between, so the name is used as given.
    const DWORD nNeeded = GetFullPathNameW(lpszFileName, 0, nullptr, nullptr);
    if (nNeeded == 0)
        return lpszFileName;
    std::wstring buffer(nNeeded, L'\0');
    const DWORD nLength = GetFullPathNameW(lpszFileName, nNeeded, buffer.data(), nullptr);
    if (nLength == 0 || nLength >= nNeeded)
        return lpszFileName;
    return CStringW(buffer.data(), static_cast<int>(nLength));
}

DWORD AccessFromFlags(UINT nOpenFlags)
{
    // The two low bits hold the access mode. The one value that is no mode gives 0, which Open
    // rejects.
    switch (nOpenFlags & 0x3) {
    case CFile::modeRead:
        return GENERIC_READ;
    case CFile::modeWrite:
        return GENERIC_WRITE;
    case CFile::modeReadWrite:
        return GENERIC_READ | GENERIC_WRITE;
    default:
        return 0;
    }
}

// The share mode, or ~0 for a combination the flags do not define.
DWORD ShareFromFlags(UINT nOpenFlags)
{
    // 0 is a valid result here, meaning no sharing, so an undefined combination needs a different
    // marker, ~0.
    switch (nOpenFlags & 0x70) {
    case CFile::shareCompat:
    case CFile::shareExclusive:
        return 0;
    case CFile::shareDenyWrite:
        return FILE_SHARE_READ;
    case CFile::shareDenyRead:
        return FILE_SHARE_WRITE;
    case CFile::shareDenyNone:
        return FILE_SHARE_READ | FILE_SHARE_WRITE;
    default:
        return ~0u;
    }
}

DWORD DispositionFromFlags(UINT nOpenFlags)
{
    // Without modeCreate the file must exist. With it, an existing file is emptied, unless
    // modeNoTruncate is set as well, which keeps its contents; a missing file is created either
    // way.
    if ((nOpenFlags & CFile::modeCreate) == 0)
        return OPEN_EXISTING;
    return (nOpenFlags & CFile::modeNoTruncate) != 0 ? OPEN_ALWAYS : CREATE_ALWAYS;
}

void FillError(CFileException* pError, DWORD dwOsError, LPCWSTR lpszFileName)
{
    // Callers of Open may pass no error object and then learn only that it failed.
    if (pError == nullptr)
        return;
    pError->m_lOsError = static_cast<LONG>(dwOsError);
    pError->m_cause = CFileException::OsErrorToException(pError->m_lOsError);
    pError->m_strFileName = lpszFileName;
}

// Throws the file exception for a system error; a failure that left no error code is still one.
[[noreturn]] void ThrowFileError(DWORD dwError, LPCWSTR lpszFileName)
{
    const LONG lError = static_cast<LONG>(dwError);
    // OsErrorToException would turn NO_ERROR into the cause none, which would make the thrown
    // exception say that no error occurred.
    const int cause =
        dwError == NO_ERROR ? CFileException::generic : CFileException::OsErrorToException(lError);
    AfxThrowFileException(cause, lError, lpszFileName);
}

// FILETIME counts 100 ns from 1601-01-01 UTC; a time of 0 means none and stays 0.
CTime TimeFromFileTime(const FILETIME& ft)
{
    const ULONGLONG nTicks = (static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
    constexpr ULONGLONG kTicksTo1970 = 116444736000000000ull;
    constexpr ULONGLONG kTicksPerSecond = 10000000ull;
    if (nTicks == 0)
        return CTime();
    // The subtraction is signed so that times before 1970 come out negative instead of wrapping. A
    // tick count of 116444736010000000 leaves 10000000 ticks, which is 1 second. Fractions of a
    // second are dropped.
    const LONGLONG nSeconds =
        (static_cast<LONGLONG>(nTicks) - static_cast<LONGLONG>(kTicksTo1970)) /
        static_cast<LONGLONG>(kTicksPerSecond);
    return CTime(static_cast<time_t>(nSeconds));
}

} // namespace

CFile::CFile() : m_hFile(hFileNull), m_bCloseOnDelete(FALSE) {}

// The handle stays the caller's: the destructor does not close it. An explicit Close or Abort
// still does.
CFile::CFile(HANDLE hFile) : m_hFile(hFile), m_bCloseOnDelete(FALSE) {}

// A constructor cannot return FALSE, so the error details collected by Open are thrown as a new
// exception; the local error object ends with this scope.
CFile::CFile(LPCWSTR lpszFileName, UINT nOpenFlags) : m_hFile(hFileNull), m_bCloseOnDelete(FALSE)
{
    CFileException error;
    if (!Open(lpszFileName, nOpenFlags, &error))
        AfxThrowFileException(error.m_cause, error.m_lOsError, error.m_strFileName);
}

// Closes only a handle that Open obtained and ignores the result, so the destructor does not
// throw. Call Close to learn of a failure.
CFile::~CFile()
{
    if (m_hFile != hFileNull && m_bCloseOnDelete)
        CloseHandle(m_hFile);
}

BOOL CFile::Open(LPCWSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    // A file still open is let go before the new flags are checked, so even a failed Open leaves
    // the object without its old file.
    if (m_hFile != hFileNull)
        Abort();
    const DWORD dwAccess = AccessFromFlags(nOpenFlags);
    const DWORD dwShare = ShareFromFlags(nOpenFlags);
    // Bad arguments are reported like a system failure, with ERROR_INVALID_PARAMETER, and never
    // reach CreateFileW.
    if (lpszFileName == nullptr || dwAccess == 0 || dwShare == ~0u) {
        FillError(pError, ERROR_INVALID_PARAMETER, lpszFileName);
        return FALSE;
    }
    // The handle can be inherited by child processes unless modeNoInherit is set.
    SECURITY_ATTRIBUTES sa = {sizeof(sa), nullptr, (nOpenFlags & modeNoInherit) == 0};
    const HANDLE hFile =
        CreateFileW(lpszFileName, dwAccess, dwShare, &sa, DispositionFromFlags(nOpenFlags),
                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE) {
        FillError(pError, GetLastError(), lpszFileName);
        return FALSE;
    }
    m_hFile = hFile;
    m_bCloseOnDelete = TRUE;
    // The absolute name is stored so that later messages and GetStatus do not depend on the
    // current directory.
    m_strFileName = FullPath(lpszFileName);
    return TRUE;
}

void CFile::ThrowLastError() const
{
    ThrowFileError(GetLastError(), m_strFileName);
}

// Returns the number of bytes read, which is less than nCount near the end of the file and 0 at
// the end; that is not an error, so callers must check the count.
UINT CFile::Read(void* lpBuf, UINT nCount)
{
    if (nCount == 0)
        return 0;
    DWORD nRead = 0;
    if (!ReadFile(m_hFile, lpBuf, nCount, &nRead, nullptr))
        ThrowLastError();
    return nRead;
}

void CFile::Write(const void* lpBuf, UINT nCount)
{
    if (nCount == 0)
        return;
    DWORD nWritten = 0;
    if (!WriteFile(m_hFile, lpBuf, nCount, &nWritten, nullptr))
        ThrowLastError();
    // A write that succeeds but stores fewer bytes is treated as a full disk. No system error goes
    // with it, so the code is -1.
    if (nWritten != nCount)
        AfxThrowFileException(CFileException::diskFull, -1, m_strFileName);
}

ULONGLONG CFile::Seek(LONGLONG lOff, UINT nFrom)
{
    LARGE_INTEGER liMove;
    liMove.QuadPart = lOff;
    LARGE_INTEGER liNew;
    // nFrom goes to the system unchanged, so the class's begin and end values must equal its move
    // methods.
    if (!SetFilePointerEx(m_hFile, liMove, &liNew, nFrom))
        ThrowLastError();
    return static_cast<ULONGLONG>(liNew.QuadPart);
}

void CFile::SeekToBegin()
{
    Seek(0, begin);
}

ULONGLONG CFile::SeekToEnd()
{
    return Seek(0, end);
}

ULONGLONG CFile::GetPosition() const
{
    LARGE_INTEGER liMove;
    liMove.QuadPart = 0;
    LARGE_INTEGER liPos;
    // Moving by 0 from the current position changes nothing and returns where the pointer is.
    if (!SetFilePointerEx(m_hFile, liMove, &liPos, FILE_CURRENT))
        ThrowLastError();
    return static_cast<ULONGLONG>(liPos.QuadPart);
}

ULONGLONG CFile::GetLength() const
{
    LARGE_INTEGER liSize;
    if (!GetFileSizeEx(m_hFile, &liSize))
        ThrowLastError();
    return static_cast<ULONGLONG>(liSize.QuadPart);
}

// SetEndOfFile cuts or extends the file at the file pointer, so the pointer is moved first. It
// stays at the new end; callers that need their old position must save it.
void CFile::SetLength(ULONGLONG dwNewLen)
{
    Seek(static_cast<LONGLONG>(dwNewLen), begin);
    if (!SetEndOfFile(m_hFile))
        ThrowLastError();
}

void CFile::Flush()
{
    // Flushing without an open file does nothing.
    if (m_hFile == hFileNull)
        return;
    if (!FlushFileBuffers(m_hFile))
        ThrowLastError();
}

// The error code and the name are saved first, and the members are reset before anything is
// thrown. After a failure the object thus holds no file, and a further Close or Abort does not
// close the handle twice.
void CFile::Close()
{
    BOOL bClosed = TRUE;
    DWORD dwError = NO_ERROR;
    if (m_hFile != hFileNull) {
        bClosed = CloseHandle(m_hFile);
        dwError = GetLastError();
    }
    const CStringW strFileName = m_strFileName;
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
    m_strFileName.Empty();
    if (!bClosed)
        ThrowFileError(dwError, strFileName);
}

// Closes the file without reporting a failure, which makes it usable in exception handlers and
// before reopening. Nothing written so far is undone.
void CFile::Abort()
{
    if (m_hFile != hFileNull)
        CloseHandle(m_hFile);
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
    m_strFileName.Empty();
}

CStringW CFile::GetFileName() const
{
    const int nSlash = m_strFileName.ReverseFind(L'/');
    return m_strFileName.Mid(nSlash + 1);
}

CStringW CFile::GetFileTitle() const
{
    const CStringW strName = GetFileName();
    const int nDot = strName.ReverseFind(L'.');
    // Only the last extension goes, so a.tar.gz gives a.tar. A dot at index 0, as in .profile,
    // starts the name instead of an extension, and a name without a dot gives -1; both come back
    // whole.
    return nDot > 0 ? strName.Left(nDot) : strName;
}

CStringW CFile::GetFilePath() const
{
    return m_strFileName;
}

// Changes only the stored name, which messages and GetStatus use; the open handle and the file on
// disk stay as they are.
void CFile::SetFilePath(LPCWSTR lpszNewName)
{
    m_strFileName = lpszNewName;
}

BOOL CFile::GetStatus(CFileStatus& rStatus) const
{
    if (m_hFile == hFileNull || m_strFileName.IsEmpty())
        return FALSE;
    return GetStatus(m_strFileName, rStatus);
}

BOOL CFile::GetStatus(LPCWSTR lpszFileName, CFileStatus& rStatus)
{
    if (lpszFileName == nullptr)
        return FALSE;
    const CStringW strFullName = FullPath(lpszFileName);
    // The name has to fit into m_szFullName with its terminator, so at most MAX_PATH - 1
    // characters are accepted. This check is what bounds the copy at the end.
    if (strFullName.GetLength() >= MAX_PATH)
        return FALSE;
    WIN32_FIND_DATAW findData;
    // A directory search supplies size, attributes and times in one call without opening the file.
    // Only the first match is used, so the search is closed at once.
    const HANDLE hFind = FindFirstFileW(lpszFileName, &findData);
    if (hFind == INVALID_HANDLE_VALUE)
        return FALSE;
    FindClose(hFind);
    // The size comes in two halves: high 1 and low 5 make 4294967301.
    rStatus.m_size = (static_cast<ULONGLONG>(findData.nFileSizeHigh) << 32) | findData.nFileSizeLow;
    // The field keeps the low eight bits only, and the normal bit is removed, so a file without
    // special attributes gives 0.
    rStatus.m_attribute = static_cast<BYTE>(findData.dwFileAttributes & ~FILE_ATTRIBUTE_NORMAL);
    rStatus._m_padding = 0;
    rStatus.m_ctime = TimeFromFileTime(findData.ftCreationTime);
    rStatus.m_mtime = TimeFromFileTime(findData.ftLastWriteTime);
    rStatus.m_atime = TimeFromFileTime(findData.ftLastAccessTime);
    // The added 1 copies the terminator too.
    std::wmemcpy(rStatus.m_szFullName, strFullName.GetString(),
                 static_cast<size_t>(strFullName.GetLength()) + 1);
    return TRUE;
}

void CFile::Remove(LPCWSTR lpszFileName)
{
    if (!DeleteFileW(lpszFileName))
        ThrowFileError(GetLastError(), lpszFileName);
}

void CFile::Rename(LPCWSTR lpszOldName, LPCWSTR lpszNewName)
{
    if (!MoveFileW(lpszOldName, lpszNewName))
        ThrowFileError(GetLastError(), lpszOldName);
}
