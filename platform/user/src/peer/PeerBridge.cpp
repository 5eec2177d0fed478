// The table's notifications to the peers.
#include "peer/PeerBridge.h"

#include "message/QtBridge.h"
#include "peer/PeerManager.h"
#include "peer/QtPump.h"
#include "user/Application.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <atomic>

namespace platform::user {

namespace {

// A program that made its own QApplication attaches its queue on the Qt thread's next turn.
void AttachLater()
{
    static std::atomic<bool> asked{false};
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || asked.exchange(true))
        return;
    QMetaObject::invokeMethod(
        app, [] { AttachQtThreadQueue(); }, Qt::QueuedConnection);
}

} // namespace

void MarkPeerDirtyLocked(WindowObject& window, unsigned flags)
{
    if (window.messageOnly)
        return; // never shown, so it needs no peer
    window.peerDirty |= flags;
    // A window still running its creation messages gets its peer once they are done.
    if (window.peerQueued || window.state == WindowState::Creating)
        return;
    window.peerQueued = true;
    if (!QtPump::Instance())
        AttachLater();
    PeerManager::Instance().Schedule(window.hwnd);
}

void PeerWindowGone(HWND hwnd)
{
    PeerManager::Instance().ScheduleDestroy(hwnd);
}

} // namespace platform::user
