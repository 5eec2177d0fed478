// The save format by the typed extension.
#include "PictureSaveFormat.h"

#include "cximage/CxImage.h"

namespace analysis {

DWORD PictureSaveFormat(const CString& strPath)
{
    const int nDot = strPath.ReverseFind(L'.');
    const CString strExtension = nDot < 0 ? CString() : strPath.Mid(nDot + 1);
    if (strExtension == L"bmp")
        return CXIMAGE_FORMAT_BMP;
    if (strExtension == L"tiff")
        return CXIMAGE_FORMAT_TIF;
    return CXIMAGE_FORMAT_JPG;
}

} // namespace analysis
