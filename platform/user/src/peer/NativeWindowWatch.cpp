// Watching the X display for peer windows destroyed by another program.
#include "peer/NativeWindowWatch.h"

#include "message/MessageDispatch.h"
#include "peer/PeerManager.h"
#include "peer/QtPump.h"

#include "win32/message.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaObject>

#include <functional>

#include <xcb/xcb.h>

namespace platform::user {

namespace {

void OnQtThread(std::function<void()> task)
{
    if (QtPump* pump = QtPump::Instance())
        QMetaObject::invokeMethod(pump, std::move(task), Qt::QueuedConnection);
}

// Sees every event of the display connection before Qt handles it and lets Qt have it.
class DestroyedWindowFilter : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "xcb_generic_event_t" || !message)
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7F) != XCB_DESTROY_NOTIFY)
            return false;
        const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
        // The window's own notice. Qt gives a window it destroys itself up (or a new native
        // window) before the notice comes, so a peer whose window still has this id lost it to
        // someone else.
        if (destroyed->event == destroyed->window) {
            if (HWND hwnd = PeerManager::Instance().TopLevelOfNativeWindow(destroyed->window))
                NativeWindowLost(hwnd);
        }
        return false;
    }
};

} // namespace

void WatchNativeWindows()
{
    static DestroyedWindowFilter s_filter;
    static bool s_watching = false;
    if (s_watching || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    s_watching = true;
    QCoreApplication::instance()->installNativeEventFilter(&s_filter);
}

// Queued, so that the window procedure runs from the message pump rather than from inside the
// display's event handling.
void NativeWindowLost(HWND hwnd)
{
    OnQtThread([hwnd] {
        RunOnWindowThread(hwnd, [hwnd] {
            SendMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
            if (IsWindow(hwnd))
                OnQtThread([hwnd] { PeerManager::Instance().RenewNativeWindow(hwnd); });
        });
    });
}

} // namespace platform::user
