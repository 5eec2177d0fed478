// The class library's exceptions, their messages, and the bookkeeping behind TRY/CATCH.
#include "mfc/CException.h"

#include "core/StringConv.h"
#include "win32/error.h"

#include <cstdio>
#include <cwchar>

// Defines the exception classes, which are thrown by pointer, and decides when each object is
// freed. Every block that catches one owns an AFX_EXCEPTION_LINK on a per-thread stack;
// AfxExceptionCaught stores the exception in the top link, and that link's destructor deletes it.
// Code that deletes an exception earlier, or throws it on, has to clear it from the links first
// through AfxForgetException, or it would be freed twice. The message side maps a cause to a table
// text, puts in the file name and copies the result into the caller's buffer.
IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CMemoryException, CException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CException)
IMPLEMENT_DYNAMIC(CFileException, CException)
IMPLEMENT_DYNAMIC(CArchiveException, CException)

namespace {

// One chain per thread, because each thread unwinds its own blocks.
thread_local AFX_EXCEPTION_LINK* t_pLinkTop = nullptr;

// Thrown when memory runs out, so throwing needs no allocation.
CMemoryException g_memoryException(FALSE);

// Indexed directly by CFileException::m_cause, so the order must follow the cause values, and a
// new cause needs its text at the same index. Each text has at most one %s, for the file name.
const wchar_t* const kFileCauseTexts[] = {
    L"No error occurred.",
    L"An unexpected error occurred while accessing %s.",
    L"%s was not found.",
    L"%s contains an incorrect path.",
    L"%s could not be opened because there are too many open files.",
    L"Access to %s was denied.",
    L"An incorrect file handle was associated with %s.",
    L"%s could not be removed because it is the current directory.",
    L"%s could not be created because the directory is full.",
    L"Seek failed on %s.",
    L"A hardware I/O error was reported while accessing %s.",
    L"A sharing violation occurred while accessing %s.",
    L"A locking violation occurred while accessing %s.",
    L"Disk full while accessing %s.",
    L"An attempt was made to access %s past its end.",
};

// Indexed by CArchiveException::m_cause under the same rule: entry and cause value have to stay in
// step.
const wchar_t* const kArchiveCauseTexts[] = {
    L"No error occurred.",
    L"An unexpected error occurred while reading or writing %s.",
    L"An attempt was made to write to the reading archive %s.",
    L"An attempt was made to read past the end of %s.",
    L"An attempt was made to read from the writing archive %s.",
    L"%s has a bad format.",
    L"%s contained an unexpected object.",
    L"%s contains an incorrect schema.",
};

// The cause text with the file name, or "an unnamed file" when there is none.
CStringW FormatCause(const wchar_t* pszFormat, const CStringW& strFileName)
{
    // A text without %s, such as the first of each table, simply ignores the name passed along.
    CStringW strText;
    strText.Format(pszFormat,
                   strFileName.IsEmpty() ? L"an unnamed file" : static_cast<LPCWSTR>(strFileName));
    return strText;
}

} // namespace

// --- CException ---

CException::CException() : m_bAutoDelete(TRUE) {}

// Pass FALSE for an object that was not made with new, such as a static one; Delete then leaves it
// alone.
CException::CException(BOOL bAutoDelete) : m_bAutoDelete(bAutoDelete) {}

CException::~CException() = default;

// Frees the exception unless it is marked as not its own to delete. The links are cleared first,
// so that the destructor of an enclosing block does not delete the same object again.
void CException::Delete()
{
    if (!m_bAutoDelete)
        return;
    AfxForgetException(this);
    delete this;
}

// The base class has no text: it returns FALSE, but still empties the buffer and sets the help
// context to 0, so a caller that ignores the result reads defined values.
BOOL CException::GetErrorMessage(LPWSTR lpszError, UINT nMaxError, PUINT pnHelpContext)
{
    if (pnHelpContext != NULL)
        *pnHelpContext = 0;
    if (lpszError != NULL && nMaxError != 0)
        *lpszError = L'\0';
    return FALSE;
}

