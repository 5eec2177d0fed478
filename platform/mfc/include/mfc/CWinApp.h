// CWinApp: the application object, the CWinThread of the program's main thread. One exists per
// process; its constructor makes it the answer of AfxGetApp and the CWinThread of the thread
// that builds it. AfxWinMain (or a test) sets it up (AfxWinInit), calls InitInstance and, when
// that succeeds, Run, whose loop ends with ExitInstance.
//
// Profile: without SetRegistryKey the settings go to the private profile file m_pszProfileName
// (the program name with ".INI"); after SetRegistryKey(key) they go to the registry under
// HKEY_CURRENT_USER\Software\<key>\<m_pszProfileName>\<section> (m_pszProfileName is then the
// application name). Integers are REG_DWORD values, strings REG_SZ; a value of another type
// reads as missing.
//
// Documents: the application owns one document manager (m_pDocManager, made by the first
// AddDocTemplate and deleted with the application) and forwards File New, File Open, opening a
// file, the shell command and the close-all calls to it. Without a manager these do nothing
// and report failure (NULL, FALSE), except SaveAllModified, which has nothing to save (TRUE).
// The handlers OnFileNew, OnFileOpen and OnFilePrintSetup are not in CWinApp's message map: an
// application routes ID_FILE_NEW, ID_FILE_OPEN and ID_FILE_PRINT_SETUP to them in its own map.
// ID_APP_EXIT is in the map: OnAppExit closes the main window as its close box does.
//
// Printing: the printer the application prints on is the selection of mfc/CPrintInfo.h;
// GetPrinterDeviceDefaults and SelectPrinter reach it, ExitInstance frees it.
//
// Thread context: bound to the main thread, except AfxGetApp, which any thread may call.
#pragma once

#include "mfc/CRecentFileList.h"
#include "mfc/CString.h"
#include "mfc/CWinThread.h"
#include "mfc/Position.h"

#include "win32/commdlg.h"
#include "win32/registry.h"

class CCommandLineInfo;
class CDocManager;
class CDocTemplate;
class CDocument;

class CWinApp : public CWinThread {
    DECLARE_DYNAMIC(CWinApp)
public:
    // lpszAppName NULL: the name comes from string AFX_IDS_APP_TITLE of the resources or else
    // the program file's name, when AfxWinInit runs.
    explicit CWinApp(LPCTSTR lpszAppName = NULL);
    ~CWinApp() override;

    virtual BOOL InitApplication();
    BOOL InitInstance() override;
    // Saves the recent-file list and the profile settings, frees the printer selection and
    // returns the WM_QUIT code.
    int ExitInstance() override;
    int Run() override;
    BOOL OnIdle(LONG lCount) override;
    // Shows a message box for AfxMessageBox: owned by the active window's top-level window,
    // with the application's name as caption.
    virtual int DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt);
    // nCode 1 shows the wait cursor (counted), -1 takes one level away, 0 restores it.
    virtual void DoWaitCursor(int nCode);

    // --- Profile ---
    void SetRegistryKey(LPCTSTR lpszRegistryKey);
    void SetRegistryKey(UINT nIDRegistryKey);
    // The key HKEY_CURRENT_USER\Software\<key>\<profile name> (created when missing), NULL
    // without a registry key. The caller closes it.
    HKEY GetAppRegistryKey();
    HKEY GetSectionKey(LPCTSTR lpszSection);
    UINT GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault);
    BOOL WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue);
    CString GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault = NULL);
    // lpszValue NULL deletes the entry; lpszEntry NULL deletes the section.
    BOOL WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue);

    // --- Recent files ---
    // Reads the recent-file list (nMaxMRU entries, none for 0) from the profile.
    void LoadStdProfileSettings(UINT nMaxMRU = 4);
    // Writes it back (ExitInstance does this).
    void SaveStdProfileSettings();
    virtual void AddToRecentFileList(LPCTSTR lpszPathName);

    // --- Documents ---
    // Takes the template over; makes the document manager first when there is none.
    void AddDocTemplate(CDocTemplate* pTemplate);
    POSITION GetFirstDocTemplatePosition() const;
    CDocTemplate* GetNextDocTemplate(POSITION& pos) const;
    // Opens the file through the document manager; NULL when that failed.
    virtual CDocument* OpenDocumentFile(LPCTSTR lpszFileName);
    // Splits m_lpCmdLine and passes each parameter to rCmdInfo (AfxParseCommandLine).
    void ParseCommandLine(CCommandLineInfo& rCmdInfo);
    // Carries out the shell command through the document manager (CDocManager::
    // ProcessShellCommand); FALSE when the program should end.
    BOOL ProcessShellCommand(CCommandLineInfo& rCmdInfo);
    // Asks every modified document to be saved; FALSE when the user cancelled.
    virtual BOOL SaveAllModified();
    void CloseAllDocuments(BOOL bEndSession);
    int GetOpenDocumentCount() const;

    // --- Printing ---
    // The printer selection's DEVNAMES and DEVMODE in pPrintDlg (see AfxGetPrinterDeviceDefaults);
    // FALSE when no printer is known.
    BOOL GetPrinterDeviceDefaults(PRINTDLG* pPrintDlg);
    // Makes the printer of the blocks the selection, taking them over.
    void SelectPrinter(HGLOBAL hDevNames, HGLOBAL hDevMode, BOOL bFreeOld = TRUE);

    // --- Standard commands ---
    afx_msg void OnFileNew();
    afx_msg void OnFileOpen();
    afx_msg void OnFilePrintSetup();
    afx_msg void OnAppExit();

    HCURSOR LoadStandardCursor(LPCTSTR lpszCursorName) const;
    HCURSOR LoadCursor(UINT nIDResource) const;
    HICON LoadIcon(UINT nIDResource) const;
    HICON LoadStandardIcon(LPCTSTR lpszIconName) const;

    LPCTSTR m_pszAppName = nullptr;
    LPCTSTR m_pszRegistryKey = nullptr;
    LPCTSTR m_pszProfileName = nullptr;
    LPCTSTR m_pszExeName = nullptr;
    LPCTSTR m_pszHelpFilePath = nullptr;
    HINSTANCE m_hInstance = nullptr;
    LPTSTR m_lpCmdLine = nullptr;
    int m_nCmdShow = SW_SHOWNORMAL;
    CRecentFileList* m_pRecentFileList = nullptr;
    CDocManager* m_pDocManager = nullptr; // owned
    int m_nNumPreviewPages = 0;

protected:
    DECLARE_MESSAGE_MAP()

private:
    friend BOOL AfxWinInit(HINSTANCE, HINSTANCE, LPTSTR, int);
    // Fills in the names from the module and resources (AfxWinInit).
    void SetCurrentHandles();

    // The texts behind the LPCTSTR members.
    CString m_strAppName;
    CString m_strRegistryKey;
    CString m_strProfileName;
    CString m_strExeName;
    CString m_strCmdLine;
};

// The application object; NULL when none exists. Thread-safe.
CWinApp* AfxGetApp();
HINSTANCE AfxGetInstanceHandle();
LPCTSTR AfxGetAppName();

// Sets up the application for the module: instance, command line, names, resource module.
BOOL AfxWinInit(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow);
// The program's entry: makes sure the Qt application exists, sets up the application object,
// runs InitApplication and InitInstance, then Run (whose end calls ExitInstance), or
// ExitInstance at once when InitInstance fails; returns the exit code. -1 without an
// application object.
int AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow);

// The string id of the application's title in its resources.
#define AFX_IDS_APP_TITLE 0xE000
