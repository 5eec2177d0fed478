// Running a Qt modal UI (a dialog, a popup menu) on behalf of a window thread.
#pragma once

#include <functional>

namespace platform::user {

// Runs fn on the Qt thread and returns once it has run: at once when called there; from
// another thread the call waits and keeps answering messages sent to the calling thread's
// windows meanwhile, so that the Qt side may send to them. false (fn not run) when there is
// no Qt application.
bool RunModalOnQtThread(const std::function<void()>& fn);

} // namespace platform::user
