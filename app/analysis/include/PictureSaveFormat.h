// The picture format of a file that the analysis dialogs save, chosen by the name the user
// typed.
#pragma once

#include "mfc/CString.h"
#include "win32/types.h"

namespace analysis {

// The picture kit's format code by the text after the name's last '.', compared exactly (lower
// case): "bmp" BMP, "tiff" TIFF, "jpg" and anything else (including "tif" and "BMP") JPEG.
DWORD PictureSaveFormat(const CString& strPath);

} // namespace analysis
