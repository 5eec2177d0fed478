// Sending, posting, retrieving and dispatching window messages.
#include "ipc/RemoteWindows.h"
#include "message/MessageDispatch.h"
#include "message/QtBridge.h"
#include "window/WindowTable.h"

#include "win32/error.h"
#include "win32/input.h"
#include "win32/sync.h"
#include "win32/thread.h"
#include "win32/time.h"

#include <vector>

using namespace platform::user;

namespace {

// Each thread keeps its own time and position of the last message it retrieved. Remember writes
// them; GetMessageTime and GetMessagePos read them.
thread_local DWORD t_lastMessageTime = 0;
thread_local POINT t_lastMessagePos{};

// Turns a relative wait into a fixed point in time, so a loop that waits several times does not
// start the full wait again. INFINITE gives no deadline, while 0 gives one that has already
// passed.
std::optional<SteadyTime> DeadlineAfter(DWORD milliseconds)
{
    if (milliseconds == INFINITE)
        return std::nullopt;
    return std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
}

MSG MakeMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Time and cursor position are stamped when the message is posted, so they describe that
    // moment even if it is retrieved much later.
    MSG msg{hwnd, message, wParam, lParam, GetTickCount(), {}};
    GetCursorPos(&msg.pt);
    return msg;
}

bool FilterWindowValid(HWND hwnd)
{
    // As a filter, null accepts messages for any window of the thread and -1 only those without a
    // window, so neither is looked up.
    if (!hwnd || hwnd == reinterpret_cast<HWND>(-1))
        return true;
    return LookupWindow(hwnd) != nullptr;
}

// Tracks the Qt thread's nesting of retrieval calls.
struct RetrievalScope {
    bool qt;
    explicit RetrievalScope(bool isQt) : qt(isQt)
    {
        if (qt)
            ++QtRetrievalDepth();
    }
    // Runs on each way out of a retrieval call, so the depth goes back down even when the loop
    // returns from its middle.
    ~RetrievalScope()
    {
        if (qt)
            --QtRetrievalDepth();
    }
};

void Remember(const MSG& msg)
{
    t_lastMessageTime = msg.time;
    t_lastMessagePos = msg.pt;
}

} // namespace

LRESULT SendMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    // The flag is dropped here: a failed send returns 0, which a caller cannot tell from a
    // procedure's own 0.
    bool ok = false;
    if (IsRemoteHandle(hWnd))
        return SendRemoteMessage(hWnd, Msg, wParam, lParam, &ok);
    return SendToWindow(hWnd, Msg, wParam, lParam, std::nullopt, &ok);
}

LRESULT SendMessageTimeoutW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam, UINT /*fuFlags*/,
                            UINT uTimeout, DWORD_PTR* lpdwResult)
{
    bool ok = false;
    LRESULT result = IsRemoteHandle(hWnd)
                         ? SendRemoteMessage(hWnd, Msg, wParam, lParam, &ok)
                         : SendToWindow(hWnd, Msg, wParam, lParam, DeadlineAfter(uTimeout), &ok);
    // On failure the result is set to 0, so the caller does not read a leftover value. The return
    // value tells success from failure.
    if (lpdwResult)
        *lpdwResult = ok ? static_cast<DWORD_PTR>(result) : 0;
    return ok ? 1 : 0;
}

BOOL SendNotifyMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    auto window = LookupWindow(hWnd);
    if (!window)
        return FALSE;
    std::shared_ptr<ThreadQueue> target;
    {
        auto lock = WindowTable::Instance().Lock();
        if (window->threadId == GetCurrentThreadId()) {
            // CallProcedure takes the table lock itself, and the procedure may run for long or
            // send to other threads, so the lock must be gone before the call.
            lock.unlock();
            CallProcedure(hWnd, Msg, wParam, lParam);
            return TRUE;
        }
        target = window->queue;
    }
    // No sender is set, because nobody waits for a reply to this call.
    auto call = std::make_shared<SentCall>();
    call->hwnd = hWnd;
    call->message = Msg;
    call->wParam = wParam;
    call->lParam = lParam;
    if (!target || !target->PushSent(call)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return TRUE;
}

