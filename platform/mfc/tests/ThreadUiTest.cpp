// CWinThread: a user-interface thread started from its runtime class runs InitInstance, its own
// message loop (thread messages to its map, its window's messages on its thread) and
// ExitInstance, and ends when its main window goes; a worker thread returns its function's code.
#include "WndTestSupport.h"

#include <atomic>

namespace mfc_test {
namespace {

constexpr UINT kPing = WM_APP + 1;
constexpr UINT kClose = WM_APP + 2;
constexpr UINT kAsk = WM_APP + 3;

// What the thread reports, for the test on the main thread.
struct ThreadReport {
    std::atomic<DWORD> initThread{0};
    std::atomic<DWORD> pingThread{0};
    std::atomic<DWORD> windowThread{0};
    std::atomic<bool> exited{false};
    std::atomic<bool> isCurrentThreadObject{false};
    HANDLE hReady = nullptr;
};

ThreadReport& Report()
{
    static ThreadReport report;
    return report;
}

class CThreadWnd : public CWnd {
protected:
    afx_msg LRESULT OnAsk(WPARAM wParam, LPARAM /*lParam*/)
    {
        Report().windowThread = ::GetCurrentThreadId();
        return static_cast<LRESULT>(wParam) * 2;
    }
    afx_msg LRESULT OnClose(WPARAM /*wParam*/, LPARAM /*lParam*/)
    {
        DestroyWindow(); // the thread's main window: its end posts WM_QUIT
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CThreadWnd, CWnd)
ON_MESSAGE(kAsk, &CThreadWnd::OnAsk)
ON_MESSAGE(kClose, &CThreadWnd::OnClose)
END_MESSAGE_MAP()

class CTestUIThread : public CWinThread {
    DECLARE_DYNCREATE(CTestUIThread)
public:
    BOOL InitInstance() override
    {
        Report().initThread = ::GetCurrentThreadId();
        Report().isCurrentThreadObject = AfxGetThread() == this;
        if (!m_wnd.CreateEx(0, AfxRegisterWndClass(0), L"thread window", WS_POPUP, 0, 0, 50, 50,
                            nullptr, nullptr))
            return FALSE;
        m_pMainWnd = &m_wnd;
        ::SetEvent(Report().hReady);
        return TRUE;
    }
    int ExitInstance() override
    {
        Report().exited = true;
        CWinThread::ExitInstance();
        return 5;
    }

protected:
    afx_msg void OnPing(WPARAM /*wParam*/, LPARAM /*lParam*/)
    {
        Report().pingThread = ::GetCurrentThreadId();
        m_wnd.PostMessage(kClose);
    }
    DECLARE_MESSAGE_MAP()

    CThreadWnd m_wnd;
};

IMPLEMENT_DYNCREATE(CTestUIThread, CWinThread)

BEGIN_MESSAGE_MAP(CTestUIThread, CWinThread)
ON_THREAD_MESSAGE(kPing, &CTestUIThread::OnPing)
END_MESSAGE_MAP()

UINT __cdecl Worker(LPVOID pParam)
{
    return *static_cast<UINT*>(pParam) + 1;
}

using ThreadTest = WndTest;

TEST_F(ThreadTest, UserInterfaceThreadRunsItsOwnLoopAndEndsWithItsMainWindow)
{
    Report().hReady = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    CWinThread* pThread =
        AfxBeginThread(RUNTIME_CLASS(CTestUIThread), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(pThread, nullptr);
    pThread->m_bAutoDelete = FALSE;
    pThread->ResumeThread();
    ASSERT_EQ(::WaitForSingleObject(Report().hReady, 5000), WAIT_OBJECT_0);

    // A send from this thread runs the window's handler on the window's thread.
    EXPECT_EQ(pThread->m_pMainWnd->SendMessage(kAsk, 21), 42);
    EXPECT_TRUE(pThread->PostThreadMessage(kPing, 0, 0));
    ASSERT_EQ(::WaitForSingleObject(pThread->m_hThread, 5000), WAIT_OBJECT_0);

    DWORD dwExitCode = 0;
    EXPECT_TRUE(::GetExitCodeThread(pThread->m_hThread, &dwExitCode));
    EXPECT_EQ(dwExitCode, 5u);
    EXPECT_TRUE(Report().exited);
    EXPECT_TRUE(Report().isCurrentThreadObject);
    EXPECT_EQ(Report().initThread.load(), pThread->m_nThreadID);
    EXPECT_EQ(Report().pingThread.load(), pThread->m_nThreadID);
    EXPECT_EQ(Report().windowThread.load(), pThread->m_nThreadID);
    EXPECT_NE(pThread->m_nThreadID, ::GetCurrentThreadId());
    EXPECT_EQ(pThread->m_pMainWnd, nullptr);
    delete pThread;
    ::CloseHandle(Report().hReady);
}

TEST_F(ThreadTest, WorkerThreadReturnsItsFunctionsResult)
{
    UINT value = 41;
    CWinThread* pThread =
        AfxBeginThread(&Worker, &value, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(pThread, nullptr);
    pThread->m_bAutoDelete = FALSE;
    pThread->ResumeThread();
    ASSERT_EQ(::WaitForSingleObject(pThread->m_hThread, 5000), WAIT_OBJECT_0);
    DWORD dwExitCode = 0;
    EXPECT_TRUE(::GetExitCodeThread(pThread->m_hThread, &dwExitCode));
    EXPECT_EQ(dwExitCode, 42u);
    delete pThread;
}

TEST_F(ThreadTest, ClassThatIsNotAThreadIsRefused)
{
    EXPECT_EQ(AfxBeginThread(RUNTIME_CLASS(CWnd)), nullptr);
}

} // namespace
} // namespace mfc_test
