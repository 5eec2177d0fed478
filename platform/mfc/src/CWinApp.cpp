// CWinApp: the application object, its start-up and message loop, and AfxWinMain.
#include "WndInternal.h"

#include "mfc/CWinApp.h"

#include "mfc/CCommandLineInfo.h"
#include "mfc/CDocTemplate.h"
#include "mfc/CException.h"
#include "mfc/CPrintInfo.h"
#include "mfc/FrameDefs.h"
#include "user/Application.h"
#include "win32/module.h"

#include <atomic>

namespace {

// Carries the one application object from process entry to exit. The constructor publishes it in
// this pointer and as the current thread's object, so it must exist before AfxWinMain runs.
// AfxWinMain has AfxWinInit fill in handles, command line and names, calls InitApplication and
// InitInstance, and passes control to Run, whose loop lives in CWinThread and ends in
// ExitInstance, where settings are saved. Document calls go to a manager that AddDocTemplate
// creates on first use; without it most of them do nothing or return an empty result.
std::atomic<CWinApp*> g_pApp{nullptr};

constexpr const WCHAR* kRecentFileSection = L"Recent File List";
constexpr const WCHAR* kRecentFileEntry = L"File%d";
constexpr const WCHAR* kPreviewSection = L"Settings";
constexpr const WCHAR* kPreviewEntry = L"PreviewPages";

// The program file's name without folder and extension.
CString ModuleBaseName(HINSTANCE hInstance)
{
    WCHAR path[MAX_PATH] = {};
    ::GetModuleFileNameW(hInstance, path, MAX_PATH);
    CString name(path);
    // ReverseFind gives -1 when there is no slash, so the +1 makes Mid start at 0 and keep the
    // whole name; "/opt/app/Notes.exe" becomes "Notes.exe".
    name = name.Mid(name.ReverseFind(L'/') + 1);
    int dot = name.ReverseFind(L'.');
    // Only the last extension goes, so "Notes.v2.exe" gives "Notes.v2". A dot at position 0 does
    // not count as an extension, otherwise ".tool" would end up empty.
    return dot > 0 ? name.Left(dot) : name;
}

} // namespace

IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
ON_COMMAND(ID_APP_EXIT, &CWinApp::OnAppExit)
END_MESSAGE_MAP()

CWinApp::CWinApp(LPCTSTR lpszAppName)
{
    if (lpszAppName) {
        m_strAppName = lpszAppName;
        // Points into m_strAppName's buffer, so whoever assigns that string again must set this
        // pointer again too.
        m_pszAppName = m_strAppName;
    }
    m_nThreadID = ::GetCurrentThreadId();
    // CWinThread::Delete runs "delete this" when this flag is set; the application object must not
    // be freed that way.
    m_bAutoDelete = FALSE;
    g_pApp = this;
    platform::mfc::SetCurrentThreadObject(this);
}

CWinApp::~CWinApp()
{
    delete m_pDocManager;
    m_pDocManager = nullptr;
    delete m_pRecentFileList;
    m_pRecentFileList = nullptr;
    CWinApp* pSelf = this;
    // Clears the pointer only if it still names this object, so an application object constructed
    // later stays registered. The exchange needs a variable because it overwrites the expected
    // value on failure.
    g_pApp.compare_exchange_strong(pSelf, nullptr);
    if (AfxGetThread() == this)
        platform::mfc::SetCurrentThreadObject(nullptr);
}

// Fills only names that are still null, so a name set earlier wins. The executable name comes
// first because both others fall back on it: for "Notes.exe" the profile file is "Notes.INI", and
// the application name is "Notes" when the title resource is missing or empty.
void CWinApp::SetCurrentHandles()
{
    if (!m_hInstance)
        m_hInstance = ::GetModuleHandleW(nullptr);
    m_strExeName = ModuleBaseName(m_hInstance);
    m_pszExeName = m_strExeName;
    if (!m_pszAppName) {
        if (!m_strAppName.LoadString(AFX_IDS_APP_TITLE) || m_strAppName.IsEmpty())
            m_strAppName = m_strExeName;
        m_pszAppName = m_strAppName;
    }
    if (!m_pszProfileName) {
        m_strProfileName = m_strExeName + L".INI";
        m_pszProfileName = m_strProfileName;
    }
}

BOOL CWinApp::InitApplication()
{
    return TRUE;
}

BOOL CWinApp::InitInstance()
{
    return TRUE;
}

int CWinApp::Run()
{
    // Without a main window nothing would ever end the loop.
    if (!m_pMainWnd)
        ::PostQuitMessage(0);
    // With the quit message posted above the loop still starts, then ends through ExitInstance, so
    // the settings are saved on this path too.
    return CWinThread::Run();
}

