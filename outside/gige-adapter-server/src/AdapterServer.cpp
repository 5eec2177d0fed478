// The adapter server's two sockets and its serving thread.
#include "gigeserver/AdapterServer.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace gigeserver {

namespace {

constexpr int kBacklog = 8;
constexpr int kRequestWaitMs = 1000;
constexpr size_t kMaxPending = 64;
constexpr int kRequestRounds = 10;
constexpr int kRequestRoundMs = 20;
constexpr uint32_t kPendingLifetime = 256; // replies served before an unanswered request goes

struct Peer {
    uid_t uid = 0;
    pid_t pid = 0;
};

bool PeerOf(int connection, Peer* peer)
{
    ucred credentials{};
    socklen_t length = sizeof(credentials);
    if (getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 ||
        length != sizeof(credentials)) {
        return false;
    }
    peer->uid = credentials.uid;
    peer->pid = credentials.pid;
    return true;
}

// A stale socket of this user is removed; anything else at the path stays (and the bind fails).
void RemoveStaleSocket(const std::string& path)
{
    struct stat info {};
    if (lstat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode) && info.st_uid == geteuid()) {
        unlink(path.c_str());
    }
}

// The socket is bound under a passing name and renamed into place once it listens, so that a
// client that finds the path can connect to it.
int Listen(const std::string& path)
{
    const std::string passing = path + ".new";
    sockaddr_un address{};
    if (passing.size() >= sizeof(address.sun_path)) {
        return -1;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, passing.c_str(), passing.size());
    RemoveStaleSocket(path);
    RemoveStaleSocket(passing);
    const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        close(fd);
        return -1;
    }
    // The folder is private already; the socket itself is for this user alone as well.
    if (chmod(passing.c_str(), 0600) != 0 || listen(fd, kBacklog) != 0 ||
        rename(passing.c_str(), path.c_str()) != 0) {
        unlink(passing.c_str());
        close(fd);
        return -1;
    }
    return fd;
}

void CloseFd(int* fd)
{
    if (*fd >= 0) {
        close(*fd);
        *fd = -1;
    }
}

// One whole message of the peer, waiting up to a second for it.
bool ReceiveMessage(int connection, std::vector<uint8_t>* message)
{
    pollfd waiting{connection, POLLIN, 0};
    if (poll(&waiting, 1, kRequestWaitMs) <= 0) {
        return false;
    }
    message->assign(kMessageSize + 1, 0);
    const ssize_t got = recv(connection, message->data(), message->size(), 0);
    if (got != static_cast<ssize_t>(kMessageSize)) {
        return false;
    }
    message->resize(kMessageSize);
    return true;
}

} // namespace

AdapterServer::AdapterServer(ChannelSource source) : m_source(std::move(source)) {}

AdapterServer::~AdapterServer()
{
    Stop();
}

bool AdapterServer::Start(const std::string& folder)
{
    Stop();
    m_requestPath = folder + kRequestSocketName;
    m_replyPath = folder + kReplySocketName;
    m_request = Listen(m_requestPath);
    m_reply = Listen(m_replyPath);
    m_wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_request < 0 || m_reply < 0 || m_wake < 0) {
        Stop();
        return false;
    }
    m_run = true;
    m_thread = std::thread([this] { Run(); });
    return true;
}

void AdapterServer::Stop()
{
    m_run = false;
    if (m_thread.joinable()) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(m_wake, &one, sizeof(one));
        m_thread.join();
    }
    for (int* fd : {&m_request, &m_reply, &m_wake}) {
        CloseFd(fd);
    }
    for (const std::string& path : {m_requestPath, m_replyPath}) {
        if (!path.empty()) {
            RemoveStaleSocket(path);
        }
    }
    m_pending.clear();
}

ServerCounters AdapterServer::Counters() const
{
    std::lock_guard lock(m_countersLock);
    return m_counters;
}

void AdapterServer::Refuse(int connection, bool otherUser)
{
    {
        std::lock_guard lock(m_countersLock);
        m_counters.refused++;
        m_counters.otherUser += otherUser ? 1 : 0;
    }
    close(connection);
}

