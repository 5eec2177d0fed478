// CDocManager: the application's templates, File New and File Open, and the shell commands of
// the command line.
#include "FrameInternal.h"

#include "mfc/CCommandLineInfo.h"
#include "mfc/CDocTemplate.h"
#include "mfc/CDocument.h"
#include "mfc/CFrameWnd.h"
#include "mfc/CPrintInfo.h"
#include "mfc/CView.h"
#include "mfc/CWinApp.h"

#include "win32/commdlg.h"

#include <algorithm>
#include <vector>

namespace {

// The extension of a path with its dot ("" when it has none).
CString ExtensionOf(const CString& strPath)
{
    const int nSlash = std::max(strPath.ReverseFind(L'/'), strPath.ReverseFind(L'\\'));
    const int nDot = strPath.ReverseFind(L'.');
    // The dot must follow the last separator. In "C:\a.b\readme" the dot is at 4 and the slash at
    // 6, so the result is empty; "notes.txt" has no slash (-1) and a dot at 5, giving ".txt". With
    // neither, -1 > -1 is false.
    return nDot > nSlash ? strPath.Mid(nDot) : CString();
}

// Appends one "name\0pattern\0" pair to a filter built as a vector of characters.
void AppendFilter(std::vector<WCHAR>& filter, const CString& strName, const CString& strPattern)
{
    // GetLength leaves out the terminator, so each null is pushed separately. The extra null that
    // closes the whole list is the caller's to add.
    filter.insert(filter.end(), static_cast<LPCWSTR>(strName),
                  static_cast<LPCWSTR>(strName) + strName.GetLength());
    filter.push_back(0);
    filter.insert(filter.end(), static_cast<LPCWSTR>(strPattern),
                  static_cast<LPCWSTR>(strPattern) + strPattern.GetLength());
    filter.push_back(0);
}

} // namespace

CDocManager::CDocManager() = default;

// The manager owns its templates. Each leaves the list before it is deleted.
CDocManager::~CDocManager()
{
    while (!m_templateList.IsEmpty())
        delete static_cast<CDocTemplate*>(m_templateList.RemoveHead());
}

// Null and repeated templates are ignored; one listed twice would be deleted twice by the
// destructor. Strings are loaded now because GetDocString does not load them. Order matters: the
// first template added serves File New and files whose extension matches no template.
void CDocManager::AddDocTemplate(CDocTemplate* pTemplate)
{
    if (!pTemplate || m_templateList.Find(pTemplate))
        return;
    pTemplate->LoadTemplate();
    m_templateList.AddTail(pTemplate);
}

POSITION CDocManager::GetFirstDocTemplatePosition() const
{
    return m_templateList.GetHeadPosition();
}

CDocTemplate* CDocManager::GetNextDocTemplate(POSITION& pos) const
{
    return static_cast<CDocTemplate*>(m_templateList.GetNext(pos));
}

int CDocManager::GetDocumentCount() const
{
    int nCount = 0;
    for (POSITION pos = GetFirstDocTemplatePosition(); pos;) {
        CDocTemplate* pTemplate = GetNextDocTemplate(pos);
        for (POSITION docPos = pTemplate->GetFirstDocPosition(); docPos;) {
            pTemplate->GetNextDoc(docPos);
            ++nCount;
        }
    }
    return nCount;
}

// Uses the first template; the null path asks it for a new, empty document.
CDocument* CDocManager::OnFileNew()
{
    if (m_templateList.IsEmpty()) {
        qCWarning(lcMfcFrame) << "document manager: no document template";
        return nullptr;
    }
    auto* pTemplate = static_cast<CDocTemplate*>(m_templateList.GetHead());
    return pTemplate->OpenDocumentFile(nullptr);
}

CDocument* CDocManager::OnFileOpen()
{
    CString strFileName;
    if (!DoPromptFileName(strFileName, 0, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, TRUE, nullptr))
        return nullptr;
    return OpenDocumentFile(strFileName);
}

// Looks for an open document with this path, then picks a template by extension and lets it open
// the file. Returns null for an empty path, without templates, or when the template fails.
CDocument* CDocManager::OpenDocumentFile(LPCTSTR lpszFileName)
{
    if (!lpszFileName || !*lpszFileName || m_templateList.IsEmpty())
        return nullptr;
    const CString strPath(lpszFileName);
    // A document that is open already is shown again.
    for (POSITION pos = GetFirstDocTemplatePosition(); pos;) {
        CDocTemplate* pTemplate = GetNextDocTemplate(pos);
        for (POSITION docPos = pTemplate->GetFirstDocPosition(); docPos;) {
            CDocument* pDoc = pTemplate->GetNextDoc(docPos);
            // New documents without a path are skipped. Paths are compared as text, ignoring case.
            if (!pDoc->GetPathName().IsEmpty() && pDoc->GetPathName().CompareNoCase(strPath) == 0) {
                POSITION viewPos = pDoc->GetFirstViewPosition();
                // A document without a view has no frame to activate but is still returned, so it
                // is not opened a second time.
                if (CView* pView = viewPos ? pDoc->GetNextView(viewPos) : nullptr) {
                    if (CFrameWnd* pFrame = pView->GetParentFrame())
                        pFrame->ActivateFrame();
                }
                return pDoc;
            }
        }
    }
    // The template whose extension the file has, else the first.
    auto* pChosen = static_cast<CDocTemplate*>(m_templateList.GetHead());
    const CString strExt = ExtensionOf(strPath);
    for (POSITION pos = GetFirstDocTemplatePosition(); pos && !strExt.IsEmpty();) {
        CDocTemplate* pTemplate = GetNextDocTemplate(pos);
        CString strFilterExt;
        // The filter extension includes its dot, as ExtensionOf's result does: ".TXT" matches
        // ".txt". The first match wins.
        if (pTemplate->GetDocString(strFilterExt, CDocTemplate::filterExt) &&
            strFilterExt.CompareNoCase(strExt) == 0) {
            pChosen = pTemplate;
            break;
        }
    }
    return pChosen->OpenDocumentFile(strPath);
}

