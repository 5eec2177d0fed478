// Calling window procedures and moving calls between threads: the internal side of sending,
// dispatching and retrieving.
#pragma once

#include "message/ThreadQueue.h"

#include <functional>
#include <memory>
#include <optional>

namespace platform::user {

// The send the calling thread is answering (nullptr when none).
std::shared_ptr<SentCall>& CurrentSend();

// Calls the window's current procedure on the calling thread; 0 for a window that is gone.
LRESULT CallProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Answers a call taken from this thread's queue.
void HandleSentCall(const std::shared_ptr<SentCall>& call);

// Sends to a local window: directly on its own thread, else through its thread's queue. *ok is
// false (and the last error set) when the window is gone, its thread ended or the wait timed out.
LRESULT SendToWindow(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                     std::optional<SteadyTime> deadline, bool* ok);

// Runs task on the window's thread: at once when that is the calling thread, otherwise queued
// with the sends (without waiting). False when the window or its thread is gone.
bool RunOnWindowThread(HWND hwnd, std::function<void()> task);
// As RunOnWindowThread, but waits until the task has run; false when it could not run.
bool RunOnWindowThreadAndWait(HWND hwnd, std::function<void()> task);

// Removes the windows of an ended thread from the table without calling their procedures.
void DestroyWindowsOfThread(DWORD threadId);

// Work done on each message retrieved with PM_REMOVE: input routing steps (WM_SETCURSOR,
// activation), key state, WH_GETMESSAGE hooks. False when the message was eaten.
bool AfterRetrieve(MSG* msg);

// Called by WH_GETMESSAGE hook handling.
void CallGetMessageHooks(MSG* msg);

} // namespace platform::user
