// The Qt application behind the window layer.
#pragma once

class QApplication;

namespace platform::user {

// Makes sure a QApplication exists and returns it (nullptr when it cannot be created, for
// example on a thread other than the one that created an earlier QCoreApplication). A program
// that creates its own QApplication at start-up does not need this; tests and the camera
// libraries' test programs call it once on their main thread. When neither DISPLAY nor
// WAYLAND_DISPLAY is set and QT_QPA_PLATFORM is not given, the offscreen platform is chosen.
// The thread that calls it becomes the Qt thread: the window peers live there, and its queue is
// drained by Qt's event loop. Call it before windows are created; windows created before any
// QApplication exists get their peers when it appears (on the next message retrieval of the Qt
// thread). Bound to the thread that creates the application.
QApplication* EnsureApplication();

// TRUE on the thread that runs Qt's event loop.
bool IsQtThread();

} // namespace platform::user