// Writes the message to stderr as UTF-8 and answers as if the user had pressed OK; no window is
// shown.
int CException::ReportError(UINT /*nType*/, UINT /*nMessageID*/)
{
    // There is no string table to take nMessageID's text from yet.
    wchar_t szMessage[512];
    if (!GetErrorMessage(szMessage, sizeof(szMessage) / sizeof(szMessage[0])))
        std::wcscpy(szMessage, L"No error message is available.");
    std::fprintf(stderr, "%s\n", platform::core::WideToUtf8(szMessage).c_str());
    return 1; // IDOK
}

// Copies as much as fits and always ends it with a null character. With nMaxError 5, "Out of
// memory." gives nCopy 4 and the text "Out ". A shortened text still returns TRUE; only a null or
// zero-sized buffer returns FALSE, and the help context is set to 0 even then.
BOOL CException::CopyErrorMessage(const CStringW& strText, LPWSTR lpszError, UINT nMaxError,
                                  PUINT pnHelpContext)
{
    if (pnHelpContext != NULL)
        *pnHelpContext = 0;
    if (lpszError == NULL || nMaxError == 0)
        return FALSE;
    UINT nCopy = static_cast<UINT>(strText.GetLength());
    if (nCopy > nMaxError - 1)
        nCopy = nMaxError - 1;
    std::wmemcpy(lpszError, static_cast<LPCWSTR>(strText), nCopy);
    lpszError[nCopy] = L'\0';
    return TRUE;
}

// --- CMemoryException, CNotSupportedException ---

CMemoryException::CMemoryException() = default;

CMemoryException::CMemoryException(BOOL bAutoDelete) : CException(bAutoDelete) {}

CMemoryException::~CMemoryException() = default;

BOOL CMemoryException::GetErrorMessage(LPWSTR lpszError, UINT nMaxError, PUINT pnHelpContext)
{
    return CopyErrorMessage(L"Out of memory.", lpszError, nMaxError, pnHelpContext);
}

CNotSupportedException::CNotSupportedException() = default;

CNotSupportedException::CNotSupportedException(BOOL bAutoDelete) : CException(bAutoDelete) {}

CNotSupportedException::~CNotSupportedException() = default;

BOOL CNotSupportedException::GetErrorMessage(LPWSTR lpszError, UINT nMaxError, PUINT pnHelpContext)
{
    return CopyErrorMessage(L"An unsupported operation was attempted.", lpszError, nMaxError,
                            pnHelpContext);
}

// --- CFileException ---

CFileException::CFileException(int cause, LONG lOsError, LPCWSTR lpszFileName)
    : m_cause(cause), m_lOsError(lOsError), m_strFileName(lpszFileName != NULL ? lpszFileName : L"")
{}

CFileException::~CFileException() = default;

BOOL CFileException::GetErrorMessage(LPWSTR lpszError, UINT nMaxError, PUINT pnHelpContext)
{
    const int nCauses = static_cast<int>(sizeof(kFileCauseTexts) / sizeof(kFileCauseTexts[0]));
    // A cause outside the table falls back to the generic text instead of reading past the array.
    const int cause = (m_cause >= 0 && m_cause < nCauses) ? m_cause : generic;
    return CopyErrorMessage(FormatCause(kFileCauseTexts[cause], m_strFileName), lpszError,
                            nMaxError, pnHelpContext);
}

// Several system errors share one cause, for example an existing file and a refused access both
// become accessDenied. Codes not listed become generic; the exact code is kept separately in
// m_lOsError by those who build the exception.
int CFileException::OsErrorToException(LONG lOsError)
{
    switch (lOsError) {
    case NO_ERROR:
        return none;
    case ERROR_FILE_NOT_FOUND:
        return fileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY:
        return badPath;
    case ERROR_TOO_MANY_OPEN_FILES:
        return tooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return accessDenied;
    case ERROR_INVALID_HANDLE:
        return invalidFile;
    case ERROR_NEGATIVE_SEEK:
        return badSeek;
    case ERROR_WRITE_FAULT:
    case ERROR_READ_FAULT:
    case ERROR_GEN_FAILURE:
        return hardIO;
    case ERROR_SHARING_VIOLATION:
        return sharingViolation;
    case ERROR_DISK_FULL:
        return diskFull;
    case ERROR_HANDLE_EOF:
        return endOfFile;
    default:
        return generic;
    }
}