BOOL PostMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    // Without a window the message goes to the calling thread's own queue. DispatchMessageW has no
    // window to give it to, so the thread's loop must handle it itself.
    if (!hWnd) {
        CurrentQueue()->PushPosted(MakeMessage(nullptr, Msg, wParam, lParam));
        return TRUE;
    }
    if (hWnd == HWND_BROADCAST) {
        // Windows and queues are gathered under the table lock and the messages pushed after it is
        // released. The shared pointers keep the queues alive in between.
        std::vector<std::pair<HWND, std::shared_ptr<ThreadQueue>>> targets;
        {
            auto lock = WindowTable::Instance().Lock();
            for (HWND top : WindowTable::Instance().TopLevels()) {
                if (auto window = WindowTable::Instance().Find(top))
                    targets.emplace_back(top, window->queue);
            }
        }
        for (auto& [hwnd, queue] : targets)
            queue->PushPosted(MakeMessage(hwnd, Msg, wParam, lParam));
        return TRUE;
    }
    std::shared_ptr<ThreadQueue> target;
    if (auto window = LookupWindow(hWnd)) {
        auto lock = WindowTable::Instance().Lock();
        target = window->queue;
    }
    // The push can fail although the window was just found, so both cases end in the same error.
    if (!target || !target->PushPosted(MakeMessage(hWnd, Msg, wParam, lParam))) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return TRUE;
}

BOOL PostThreadMessageW(DWORD idThread, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    auto queue = idThread == GetCurrentThreadId() ? CurrentQueue() : QueueOfThread(idThread);
    if (!queue || !queue->PushPosted(MakeMessage(nullptr, Msg, wParam, lParam))) {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return FALSE;
    }
    return TRUE;
}

void PostQuitMessage(int nExitCode)
{
    CurrentQueue()->PostQuit(nExitCode);
}

BOOL GetMessageW(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax)
{
    if (!lpMsg || !FilterWindowValid(hWnd)) {
        // The null check decides the error code: a null lpMsg gives ERROR_INVALID_PARAMETER, even
        // if the window filter is invalid too.
        SetLastError(lpMsg ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER);
        return -1;
    }
    AttachQtThreadQueue();
    auto queue = CurrentQueue();
    RetrievalScope scope(queue->IsQtThread());
    MessageFilter filter{hWnd, wMsgFilterMin, wMsgFilterMax};
    for (;;) {
        if (queue->Retrieve(lpMsg, filter, true)) {
            // An eaten message is already out of the queue, so the loop looks for the next one
            // instead of returning it.
            if (!AfterRetrieve(lpMsg))
                continue;
            Remember(*lpMsg);
            // WM_QUIT is the one message that ends a plain loop. The error value -1 counts as
            // true, so a loop that tests only for nonzero goes on after an error.
            return lpMsg->message == WM_QUIT ? FALSE : TRUE;
        }
        if (queue->IsQtThread())
            PumpQtEvents(true, queue->NextTimerDue());
        else
            queue->WaitForInput(std::nullopt);
    }
}

BOOL PeekMessageW(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg)
{
    if (!lpMsg)
        return FALSE;
    AttachQtThreadQueue();
    auto queue = CurrentQueue();
    RetrievalScope scope(queue->IsQtThread());
    // Qt events are handled once, without waiting, before the queue is searched, so input they
    // bring can be found by this same call.
    if (queue->IsQtThread())
        PumpQtEvents(false, std::nullopt);
    MessageFilter filter{hWnd, wMsgFilterMin, wMsgFilterMax};
    bool remove = (wRemoveMsg & PM_REMOVE) != 0;
    while (queue->Retrieve(lpMsg, filter, remove)) {
        // Only a removed message goes through AfterRetrieve. One that is merely looked at stays
        // queued and gets that work when it is taken out later.
        if (remove && !AfterRetrieve(lpMsg))
            continue;
        Remember(*lpMsg);
        return TRUE;
    }
    return FALSE;
}

BOOL WaitMessage()
{
    auto queue = CurrentQueue();
    MSG msg;
    // Looks without removing, so the message stays for the next retrieval. The copy in msg is
    // dropped.
    if (queue->Retrieve(&msg, MessageFilter{}, false))
        return TRUE;
    // Waits once and does not look again, so the return does not promise a message. Callers should
    // retrieve in a loop.
    if (queue->IsQtThread())
        PumpQtEvents(true, queue->NextTimerDue());
    else
        queue->WaitForInput(std::nullopt);
    return TRUE;
}

