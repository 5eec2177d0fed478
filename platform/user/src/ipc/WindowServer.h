// The process's window socket: answers the user's other processes about this process's
// top-level windows and delivers their WM_COPYDATA and FlashWindow calls.
#pragma once

#include "ipc/WireRecord.h"

#include <sys/types.h>

#include <string>

namespace platform::user::ipc {

// Starts the socket once the process has a visible top-level window. Thread-safe.
void EnsureWindowServer();
// Whether the socket is listening (for tests).
bool WindowServerRunning();

// Handles one request of a connected client: checks the header and payload, runs it and fills
// the reply. Runs on the server thread. clientPid is the sender's process (from its credentials).
ReplyHeader HandleRequest(const RequestHeader& header, const std::string& payload, pid_t clientPid,
                          std::string* replyPayload);

} // namespace platform::user::ipc
