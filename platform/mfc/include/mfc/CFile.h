// CFile: an unbuffered binary file on a kernel file handle, with the class library's open modes
// and its error contract. Failures throw CFileException, except Open, which returns FALSE and
// describes the failure in the optional exception object it is given.
#pragma once

#include "mfc/CException.h"
#include "mfc/CObject.h"
#include "mfc/CString.h"
#include "mfc/CTime.h"

struct CFileStatus {
    CTime m_ctime; // creation time
    CTime m_mtime; // last write time
    CTime m_atime; // last access time
    ULONGLONG m_size;
    BYTE m_attribute; // the low byte of the file attributes (CFile::Attribute)
    BYTE _m_padding;
    WCHAR m_szFullName[MAX_PATH]; // absolute path (GetStatus fails for a longer one)
};

class CFile : public CObject {
    DECLARE_DYNAMIC(CFile)
public:
    enum OpenFlags {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000
    };
    enum Attribute {
        normal = 0x00,
        readOnly = 0x01,
        hidden = 0x02,
        systemFile = 0x04, // not "system": that would shadow the C library's function
        volume = 0x08,
        directory = 0x10,
        archive = 0x20
    };
    enum SeekPosition { begin = 0x0, current = 0x1, end = 0x2 };

    static const HANDLE hFileNull;

    CFile();
    // Uses an open handle: Close closes it, the destructor leaves it open.
    explicit CFile(HANDLE hFile);
    // Opens the file; throws CFileException on failure.
    CFile(LPCWSTR lpszFileName, UINT nOpenFlags);
    // Closes the file if it is still open, without throwing.
    ~CFile() override;

    // Opens the file with the modes above; on failure returns FALSE and, when pError is given,
    // fills it with the cause, the system error and the file name.
    virtual BOOL Open(LPCWSTR lpszFileName, UINT nOpenFlags, CFileException* pError = NULL);

    // Reads up to nCount bytes and returns how many were read; 0 at the end of the file.
    virtual UINT Read(void* lpBuf, UINT nCount);
    // Writes all nCount bytes or throws (diskFull when the file takes fewer).
    virtual void Write(const void* lpBuf, UINT nCount);
    // Moves the position and returns the new one; a position before the start throws badSeek.
    virtual ULONGLONG Seek(LONGLONG lOff, UINT nFrom);
    void SeekToBegin();
    ULONGLONG SeekToEnd();
    virtual ULONGLONG GetPosition() const;
    virtual ULONGLONG GetLength() const;
    // Cuts or extends the file; the position is left at the new end.
    virtual void SetLength(ULONGLONG dwNewLen);
    virtual void Flush();
    virtual void Close();
    // Closes the file and ignores any failure.
    virtual void Abort();

    // The name with its extension ("a.qmmk"), the name without it ("a") and the full path.
    virtual CStringW GetFileName() const;
    virtual CStringW GetFileTitle() const;
    virtual CStringW GetFilePath() const;
    virtual void SetFilePath(LPCWSTR lpszNewName);

    BOOL GetStatus(CFileStatus& rStatus) const;
    static BOOL GetStatus(LPCWSTR lpszFileName, CFileStatus& rStatus);
    static void Remove(LPCWSTR lpszFileName);
    static void Rename(LPCWSTR lpszOldName, LPCWSTR lpszNewName);

    HANDLE m_hFile;

protected:
    BOOL m_bCloseOnDelete;
    CStringW m_strFileName; // the full path

private:
    [[noreturn]] void ThrowLastError() const;
};
