// The Qt application, the Qt thread's message pump and the waits of GetMessage on that thread.
#include "peer/QtPump.h"

#include "gdi/Surface.h"

#include "message/MessageDispatch.h"
#include "message/QtBridge.h"
#include "peer/NativeWindowWatch.h"
#include "peer/PeerManager.h"
#include "user/Application.h"
#include "window/WindowTable.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>

#include <cstdlib>

namespace platform::user {

namespace {

// Creates the QApplication and lets Qt's event loop deliver the window messages of the Qt thread.
// Wake posts a drain event, Drain retrieves and dispatches a batch, and ArmTimer sets a one-shot
// timer that drains again when the next window timer is due. AttachQtThreadQueue joins these
// parts; before it has run on the Qt thread, Wake does nothing. PumpQtEvents serves the opposite
// case, where a wait for messages has to keep Qt running.
const QEvent::Type kDrainEvent = static_cast<QEvent::Type>(QEvent::registerEventType());
// Messages dispatched per drain before Qt gets a turn again.
constexpr int kDrainBatch = 64;

// Atomic because Wake reads it from any thread while the Qt thread publishes it.
std::atomic<QtPump*> g_pump{nullptr};

} // namespace

QtPump::QtPump()
{
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { Drain(); });
}

QtPump* QtPump::Instance()
{
    return g_pump.load();
}

void QtPump::Wake()
{
    QtPump* pump = g_pump.load();
    if (!pump)
        return;
    // Many wakes before the next drain share one event: only the call that turns the flag from
    // false to true posts.
    if (!pump->m_posted.exchange(true))
        QCoreApplication::postEvent(pump, new QEvent(kDrainEvent));
    if (auto* dispatcher = QAbstractEventDispatcher::instance(pump->thread()))
        dispatcher->wakeUp();
}

bool QtPump::event(QEvent* event)
{
    if (event->type() != kDrainEvent)
        return QObject::event(event);
    // Cleared before draining, so a wake during the drain posts a new event. Cleared afterwards,
    // that wake would be lost.
    m_posted = false;
    Drain();
    return true;
}

void QtPump::Drain()
{
    auto queue = CurrentQueue();
    queue->AnswerSends();
    // A message retrieval is already under way further up the stack, so queued messages are left
    // for it. Sends were answered above because their senders may be waiting.
    if (QtRetrievalDepth() > 0) {
        ArmTimer();
        return;
    }
    MSG msg{};
    int handled = 0;
    while (handled < kDrainBatch && queue->Retrieve(&msg, MessageFilter{}, true)) {
        // Messages turned down here do not count towards the batch.
        if (!AfterRetrieve(&msg))
            continue;
        ++handled;
        if (msg.message == WM_QUIT) {
            QCoreApplication::exit(static_cast<int>(msg.wParam));
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    // A full batch of 64 may leave messages behind. Another drain event picks them up after Qt has
    // had its turn.
    if (handled == kDrainBatch)
        Wake();
    ArmTimer();
}

void QtPump::ArmTimer()
{
    auto due = CurrentQueue()->NextTimerDue();
    if (!due) {
        m_timer.stop();
        return;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        *due - std::chrono::steady_clock::now());
    // Overdue timers give 0, not a negative interval. Rounding down can fire early, 1.9 ms
    // becoming 1 ms; Drain then arms the timer again for the rest.
    m_timer.start(static_cast<int>(std::max<int64_t>(0, left.count())));
}

int& QtRetrievalDepth()
{
    static int depth = 0; // used on the Qt thread only
    return depth;
}

void AttachQtThreadQueue()
{
    // Makes repeated calls harmless: the queue is attached once, and only from the Qt thread.
    if (g_pump.load() || !IsQtThread())
        return;
    CurrentQueue()->SetQtThread(true);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        platform::gdi::SetScreenMetrics(screen->size().width(), screen->size().height());
    auto* pump = new QtPump;
    g_pump = pump;
    ThreadQueue::SetQtWakeHook(&QtPump::Wake);
    WatchNativeWindows();
    // Windows created before the application existed get their peers now.
    auto& table = WindowTable::Instance();
    std::vector<HWND> all;
    {
        // Handles are collected under the lock and scheduled after its release, so the peer
        // manager is not called with the table locked.
        auto lock = table.Lock();
        for (auto& window : table.Snapshot()) {
            if (window->state != WindowState::Dead)
                all.push_back(window->hwnd);
        }
    }
    for (HWND hwnd : all)
        PeerManager::Instance().Schedule(hwnd);
    // Messages queued before the hook was set woke nobody, so a first drain is requested here.
    QtPump::Wake();
}

void PumpQtEvents(bool block, std::optional<SteadyTime> deadline)
{
    if (!block) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        return;
    }
    // Needs no slot: its timeout is an event, which is enough to end the blocking wait below.
    QTimer wakeAt;
    if (deadline) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            *deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return;
        wakeAt.setSingleShot(true);
        wakeAt.start(static_cast<int>(left.count()));
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

QApplication* EnsureApplication()
{
    if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        AttachQtThreadQueue();
        return existing;
    }
    // Qt allows one application object, so a core application without widgets can't be replaced.
    if (QCoreApplication::instance())
        return nullptr;
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") &&
        !std::getenv("WAYLAND_DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // QApplication keeps referring to argc and argv for as long as it lives, hence the statics.
    static int argc = 1;
    static char name[] = "lumivue";
    static char* argv[] = {name, nullptr};
    // Lives until the process ends: windows and peers may be used up to the last moment.
    auto* app = new QApplication(argc, argv);
    AttachQtThreadQueue();
    return app;
}

bool IsQtThread()
{
    QCoreApplication* app = QCoreApplication::instance();
    return app && app->thread() == QThread::currentThread();
}

} // namespace platform::user
