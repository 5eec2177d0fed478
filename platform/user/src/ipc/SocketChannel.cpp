// Unix-socket plumbing of the window sockets.
#include "ipc/SocketChannel.h"

#include "core/Paths.h"
#include "core/StringConv.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform::user::ipc {

// Finds the per-user socket folder, connects to another process's socket in it and moves exact
// byte counts over the connection. ConnectToProcess builds the path from the process id and hands
// out a descriptor only after the peer's user id matches; the caller then owns and closes it. The
// folder is created with access for its owner only, and an existing one is accepted only if it is
// a real directory of this user; lstat keeps a symbolic link from passing. An empty path stands
// for failure throughout.
std::string SocketFolder()
{
    std::wstring runtime = platform::core::UserRuntimeFolder();
    if (runtime.empty())
        return {};
    std::string folder = platform::core::WideToUtf8(runtime) + "windows/";
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    struct stat info {};
    if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid())
        return {};
    return folder;
}

std::string SocketPathOf(pid_t pid)
{
    std::string folder = SocketFolder();
    return folder.empty() ? std::string() : folder + std::to_string(pid) + ".sock";
}

bool IsPeerAllowed(uid_t peerUid, uid_t selfUid)
{
    return peerUid == selfUid;
}

// The kernel supplies these values, not the peer's own data. The outputs are written only on
// success.
bool PeerCredentials(int fd, uid_t* uid, pid_t* pid)
{
    ucred cred{};
    socklen_t length = sizeof(cred);
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0 || length != sizeof(cred))
        return false;
    *uid = cred.uid;
    *pid = cred.pid;
    return true;
}

// A stream may deliver a record in pieces, so this loops until the count is reached. End of stream
// and an expired receive timeout both give false, and the buffer may then be partly filled.
bool ReadExact(int fd, void* buffer, size_t bytes)
{
    auto* at = static_cast<char*>(buffer);
    while (bytes > 0) {
        ssize_t got = recv(fd, at, bytes, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        at += got;
        bytes -= static_cast<size_t>(got);
    }
    return true;
}

bool WriteAll(int fd, const void* buffer, size_t bytes)
{
    const auto* at = static_cast<const char*>(buffer);
    while (bytes > 0) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error return; otherwise SIGPIPE
        // could end the process.
        ssize_t sent = send(fd, at, bytes, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        at += sent;
        bytes -= static_cast<size_t>(sent);
    }
    return true;
}

void SetTimeouts(int fd, int milliseconds)
{
    // Splits into seconds and microseconds: 2500 becomes 2 and 500000. The limit applies to each
    // single receive or send, not to a whole record.
    timeval timeout{milliseconds / 1000, (milliseconds % 1000) * 1000};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));
}

int ConnectToProcess(pid_t pid)
{
    std::string path = SocketPathOf(pid);
    sockaddr_un address{};
    // The path and its terminating zero must both fit in sun_path, so a length equal to its size
    // is already too long.
    if (path.empty() || path.size() >= sizeof(address.sun_path))
        return -1;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        if (errno == ECONNREFUSED)
            unlink(path.c_str()); // nobody listens any more: the process has ended
        close(fd);
        return -1;
    }
    uid_t uid = 0;
    pid_t peerPid = 0;
    if (!PeerCredentials(fd, &uid, &peerPid) || !IsPeerAllowed(uid, getuid())) {
        close(fd);
        return -1;
    }
    return fd;
}

} // namespace platform::user::ipc
