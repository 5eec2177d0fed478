// The names the picture file commands write to: the stamped name of a saved picture, the
// target of a save-as, the free name beside an existing file, the folder of a named snapshot
// and a chosen working folder.
//
// A path's extension is what follows the last '.' of its last part (its file name): a dot in a
// folder's name is no extension. Thread context: none (pure functions).
#pragma once

#include "mfc/CString.h"
#include "win32/time.h"

namespace shell {

// The path without the extension of its file name (the whole path without one).
CString PathWithoutExtension(const CString& strPath);
// The extension of the file name, without its dot; empty without one.
CString ExtensionOf(const CString& strPath);

// Where "save" (37011) writes a picture: the picture's path without its extension, then
// "_" and the local time as year, month, day, hour, minute, second (4, 2, 2, 2, 2, 2 digits)
// and milliseconds (4 digits), then ".bmp", ".jpg" or ".tiff" for picture types 1, 2, 3, or
// for another type the picture's own extension.
CString StampedPicturePath(const CString& strPicturePath, int nImageType, const SYSTEMTIME& time);

// The path itself when no file is there, else the first of name_1.ext, name_2.ext, ... that
// is free: a save never overwrites a file.
CString FreePath(const CString& strPath);

// What "save as" (37012) writes for the chosen path: the picture types of the extensions
// "jpg" (2), "bmp" (1) and "tiff" (3) (exact letters) write a picture there; any other
// extension, none included, writes a measurement file, whose name gets ".qmmk" unless it ends
// in ".qmmk" already (in any case; a folder named qmmk does not count).
struct SaveAsTarget {
    CString strPath;
    int nImageType = 0;
    bool bMeasurementFile = false;
};
SaveAsTarget SaveAsTargetOf(const CString& strChosenPath);

// The last occurrence of strPart in strText at or after nFrom; -1 without one.
int LastIndexOf(const CString& strText, const CString& strPart, int nFrom);

// The name a snapshot takes until the user names it, when the camera asks for user names.
inline constexpr wchar_t kTemporarySnapshotName[] = L"ShotPictemp_0";
// The folder a named snapshot goes to: the path before the last kTemporarySnapshotName found
// after its first character, or, without one, the snapshot's own folder (with its '/').
CString SnapshotFolderOf(const CString& strPath);
// A folder the user chose, ending in exactly one '/'; the root stays "/".
CString ChosenFolder(CString strPath);

} // namespace shell
