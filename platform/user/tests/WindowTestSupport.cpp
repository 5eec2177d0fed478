// Helpers of the window-layer tests.
#include "WindowTestSupport.h"

// Qt's font set-up keeps a cache of the system's font library for the life of the process; the
// leak checker is told to leave that library's allocations alone.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

namespace user_test {

namespace {

constexpr UINT kRunTask = WM_APP + 0x321;

// Guards g_handlers, which windows on several threads share. t_nextHandler needs no lock because
// each thread has its own.
std::mutex g_handlerLock;
std::map<HWND, Handler> g_handlers;
thread_local Handler t_nextHandler;

LRESULT CALLBACK LoggingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Log().Add(Logged{hwnd, message, wParam, lParam, GetCurrentThreadId()});
    // The handler is copied out and called after the lock is released. It may create windows or
    // call SetHandler, which take the same non-recursive mutex again on this thread.
    Handler handler;
    {
        std::lock_guard guard(g_handlerLock);
        // A window's first message arrives inside CreateWindowExW, before the caller knows the
        // handle, so the waiting handler is bound here. The exchange empties it, and a second
        // window does not get it too.
        if (t_nextHandler && !g_handlers.count(hwnd))
            g_handlers[hwnd] = std::exchange(t_nextHandler, nullptr);
        auto it = g_handlers.find(hwnd);
        if (it != g_handlers.end())
            handler = it->second;
    }
    if (handler) {
        // The test is whether the optional holds a value, so a handler that returns 0 has answered
        // the message.
        if (auto result = handler(hwnd, message, wParam, lParam))
            return *result;
    }
    if (message == WM_NCDESTROY) {
        std::lock_guard guard(g_handlerLock);
        g_handlers.erase(hwnd);
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

void RegisterOne(const wchar_t* name, UINT style, HCURSOR cursor, HBRUSH brush)
{
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.style = style;
    wc.lpfnWndProc = LoggingProc;
    wc.cbWndExtra = 16;
    wc.hCursor = cursor;
    wc.hbrBackground = brush;
    wc.lpszClassName = name;
    RegisterClassExW(&wc);
}

} // namespace

MessageLog& Log()
{
    static MessageLog log;
    return log;
}

void SetHandler(HWND hwnd, Handler handler)
{
    std::lock_guard guard(g_handlerLock);
    g_handlers[hwnd] = std::move(handler);
}

void SetNextHandler(Handler handler)
{
    // Call this on the thread that will create the window; for a UiThread window that means inside
    // the function given to Run.
    t_nextHandler = std::move(handler);
}

void RegisterClasses()
{
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterOne(kLogClass, 0, nullptr, nullptr);
        RegisterOne(kDblClass, CS_DBLCLKS, LoadCursorW(nullptr, IDC_CROSS),
                    static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        RegisterOne(L"UserTestLogOwnDC", CS_OWNDC, nullptr, nullptr);
    });
}

HWND MakeWindow(const wchar_t* cls, DWORD style, int x, int y, int width, int height, HWND parent,
                int id, DWORD exStyle, const wchar_t* title)
{
    // For a child window the menu parameter carries the control id, as with 1001 for a button. The
    // default 0 becomes a null menu.
    return CreateWindowExW(exStyle, cls, title, style, x, y, width, height, parent,
                           reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
}

bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    auto deadline = std::chrono::steady_clock::now() + timeout;
    MSG msg{};
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
            // Checked after each message, so the ones queued behind the awaited one stay for the
            // next pump.
            if (done())
                return true;
        }
        // Sleeps until a message arrives, but at most 5 ms, so that a condition changed by another
        // thread without a message is still noticed.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
    return true;
}

void PumpFor(std::chrono::milliseconds time)
{
    PumpUntil([] { return false; }, time);
}

UiThread::UiThread()
{
    std::promise<DWORD> started;
    auto id = started.get_future();
    m_thread = std::thread([&started] {
        MSG msg{};
        // PostThreadMessageW fails for a thread without a queue, so the queue must exist before
        // the id is published.
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE); // makes the queue
        started.set_value(GetCurrentThreadId());
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
            // Thread messages have no window, and DispatchMessageW would drop them. Both
            // parameters point to locals of Run, which waits on the promise.
            if (!msg.hwnd && msg.message == kRunTask) {
                (*reinterpret_cast<std::function<void()>*>(msg.wParam))();
                reinterpret_cast<std::promise<void>*>(msg.lParam)->set_value();
                continue;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    });
    m_id = id.get();
}

UiThread::~UiThread()
{
    Stop();
}

// Call it from another thread: on the loop's own thread it would wait for a task that cannot start
// until it returns.
void UiThread::Run(const std::function<void()>& fn)
{
    std::function<void()> task = fn;
    std::promise<void> done;
    auto finished = done.get_future();
    ASSERT_TRUE(PostThreadMessageW(m_id, kRunTask, reinterpret_cast<WPARAM>(&task),
                                   reinterpret_cast<LPARAM>(&done)));
    ASSERT_EQ(finished.wait_for(10s), std::future_status::ready);
}

void UiThread::Stop()
{
    // Lets the destructor follow an explicit Stop.
    if (!m_thread.joinable())
        return;
    PostThreadMessageW(m_id, WM_QUIT, 0, 0);
    m_thread.join();
}

void UserTest::SetUp()
{
    ASSERT_NE(platform::user::EnsureApplication(), nullptr);
    RegisterClasses();
    Log().Clear();
}

void UserTest::TearDown()
{
    // Newest first, so children and owned windows go before the windows they were made for.
    // IsWindow skips those the test has already destroyed.
    for (auto it = m_windows.rbegin(); it != m_windows.rend(); ++it) {
        if (IsWindow(*it))
            DestroyWindow(*it);
    }
    m_windows.clear();
    MSG msg{};
    // Leftover messages are removed without being dispatched, so the next test on this thread does
    // not receive them.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
}

HWND UserTest::Make(const wchar_t* cls, DWORD style, int x, int y, int width, int height,
                    HWND parent, int id, DWORD exStyle, const wchar_t* title)
{
    HWND hwnd = MakeWindow(cls, style, x, y, width, height, parent, id, exStyle, title);
    if (hwnd)
        m_windows.push_back(hwnd);
    return hwnd;
}

} // namespace user_test
