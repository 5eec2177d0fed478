// TIFF snapshots from a delivered frame.
#include "device/FrameTiff.h"

#include "cximage/CxImage.h"

namespace camera {

// Wraps the frame in a CxImage and writes it as TIFF, returning false for a null frame, an empty
// size, a depth other than 8 or 24, or a failed step. Rows are taken as unpadded, so 640 pixels of
// 24 bits make 1920 bytes per line. The frame is not flipped, and the caller keeps its buffer.
bool SaveFrameAsTiff(const BYTE* pFrame, int nWidth, int nHeight, int nBits, const CString& strPath)
{
    if (pFrame == nullptr || nWidth <= 0 || nHeight <= 0 || (nBits != 8 && nBits != 24))
        return false;
    const DWORD dwWidth = static_cast<DWORD>(nWidth);
    const DWORD dwBits = static_cast<DWORD>(nBits);
    CxImage picture;
    const bool bSaved = picture.CreateFromArray(pFrame, dwWidth, static_cast<DWORD>(nHeight),
                                                dwBits, dwWidth * dwBits / 8, false) &&
                        picture.IsValid() && picture.Save(strPath.GetString(), CXIMAGE_FORMAT_TIF);
    picture.Destroy();
    return bSaved;
}

} // namespace camera
