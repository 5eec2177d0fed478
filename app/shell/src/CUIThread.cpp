// The loading thread of the start-up.
#include "CUIThread.h"

#include "win32/message.h"
#include "win32/sync.h"
#include "win32/window.h"

#include <memory>

// Runs the loading dialog on a thread of its own while the view's thread feeds and questions it.
// InitInstance publishes the dialog through the atomic m_pDialog; until then the forwarding
// methods do nothing or answer FALSE. WaitForEnd has to return before the object is deleted,
// because the destructor deletes the dialog that the thread uses.
IMPLEMENT_DYNCREATE(CUIThread, CWinThread)

CUIThread::CUIThread() : m_hDecided(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

CUIThread::~CUIThread()
{
    // The dialog goes before the event whose handle it was given.
    delete m_pDialog.load();
    if (m_hDecided)
        ::CloseHandle(m_hDecided);
}

void CUIThread::SetFolderContents(BOOL bHadPictures, BOOL bHadFiles)
{
    m_bHadPictures = bHadPictures;
    m_bHadFiles = bHadFiles;
}

BOOL CUIThread::InitInstance()
{
    auto pDialog = std::make_unique<CLoadingDlg>(m_bHadPictures, m_bHadFiles, m_hDecided);
    // On failure the unique_ptr frees the dialog and m_pDialog stays null.
    if (!pDialog->Create(CLoadingDlg::IDD, CWnd::GetDesktopWindow()))
        return FALSE; // the thread ends, which ends the view's wait
    pDialog->ShowWindow(SW_SHOW);
    CLoadingDlg* pShown = pDialog.release();
    // Stored only once the window exists, so the other thread sees either null or a created
    // dialog.
    m_pDialog = pShown;
    pShown->m_bReady = TRUE;
    return TRUE;
}

int CUIThread::ExitInstance()
{
    return CWinThread::ExitInstance();
}

BOOL CUIThread::SetRange(int nLow, int nHigh)
{
    CLoadingDlg* pDialog = m_pDialog;
    if (!pDialog)
        return FALSE;
    pDialog->SetRange(nLow, nHigh);
    return TRUE;
}

void CUIThread::Step()
{
    if (CLoadingDlg* pDialog = m_pDialog)
        pDialog->Step();
}

void CUIThread::ShowFilePhase()
{
    if (CLoadingDlg* pDialog = m_pDialog)
        pDialog->ShowFilePhase();
}

BOOL CUIThread::IsReady() const
{
    const CLoadingDlg* pDialog = m_pDialog;
    return pDialog ? pDialog->m_bReady.load() : FALSE;
}

BOOL CUIThread::IsDecided() const
{
    const CLoadingDlg* pDialog = m_pDialog;
    return pDialog ? pDialog->m_bDecided.load() : FALSE;
}

BOOL CUIThread::IsCancelled() const
{
    const CLoadingDlg* pDialog = m_pDialog;
    return pDialog ? pDialog->m_bCancelled.load() : FALSE;
}

BOOL CUIThread::LoadPictures() const
{
    const CLoadingDlg* pDialog = m_pDialog;
    return pDialog ? pDialog->m_bLoadPictures.load() : FALSE;
}

BOOL CUIThread::LoadFiles() const
{
    const CLoadingDlg* pDialog = m_pDialog;
    return pDialog ? pDialog->m_bLoadFiles.load() : FALSE;
}

void CUIThread::WaitAnsweringSends(HANDLE hObject) const
{
    // Only sent messages wake the wait, and the wait answers them itself: the view's thread
    // dispatches nothing of its own meanwhile.
    while (::MsgWaitForMultipleObjects(1, &hObject, FALSE, INFINITE, QS_SENDMESSAGE) ==
           WAIT_OBJECT_0 + 1) {
    }
}

BOOL CUIThread::WaitForDecision()
{
    const HANDLE handles[] = {m_hDecided, m_hThread};
    DWORD result = WAIT_OBJECT_0 + 2;
    // Index 2 stands for a sent message and repeats the wait. The lowest signalled index is
    // reported, so a decision counts even if the thread has ended too.
    while (result == WAIT_OBJECT_0 + 2)
        result = ::MsgWaitForMultipleObjects(2, handles, FALSE, INFINITE, QS_SENDMESSAGE);
    return result == WAIT_OBJECT_0;
}

// If the thread has already ended, the post fails and the wait returns at once, since a thread
// handle stays signalled.
void CUIThread::WaitForEnd()
{
    ::PostThreadMessageW(m_nThreadID, WM_QUIT, 0, 0);
    WaitAnsweringSends(m_hThread);
}
