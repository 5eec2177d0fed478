// The peer hooks for window classes with widgets of their own.
#include "message/MessageDispatch.h"
#include "peer/PeerManager.h"
#include "peer/QtPump.h"
#include "user/Application.h"
#include "user/Peer.h"
#include "window/WindowTable.h"

#include "win32/thread.h"

#include <QMetaObject>

namespace platform::user {

// Registers widget factories for window classes and connects callers to the widget of a window.
// Widgets are reached on the Qt thread only: RunOnPeer posts its work there, while PeerWidget and
// WindowFromPeer give null on other threads. NotifyParent works from the window table instead.
void SetClassPeerFactory(LPCWSTR className, PeerFactory factory, PeerInput input)
{
    if (className)
        PeerManager::Instance().SetFactory(ClassNameText(className), std::move(factory), input);
}

void RunOnPeer(HWND hwnd, std::function<void(QWidget* widget)> fn)
{
    // On the Qt thread fn runs before this returns, elsewhere later; it is dropped when there is
    // no pump or no widget.
    if (IsQtThread()) {
        PeerManager::Instance().Flush();
        if (QWidget* widget = PeerManager::Instance().Widget(hwnd))
            fn(widget);
        return;
    }
    QtPump* pump = QtPump::Instance();
    if (!pump)
        return;
    QMetaObject::invokeMethod(
        pump,
        [hwnd, fn = std::move(fn)] {
            PeerManager::Instance().Flush();
            if (QWidget* widget = PeerManager::Instance().Widget(hwnd))
                fn(widget);
        },
        Qt::QueuedConnection);
}

QWidget* PeerWidget(HWND hwnd)
{
    if (!IsQtThread())
        return nullptr;
    // Flushing first gives a window created just before this call its widget.
    PeerManager::Instance().Flush();
    return PeerManager::Instance().Widget(hwnd);
}

HWND WindowFromPeer(const QWidget* widget)
{
    return IsQtThread() ? PeerManager::Instance().WindowOf(widget) : nullptr;
}

LRESULT NotifyParent(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    HWND target = nullptr;
    DWORD thread = 0;
    {
        auto& table = WindowTable::Instance();
        auto lock = table.Lock();
        auto window = table.Find(hwnd);
        if (!window || window->state == WindowState::Dead)
            return 0;
        target = window->parent ? window->parent : window->owner;
        auto parent = target ? table.Find(target) : nullptr;
        if (!parent)
            return 0;
        thread = parent->threadId;
    }
    // The table lock is released by now, as the parent's procedure may need it. A parent on
    // another thread is not waited for, so the result is 0.
    if (thread == GetCurrentThreadId())
        return SendMessageW(target, msg, wParam, lParam);
    SendNotifyMessageW(target, msg, wParam, lParam);
    return 0;
}

} // namespace platform::user
