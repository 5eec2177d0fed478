// CDocument: views, title and path, reading and writing through archives, closing.
#include "FrameInternal.h"

#include "mfc/AfxMessageBox.h"
#include "mfc/CArchive.h"
#include "mfc/CDocTemplate.h"
#include "mfc/CDocument.h"
#include "mfc/CException.h"
#include "mfc/CFile.h"
#include "mfc/CFrameWnd.h"
#include "mfc/CView.h"
#include "mfc/CWinApp.h"

#include "win32/commdlg.h"

#include <algorithm>
#include <cwchar>
#include <vector>

namespace {

// The standard message nID, or the text when the resources lack it.
CString StandardMessage(UINT nID, LPCTSTR lpszDefault)
{
    // An empty string counts as missing, so the default text also covers a resource that is
    // present but blank.
    CString str = platform::mfc::LoadResourceString(nID);
    return str.IsEmpty() ? CString(lpszDefault) : str;
}

// The file name part of a path (after the last '/' or '\').
CString FileNameOf(const CString& strPath)
{
    // ReverseFind gives -1 when there is no separator, so a bare name starts at 0 and comes back
    // whole. For C:\docs\a.txt the last separator is at 7 and Mid(8) gives a.txt.
    const int nSlash = std::max(strPath.ReverseFind(L'/'), strPath.ReverseFind(L'\\'));
    return strPath.Mid(nSlash + 1);
}

} // namespace

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
ON_COMMAND(ID_FILE_CLOSE, &CDocument::OnFileClose)
ON_COMMAND(ID_FILE_SAVE, &CDocument::OnFileSave)
END_MESSAGE_MAP()

CDocument::CDocument() = default;

CDocument::~CDocument()
{
    // Views outliving their document would point at freed memory.
    for (POSITION pos = m_viewList.GetHeadPosition(); pos;)
        static_cast<CView*>(m_viewList.GetNext(pos))->m_pDocument = nullptr;
    m_viewList.RemoveAll();
    // The template is told last, after the views have been detached, so that it no longer lists
    // this document.
    if (m_pDocTemplate)
        m_pDocTemplate->RemoveDocument(this);
}

// --- Title and path ---

void CDocument::SetTitle(LPCTSTR lpszTitle)
{
    // A null title becomes an empty one. Each view's frame is then asked to refresh its caption; a
    // frame holding several views is asked once per view.
    m_strTitle = lpszTitle ? lpszTitle : L"";
    for (POSITION pos = GetFirstViewPosition(); pos;) {
        if (CFrameWnd* pFrame = GetNextView(pos)->GetParentFrame())
            pFrame->OnUpdateFrameTitle(TRUE);
    }
}

void CDocument::SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU)
{
    m_strPathName = lpszPathName ? lpszPathName : L"";
    // The title follows the path, so setting a path replaces a title set earlier. An empty path
    // also empties the title and is kept out of the recent file list.
    SetTitle(FileNameOf(m_strPathName));
    CWinApp* pApp = AfxGetApp();
    if (bAddToMRU && pApp && !m_strPathName.IsEmpty())
        pApp->AddToRecentFileList(m_strPathName);
}

// --- Views ---

POSITION CDocument::GetFirstViewPosition() const
{
    return m_viewList.GetHeadPosition();
}

// Returns the view at rPosition and moves rPosition on, to null after the last one. The loops here
// therefore test the position before each call.
CView* CDocument::GetNextView(POSITION& rPosition) const
{
    return static_cast<CView*>(m_viewList.GetNext(rPosition));
}

// The list and the view's m_pDocument are changed together, here and in RemoveView, before
// OnChangedViewList runs. A null or already listed view changes nothing.
void CDocument::AddView(CView* pView)
{
    if (!pView || m_viewList.Find(pView))
        return;
    m_viewList.AddTail(pView);
    pView->m_pDocument = this;
    OnChangedViewList();
}

// Removing the last view of an auto-deleting document ends in OnCloseDocument and delete this, so
// callers must not use the document afterwards.
void CDocument::RemoveView(CView* pView)
{
    POSITION pos = m_viewList.Find(pView);
    if (!pos)
        return;
    m_viewList.RemoveAt(pos);
    pView->m_pDocument = nullptr;
    OnChangedViewList();
}

void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint)
{
    // A view's update may add or remove views: work on a copy of the list.
    std::vector<CView*> views;
    for (POSITION pos = GetFirstViewPosition(); pos;)
        views.push_back(GetNextView(pos));
    for (CView* pView : views) {
        // The second lookup skips views in the copy that an earlier OnUpdate removed from the
        // list. The sender is left out because it made the change; a null sender means that every
        // view still listed is updated.
        if (pView != pSender && m_viewList.Find(pView))
            pView->OnUpdate(pSender, lHint, pHint);
    }
}