LRESULT DispatchMessageW(const MSG* lpMsg)
{
    if (!lpMsg)
        return 0;
    // A timer message with a callback in lParam goes to that callback instead of the window
    // procedure. It may have no window, but if it names one, that window must still exist.
    if (lpMsg->message == WM_TIMER && lpMsg->lParam) {
        auto proc = reinterpret_cast<TIMERPROC>(lpMsg->lParam);
        if (lpMsg->hwnd && !LookupWindow(lpMsg->hwnd))
            return 0;
        proc(lpMsg->hwnd, WM_TIMER, lpMsg->wParam, GetTickCount());
        return 0;
    }
    if (!lpMsg->hwnd)
        return 0;
    if (!LookupWindow(lpMsg->hwnd))
        return 0;
    {
        auto lock = WindowTable::Instance().Lock();
        auto window = WindowTable::Instance().Find(lpMsg->hwnd);
        if (window->threadId != GetCurrentThreadId()) {
            SetLastError(ERROR_MESSAGE_SYNC_ONLY);
            return 0;
        }
        // Cleared before the procedure runs, so a request made while it paints is not lost.
        if (lpMsg->message == WM_PAINT)
            window->internalPaint = false;
    }
    return CallProcedure(lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
}

DWORD GetMessagePos()
{
    // Each coordinate keeps its low 16 bits, x in the low word. For x = -5 and y = 10 the result
    // is 0x000AFFFB, so readers must sign-extend both halves.
    return static_cast<DWORD>(MAKELONG(t_lastMessagePos.x, t_lastMessagePos.y));
}

LONG GetMessageTime()
{
    return static_cast<LONG>(t_lastMessageTime);
}

DWORD GetQueueStatus(UINT flags)
{
    return CurrentQueue()->Status(flags);
}

DWORD MsgWaitForMultipleObjects(DWORD nCount, const HANDLE* pHandles, BOOL fWaitAll,
                                DWORD dwMilliseconds, DWORD dwWakeMask)
{
    // One slot of MAXIMUM_WAIT_OBJECTS is needed for the queue's wake event, so with a limit of 64
    // the caller may pass at most 63 handles.
    if (nCount >= MAXIMUM_WAIT_OBJECTS || (nCount && !pHandles)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    auto queue = CurrentQueue();
    auto deadline = DeadlineAfter(dwMilliseconds);
    std::vector<HANDLE> handles(pHandles, pHandles + nCount);
    handles.push_back(queue->WakeEvent());
    for (;;) {
        // Sends from other threads are answered on each round; otherwise their senders would hang
        // for as long as this wait lasts.
        queue->AnswerSends();
        if (HIWORD(queue->Status(dwWakeMask)) & dwWakeMask)
            return WAIT_OBJECT_0 + nCount;
        DWORD timeout = INFINITE;
        if (deadline) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                *deadline - std::chrono::steady_clock::now());
            timeout = left.count() > 0 ? static_cast<DWORD>(left.count()) : 0;
        }
        if (auto due = queue->NextTimerDue(); due && (dwWakeMask & QS_TIMER)) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                *due - std::chrono::steady_clock::now());
            // The cast cuts off part milliseconds, so one is added to avoid waking just before the
            // timer is due: 4.7 ms left becomes 4 + 1 = 5.
            timeout = std::min<DWORD>(timeout,
                                      left.count() > 0 ? static_cast<DWORD>(left.count()) + 1 : 0);
        }
        // The Qt thread keeps Qt events flowing, and a wait for all handles cannot include the
        // queue's event: both look at the queue again every few milliseconds.
        if (queue->IsQtThread() || (fWaitAll && nCount))
            timeout = std::min<DWORD>(timeout, 10);
        DWORD result = fWaitAll && nCount
                           ? WaitForMultipleObjects(nCount, pHandles, TRUE, timeout)
                           : WaitForMultipleObjects(static_cast<DWORD>(handles.size()),
                                                    handles.data(), FALSE, timeout);
        if (result == WAIT_FAILED)
            return result;
        // With two handles, 0 and 1 are the caller's and are returned. 2 is the wake event, which
        // only leads to another look at the queue; 2 is returned above once a wanted kind of input
        // is there.
        if (result != WAIT_TIMEOUT && result < WAIT_OBJECT_0 + nCount)
            return result;
        if (result >= WAIT_ABANDONED_0 && result < WAIT_ABANDONED_0 + nCount)
            return result;
        if (queue->IsQtThread())
            PumpQtEvents(false, std::nullopt);
        // A timeout may come from the 10 ms limit or a timer, so only a passed deadline is
        // reported to the caller.
        if (result == WAIT_TIMEOUT && deadline && std::chrono::steady_clock::now() >= *deadline)
            return WAIT_TIMEOUT;
    }
}
