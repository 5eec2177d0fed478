// CLumivueApp: Lumivue's application object, and its one instance theApp.
//
// It answers where the program lives (GetAppFolder) and where its settings file is
// (GetConfigPath); every CIniSettings asks it for the path of "Config.ini".
// Thread context: bound to the user-interface thread.
#pragma once

#include "IniSettings.h"
#include "mfc/CString.h"

class CLumivueApp {
public:
    // Builds the settings object, whose path is the program folder's "Config.ini" from the start.
    CLumivueApp();
    virtual ~CLumivueApp();

    // The folder of the program file, with a trailing '/'.
    CString GetAppFolder();
    // The program folder followed by "Config.ini"; also kept in m_strConfigPath.
    CString GetConfigPath();

    // For tests: makes GetAppFolder return folder (with its trailing '/') instead of the program
    // file's folder; an empty folder goes back to the program file's.
    void SetAppFolderForTesting(const CString& folder);

    CString m_strConfigPath; // full path of "Config.ini"
    CIniSettings m_settings; // the application's own reader and writer of "Config.ini"
};

extern CLumivueApp theApp;