// With no views left, an auto-deleting document closes itself; the return matters because this
// object may be gone by then. Otherwise the frames refresh their titles.
void CDocument::OnChangedViewList()
{
    if (m_bAutoDelete && m_viewList.IsEmpty()) {
        OnCloseDocument();
        return;
    }
    for (POSITION pos = GetFirstViewPosition(); pos;) {
        if (CFrameWnd* pFrame = GetNextView(pos)->GetParentFrame())
            pFrame->OnUpdateFrameTitle(TRUE);
    }
}

// --- Life cycle ---

void CDocument::DeleteContents() {}

// Leaves the title alone: only the contents, the path and the modified flag are reset. The empty
// path makes a later save ask for a file name.
BOOL CDocument::OnNewDocument()
{
    DeleteContents();
    m_strPathName.Empty();
    SetModifiedFlag(FALSE);
    return TRUE;
}

CFile* CDocument::GetFile(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    auto* pFile = new CFile;
    if (!pFile->Open(lpszFileName, nOpenFlags, pError)) {
        delete pFile;
        return nullptr;
    }
    return pFile;
}

// Abort closes without reporting errors, while Close may throw. If Close throws, the delete is not
// reached and the caller still owns pFile, which is why the handlers in OnOpenDocument and
// OnSaveDocument can release it again with bAbort set.
void CDocument::ReleaseFile(CFile* pFile, BOOL bAbort)
{
    if (!pFile)
        return;
    if (bAbort)
        pFile->Abort();
    else
        pFile->Close();
    delete pFile;
}

