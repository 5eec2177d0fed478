// Pumping the calling thread's window messages in tests, with a deadline instead of sleeps.
#pragma once

#include <chrono>
#include <functional>

namespace testsupport {

// Dispatches the thread's messages (through the windows' PreTranslateMessage, as the class
// library's loop does) until done() holds or the time runs out; false on time-out.
bool PumpMessagesUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);
// Dispatches what is waiting now, until the queue stays empty for a few rounds; a WM_QUIT
// found on the way is dropped.
void PumpPendingMessages();

} // namespace testsupport
