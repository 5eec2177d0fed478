// The Qt thread's side of its message queue: a QObject whose events drain the queue while Qt's
// own event loop runs, and the timer that wakes it for WM_TIMER.
#pragma once

#include <QObject>
#include <QTimer>

#include <atomic>

namespace platform::user {

// Bound to the Qt thread (Wake is thread-safe).
class QtPump : public QObject {
public:
    static QtPump* Instance(); // nullptr until the Qt thread's queue is attached
    static void Wake();        // any thread

    bool event(QEvent* event) override;

private:
    QtPump();
    void Drain();
    void ArmTimer();

    friend void AttachQtThreadQueue();
    std::atomic<bool> m_posted{false};
    QTimer m_timer;
};

} // namespace platform::user
