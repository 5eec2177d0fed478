// The process's window socket: one listening Unix socket per process in the per-user socket
// folder, served by one thread. Each connection carries one request and its reply; the client's
// user id is checked first, then the record's header and its bounded payload.
//
// The thread waits on every open connection at once and answers whichever completes its
// request first, so connections that send nothing (or send slowly) delay no one else: each has
// kReceiveTimeoutMs from its arrival to send its whole request and is then closed, and past
// kMaxClients waiting connections the one that has waited longest goes.
#include "ipc/WindowServer.h"

#include "core/StringConv.h"
#include "ipc/RemoteHandles.h"
#include "ipc/SocketChannel.h"
#include "message/MessageDispatch.h"
#include "window/WindowInternal.h"

#include "win32/error.h"

#include <QLoggingCategory>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace platform::user::ipc {

namespace {

Q_LOGGING_CATEGORY(lcUserIpc, "platform.user.ipc")

// How long the server waits for a client's record, and for a window to answer a delivered call.
constexpr int kReceiveTimeoutMs = 2000;
constexpr auto kDeliveryTimeout = std::chrono::seconds(10);
// Connections that may wait for their requests at once.
constexpr size_t kMaxClients = 32;
constexpr int kListenBacklog = 32;

using Clock = std::chrono::steady_clock;

// One connection whose request is still arriving.
struct Client {
    int fd = -1;
    pid_t pid = 0;
    Clock::time_point deadline;
    RequestHeader header;
    size_t headerBytes = 0; // of the header received so far
    std::string payload;
    size_t payloadBytes = 0; // of the payload received so far
};

// What a read from a client came to.
enum class Progress { Waiting, Complete, Refused, Gone };

class WindowServer {
public:
    ~WindowServer() { Stop(); }
    bool Start();
    bool Running()
    {
        std::lock_guard guard(m_lock);
        return m_listen >= 0;
    }

private:
    void Stop();
    void Serve();
    void Accept();
    int PollTimeout() const;
    void DropExpired();
    void Drop(size_t index);
    void Answer(Client& client, Progress progress);

    std::vector<Client> m_clients; // bound to the server thread

    std::mutex m_lock;
    int m_listen = -1;
    int m_wake[2] = {-1, -1};
    std::string m_path;
    std::thread m_thread;
};

WindowServer& Server()
{
    static WindowServer server;
    return server;
}

bool WindowServer::Start()
{
    std::lock_guard guard(m_lock);
    if (m_listen >= 0)
        return true;
    m_path = SocketPathOf(getpid());
    sockaddr_un address{};
    if (m_path.empty() || m_path.size() >= sizeof(address.sun_path))
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, m_path.c_str(), m_path.size() + 1);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    unlink(m_path.c_str()); // a file left by an ended process with our id
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        listen(fd, kListenBacklog) != 0 || pipe2(m_wake, O_CLOEXEC) != 0) {
        qCWarning(lcUserIpc, "window socket %s: %s", m_path.c_str(), strerror(errno));
        close(fd);
        return false;
    }
    m_listen = fd;
    m_thread = std::thread([this] { Serve(); });
    return true;
}

void WindowServer::Stop()
{
    {
        std::lock_guard guard(m_lock);
        if (m_listen < 0)
            return;
        char stop = 1;
        (void)!write(m_wake[1], &stop, 1);
    }
    if (m_thread.joinable())
        m_thread.join();
    std::lock_guard guard(m_lock);
    close(m_listen);
    close(m_wake[0]);
    close(m_wake[1]);
    m_listen = -1;
    unlink(m_path.c_str());
}

// Reads what the client has sent so far without waiting for more.
Progress ReadSome(Client& client)
{
    for (;;) {
        char* at = nullptr;
        size_t want = 0;
        if (client.headerBytes < sizeof(client.header)) {
            at = reinterpret_cast<char*>(&client.header) + client.headerBytes;
            want = sizeof(client.header) - client.headerBytes;
        } else if (client.payloadBytes < client.payload.size()) {
            at = client.payload.data() + client.payloadBytes;
            want = client.payload.size() - client.payloadBytes;
        } else {
            return Progress::Complete;
        }
        const ssize_t got = recv(client.fd, at, want, MSG_DONTWAIT);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return Progress::Waiting;
        if (got <= 0)
            return Progress::Gone; // shorter than announced: nothing is delivered
        if (client.headerBytes < sizeof(client.header)) {
            client.headerBytes += static_cast<size_t>(got);
            if (client.headerBytes < sizeof(client.header))
                continue;
            if (!CheckRequestHeader(client.header))
                return Progress::Refused;
            client.payload.resize(client.header.payloadBytes);
        } else {
            client.payloadBytes += static_cast<size_t>(got);
        }
    }
}

