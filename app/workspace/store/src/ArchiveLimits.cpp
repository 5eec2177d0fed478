// How much a loading archive has left.
#include "ArchiveLimits.h"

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

void ThrowArchive(int nCause)
{
    AfxThrowArchiveException(nCause);
}

} // namespace storeimpl
