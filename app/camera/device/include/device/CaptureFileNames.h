// The names of the files a camera writes: snapshots, movies, and a free path for either.
// Thread context: reentrant (the path check reads the file system).
#pragma once

#include "mfc/CString.h"
#include "win32/time.h"

namespace camera {

// ".bmp", ".jpg" or ".tiff" for snapshot image types 1, 2 and 3; null for any other type.
LPCWSTR SnapshotExtension(int nImageType);
// "Shot_%4d%02d%02d%02d%02d%02d%04d" of the time (milliseconds last) plus the extension of the
// image type; empty for an image type other than 1, 2 and 3.
CString TimeStampedSnapshotName(const SYSTEMTIME& time, int nImageType);
// "Video_%d%d%d%d%d%d.avi" of the time, without leading zeros.
CString MovieName(const SYSTEMTIME& time);
// strFolder + strName when no file or folder of that path exists and it is not strTaken (the
// path handed out last, whose file may not be written yet); otherwise the first such path of
// the form stem + "_%d" + extension, counting from 1.
CString UnusedPath(const CString& strFolder, const CString& strName, const CString& strTaken);

} // namespace camera
