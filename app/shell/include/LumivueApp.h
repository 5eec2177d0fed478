// CLumivueApp: Lumivue's application object, and its one instance theApp.
//
// InitInstance runs the start-up, in this order: the GigE start (when "SoftType.ini" turns it
// on), the command line, the single-instance rule (mutex "Scopyra Viewer"; a second instance
// flashes the first window, hands it its command line by WM_COPYDATA and ends), the language
// library "Lan_<n>.dll" from the program folder (missing: the program ends silently), the
// settings path, MFC's profile, the document template (CLumivueDoc, CMainFrame,
// CLumivueView), the shell command, the folders, the measurement-file association, the
// hand-over of a command-line measurement file to the view, the export options, and the main
// window shown. ExitInstance undoes its part: the mutex, the language library, and the export
// options written back (only when the start-up read them).
//
// It answers where the program lives (GetAppFolder), where its settings file is
// (GetConfigPath) and the three working folders, forwarding to the program-folder lookups of
// app/core (which the modules below the shell call themselves), and shows the About box and
// the help file.
// Thread context: bound to the user-interface thread.
#pragma once

#include "IniSettings.h"

#include "mfc/CString.h"
#include "mfc/CWinApp.h"

class CLumivueApp : public CWinApp {
public:
    // Builds the settings object, whose path is the program folder's "Config.ini" from the start.
    CLumivueApp();
    ~CLumivueApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;

    // The folder of the program file, with a trailing '/'.
    CString GetAppFolder();
    // The program folder followed by "Config.ini"; also kept in m_strConfigPath.
    CString GetConfigPath();
    // The working folders ([Option] "AviF", "PicF", "XWF" of m_settings), each with its trailing
    // '/' and kept in its member. A value that is missing, "NULL" or names no existing folder is
    // replaced by the program folder's "Video Capture/", "Photos/" or "Files/", which is written
    // back. Nothing is created.
    CString GetVideoFolder();
    CString GetPictureFolder();
    CString GetExportFolder();
    // The program file's fixed file version as "a.b.c.d"; empty when it has none.
    CString GetFileVersion();

    // For tests: makes GetAppFolder return folder (with its trailing '/') instead of the program
    // file's folder, and points the settings at that folder's "Config.ini"; an empty folder goes
    // back to the program file's.
    void SetAppFolderForTesting(const CString& folder);

    afx_msg void OnAppAbout();
    // Opens the program folder's "Help/HELP_<language>.chm" with the desktop when it exists.
    afx_msg void OnHelp();

    HANDLE m_hMutex = nullptr; // the single-instance mutex, from start-up to exit
    int m_nLanguage = 0;       // [Option] "LAN": 0 English, 1 Chinese
    CString m_strPictureFolder;
    CString m_strVideoFolder;
    CString m_strExportFolder;
    CString m_strConfigPath; // full path of "Config.ini"
    CIniSettings m_settings; // the application's own reader and writer of "Config.ini"
    int m_bDrawAD = 0;       // [Option] "DrawAD": the background picture of the empty view
    int m_bExportWordPicAutoSize = 0;
    int m_bExportExcelPic = 0;
    int m_bExportExcelOne = 0;
    int m_bExportExcelOneDefault = 0;
    CString m_strExportExcelOneFile;
    HINSTANCE m_hLanguageDll = nullptr; // the loaded language library, or null

protected:
    DECLARE_MESSAGE_MAP()

private:
    // Start-up steps; each FALSE ends the start-up.
    void StartGigE();
    // FALSE for a second instance, after handing the command line to the first.
    BOOL ClaimSingleInstance();
    BOOL LoadLanguageLibrary();
    void RegisterDocumentTemplate();
    // Runs the shell command on the command line reduced to its path, which it returns.
    BOOL RunShellCommand(CString* pReducedCommandLine);
    void RegisterAssociationIfMissing();
    void HandMeasurementFileToView(const CString& strReducedCommandLine);
    void ReadExportOptions();
    void WriteExportOptions();
    // The export options were read, so ExitInstance may write them back.
    bool m_bExportOptionsRead = false;
};

extern CLumivueApp theApp;