void AdapterServer::Run()
{
    while (m_run) {
        pollfd fds[3] = {{m_wake, POLLIN, 0}, {m_request, POLLIN, 0}, {m_reply, POLLIN, 0}};
        if (poll(fds, 3, -1) < 0 && errno != EINTR) {
            return;
        }
        if ((fds[1].revents & POLLIN) != 0) {
            AcceptRequests();
        }
        if ((fds[2].revents & POLLIN) != 0) {
            // A client asks before it connects for the answer: its request is taken first.
            AcceptRequests();
            for (int connection;
                 (connection = accept4(m_reply, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;) {
                ServeReply(connection);
            }
        }
    }
}

void AdapterServer::AcceptRequests()
{
    for (int connection; (connection = accept4(m_request, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;) {
        ServeRequest(connection);
    }
}

// A request counts when its peer is of this user and the process id it carries is the peer's.
void AdapterServer::ServeRequest(int connection)
{
    Peer peer;
    if (!PeerOf(connection, &peer) || peer.uid != geteuid()) {
        Refuse(connection, true);
        return;
    }
    std::vector<uint8_t> message;
    int32_t pid = 0;
    if (ReceiveMessage(connection, &message)) {
        std::memcpy(&pid, message.data() + REQUEST_PID_OFFSET, sizeof(pid));
    }
    if (pid == 0 || pid != peer.pid) {
        Refuse(connection, false);
        return;
    }
    close(connection);
    if (m_pending.size() == kMaxPending) {
        m_pending.erase(m_pending.begin());
    }
    m_pending.push_back({pid, m_clock});
    std::lock_guard lock(m_countersLock);
    m_counters.requests++;
}

bool AdapterServer::TakePending(int32_t pid)
{
    std::erase_if(m_pending,
                  [this](const Pending& p) { return m_clock - p.age > kPendingLifetime; });
    const auto it = std::find_if(m_pending.begin(), m_pending.end(),
                                 [pid](const Pending& p) { return p.pid == pid; });
    if (it == m_pending.end()) {
        return false;
    }
    m_pending.erase(it);
    return true;
}

// A client connects for its answer right after it asked; its request may still be on the
// way, so the request socket is served a little longer before the answer is refused.
bool AdapterServer::AwaitRequest(int32_t pid)
{
    for (int round = 0; round < kRequestRounds; ++round) {
        if (TakePending(pid)) {
            return true;
        }
        pollfd request{m_request, POLLIN, 0};
        if (poll(&request, 1, kRequestRoundMs) > 0) {
            AcceptRequests();
        }
    }
    return TakePending(pid);
}

void AdapterServer::ServeReply(int connection)
{
    Peer peer;
    if (!PeerOf(connection, &peer) || peer.uid != geteuid()) {
        Refuse(connection, true);
        return;
    }
    ++m_clock;
    if (!AwaitRequest(peer.pid) || m_closeWithoutReply) {
        Refuse(connection, false);
        return;
    }
    SendReply(connection);
    close(connection);
}

// The count, the records and, with them, the channels in record order.
void AdapterServer::SendReply(int connection)
{
    std::vector<AdapterChannel> channels = m_source();
    std::vector<uint8_t> message(kMessageSize, 0);
    const int32_t count = static_cast<int32_t>(channels.size());
    std::memcpy(message.data() + REPLY_COUNT_OFFSET, &count, sizeof(count));
    const size_t records = std::min<size_t>(channels.size(), kMaxReplyRecords);
    std::vector<int> descriptors;
    for (size_t i = 0; i < channels.size(); ++i) {
        if (i < records) {
            std::memcpy(message.data() + REPLY_RECORDS_OFFSET + i * kAdapterRecordSize,
                        channels[i].record.data(), kAdapterRecordSize);
        }
        if (channels[i].descriptor >= 0) {
            descriptors.push_back(channels[i].descriptor);
        }
    }
    iovec part{message.data(), message.size()};
    msghdr header{};
    header.msg_iov = &part;
    header.msg_iovlen = 1;
    std::vector<uint8_t> control(CMSG_SPACE(sizeof(int) * std::max<size_t>(descriptors.size(), 1)));
    if (!descriptors.empty()) {
        header.msg_control = control.data();
        header.msg_controllen = CMSG_SPACE(sizeof(int) * descriptors.size());
        cmsghdr* rights = CMSG_FIRSTHDR(&header);
        rights->cmsg_level = SOL_SOCKET;
        rights->cmsg_type = SCM_RIGHTS;
        rights->cmsg_len = CMSG_LEN(sizeof(int) * descriptors.size());
        std::memcpy(CMSG_DATA(rights), descriptors.data(), sizeof(int) * descriptors.size());
    }
    {
        std::lock_guard lock(m_countersLock);
        m_counters.replies++;
    }
    sendmsg(connection, &header, MSG_NOSIGNAL);
    for (int fd : descriptors) {
        close(fd);
    }
}

} // namespace gigeserver
