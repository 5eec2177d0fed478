// How much a loading archive has left, and its exceptions.
#include "ArchiveLimits.h"

#include "mfc/CFile.h"

#include <climits>

namespace storeimpl {

unsigned long long RemainingBytes(CArchive& ar)
{
    // A loading archive's Flush seeks the file back over what it buffered but did not hand
    // out, so the file's position is then the archive's.
    ar.Flush();
    CFile* pFile = ar.GetFile();
    try {
        const ULONGLONG nLength = pFile->GetLength();
        const ULONGLONG nPosition = pFile->GetPosition();
        return nLength > nPosition ? nLength - nPosition : 0;
    } catch (CException* e) {
        e->Delete();
        return ULLONG_MAX;
    }
}

CString ArchiveFileName(CArchive& ar)
{
    CFile* pFile = ar.GetFile();
    return pFile != nullptr ? CString(pFile->GetFilePath()) : CString();
}

void ThrowArchive(CArchive& ar, int nCause)
{
    AfxThrowArchiveException(nCause, ArchiveFileName(ar));
}

} // namespace storeimpl
