// CWinThread: starting threads, the message loop of user-interface threads, idle processing.
#include "WndInternal.h"

#include "mfc/CDC.h"
#include "mfc/CException.h"
#include "mfc/CGdiObject.h"
#include "mfc/CImageList.h"
#include "mfc/CMenu.h"
#include "mfc/CWinThread.h"

#include "win32/sync.h"

namespace {

// Runs threads as objects, each with an optional message loop. AfxBeginThread makes the object,
// and StartThread creates the thread suspended, sets its priority and resumes it. ThreadEntry
// stores the object in this thread-local pointer, then calls either the thread procedure or
// InitInstance and Run. Run alternates idle passes with PumpMessage, which offers a message to
// PreTranslateMessage before dispatching it. An object with m_bAutoDelete set is deleted by its
// own thread at the end, so other threads must not count on the pointer once the thread runs.
thread_local CWinThread* t_pCurrentThread = nullptr;
// The modal level at which PumpMessage is retrieving, -1 while it is not.
thread_local int t_nPumpLevel = -1;

// Runs a thread's own code; an exception is reported and ends the thread with exit code -1.
template <class Fn>
UINT RunGuarded(Fn&& fn)
{
    try {
        return fn();
    } catch (CException* e) {
        e->ReportError();
        e->Delete();
    } catch (const std::exception& e) {
        qCCritical(lcMfcWnd, "thread %u: %s", ::GetCurrentThreadId(), e.what());
    } catch (...) {
        qCCritical(lcMfcWnd, "thread %u: unknown exception", ::GetCurrentThreadId());
    }
    return static_cast<UINT>(-1);
}

} // namespace

// Each thread has its own level, starting at 0; the reference lets callers change it.
int& platform::mfc::ModalLoopLevel()
{
    thread_local int nLevel = 0;
    return nLevel;
}

// True only while PumpMessage waits for a message at the current modal level. If the level rises
// from 0 to 1 during that wait, 0 no longer matches 1; outside the wait, -1 matches no level from
// 0 up.
bool platform::mfc::PumpOwnsRetrieval()
{
    return t_nPumpLevel == ModalLoopLevel();
}

void platform::mfc::SetCurrentThreadObject(CWinThread* pThread)
{
    t_pCurrentThread = pThread;
}

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)

BEGIN_MESSAGE_MAP(CWinThread, CCmdTarget)
END_MESSAGE_MAP()

CWinThread::CWinThread() = default;

CWinThread::CWinThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam)
    : m_pfnThreadProc(pfnThreadProc), m_pThreadParams(pParam)
{}

CWinThread::~CWinThread()
{
    if (m_hThread)
        ::CloseHandle(m_hThread);
    // Still open only if the thread was never resumed, since ResumeThread takes this handle over
    // and closes it.
    if (m_hStartedWait)
        ::CloseHandle(m_hStartedWait);
    if (t_pCurrentThread == this)
        t_pCurrentThread = nullptr;
}

// An object starts one thread; further calls fail while m_hThread is set. If creating the thread
// fails, the members are back in their unstarted state.
BOOL CWinThread::CreateThread(DWORD dwCreateFlags, UINT nStackSize,
                              LPSECURITY_ATTRIBUTES lpSecurityAttrs)
{
    if (m_hThread)
        return FALSE;
    HANDLE hStarted = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!hStarted)
        return FALSE;
    // One event under two members: ThreadEntry sets it through m_hStartedSignal, and ResumeThread
    // waits on it and closes it through m_hStartedWait.
    m_hStartedSignal = hStarted;
    // Always created suspended, so the members are set before the thread can use (or delete)
    // the object.
    DWORD nThreadID = 0;
    HANDLE hThread = ::CreateThread(lpSecurityAttrs, nStackSize, &ThreadEntry, this,
                                    CREATE_SUSPENDED, &nThreadID);
    if (!hThread) {
        ::CloseHandle(hStarted);
        m_hStartedSignal = nullptr;
        return FALSE;
    }
    m_hThread = hThread;
    m_nThreadID = nThreadID;
    m_hStartedWait = hStarted;
    if (dwCreateFlags & CREATE_SUSPENDED)
        return TRUE;
    // The object may be deleted by the time this returns, so no member may be used below.
    ResumeThread();
    return TRUE;
}

DWORD CWinThread::ResumeThread()
{
    // Once resumed the thread may end and delete the object: only locals after this.
    HANDLE hStarted = std::exchange(m_hStartedWait, nullptr);
    DWORD nPrevious = ::ResumeThread(m_hThread);
    // Only the first resume finds an event. Waiting for it means the new thread's message queue
    // exists on return, so a PostThreadMessage right afterwards has somewhere to go.
    if (hStarted) {
        ::WaitForSingleObject(hStarted, INFINITE);
        ::CloseHandle(hStarted);
    }
    return nPrevious;
}