// CWinThread::Run counts idle passes from 0. Pass 0 updates the command UI and asks for another
// pass, pass 1 lets the base class drop its temporary wrappers, and FALSE then ends idling until a
// message restarts the count.
BOOL CWinApp::OnIdle(LONG lCount)
{
    if (lCount <= 0) {
        CWinThread::OnIdle(lCount);
        return TRUE;
    }
    if (lCount == 1)
        CWinThread::OnIdle(lCount);
    return FALSE;
}

// After the loop m_msgCur holds WM_QUIT, whose wParam is the code given to PostQuitMessage.
// AfxWinMain also calls this when InitInstance returns FALSE, so it must work with a
// half-initialised application.
int CWinApp::ExitInstance()
{
    SaveStdProfileSettings();
    AfxClearPrinterSelection();
    return static_cast<int>(m_msgCur.wParam);
}

int CWinApp::DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT /*nIDPrompt*/)
{
    CWnd* pOwner = CWnd::GetSafeOwner(nullptr);
    HWND hWndOwner = pOwner ? pOwner->m_hWnd : nullptr;
    // Warnings and questions get their icon when the caller gave none.
    if ((nType & MB_ICONMASK) == 0) {
        // The button set picks the icon: MB_YESNO becomes a question, MB_OK a warning, and other
        // sets such as MB_RETRYCANCEL stay without one.
        switch (nType & MB_TYPEMASK) {
        case MB_OK:
        case MB_OKCANCEL:
            nType |= MB_ICONEXCLAMATION;
            break;
        case MB_YESNO:
        case MB_YESNOCANCEL:
            nType |= MB_ICONQUESTION;
            break;
        default:
            break;
        }
    }
    return ::MessageBoxW(hWndOwner, lpszPrompt, m_pszAppName ? m_pszAppName : L"", nType);
}

void CWinApp::DoWaitCursor(int nCode)
{
    if (nCode > 0)
        BeginWaitCursor();
    else if (nCode < 0)
        EndWaitCursor();
    else
        RestoreWaitCursor();
}

// Call this after SetRegistryKey, because the key decides whether GetProfileInt reads the registry
// or the private file. With nMaxMRU 0 no recent file list is created, but the preview page count
// is still read.
void CWinApp::LoadStdProfileSettings(UINT nMaxMRU)
{
    if (nMaxMRU != 0) {
        delete m_pRecentFileList;
        m_pRecentFileList =
            new CRecentFileList(0, kRecentFileSection, kRecentFileEntry, static_cast<int>(nMaxMRU));
        m_pRecentFileList->ReadList();
    }
    m_nNumPreviewPages = static_cast<int>(GetProfileInt(kPreviewSection, kPreviewEntry, 0));
}

void CWinApp::SaveStdProfileSettings()
{
    if (m_pRecentFileList)
        m_pRecentFileList->WriteList();
    // Zero is also the default used when loading, so it is not written, and a number stored
    // earlier stays as it is.
    if (m_nNumPreviewPages != 0)
        WriteProfileInt(kPreviewSection, kPreviewEntry, m_nNumPreviewPages);
}

void CWinApp::AddToRecentFileList(LPCTSTR lpszPathName)
{
    if (m_pRecentFileList)
        m_pRecentFileList->Add(lpszPathName);
}

// --- Documents ---

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate)
{
    if (!m_pDocManager)
        m_pDocManager = new CDocManager;
    m_pDocManager->AddDocTemplate(pTemplate);
}

POSITION CWinApp::GetFirstDocTemplatePosition() const
{
    return m_pDocManager ? m_pDocManager->GetFirstDocTemplatePosition() : nullptr;
}

// Pass only a non-null position obtained from GetFirstDocTemplatePosition; such a position implies
// that the manager used here exists.
CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& pos) const
{
    return m_pDocManager->GetNextDocTemplate(pos);
}

CDocument* CWinApp::OpenDocumentFile(LPCTSTR lpszFileName)
{
    return m_pDocManager ? m_pDocManager->OpenDocumentFile(lpszFileName) : nullptr;
}

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo)
{
    AfxParseCommandLine(rCmdInfo, m_lpCmdLine);
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo)
{
    if (m_pDocManager)
        return m_pDocManager->ProcessShellCommand(rCmdInfo);
    // Without documents only the commands that ask for nothing succeed.
    return rCmdInfo.m_nShellCommand == CCommandLineInfo::FileNothing ||
           rCmdInfo.m_nShellCommand == CCommandLineInfo::FileDDE;
}

BOOL CWinApp::SaveAllModified()
{
    // Without documents there is nothing to save, so TRUE lets the caller go on closing.
    return m_pDocManager ? m_pDocManager->SaveAllModified() : TRUE;
}

