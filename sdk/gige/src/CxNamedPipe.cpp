// CxNamedPipe over Unix-domain sequenced-packet sockets.
#include "CxNamedPipe.h"

#include "gigeserver/AdapterServerProtocol.h"

#include "core/Paths.h"
#include "core/StringConv.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace netlynx {

namespace {

// Exchanges messages with a server through a local socket that is addressed by a pipe-style name.
// Open turns the name into a path, connects and checks the peer's user before it keeps the socket;
// Write and Read fail until that has happened. Write sends messages of one fixed size, while Read
// waits for a limited time and also collects passed file descriptors. The object owns its socket,
// and descriptors from a successful Read pass to the caller.
constexpr std::wstring_view kPipePrefix = L"\\\\.\\pipe\\";
// Together with the wait per attempt this limits the polling in one Read to about 250 ms.
constexpr int kReadAttempts = 50;
constexpr int kReadAttemptMs = 5;
// Room for every descriptor one message can carry; those past the records are closed.
constexpr size_t kMaxDescriptors = 253;

// The kernel supplies the peer's credentials, so the answer does not depend on anything the server
// sends. A failed or short result counts as a mismatch.
bool PeerIsOwnUser(int socket)
{
    ucred credentials{};
    socklen_t length = sizeof(credentials);
    return getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 &&
           length == sizeof(credentials) && credentials.uid == geteuid();
}

void TakeDescriptors(msghdr* header, std::vector<int>* descriptors)
{
    for (cmsghdr* c = CMSG_FIRSTHDR(header); c != nullptr; c = CMSG_NXTHDR(header, c)) {
        if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS) {
            continue;
        }
        // The header's length is taken off to get the payload: 8 bytes with 4-byte ints mean two
        // descriptors.
        const size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (size_t i = 0; i < count; ++i) {
            int fd = -1;
            std::memcpy(&fd, CMSG_DATA(c) + i * sizeof(int), sizeof(int));
            descriptors->push_back(fd);
        }
    }
}

} // namespace

CxNamedPipe::CxNamedPipe(const wchar_t* name, int mode, int value)
    : m_name(name != nullptr ? name : L""), m_mode(mode == 1 ? 1 : 2)
{
    // The constructor turns every mode other than 1 into 2, so the index is 0 or 1.
    m_values[m_mode - 1] = value;
}

CxNamedPipe::~CxNamedPipe()
{
    Close();
}

std::string CxNamedPipe::SocketPath(const wchar_t* name)
{
    std::wstring_view pipe(name);
    if (pipe.substr(0, kPipePrefix.size()) == kPipePrefix) {
        pipe.remove_prefix(kPipePrefix.size());
    }
    const std::wstring folder = platform::core::UserRuntimeFolder();
    if (folder.empty() || pipe.empty()) {
        return {};
    }
    // Folder and name are joined with nothing in between, so the folder has to end in its own
    // separator.
    return platform::core::WideToUtf8(folder + std::wstring(pipe));
}

bool CxNamedPipe::Open()
{
    // Connecting again would overwrite the stored descriptor and leak it; Close has to come first.
    if (m_socket >= 0) {
        return false;
    }
    const std::string path = SocketPath(m_name.c_str());
    sockaddr_un address{};
    // A path as long as the field is refused too, which leaves room for the terminating zero from
    // the initialised address.
    if (path.empty() || path.size() >= sizeof(address.sun_path)) {
        return false;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size());
    // Sequenced packets keep message boundaries, so one receive yields one message and Read needs
    // no framing.
    const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        !PeerIsOwnUser(fd)) {
        close(fd);
        return false;
    }
    m_socket = fd;
    return true;
}

bool CxNamedPipe::Write(const void* data, size_t length)
{
    // Null data is accepted with length 0 and sends a message of zeros.
    if (m_socket < 0 || length > gigeserver::kMessageSize || (data == nullptr && length > 0)) {
        return false;
    }
    std::vector<BYTE> message(gigeserver::kMessageSize, 0);
    if (length > 0) {
        std::memcpy(message.data(), data, length);
    }
    // Without MSG_NOSIGNAL, writing to a closed connection would raise SIGPIPE and could end the
    // process.
    const ssize_t sent = send(m_socket, message.data(), message.size(), MSG_NOSIGNAL);
    return sent == static_cast<ssize_t>(message.size());
}

bool CxNamedPipe::Read(std::vector<BYTE>* message, std::vector<int>* descriptors)
{
    message->assign(gigeserver::kReplyReadSize, 0);
    descriptors->clear();
    if (m_socket < 0) {
        return false;
    }
    std::vector<BYTE> control(CMSG_SPACE(sizeof(int) * kMaxDescriptors), 0);
    for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
        pollfd waiting{m_socket, POLLIN, 0};
        // A timeout and a failed or interrupted poll both use up one attempt, so the loop ends in
        // either case.
        if (poll(&waiting, 1, kReadAttemptMs) <= 0) {
            continue;
        }
        iovec part{message->data(), message->size()};
        msghdr header{};
        header.msg_iov = &part;
        header.msg_iovlen = 1;
        header.msg_control = control.data();
        header.msg_controllen = control.size();
        const ssize_t got = recvmsg(m_socket, &header, MSG_CMSG_CLOEXEC);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // Descriptors are collected before the result is checked, so that the failure branch can
        // close them.
        TakeDescriptors(&header, descriptors);
        if (got <= 0) {
            for (int fd : *descriptors) {
                close(fd);
            }
            descriptors->clear();
            return false;
        }
        message->resize(static_cast<size_t>(got));
        return true;
    }
    // After a timeout the message still has its full zeroed size, so only the return value tells
    // that nothing came.
    return false;
}

void CxNamedPipe::Close()
{
    if (m_socket >= 0) {
        close(m_socket);
        m_socket = -1;
    }
}

} // namespace netlynx