int CWinThread::GetThreadPriority()
{
    return ::GetThreadPriority(m_hThread);
}

BOOL CWinThread::SetThreadPriority(int nPriority)
{
    return ::SetThreadPriority(m_hThread, nPriority);
}

BOOL CWinThread::PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::PostThreadMessageW(m_nThreadID, message, wParam, lParam);
}

DWORD WINAPI CWinThread::ThreadEntry(LPVOID pParam)
{
    auto* pThread = static_cast<CWinThread*>(pParam);
    // Set before any of the thread's own code runs, so AfxGetThread works from the first line of
    // that code.
    t_pCurrentThread = pThread;
    MSG msg{};
    ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE); // the queue exists from here on
    ::SetEvent(pThread->m_hStartedSignal);

    UINT nResult = RunGuarded([pThread]() -> UINT {
        // A thread procedure makes this a worker thread without a loop; otherwise the object runs
        // as a user-interface thread.
        if (pThread->m_pfnThreadProc)
            return pThread->m_pfnThreadProc(pThread->m_pThreadParams);
        if (!pThread->InitInstance())
            return static_cast<UINT>(pThread->ExitInstance());
        return static_cast<UINT>(pThread->Run());
    });
    CWnd::DeleteTempMap();
    t_pCurrentThread = nullptr;
    // pThread may be gone after this call, which is why the result was kept in a local.
    pThread->Delete();
    return nResult;
}

// The base refuses, so a user-interface thread class must override this to reach Run.
BOOL CWinThread::InitInstance()
{
    return FALSE;
}

int CWinThread::Run()
{
    BOOL bIdle = TRUE;
    LONG lIdleCount = 0;
    for (;;) {
        // Idle passes run only while the queue is empty. With the base OnIdle, pass 0 returns TRUE
        // and pass 1 FALSE, after which PumpMessage blocks until a message arrives.
        while (bIdle && !::PeekMessageW(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!OnIdle(lIdleCount++))
                bIdle = FALSE;
        }
        do {
            if (!PumpMessage())
                return ExitInstance();
            // Checked after dispatch: a message that may have changed something restarts idling at
            // pass 0.
            if (IsIdleMessage(&m_msgCur)) {
                bIdle = TRUE;
                lIdleCount = 0;
            }
        } while (::PeekMessageW(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE));
    }
}

BOOL CWinThread::PumpMessage()
{
    const int nSavedLevel = std::exchange(t_nPumpLevel, platform::mfc::ModalLoopLevel());
    const BOOL bGot = ::GetMessageW(&m_msgCur, nullptr, 0, 0);
    // Restored before dispatch, so the handlers run without this pump being marked as retrieving;
    // saving the old value keeps nested pumps correct.
    t_nPumpLevel = nSavedLevel;
    if (!bGot)
        return FALSE;
    if (!PreTranslateMessage(&m_msgCur)) {
        ::TranslateMessage(&m_msgCur);
        ::DispatchMessageW(&m_msgCur);
    }
    return TRUE;
}

BOOL CWinThread::PreTranslateMessage(MSG* pMsg)
{
    // A message without a window was posted to the thread itself; DispatchMessageW has no window
    // procedure for it, so the thread's message map is tried.
    if (!pMsg->hwnd)
        return DispatchThreadMessageEx(pMsg);
    CWnd* pMainWnd = AfxGetMainWnd();
    if (CWnd::WalkPreTranslateTree(pMainWnd ? pMainWnd->m_hWnd : nullptr, pMsg))
        return TRUE;
    // A modeless window outside the main window still gets the main window's accelerators.
    if (pMainWnd) {
        CWnd* pWnd = CWnd::FromHandle(pMsg->hwnd);
        if (pWnd && pWnd->GetTopLevelParent() != pMainWnd)
            return pMainWnd->PreTranslateMessage(pMsg);
    }
    return FALSE;
}

BOOL CWinThread::DispatchThreadMessageEx(MSG* pMsg)
{
    // Goes from the most derived class to its bases, so a derived handler wins. An entry with
    // another signature is passed over and the search continues in the base map.
    for (const AFX_MSGMAP* pMap = GetMessageMap(); pMap != nullptr;
         pMap = pMap->pfnGetBaseMap ? pMap->pfnGetBaseMap() : nullptr) {
        const AFX_MSGMAP_ENTRY* lpEntry = AfxFindMessageEntry(pMap->lpEntries, pMsg->message, 0, 0);
        if (lpEntry && lpEntry->nSig == AfxSig_Thread_v_w_l) {
            (this->*lpEntry->pfn.pfn_Thread_v_w_l)(pMsg->wParam, pMsg->lParam);
            return TRUE;
        }
    }
    return FALSE;
}

