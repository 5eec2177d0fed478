// Calling window procedures, sends between threads and the end of a thread's windows.
#include "message/MessageDispatch.h"

#include "window/WindowLifetime.h"
#include "window/WindowTable.h"

#include "win32/error.h"
#include "win32/thread.h"

namespace platform::user {

namespace {

// Set only while HandleSentCall runs a call on this thread. InSendMessage and ReplyMessage depend
// on it.
thread_local std::shared_ptr<SentCall> t_currentSend;

// How running a task on a window's thread begins: false for a window that is gone. For a window
// of the calling thread the task runs at once and *pCall stays empty; otherwise *pCall is the
// sent call that runs it, for the window's queue *pTarget.
bool StartWindowTask(HWND hwnd, std::function<void()>& task, std::shared_ptr<ThreadQueue>* pTarget,
                     std::shared_ptr<SentCall>* pCall)
{
    DWORD threadId = 0;
    {
        auto lock = WindowTable::Instance().Lock();
        auto window = WindowTable::Instance().Find(hwnd);
        if (!window || window->state == WindowState::Dead)
            return false;
        *pTarget = window->queue;
        threadId = window->threadId;
    }
    // The task runs after the lock is released, so it may use the window table itself.
    if (threadId == GetCurrentThreadId()) {
        task();
        return true;
    }
    *pCall = std::make_shared<SentCall>();
    (*pCall)->hwnd = hwnd;
    (*pCall)->task = std::move(task);
    return true;
}

} // namespace

std::shared_ptr<SentCall>& CurrentSend()
{
    return t_currentSend;
}

LRESULT CallProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WNDPROC proc = nullptr;
    {
        auto& table = WindowTable::Instance();
        auto lock = table.Lock();
        auto window = table.Find(hwnd);
        if (!window || window->state == WindowState::Dead)
            return 0;
        // Only the pointer is read under the lock. The procedure is called without it, since it
        // may create, destroy or send to windows.
        proc = window->proc;
    }
    if (!proc)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    return proc(hwnd, message, wParam, lParam);
}

void HandleSentCall(const std::shared_ptr<SentCall>& call)
{
    // Calls can nest: while a procedure waits for its own send, this thread may answer another
    // call. The outer call is put back afterwards, so ReplyMessage then answers the right one.
    auto previous = t_currentSend;
    t_currentSend = call;
    LRESULT result = 0;
    bool failed = false;
    if (call->task) {
        call->task();
    } else if (LookupWindow(call->hwnd)) {
        result = CallProcedure(call->hwnd, call->message, call->wParam, call->lParam);
    } else {
        // The window went away while the call was queued. SendToWindow turns this into
        // ERROR_INVALID_WINDOW_HANDLE.
        failed = true;
    }
    t_currentSend = previous;
    ThreadQueue::Complete(call, result, failed);
}

LRESULT SendToWindow(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                     std::optional<SteadyTime> deadline, bool* ok)
{
    *ok = false;
    std::shared_ptr<ThreadQueue> target;
    DWORD threadId = 0;
    {
        auto window = LookupWindow(hwnd);
        if (!window)
            return 0;
        auto lock = WindowTable::Instance().Lock();
        target = window->queue;
        threadId = window->threadId;
    }
    // A send within the thread skips the queue, so the deadline has no effect and the procedure
    // runs to its end before this returns.
    if (threadId == GetCurrentThreadId()) {
        *ok = true;
        return CallProcedure(hwnd, message, wParam, lParam);
    }
    auto call = std::make_shared<SentCall>();
    call->hwnd = hwnd;
    call->message = message;
    call->wParam = wParam;
    call->lParam = lParam;
    auto self = CurrentQueue();
    call->sender = self;
    if (!target || !target->PushSent(call)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // After a timeout the call is withdrawn from the target. Since the call is shared, it stays
    // valid even if the other thread is already working on it.
    if (!self->WaitForReply(*call, deadline)) {
        target->Withdraw(call);
        SetLastError(ERROR_TIMEOUT);
        return 0;
    }
    if (call->failed) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    *ok = true;
    return call->result;
}

// True means that the task has run or has been queued. In the queued case it runs after this
// returns, so it must not hold references to the caller's locals.
bool RunOnWindowThread(HWND hwnd, std::function<void()> task)
{
    std::shared_ptr<ThreadQueue> target;
    std::shared_ptr<SentCall> call;
    if (!StartWindowTask(hwnd, task, &target, &call))
        return false;
    // An empty call means that StartWindowTask has already run the task on this thread.
    if (!call)
        return true;
    return target && target->PushSent(call);
}

bool RunOnWindowThreadAndWait(HWND hwnd, std::function<void()> task)
{
    std::shared_ptr<ThreadQueue> target;
    std::shared_ptr<SentCall> call;
    if (!StartWindowTask(hwnd, task, &target, &call))
        return false;
    if (!call)
        return true;
    auto self = CurrentQueue();
    call->sender = self;
    if (!target || !target->PushSent(call))
        return false;
    // Waits without a deadline, so the caller must not hold a lock that the task or the window's
    // thread needs.
    self->WaitForReply(*call, std::nullopt);
    return !call->failed;
}

void DestroyWindowsOfThread(DWORD threadId)
{
    // Handles are collected first and forgotten after the lock is released, so the table does not
    // change during the walk. Windows already dead are left out.
    std::vector<HWND> roots;
    {
        auto& table = WindowTable::Instance();
        auto lock = table.Lock();
        for (auto& window : table.Snapshot()) {
            if (window->threadId == threadId && window->state != WindowState::Dead)
                roots.push_back(window->hwnd);
        }
    }
    for (HWND hwnd : roots)
        ForgetWindow(hwnd);
}

} // namespace platform::user

BOOL InSendMessage()
{
    // A queued task travels like a send but is no message, so it does not count as one here.
    return platform::user::CurrentSend() && !platform::user::CurrentSend()->task ? TRUE : FALSE;
}

BOOL ReplyMessage(LRESULT lResult)
{
    if (!platform::user::CurrentSend() || platform::user::CurrentSend()->task)
        return FALSE;
    // Completes the call while the procedure is still running, so the sender can go on with
    // lResult. HandleSentCall completes the same call again when the procedure returns.
    platform::user::ThreadQueue::Complete(platform::user::CurrentSend(), lResult, false);
    return TRUE;
}
