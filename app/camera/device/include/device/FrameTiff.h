// Writing a frame as a backend delivers it (bottom-up rows without gaps, 24-bit blue, green,
// red or 8-bit grey) to a TIFF file; shared by the camera objects that write their TIFF
// snapshots themselves.
// Reentrant.
#pragma once

#include "mfc/CString.h"
#include "win32/types.h"

namespace camera {

// False, and no file, for a frame without size or pixels, or when the file cannot be written.
bool SaveFrameAsTiff(const BYTE* pFrame, int nWidth, int nHeight, int nBits,
                     const CString& strPath);

} // namespace camera