// Does nothing for NO_ERROR, so a result code can be passed in without a test; any other code does
// not return.
void CFileException::ThrowOsError(LONG lOsError, LPCWSTR lpszFileName)
{
    if (lOsError != NO_ERROR)
        AfxThrowFileException(OsErrorToException(lOsError), lOsError, lpszFileName);
}

// --- CArchiveException ---

CArchiveException::CArchiveException(int cause, LPCWSTR lpszArchiveName)
    : m_cause(cause), m_strFileName(lpszArchiveName != NULL ? lpszArchiveName : L"")
{}

CArchiveException::~CArchiveException() = default;

BOOL CArchiveException::GetErrorMessage(LPWSTR lpszError, UINT nMaxError, PUINT pnHelpContext)
{
    const int nCauses =
        static_cast<int>(sizeof(kArchiveCauseTexts) / sizeof(kArchiveCauseTexts[0]));
    // The same guard as for file exceptions, with this class's own generic cause.
    const int cause = (m_cause >= 0 && m_cause < nCauses) ? m_cause : genericException;
    return CopyErrorMessage(FormatCause(kArchiveCauseTexts[cause], m_strFileName), lpszError,
                            nMaxError, pnHelpContext);
}

// --- throwing helpers ---

void AfxThrowMemoryException()
{
    // Throws the address of a static object built with bAutoDelete FALSE, so a handler may call
    // Delete on it without harm and it can be thrown again. It is shared by all threads and
    // carries no details of the failure.
    throw &g_memoryException;
}

void AfxThrowNotSupportedException()
{
    throw new CNotSupportedException;
}

void AfxThrowFileException(int cause, LONG lOsError, LPCWSTR lpszFileName)
{
    // The handler owns this object and frees it with Delete, normally through the link of its TRY
    // block.
    throw new CFileException(cause, lOsError, lpszFileName);
}

void AfxThrowArchiveException(int cause, LPCWSTR lpszArchiveName)
{
    throw new CArchiveException(cause, lpszArchiveName);
}

// --- TRY/CATCH bookkeeping ---

AFX_EXCEPTION_LINK::AFX_EXCEPTION_LINK() : m_pException(nullptr), m_pLinkPrev(t_pLinkTop)
{
    // Links form a stack, so they must be destroyed in the reverse order of their construction, as
    // local objects are.
    t_pLinkTop = this;
}

AFX_EXCEPTION_LINK::~AFX_EXCEPTION_LINK()
{
    // The link leaves the chain before the exception is deleted, so the walk in AfxForgetException
    // visits only the outer links and clears the same pointer there.
    t_pLinkTop = m_pLinkPrev;
    if (m_pException != nullptr)
        m_pException->Delete();
}

// Hands the exception to the innermost block, whose link will delete it. Without an open block
// nothing takes it over.
void AfxExceptionCaught(CException* pException)
{
    if (t_pLinkTop != nullptr)
        t_pLinkTop->m_pException = pException;
}

// Walks the whole chain and not just the top, because nested blocks may hold the same exception
// once it has been thrown on.
void AfxForgetException(CException* pException)
{
    for (AFX_EXCEPTION_LINK* pLink = t_pLinkTop; pLink != nullptr; pLink = pLink->m_pLinkPrev) {
        if (pLink->m_pException == pException)
            pLink->m_pException = nullptr;
    }
}

void AfxThrowLastCleanup()
{
    // Called inside a handler: find the exception being handled and keep every block from
    // freeing it, since it is about to be thrown on.
    try {
        // Throwing again without an operand is how the current exception is reached from a plain
        // function. It needs one in progress; called outside a handler it ends the program through
        // std::terminate. Exceptions of other types are swallowed here, since no link refers to
        // them.
        throw;
    } catch (CException* pException) {
        AfxForgetException(pException);
    } catch (...) {
    }
}
