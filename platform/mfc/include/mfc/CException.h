// The class library's exceptions and the TRY/CATCH macros. Exceptions are thrown as pointers to
// heap objects (`throw new CFileException(...)`, or AfxThrow...), caught as pointers, and freed
// with Delete(). Inside the macros the caught exception is freed at END_CATCH unless the handler
// rethrows it with THROW_LAST(); calling Delete() in such a handler is also safe.
#pragma once

#include "mfc/CObject.h"
#include "mfc/CString.h"

class CException : public CObject {
    DECLARE_DYNAMIC(CException)
public:
    CException();
    // bAutoDelete FALSE marks an exception that lives in static storage: Delete() leaves it.
    explicit CException(BOOL bAutoDelete);
    ~CException() override;

    // Frees a heap exception; does nothing for a static one.
    void Delete();

    // Copies the message, cut to nMaxError - 1 characters and terminated, and returns TRUE;
    // FALSE with an empty text when there is no message. pnHelpContext gets 0.
    virtual BOOL GetErrorMessage(LPWSTR lpszError, UINT nMaxError, PUINT pnHelpContext = NULL);
    // Reports the message to the user and returns the button pressed. Until the window layer
    // provides the message box, the text goes to standard error and the result is IDOK (1).
    // nType is the message-box style (0 is MB_OK); nMessageID would name the text shown when
    // the exception has no message of its own, which needs the string table.
    virtual int ReportError(UINT nType = 0, UINT nMessageID = 0);

    BOOL m_bAutoDelete;

protected:
    // Shared by the subclasses: copies text into the caller's buffer as GetErrorMessage does.
    static BOOL CopyErrorMessage(const CStringW& strText, LPWSTR lpszError, UINT nMaxError,
                                 PUINT pnHelpContext);
};

class CMemoryException : public CException {
    DECLARE_DYNAMIC(CMemoryException)
public:
    CMemoryException();
    explicit CMemoryException(BOOL bAutoDelete);
    ~CMemoryException() override;
    BOOL GetErrorMessage(LPWSTR lpszError, UINT nMaxError, PUINT pnHelpContext = NULL) override;
};

class CNotSupportedException : public CException {
    DECLARE_DYNAMIC(CNotSupportedException)
public:
    CNotSupportedException();
    explicit CNotSupportedException(BOOL bAutoDelete);
    ~CNotSupportedException() override;
    BOOL GetErrorMessage(LPWSTR lpszError, UINT nMaxError, PUINT pnHelpContext = NULL) override;
};

class CFileException : public CException {
    DECLARE_DYNAMIC(CFileException)
public:
    enum {
        none,
        generic,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile,
        genericException = generic
    };

    explicit CFileException(int cause = none, LONG lOsError = -1, LPCWSTR lpszFileName = NULL);
    ~CFileException() override;

    BOOL GetErrorMessage(LPWSTR lpszError, UINT nMaxError, PUINT pnHelpContext = NULL) override;

    // The cause that corresponds to an operating-system error code (GetLastError()).
    static int OsErrorToException(LONG lOsError);
    // Throws a CFileException for an operating-system error code; nothing for NO_ERROR.
    static void ThrowOsError(LONG lOsError, LPCWSTR lpszFileName = NULL);

    int m_cause;
    LONG m_lOsError;
    CStringW m_strFileName;
};

class CArchiveException : public CException {
    DECLARE_DYNAMIC(CArchiveException)
public:
    enum {
        none,
        genericException,
        readOnly,
        endOfFile,
        writeOnly,
        badIndex,
        badClass,
        badSchema,
        generic = genericException
    };

    explicit CArchiveException(int cause = none, LPCWSTR lpszArchiveName = NULL);
    ~CArchiveException() override;

    BOOL GetErrorMessage(LPWSTR lpszError, UINT nMaxError, PUINT pnHelpContext = NULL) override;

    int m_cause;
    CStringW m_strFileName;
};

[[noreturn]] void AfxThrowMemoryException();
[[noreturn]] void AfxThrowNotSupportedException();
[[noreturn]] void AfxThrowFileException(int cause, LONG lOsError = -1, LPCWSTR lpszFileName = NULL);
[[noreturn]] void AfxThrowArchiveException(int cause, LPCWSTR lpszArchiveName = NULL);

// One per TRY block, on the thread's chain of open TRY blocks. It holds the exception its
// handler caught and frees it when the block ends, unless THROW_LAST or Delete took it away.
struct AFX_EXCEPTION_LINK {
    AFX_EXCEPTION_LINK();
    ~AFX_EXCEPTION_LINK();
    AFX_EXCEPTION_LINK(const AFX_EXCEPTION_LINK&) = delete;
    AFX_EXCEPTION_LINK& operator=(const AFX_EXCEPTION_LINK&) = delete;

    CException* m_pException;
    AFX_EXCEPTION_LINK* m_pLinkPrev;
};

// Hands the caught exception to the innermost open TRY block of the thread.
void AfxExceptionCaught(CException* pException);
// Takes an exception off every open TRY block of the thread, so none of them frees it.
void AfxForgetException(CException* pException);
// Called in a handler before the exception it handles is rethrown: no TRY block frees it.
void AfxThrowLastCleanup();

template <class T>
T* AfxPrepareThrow(T* pException)
{
    AfxForgetException(pException);
    return pException;
}

#define AFX_TRY_CONCAT2(a, b) a##b
#define AFX_TRY_CONCAT(a, b) AFX_TRY_CONCAT2(a, b)

#define TRY                                                                                        \
    {                                                                                              \
        AFX_EXCEPTION_LINK AFX_TRY_CONCAT(_afxExceptionLink, __COUNTER__);                         \
        try {

#define CATCH(class_name, e)                                                                       \
    }                                                                                              \
    catch (class_name * e)                                                                         \
    {                                                                                              \
        AfxExceptionCaught(e);

#define AND_CATCH(class_name, e) CATCH(class_name, e)

#define END_CATCH                                                                                  \
    }                                                                                              \
    }

#define CATCH_ALL(e) CATCH(CException, e)
#define AND_CATCH_ALL(e) CATCH(CException, e)
#define END_CATCH_ALL END_CATCH

// Throws an exception pointer; an exception caught by an enclosing handler may be thrown on.
#define THROW(e) throw AfxPrepareThrow(e)
// Rethrows the exception of the current handler.
#define THROW_LAST() (AfxThrowLastCleanup(), throw)