// Shows the open or save dialog and starts it with fileName. A non-null pTemplate limits the
// filters to that template; "All Files" is added in either case.
BOOL CDocManager::DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags,
                                   BOOL bOpenFileDialog, CDocTemplate* pTemplate)
{
    std::vector<WCHAR> filter;
    for (POSITION pos = GetFirstDocTemplatePosition(); pos;) {
        CDocTemplate* pEach = GetNextDocTemplate(pos);
        if (pTemplate && pEach != pTemplate)
            continue;
        CString strName, strExt;
        // A template lacking a filter name or extension gets no entry. With extension ".txt" the
        // pattern becomes "*.txt".
        if (pEach->GetDocString(strName, CDocTemplate::filterName) &&
            pEach->GetDocString(strExt, CDocTemplate::filterExt))
            AppendFilter(filter, strName, L"*" + strExt);
    }
    AppendFilter(filter, L"All Files (*.*)", L"*.*");
    // The second null in a row marks the end of the filter list.
    filter.push_back(0);

    WCHAR szFile[MAX_PATH] = {};
    // Copies at most MAX_PATH - 1 characters into a zeroed buffer, so the text is terminated even
    // when a longer name is cut.
    std::wcsncpy(szFile, fileName, MAX_PATH - 1);
    const CString strTitle = nIDSTitle ? platform::mfc::LoadResourceString(nIDSTitle) : CString();
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof(ofn);
    CWnd* pMain = AfxGetMainWnd();
    ofn.hwndOwner = pMain ? pMain->m_hWnd : nullptr;
    // Taken after the last push_back, as growing the vector could move its characters. The filter,
    // szFile and strTitle must all outlive the dialog call.
    ofn.lpstrFilter = filter.data();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = szFile;
    ofn.nMaxFile = MAX_PATH;
    ofn.lpstrTitle = strTitle.IsEmpty() ? nullptr : static_cast<LPCWSTR>(strTitle);
    ofn.Flags = lFlags;
    const BOOL bOk = bOpenFileDialog ? ::GetOpenFileNameW(&ofn) : ::GetSaveFileNameW(&ofn);
    // On cancel or failure the caller's name stays as it was.
    if (bOk)
        fileName = szFile;
    return bOk;
}

// Stops at the first template that refuses, for example when the user cancels. Documents handled
// before that are not rolled back.
BOOL CDocManager::SaveAllModified()
{
    for (POSITION pos = GetFirstDocTemplatePosition(); pos;) {
        if (!GetNextDocTemplate(pos)->SaveAllModified())
            return FALSE;
    }
    return TRUE;
}

// Does not call SaveAllModified; a caller that wants the user asked about changes does that first.
void CDocManager::CloseAllDocuments(BOOL bEndSession)
{
    for (POSITION pos = GetFirstDocTemplatePosition(); pos;)
        GetNextDocTemplate(pos)->CloseAllDocuments(bEndSession);
}

// The result tells the application whether to go on running: FALSE means it should end, which
// after a print command is not an error.
BOOL CDocManager::ProcessShellCommand(CCommandLineInfo& rCmdInfo)
{
    CWinApp* pApp = AfxGetApp();
    switch (rCmdInfo.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
        // The application's own File New handler when it has one.
        if (!pApp || !pApp->OnCmdMsg(ID_FILE_NEW, CN_COMMAND, nullptr, nullptr))
            OnFileNew();
        // A handler's return value does not tell whether a document was made, so the existence of
        // a main window is the test.
        return AfxGetMainWnd() != nullptr;
    case CCommandLineInfo::FileOpen:
        return OpenDocumentFile(rCmdInfo.m_strFileName) != nullptr;
    case CCommandLineInfo::FilePrintTo:
    case CCommandLineInfo::FilePrint: {
        // Set before the document is opened, since opening it may create the main frame.
        if (pApp)
            pApp->m_nCmdShow = SW_HIDE;
        if (!OpenDocumentFile(rCmdInfo.m_strFileName))
            return FALSE;
        if (rCmdInfo.m_nShellCommand == CCommandLineInfo::FilePrintTo)
            AfxSelectPrinter(AfxCreateDevNames(rCmdInfo.m_strPrinterName, rCmdInfo.m_strPortName),
                             nullptr);
        // SendMessage returns only after the command has been handled, so the program does not end
        // before that.
        if (CWnd* pMain = AfxGetMainWnd())
            pMain->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT);
        // Printing from the command line ends the program.
        return FALSE;
    }
    case CCommandLineInfo::FileNothing:
    case CCommandLineInfo::FileDDE:
        return TRUE;
    default:
        // Registering and unregistering end the program; the system keeps its file types
        // itself.
        return FALSE;
    }
}
