// CMemFile: a file held in memory, growing as it is written. Reads, writes and seeks follow
// CFile's contract. The buffer comes from malloc, so an attached buffer must too when the file
// may grow, and a detached buffer is released with free().
#pragma once

#include "mfc/CFile.h"

class CMemFile : public CFile {
    DECLARE_DYNAMIC(CMemFile)
public:
    // An empty file that grows in steps of at least nGrowBytes.
    explicit CMemFile(UINT nGrowBytes = 1024);
    // A file over the caller's buffer; see Attach.
    CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
    ~CMemFile() override;

    // Makes the caller's buffer the file. With nGrowBytes 0 the file is the buffer's contents,
    // nBufferSize bytes long, and cannot grow (a write past the buffer throws
    // CMemoryException); otherwise the file starts empty and the buffer is grown with realloc.
    // The caller keeps ownership and gets the buffer back from Detach.
    void Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
    // Returns the buffer and leaves the file empty; the caller frees the buffer.
    BYTE* Detach();

    UINT Read(void* lpBuf, UINT nCount) override;
    void Write(const void* lpBuf, UINT nCount) override;
    ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
    ULONGLONG GetPosition() const override;
    ULONGLONG GetLength() const override;
    // Cuts or extends the file (new bytes are zero); a position past the new end moves to it.
    void SetLength(ULONGLONG dwNewLen) override;
    void Flush() override;
    void Close() override;
    void Abort() override;

protected:
    // Makes room for at least nNewLen bytes; throws CMemoryException when it cannot.
    void GrowFile(SIZE_T nNewLen);

    UINT m_nGrowBytes;
    SIZE_T m_nPosition;
    SIZE_T m_nBufferSize;
    SIZE_T m_nFileSize;
    BYTE* m_lpBuffer;
    BOOL m_bAutoDelete; // the buffer is ours to free

private:
    void FreeBuffer();
};
