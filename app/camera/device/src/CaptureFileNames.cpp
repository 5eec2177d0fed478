// Snapshot and movie names, and the rule that keeps an earlier file from being overwritten.
#include "device/CaptureFileNames.h"

#include "win32/file.h"

namespace camera {

namespace {

// A path is free when it is not the one just given out and its attributes cannot be read, which is
// how a missing file shows.
bool PathIsFree(const CString& strPath, const CString& strTaken)
{
    return strPath != strTaken && ::GetFileAttributesW(strPath) == INVALID_FILE_ATTRIBUTES;
}

} // namespace

// Null marks an unknown type, and the callers turn it into an empty name.
LPCWSTR SnapshotExtension(int nImageType)
{
    switch (nImageType) {
    case 1:
        return L".bmp";
    case 2:
        return L".jpg";
    case 3:
        return L".tiff";
    default:
        return nullptr;
    }
}

// The fields are padded so that names sort by time; milliseconds take four digits, so 12 becomes
// "0012". An unknown type gives an empty name.
CString TimeStampedSnapshotName(const SYSTEMTIME& time, int nImageType)
{
    LPCWSTR pszExtension = SnapshotExtension(nImageType);
    CString strName;
    if (pszExtension == nullptr)
        return strName;
    strName.Format(L"Shot_%4d%02d%02d%02d%02d%02d%04d", time.wYear, time.wMonth, time.wDay,
                   time.wHour, time.wMinute, time.wSecond, time.wMilliseconds);
    return strName + pszExtension;
}

// The fields are not padded: 2024-03-05 07:08:09 gives "Video_202435789.avi". Different times can
// share a name, which UnusedPath settles.
CString MovieName(const SYSTEMTIME& time)
{
    CString strName;
    strName.Format(L"Video_%d%d%d%d%d%d.avi", time.wYear, time.wMonth, time.wDay, time.wHour,
                   time.wMinute, time.wSecond);
    return strName;
}

CString UnusedPath(const CString& strFolder, const CString& strName, const CString& strTaken)
{
    const CString strPath = strFolder + strName;
    if (PathIsFree(strPath, strTaken))
        return strPath;
    // The number goes before the last dot: "a.b.jpg" becomes "a.b_1.jpg". A name whose only dot
    // comes first counts as all stem.
    const int nDot = strName.ReverseFind(L'.');
    const CString strStem = nDot > 0 ? strName.Left(nDot) : strName;
    const CString strExtension = nDot > 0 ? strName.Mid(nDot) : CString();
    // Tries _1, _2 and so on until a path is free, without an upper limit.
    for (int n = 1;; ++n) {
        CString strNumbered;
        strNumbered.Format(L"%s_%d%s", strStem.GetString(), n, strExtension.GetString());
        if (PathIsFree(strFolder + strNumbered, strTaken))
            return strFolder + strNumbered;
    }
}

} // namespace camera