void WindowServer::Serve()
{
    for (;;) {
        std::vector<pollfd> fds = {{m_listen, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        for (const Client& client : m_clients)
            fds.push_back({client.fd, POLLIN, 0});
        if (poll(fds.data(), fds.size(), PollTimeout()) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (fds[1].revents)
            break;
        // From the back, so that dropping a client keeps the indices of those before it.
        for (size_t i = m_clients.size(); i-- > 0;) {
            if (fds[2 + i].revents == 0)
                continue;
            const Progress progress = ReadSome(m_clients[i]);
            if (progress == Progress::Waiting)
                continue;
            if (progress != Progress::Gone)
                Answer(m_clients[i], progress);
            Drop(i);
        }
        DropExpired();
        if (fds[0].revents & POLLIN)
            Accept();
    }
    while (!m_clients.empty())
        Drop(m_clients.size() - 1);
}

void WindowServer::Accept()
{
    int fd = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0)
        return;
    Client client;
    client.fd = fd;
    uid_t uid = 0;
    if (!PeerCredentials(fd, &uid, &client.pid) || !IsPeerAllowed(uid, getuid())) {
        qCWarning(lcUserIpc, "window socket: refused a client of user %u", uid);
        close(fd);
        return;
    }
    client.deadline = Clock::now() + std::chrono::milliseconds(kReceiveTimeoutMs);
    if (m_clients.size() >= kMaxClients)
        Drop(0); // the one that has waited longest
    m_clients.push_back(std::move(client));
}

// Until the nearest deadline of a waiting client, or for ever without one.
int WindowServer::PollTimeout() const
{
    if (m_clients.empty())
        return -1;
    Clock::time_point nearest = m_clients.front().deadline;
    for (const Client& client : m_clients)
        nearest = std::min(nearest, client.deadline);
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(nearest - Clock::now());
    return static_cast<int>(std::max<int64_t>(left.count(), 0));
}

void WindowServer::DropExpired()
{
    const Clock::time_point now = Clock::now();
    for (size_t i = m_clients.size(); i-- > 0;) {
        if (m_clients[i].deadline <= now)
            Drop(i);
    }
}

void WindowServer::Drop(size_t index)
{
    close(m_clients[index].fd);
    m_clients.erase(m_clients.begin() + static_cast<std::ptrdiff_t>(index));
}

void WindowServer::Answer(Client& client, Progress progress)
{
    ReplyHeader reply;
    std::string replyPayload;
    if (progress == Progress::Refused) {
        qCWarning(lcUserIpc, "window socket: refused a record (kind %u, %u bytes)",
                  client.header.kind, client.header.payloadBytes);
        reply.status = static_cast<uint32_t>(ReplyStatus::BadRecord);
    } else {
        reply = HandleRequest(client.header, client.payload, client.pid, &replyPayload);
    }
    reply.payloadBytes = static_cast<uint32_t>(replyPayload.size());
    // A client that stops reading its reply is given up after the same time.
    SetTimeouts(client.fd, kReceiveTimeoutMs);
    if (WriteAll(client.fd, &reply, sizeof(reply)))
        WriteAll(client.fd, replyPayload.data(), replyPayload.size());
}

// A visible top-level window of this process that may be reached from outside.
std::shared_ptr<WindowObject> ReachableWindow(uint32_t value)
{
    HWND hwnd = HandleFromValue(value);
    if (IsRemoteHandle(hwnd))
        return nullptr;
    auto& table = WindowTable::Instance();
    auto lock = table.Lock();
    auto window = table.Find(hwnd);
    if (!window || window->state != WindowState::Alive || window->parent || window->messageOnly)
        return nullptr;
    return window;
}

ReplyHeader Find(const std::string& payload, std::string* /*replyPayload*/)
{
    ReplyHeader reply;
    std::optional<std::wstring> className;
    std::optional<std::wstring> title;
    if (!DecodeFind(payload, &className, &title)) {
        reply.status = static_cast<uint32_t>(ReplyStatus::BadRecord);
        return reply;
    }
    auto& table = WindowTable::Instance();
    auto lock = table.Lock();
    for (HWND top : table.TopLevels()) {
        auto window = table.Find(top);
        if (!window || window->state != WindowState::Alive || window->messageOnly ||
            !(window->style & WS_VISIBLE))
            continue;
        if (className && !EqualNoCase(window->cls->name, *className))
            continue;
        if (title && window->text != *title)
            continue;
        reply.result = HandleValue(top);
        reply.threadId = window->threadId;
        return reply;
    }
    reply.status = static_cast<uint32_t>(ReplyStatus::NoWindow);
    return reply;
}

ReplyHeader CopyData(const RequestHeader& header, std::string& payload, pid_t clientPid)
{
    ReplyHeader reply;
    HWND target = HandleFromValue(header.window);
    if (!ReachableWindow(header.window)) {
        reply.status = static_cast<uint32_t>(ReplyStatus::NoWindow);
        return reply;
    }
    HWND sender =
        header.wParam ? MapRemote(clientPid, static_cast<uint32_t>(header.wParam), 0) : nullptr;
    COPYDATASTRUCT data{static_cast<ULONG_PTR>(header.dwData), header.payloadBytes,
                        header.payloadBytes ? payload.data() : nullptr};
    bool ok = false;
    reply.result = SendToWindow(target, WM_COPYDATA, reinterpret_cast<WPARAM>(sender),
                                reinterpret_cast<LPARAM>(&data),
                                std::chrono::steady_clock::now() + kDeliveryTimeout, &ok);
    if (!ok)
        reply.status = static_cast<uint32_t>(ReplyStatus::NoWindow);
    return reply;
}

} // namespace

ReplyHeader HandleRequest(const RequestHeader& header, const std::string& payload, pid_t clientPid,
                          std::string* replyPayload)
{
    ReplyHeader reply;
    if (!CheckRequestHeader(header) || payload.size() != header.payloadBytes) {
        reply.status = static_cast<uint32_t>(ReplyStatus::BadRecord);
        return reply;
    }
    switch (static_cast<RecordKind>(header.kind)) {
    case RecordKind::Find:
        return Find(payload, replyPayload);
    case RecordKind::CopyData: {
        // The copy ends in a zero character past cbData: senders that hand over a text without
        // counting its terminator (as the single-instance hand-over does) leave receivers that
        // read up to the terminator inside the record.
        std::string copy = payload;
        copy.append(sizeof(wchar_t), '\0');
        return CopyData(header, copy, clientPid);
    }
    case RecordKind::Flash:
        if (!ReachableWindow(header.window))
            reply.status = static_cast<uint32_t>(ReplyStatus::NoWindow);
        else
            reply.result = FlashWindow(HandleFromValue(header.window), header.flags != 0);
        return reply;
    case RecordKind::Alive:
        reply.result = ReachableWindow(header.window) ? 1 : 0;
        return reply;
    case RecordKind::Text: {
        auto window = ReachableWindow(header.window);
        if (!window) {
            reply.status = static_cast<uint32_t>(ReplyStatus::NoWindow);
            return reply;
        }
        auto lock = WindowTable::Instance().Lock();
        *replyPayload = platform::core::WideToUtf16LeBytes(window->text);
        reply.result = static_cast<int64_t>(window->text.size());
        return reply;
    }
    }
    reply.status = static_cast<uint32_t>(ReplyStatus::BadRecord);
    return reply;
}

void EnsureWindowServer()
{
    Server().Start();
}

bool WindowServerRunning()
{
    return Server().Running();
}

} // namespace platform::user::ipc

void platform::user::TopLevelVisibilityChanged(HWND hwnd)
{
    if (ipc::WindowServerRunning())
        return;
    auto& table = WindowTable::Instance();
    bool visibleTopLevel = false;
    {
        auto lock = table.Lock();
        auto window = table.Find(hwnd);
        visibleTopLevel = window && window->state != WindowState::Dead && !window->parent &&
                          !window->messageOnly && (window->style & WS_VISIBLE);
    }
    if (visibleTopLevel)
        ipc::EnsureWindowServer();
}