void CWinApp::CloseAllDocuments(BOOL bEndSession)
{
    if (m_pDocManager)
        m_pDocManager->CloseAllDocuments(bEndSession);
}

int CWinApp::GetOpenDocumentCount() const
{
    return m_pDocManager ? m_pDocManager->GetDocumentCount() : 0;
}

// --- Printing ---

BOOL CWinApp::GetPrinterDeviceDefaults(PRINTDLG* pPrintDlg)
{
    return AfxGetPrinterDeviceDefaults(pPrintDlg);
}

void CWinApp::SelectPrinter(HGLOBAL hDevNames, HGLOBAL hDevMode, BOOL bFreeOld)
{
    AfxSelectPrinter(hDevNames, hDevMode, bFreeOld);
}

// --- Standard commands ---

void CWinApp::OnFileNew()
{
    if (m_pDocManager)
        m_pDocManager->OnFileNew();
}

void CWinApp::OnFileOpen()
{
    if (m_pDocManager)
        m_pDocManager->OnFileOpen();
}

void CWinApp::OnFilePrintSetup()
{
    AfxFilePrintSetup();
}

void CWinApp::OnAppExit()
{
    // The main window's own close handling decides (and may refuse).
    if (m_pMainWnd && m_pMainWnd->m_hWnd)
        m_pMainWnd->SendMessage(WM_CLOSE);
}

HCURSOR CWinApp::LoadStandardCursor(LPCTSTR lpszCursorName) const
{
    // A null instance selects the system's predefined cursors, so the name is one of the IDC_
    // constants rather than a resource of the program.
    return ::LoadCursorW(nullptr, lpszCursorName);
}

HCURSOR CWinApp::LoadCursor(UINT nIDResource) const
{
    return ::LoadCursorW(AfxGetResourceHandle(), MAKEINTRESOURCEW(nIDResource));
}

HICON CWinApp::LoadIcon(UINT nIDResource) const
{
    return ::LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCEW(nIDResource));
}

HICON CWinApp::LoadStandardIcon(LPCTSTR lpszIconName) const
{
    return ::LoadIconW(nullptr, lpszIconName);
}

// --- Global access and the program's entry ---

CWinApp* AfxGetApp()
{
    // Null before an application object is constructed and after it is destroyed, so callers have
    // to test it.
    return g_pApp.load();
}

HINSTANCE AfxGetInstanceHandle()
{
    CWinApp* pApp = AfxGetApp();
    return pApp && pApp->m_hInstance ? pApp->m_hInstance : ::GetModuleHandleW(nullptr);
}

LPCTSTR AfxGetAppName()
{
    CWinApp* pApp = AfxGetApp();
    return pApp && pApp->m_pszAppName ? pApp->m_pszAppName : L"";
}

BOOL AfxWinInit(HINSTANCE hInstance, HINSTANCE /*hPrevInstance*/, LPTSTR lpCmdLine, int nCmdShow)
{
    CWinApp* pApp = AfxGetApp();
    if (!pApp)
        return FALSE;
    pApp->m_hInstance = hInstance ? hInstance : ::GetModuleHandleW(nullptr);
    pApp->m_strCmdLine = lpCmdLine;
    // m_lpCmdLine points into the member copy, which keeps it valid for ParseCommandLine after the
    // caller's buffer is gone.
    pApp->m_lpCmdLine = pApp->m_strCmdLine.GetBuffer();
    pApp->m_nCmdShow = nCmdShow;
    // Must follow the assignment of m_hInstance, from which the executable name is derived.
    pApp->SetCurrentHandles();
    return TRUE;
}

int AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow)
{
    platform::user::EnsureApplication();
    CWinApp* pApp = AfxGetApp();
    if (!pApp || !AfxWinInit(hInstance, hPrevInstance, lpCmdLine, nCmdShow))
        return -1;
    try {
        if (!pApp->InitApplication())
            return -1;
        // FALSE here means "do not enter the loop", not a crash: a main window already created is
        // destroyed, and ExitInstance still supplies the exit code.
        if (!pApp->InitInstance()) {
            if (pApp->m_pMainWnd && pApp->m_pMainWnd->m_hWnd)
                pApp->m_pMainWnd->DestroyWindow();
            return pApp->ExitInstance();
        }
        return pApp->Run();
    } catch (CException* e) {
        // MFC exceptions are thrown by pointer, so the handler has to release them with Delete
        // once they are reported.
        e->ReportError();
        e->Delete();
    } catch (const std::exception& e) {
        qCCritical(lcMfcWnd, "application: %s", e.what());
    } catch (...) {
        qCCritical(lcMfcWnd, "application: unknown exception");
    }
    return -1;
}
