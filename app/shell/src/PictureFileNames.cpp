// The names the picture file commands write to.
#include "PictureFileNames.h"

#include "CommandLineHandOver.h"

#include "win32/file.h"

namespace shell {

namespace {

// The index of the dot that begins the file name's extension; -1 without one.
int ExtensionDot(const CString& strPath)
{
    const int nDot = strPath.ReverseFind(L'.');
    // The comparison rejects a dot inside a folder name: in "a.b/c" the dot is at 1 and the slash
    // at 3, so the result is -1. With neither character both searches give -1, which also ends as
    // -1.
    return nDot > strPath.ReverseFind(L'/') ? nDot : -1;
}

bool Exists(const CString& strPath)
{
    // A folder has attributes too, so a name held by a folder counts as taken.
    return ::GetFileAttributesW(strPath) != INVALID_FILE_ATTRIBUTES;
}

} // namespace

CString PathWithoutExtension(const CString& strPath)
{
    const int nDot = ExtensionDot(strPath);
    return nDot < 0 ? strPath : strPath.Left(nDot);
}

CString ExtensionOf(const CString& strPath)
{
    const int nDot = ExtensionDot(strPath);
    return nDot < 0 ? CString() : strPath.Mid(nDot + 1);
}

CString StampedPicturePath(const CString& strPicturePath, int nImageType, const SYSTEMTIME& time)
{
    CString strStamp;
    // The fields are zero-padded to keep the stamp's width fixed; 42 milliseconds become "0042".
    strStamp.Format(L"_%4d%02d%02d%02d%02d%02d%04d", time.wYear, time.wMonth, time.wDay, time.wHour,
                    time.wMinute, time.wSecond, time.wMilliseconds);
    CString strExtension;
    switch (nImageType) {
    case 1:
        strExtension = L".bmp";
        break;
    case 2:
        strExtension = L".jpg";
        break;
    case 3:
        strExtension = L".tiff";
        break;
    default:
        if (!ExtensionOf(strPicturePath).IsEmpty())
            strExtension = L"." + ExtensionOf(strPicturePath);
        break;
    }
    return PathWithoutExtension(strPicturePath) + strStamp + strExtension;
}

CString FreePath(const CString& strPath)
{
    if (!Exists(strPath))
        return strPath;
    const CString strBase = PathWithoutExtension(strPath);
    const CString strExtension = ExtensionOf(strPath);
    // Each candidate is built from the original base, so suffixes don't pile up: after "x.bmp"
    // come "x_1.bmp" and "x_2.bmp", not "x_1_2.bmp".
    for (int n = 1;; ++n) {
        CString strCandidate;
        strCandidate.Format(L"%s_%d", static_cast<LPCWSTR>(strBase), n);
        if (!strExtension.IsEmpty())
            strCandidate += L"." + strExtension;
        if (!Exists(strCandidate))
            return strCandidate;
    }
}

SaveAsTarget SaveAsTargetOf(const CString& strChosenPath)
{
    SaveAsTarget target;
    target.strPath = strChosenPath;
    const CString strExtension = ExtensionOf(strChosenPath);
    if (strExtension == L"jpg")
        target.nImageType = 2;
    else if (strExtension == L"bmp")
        target.nImageType = 1;
    else if (strExtension == L"tiff")
        target.nImageType = 3;
    if (target.nImageType != 0)
        return target;
    target.bMeasurementFile = true;
    // The extension is added only where the name lacks it. ChooseSaveAsTarget compares the result
    // with the chosen path to see whether it must ask about replacing a file.
    if (!NamesMeasurementFile(strChosenPath))
        target.strPath += kMeasurementExtension;
    return target;
}

int LastIndexOf(const CString& strText, const CString& strPart, int nFrom)
{
    int nFound = -1;
    // The search resumes one character past each match, so overlapping matches count. A match
    // before nFrom is not seen: looking for "." in ".bmp" from 1 gives -1.
    for (int n = strText.Find(strPart, nFrom); n >= 0; n = strText.Find(strPart, n + 1))
        nFound = n;
    return nFound;
}

CString SnapshotFolderOf(const CString& strPath)
{
    // Taking the last match keeps a folder that contains the same text whole.
    const int nFound = LastIndexOf(strPath, kTemporarySnapshotName, 1);
    if (nFound >= 0)
        return strPath.Left(nFound);
    // Without the temporary name the snapshot's own folder is kept.
    return strPath.Left(strPath.ReverseFind(L'/') + 1);
}

CString ChosenFolder(CString strPath)
{
    // However many slashes end the path, exactly one remains: "a//" becomes "a/", and an empty
    // path becomes "/".
    while (strPath.GetLength() > 0 && strPath[strPath.GetLength() - 1] == L'/')
        strPath.Delete(strPath.GetLength() - 1);
    return strPath + L"/";
}

} // namespace shell
