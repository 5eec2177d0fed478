// Hot-plug and power events: the library's message thread with its hidden window "My Msg Win",
// which receives the device-interface arrivals and removals of the camera class and the power
// broadcasts, and the handlings that mark unplugged cameras lost, reopen them when the same
// device instance returns, and restart streaming after a resume from suspend.
//
// Threads and locks: everything here runs on the message thread. Each handling takes the
// camera table's change lock (CameraTable::LockChanges) while it works on the cameras, so the
// host never closes a camera under it; the device-event callbacks run after the lock is
// released, still on the message thread.
#pragma once

#include "win32/types.h"

#include <condition_variable>
#include <mutex>
#include <thread>

typedef struct HWND__* HWND;

namespace pixlynx::library {

// The message thread. Started by the first camera open (EnsureMessageWindow) or by tests,
// stopped when the library ends (or by tests); thread-safe.
class HotPlugWindow {
public:
    static constexpr DWORD kStopWaitMs = 2000;

    // Starts the thread and waits (at most 2000 ms) until its window exists or could not be
    // created. Does nothing while a thread runs.
    void Start();
    // Closes the window, which ends the thread's message loop, waits at most 2000 ms for the
    // thread to end (a later end is logged) and joins it.
    void Stop();
    // The hidden window; null while there is none.
    HWND Window() const;
    // Whether the window is registered for the camera class's interface notifications.
    bool Notifying() const;

private:
    void Run(HINSTANCE module);
    // Records the window (or the thread's end); true when a stop is already asked for.
    bool Publish(HWND window, bool ended);

    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    std::thread m_thread;
    HWND m_window = nullptr;
    bool m_started = false;
    bool m_ended = false;
    bool m_stopping = false;
};

HotPlugWindow& MessageWindow();
// Starts the message thread unless it runs (the first camera open does this) and, once, makes
// the end of the library stop it. The thread starts on a caller's thread, never during the
// library's load: a thread that starts while the loader's lock is held cannot be joined when
// the library unloads under the same lock.
void EnsureMessageWindow();

// The handlings of the window procedure (message thread).
void HandleDeviceRemoval();
void HandleDeviceArrival();
void HandleResume();
// Cameras marked unplugged and not yet reopened; a lost camera that the host closes is no
// longer counted.
int LostCameraCount();
void ForgetLostCamera();

} // namespace pixlynx::library
