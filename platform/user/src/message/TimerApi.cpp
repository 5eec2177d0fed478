// SetTimer and KillTimer: timers belong to the queue of the window's thread (or the caller's,
// for thread timers) and post WM_TIMER from there.
#include "message/ThreadQueue.h"
#include "window/WindowTable.h"

#include "win32/error.h"

using namespace platform::user;

namespace {

std::shared_ptr<ThreadQueue> QueueOfTimerOwner(HWND hwnd)
{
    if (!hwnd)
        return CurrentQueue();
    auto window = LookupWindow(hwnd);
    if (!window)
        return nullptr;
    auto lock = WindowTable::Instance().Lock();
    return window->queue;
}

} // namespace

UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc)
{
    auto queue = QueueOfTimerOwner(hWnd);
    if (!queue)
        return 0;
    if (!hWnd) {
        // A thread timer keeps its id when one is given and exists; otherwise it gets a new one.
        UINT_PTR id = nIDEvent;
        if (!id || !queue->KillTimer(nullptr, id))
            id = queue->NewTimerId();
        queue->SetTimer(nullptr, id, uElapse, lpTimerFunc);
        return id;
    }
    queue->SetTimer(hWnd, nIDEvent, uElapse, lpTimerFunc);
    return nIDEvent ? nIDEvent : 1;
}

BOOL KillTimer(HWND hWnd, UINT_PTR uIDEvent)
{
    auto queue = QueueOfTimerOwner(hWnd);
    if (!queue || !queue->KillTimer(hWnd, uIDEvent)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}
