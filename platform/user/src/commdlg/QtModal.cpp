// Running Qt modal UI for a window thread.
#include "commdlg/QtModal.h"

#include "user/Application.h"

#include "win32/handle.h"
#include "win32/message.h"
#include "win32/sync.h"

#include <QApplication>
#include <QMetaObject>

namespace platform::user {

// Queues the function to the Qt thread and waits on an event that is set after it has run; a call
// already on the Qt thread runs it directly, because waiting there would block the queue it waits
// for.
bool RunModalOnQtThread(const std::function<void()>& fn)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return false;
    if (IsQtThread()) {
        fn();
        return true;
    }
    HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!done)
        return false;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [fn, done] {
            fn();
            SetEvent(done);
        },
        Qt::QueuedConnection);
    // A wake-up for a sent message is not completion, so the wait repeats until the event is
    // signalled.
    while (MsgWaitForMultipleObjects(1, &done, FALSE, INFINITE, QS_SENDMESSAGE) != WAIT_OBJECT_0) {
    }
    CloseHandle(done);
    return true;
}

} // namespace platform::user
