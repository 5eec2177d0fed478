// Unix-socket plumbing of the window sockets: paths, peer credentials, exact reads and writes.
#pragma once

#include <sys/types.h>

#include <string>

namespace platform::user::ipc {

// The folder of the per-user window sockets ("windows/" in the runtime folder, created 0700);
// empty when there is no runtime folder.
std::string SocketFolder();
// The socket of a process: "<folder><pid>.sock".
std::string SocketPathOf(pid_t pid);

// Only processes of the same user may talk to a window socket.
bool IsPeerAllowed(uid_t peerUid, uid_t selfUid);
// The credentials of the other end of a connected Unix socket; false when they are unknown.
bool PeerCredentials(int fd, uid_t* uid, pid_t* pid);

// Reads exactly bytes (false on end of stream, error or the socket's receive timeout).
bool ReadExact(int fd, void* buffer, size_t bytes);
bool WriteAll(int fd, const void* buffer, size_t bytes);

// A connected client socket to a process's window socket, checked to belong to this user;
// -1 when it cannot be reached (a stale socket file of an ended process is removed).
int ConnectToProcess(pid_t pid);
// Sets send and receive timeouts on a socket.
void SetTimeouts(int fd, int milliseconds);

} // namespace platform::user::ipc