// Loads the file into this document and does not set the path; that is left to the caller. A file
// that cannot be opened leaves the current contents untouched, because DeleteContents runs only
// after GetFile succeeds.
BOOL CDocument::OnOpenDocument(LPCTSTR lpszPathName)
{
    CFileException fe;
    CFile* pFile = GetFile(lpszPathName, CFile::modeRead | CFile::shareDenyWrite, &fe);
    if (!pFile) {
        ReportSaveLoadException(lpszPathName, &fe, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        return FALSE;
    }
    DeleteContents();
    // The document counts as modified while it is loading; the flag is cleared only after the
    // whole load has succeeded.
    SetModifiedFlag(TRUE);
    BOOL bOk = TRUE;
    TRY
    {
        CWaitCursor wait;
        CArchive loadArchive(pFile, CArchive::load | CArchive::bNoFlushOnDelete);
        loadArchive.m_pDocument = this;
        if (pFile->GetLength() != 0)
            Serialize(loadArchive);
        loadArchive.Close();
        ReleaseFile(pFile, FALSE);
    }
    CATCH_ALL(e)
    {
        // An exception can come after part of the data was read, so the half-loaded contents are
        // dropped before the error is shown.
        ReleaseFile(pFile, TRUE);
        DeleteContents();
        ReportSaveLoadException(lpszPathName, e, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        bOk = FALSE;
    }
    END_CATCH_ALL
    if (bOk)
        SetModifiedFlag(FALSE);
    return bOk;
}

// The archive is closed before the file is released, since closing it writes out what it still
// buffers. The modified flag is cleared only when that and the file's own Close went through, so a
// failed save leaves the document marked as it was.
BOOL CDocument::OnSaveDocument(LPCTSTR lpszPathName)
{
    CFileException fe;
    CFile* pFile = GetFile(lpszPathName,
                           CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive, &fe);
    if (!pFile) {
        ReportSaveLoadException(lpszPathName, &fe, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
        return FALSE;
    }
    BOOL bOk = TRUE;
    TRY
    {
        CWaitCursor wait;
        CArchive saveArchive(pFile, CArchive::store | CArchive::bNoFlushOnDelete);
        saveArchive.m_pDocument = this;
        Serialize(saveArchive);
        saveArchive.Close();
        ReleaseFile(pFile, FALSE);
    }
    CATCH_ALL(e)
    {
        ReleaseFile(pFile, TRUE);
        ReportSaveLoadException(lpszPathName, e, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
        bOk = FALSE;
    }
    END_CATCH_ALL
    if (bOk)
        SetModifiedFlag(FALSE);
    return bOk;
}

void CDocument::ReportSaveLoadException(LPCTSTR lpszPathName, CException* e, BOOL bSaving,
                                        UINT nIDPDefault)
{
    // The exception's own text when it has one (it names the file and the cause), else the
    // standard message.
    WCHAR szCause[512] = {};
    // The message has to be non-empty as well as reported as available. Any e is only read here,
    // so a local exception object such as fe can be passed in.
    if (e && e->GetErrorMessage(szCause, static_cast<UINT>(std::size(szCause))) && szCause[0]) {
        platform::mfc::ReportError(szCause);
        return;
    }
    const CString strText = StandardMessage(nIDPDefault, bSaving ? L"Failed to save document."
                                                                 : L"Failed to open document.");
    qCWarning(lcMfcFrame) << "document:"
                          << QString::fromWCharArray(lpszPathName ? lpszPathName : L"");
    platform::mfc::ReportError(strText);
}

void CDocument::OnCloseDocument()
{
    // Keep the document while its frames (and so its views) go.
    const BOOL bAutoDelete = m_bAutoDelete;
    // With the flag off, removing the last view does not make OnChangedViewList call back into
    // this method. The old value is restored after the loop and decides whether the object deletes
    // itself.
    m_bAutoDelete = FALSE;
    while (!m_viewList.IsEmpty()) {
        auto* pView = static_cast<CView*>(m_viewList.GetHead());
        // Destroying the frame may destroy the view, so afterwards pView is only compared with the
        // list head and is used again only if it is still listed. The loop ends when the list is
        // empty, so each pass has to take its view out of it.
        CFrameWnd* pFrame = pView->GetParentFrame();
        if (pFrame) {
            PreCloseFrame(pFrame);
            pFrame->DestroyWindow();
        }
        // A view outside any frame, or one its frame did not take along, goes by itself.
        if (!m_viewList.IsEmpty() && m_viewList.GetHead() == pView) {
            if (::IsWindow(pView->m_hWnd))
                pView->DestroyWindow();
            else
                RemoveView(pView);
        }
    }
    m_bAutoDelete = bAutoDelete;
    DeleteContents();
    if (m_bAutoDelete)
        delete this;
}

// The user is asked about unsaved changes only when all views sit in pFrame, that is, when closing
// it would leave the document without a view elsewhere.
BOOL CDocument::CanCloseFrame(CFrameWnd* pFrame)
{
    for (POSITION pos = GetFirstViewPosition(); pos;) {
        if (GetNextView(pos)->GetParentFrame() != pFrame)
            return TRUE; // another frame still shows the document
    }
    return SaveModified();
}

void CDocument::PreCloseFrame(CFrameWnd*) {}

// TRUE means the caller may go on closing. Yes returns the result of the save, so a failed or
// cancelled save also stops the close; No goes on without saving; Cancel, or any other result,
// stops it.
BOOL CDocument::SaveModified()
{
    if (!IsModified())
        return TRUE;
    CString strName = m_strPathName.IsEmpty() ? m_strTitle : FileNameOf(m_strPathName);
    CString strPrompt = StandardMessage(AFX_IDP_ASK_TO_SAVE, L"Save changes to %1?");
    strPrompt.Replace(L"%1", strName);
    switch (AfxMessageBox(strPrompt, MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
    case IDYES:
        return DoFileSave();
    case IDNO:
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL CDocument::DoFileSave()
{
    CString strPath = m_strPathName;
    if (strPath.IsEmpty()) {
        WCHAR szFile[MAX_PATH] = {};
        // The title is offered as the file name. Copying at most MAX_PATH - 1 characters into the
        // zeroed buffer leaves the last one as the terminator.
        std::wcsncpy(szFile, m_strTitle, MAX_PATH - 1);
        OPENFILENAMEW ofn{};
        ofn.lStructSize = sizeof(ofn);
        CWnd* pMain = AfxGetMainWnd();
        ofn.hwndOwner = pMain ? pMain->m_hWnd : nullptr;
        ofn.lpstrFile = szFile;
        ofn.nMaxFile = MAX_PATH;
        ofn.Flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST;
        if (!::GetSaveFileNameW(&ofn))
            return FALSE;
        strPath = szFile;
    }
    if (!OnSaveDocument(strPath))
        return FALSE;
    // The new path is taken over only after the save has succeeded, so a failed first save leaves
    // the document without a path and the next one asks again.
    SetPathName(strPath);
    return TRUE;
}

// The document's own handlers come first; a command they do not take is passed to the document
// template, if there is one.
BOOL CDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return m_pDocTemplate && m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// OnCloseDocument may delete this object, so nothing may follow it here.
void CDocument::OnFileClose()
{
    if (SaveModified())
        OnCloseDocument();
}

void CDocument::OnFileSave()
{
    // The result is not needed: OnSaveDocument has already reported a failure, and a cancelled
    // dialog needs no message.
    DoFileSave();
}