BOOL CWinThread::OnIdle(LONG lCount)
{
    if (lCount <= 0) {
        CWnd* pMainWnd = m_pMainWnd;
        if (pMainWnd && pMainWnd->m_hWnd && pMainWnd->IsWindowVisible()) {
            pMainWnd->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
            pMainWnd->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
        }
        return TRUE;
    }
    // Wrappers handed out for foreign handles die here, so a pointer from CWnd::FromHandle must
    // not be kept across idle time.
    if (lCount == 1) {
        CWnd::DeleteTempMap();
        CGdiObject::DeleteTempMap();
        CDC::DeleteTempMap();
        CMenu::DeleteTempMap();
        CImageList::DeleteTempMap();
    }
    return FALSE;
}

// Decides whether a message restarts idle work. A mouse move at (10,20) does, but a second one
// with the same message and position does not, so a resting mouse causes no endless updates;
// neither does WM_PAINT.
BOOL CWinThread::IsIdleMessage(MSG* pMsg)
{
    if (pMsg->message == WM_MOUSEMOVE || pMsg->message == WM_NCMOUSEMOVE) {
        const bool same = pMsg->message == m_msgLast.message && pMsg->pt.x == m_msgLast.pt.x &&
                          pMsg->pt.y == m_msgLast.pt.y;
        m_msgLast = *pMsg;
        return !same;
    }
    return pMsg->message != WM_PAINT;
}

int CWinThread::ExitInstance()
{
    return static_cast<int>(m_msgCur.wParam);
}

// The active window takes precedence, so AfxGetMainWnd, and through it PreTranslateMessage, may
// work with a window other than m_pMainWnd.
CWnd* CWinThread::GetMainWnd()
{
    return m_pActiveWnd ? m_pActiveWnd : m_pMainWnd;
}

void CWinThread::Delete()
{
    if (m_bAutoDelete)
        delete this;
}

// --- Starting threads ---

namespace {

// Owns pThread until the thread is created and deletes it on failure, so callers only test for
// null.
CWinThread* StartThread(CWinThread* pThread, int nPriority, UINT nStackSize, DWORD dwCreateFlags,
                        LPSECURITY_ATTRIBUTES lpSecurityAttrs)
{
    // Suspended whatever the caller asked for, because a running thread could end and delete the
    // object before the priority is set. A caller who did ask for it must call ResumeThread.
    if (!pThread->CreateThread(dwCreateFlags | CREATE_SUSPENDED, nStackSize, lpSecurityAttrs)) {
        delete pThread;
        return nullptr;
    }
    pThread->SetThreadPriority(nPriority);
    if (!(dwCreateFlags & CREATE_SUSPENDED))
        pThread->ResumeThread();
    return pThread;
}

} // namespace

CWinThread* AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam, int nPriority,
                           UINT nStackSize, DWORD dwCreateFlags,
                           LPSECURITY_ATTRIBUTES lpSecurityAttrs)
{
    if (!pfnThreadProc)
        return nullptr;
    return StartThread(new CWinThread(pfnThreadProc, pParam), nPriority, nStackSize, dwCreateFlags,
                       lpSecurityAttrs);
}

CWinThread* AfxBeginThread(CRuntimeClass* pThreadClass, int nPriority, UINT nStackSize,
                           DWORD dwCreateFlags, LPSECURITY_ATTRIBUTES lpSecurityAttrs)
{
    if (!pThreadClass || !pThreadClass->IsDerivedFrom(RUNTIME_CLASS(CWinThread)))
        return nullptr;
    CObject* pObject = pThreadClass->CreateObject();
    // Null as well when CreateObject returned null; deleting the null pObject is then harmless.
    auto* pThread = dynamic_cast<CWinThread*>(pObject);
    if (!pThread) {
        delete pObject;
        return nullptr;
    }
    return StartThread(pThread, nPriority, nStackSize, dwCreateFlags, lpSecurityAttrs);
}

CWinThread* AfxGetThread()
{
    // Null on a thread that neither ThreadEntry nor a CWinApp constructor has registered.
    return t_pCurrentThread;
}

CWnd* AfxGetMainWnd()
{
    CWinThread* pThread = AfxGetThread();
    return pThread ? pThread->GetMainWnd() : nullptr;
}

void AfxPostQuitMessage(int nExitCode)
{
    ::PostQuitMessage(nExitCode);
}
