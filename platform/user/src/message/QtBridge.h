// What the queues need from the Qt side: waiting on the Qt thread while Qt events are processed.
#pragma once

#include "message/ThreadQueue.h"

#include <optional>

namespace platform::user {

// Processes Qt events on the Qt thread: waits for at least one event (or the deadline, or a wake
// of the thread's queue) when block is set, otherwise handles what is pending and returns.
void PumpQtEvents(bool block, std::optional<SteadyTime> deadline);

// Nesting depth of GetMessageW/PeekMessageW on the Qt thread; while above 0 the Qt event loop's
// own drain of the queue only answers sends, leaving posted messages to the retrieving loop.
int& QtRetrievalDepth();

// Brings the peers up to date with the window table once the Qt thread has a QApplication.
void AttachQtThreadQueue();

} // namespace platform::user
