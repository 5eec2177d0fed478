// Internal parts of the window classes shared by their source files: the message being handled
// on each thread, the window being created by CreateEx, and the temporary window wrappers.
#pragma once

#include "mfc/CWinThread.h"
#include "mfc/CWnd.h"

#include "user/CreationHook.h"

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcMfcWnd)

namespace platform::mfc {

// The message the calling thread is handling (what Default passes on).
MSG& CurrentMessage();

// The object that CreateEx or a dialog is creating on the calling thread. While the scope lives,
// the window layer's creation hook attaches the object to the next window the thread makes, when
// that window is of className, once the window has its handle and before its first message (the
// object is subclassed in front of the class's procedure). Scoped: the hook set before comes
// back when the scope ends.
class PendingCreation {
public:
    PendingCreation(CWnd* pWnd, LPCWSTR className);
    ~PendingCreation();
    PendingCreation(const PendingCreation&) = delete;
    PendingCreation& operator=(const PendingCreation&) = delete;

    // TRUE once the object was attached to its window.
    bool Claimed() const { return m_pWnd == nullptr; }

private:
    static void Attach(HWND hWnd, void* context);

    CWnd* m_pWnd;
    LPCWSTR m_className; // NULL: any class
    platform::user::PendingWindowCreation m_previous;
};

// A new temporary wrapper for hWnd: an object of the control class that matches the window's
// class, else a plain CWnd.
CWnd* NewTemporaryWrapper(HWND hWnd);

// Runs the handler of a window message with the class library's exception rule: a CException
// thrown by a handler is reported (except a CUserException, whose message was shown already)
// and the message gets the failure result; nothing is thrown past the window procedure.
LRESULT CallWndProcGuarded(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);

// Makes pThread the calling thread's CWinThread (the application's constructor does this).
void SetCurrentThreadObject(CWinThread* pThread);

// How many modal dialogs of the class library run on the calling thread, one inside another.
int& ModalLoopLevel();
// TRUE while CWinThread::PumpMessage retrieves a message at the current modal level: it runs
// the message's pre-translation itself.
bool PumpOwnsRetrieval();

// The window whose control notifications are dropped while UpdateData runs on it (per thread).
HWND& LockoutNotifyWindow();

// Case-insensitive comparison of class names (ASCII).
bool SameClassName(LPCWSTR a, LPCWSTR b);

} // namespace platform::mfc
