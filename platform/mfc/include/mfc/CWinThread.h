// CWinThread: a thread of the class library. A worker thread runs one function; a
// user-interface thread (a CWinThread subclass started with AfxBeginThread(RUNTIME_CLASS(...)))
// runs InitInstance, then its own message loop (Run), then ExitInstance, and owns the windows
// it creates. The loop hands each message to PreTranslateMessage first (thread messages go to
// the ON_THREAD_MESSAGE entries, window messages to the windows' PreTranslateMessage from the
// target up to the main window), dispatches the rest and calls OnIdle when the queue is empty.
// WM_QUIT ends it; the destruction of the thread's main window posts WM_QUIT.
//
// Lifetime: with m_bAutoDelete (the default) the object deletes itself when its thread ends,
// so the creator must not use it afterwards; set m_bAutoDelete to FALSE (before the thread can
// end: start it CREATE_SUSPENDED) to wait on m_hThread and delete it yourself. The object's
// destructor closes m_hThread.
//
// Thread context: the members are used by the thread itself; m_hThread and m_nThreadID may be
// read by others.
#pragma once

#include "mfc/CCmdTarget.h"

#include "win32/thread.h"
#include "win32/winuser.h"

class CWnd;

typedef UINT(__cdecl* AFX_THREADPROC)(LPVOID);

class CWinThread : public CCmdTarget {
    DECLARE_DYNAMIC(CWinThread)
public:
    CWinThread();
    // A worker thread running pfnThreadProc(pParam).
    CWinThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam);
    ~CWinThread() override;

    // Starts the thread; returns when it runs (or is created suspended). FALSE on failure.
    BOOL CreateThread(DWORD dwCreateFlags = 0, UINT nStackSize = 0,
                      LPSECURITY_ATTRIBUTES lpSecurityAttrs = NULL);
    DWORD ResumeThread();
    int GetThreadPriority();
    BOOL SetThreadPriority(int nPriority);
    BOOL PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam);
    operator HANDLE() const { return m_hThread; }

    // User-interface threads. InitInstance returns TRUE to run the loop; the default does
    // nothing and returns FALSE (a UI-thread class overrides it).
    virtual BOOL InitInstance();
    virtual int Run();
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    // Retrieves and dispatches one message; FALSE on WM_QUIT.
    virtual BOOL PumpMessage();
    // Called with 0, 1, 2, ... while the queue is empty; TRUE asks for more idle calls. At 0
    // the main window and its descendants update their command UI (WM_IDLEUPDATECMDUI); at 1
    // the thread's temporary wrappers are freed.
    virtual BOOL OnIdle(LONG lCount);
    // FALSE for messages that do not end idleness (a mouse move to the same point, WM_PAINT).
    virtual BOOL IsIdleMessage(MSG* pMsg);
    // The exit code of the thread: the WM_QUIT code for a user-interface thread.
    virtual int ExitInstance();
    virtual CWnd* GetMainWnd();
    // Deletes the object when m_bAutoDelete is set; called when the thread ends.
    virtual void Delete();
    // Routes a thread message (hwnd NULL) to the ON_THREAD_MESSAGE entries; TRUE when one took
    // it.
    BOOL DispatchThreadMessageEx(MSG* pMsg);

    CWnd* m_pMainWnd = nullptr;
    CWnd* m_pActiveWnd = nullptr;
    BOOL m_bAutoDelete = TRUE;
    HANDLE m_hThread = nullptr;
    DWORD m_nThreadID = 0;
    MSG m_msgCur{};
    AFX_THREADPROC m_pfnThreadProc = nullptr;
    LPVOID m_pThreadParams = nullptr;

protected:
    DECLARE_MESSAGE_MAP()

    // The thread routine: makes this the thread's CWinThread, runs it, ends it.
    static DWORD WINAPI ThreadEntry(LPVOID pParam);
    // The message before the current one, for IsIdleMessage.
    MSG m_msgLast{};

private:
    // Set by the thread once it runs and has its message queue; the creator waits on it
    // (m_hStartedWait while it has not waited yet) and closes it.
    HANDLE m_hStartedSignal = nullptr;
    HANDLE m_hStartedWait = nullptr;
};

// Starts a worker thread running pfnThreadProc(pParam). The object deletes itself when the
// thread ends (m_bAutoDelete).
CWinThread* AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam,
                           int nPriority = THREAD_PRIORITY_NORMAL, UINT nStackSize = 0,
                           DWORD dwCreateFlags = 0, LPSECURITY_ATTRIBUTES lpSecurityAttrs = NULL);
// Creates an object of pThreadClass (a dynamically creatable CWinThread subclass) and starts
// it as a user-interface thread. NULL when the class cannot be created or the thread not
// started.
CWinThread* AfxBeginThread(CRuntimeClass* pThreadClass, int nPriority = THREAD_PRIORITY_NORMAL,
                           UINT nStackSize = 0, DWORD dwCreateFlags = 0,
                           LPSECURITY_ATTRIBUTES lpSecurityAttrs = NULL);
// The calling thread's CWinThread: the one it runs, or the application on the thread that
// built it; NULL for other threads.
CWinThread* AfxGetThread();
// The calling thread's main window (its CWinThread's m_pMainWnd).
CWnd* AfxGetMainWnd();
void AfxPostQuitMessage(int nExitCode);
