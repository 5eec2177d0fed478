// Where Lumivue lives and keeps its files: the program file, the program folder (with the test
// override), the settings file "Config.ini" and the three working folders.
//
// Every folder carries its trailing '/'. The application object answers the same questions
// through its own members, which forward here; the modules below the shell call these.
// Thread context: bound to the user-interface thread (the working folders read and write the
// settings file).
#pragma once

#include "mfc/CString.h"

class CIniSettings;

namespace appcore {

// The program file's full path; empty when it cannot be found.
CString ProgramFilePath();
// The folder of the program file, or the folder set by SetProgramFolderForTesting.
CString ProgramFolder();
// For tests: ProgramFolder answers folder (with its trailing '/') instead of the program
// file's folder; an empty folder goes back to the program file's.
void SetProgramFolderForTesting(const CString& folder);
// ProgramFolder() followed by "Config.ini".
CString ConfigPath();

// The working folders ([Option] "AviF", "PicF", "XWF" of settings). A value that is missing,
// "NULL" or names no existing folder is replaced by the program folder's "Video Capture/",
// "Photos/" or "Files/", which is written back. Nothing is created.
CString VideoFolder(CIniSettings& settings);
CString PictureFolder(CIniSettings& settings);
CString ExportFolder(CIniSettings& settings);

} // namespace appcore
