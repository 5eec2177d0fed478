// The client side of the window sockets: finding windows of the user's other processes and
// calling them. A caller waiting for an answer keeps answering sends to its own windows.
#include "ipc/RemoteHandles.h"
#include "ipc/RemoteWindows.h"
#include "ipc/SocketChannel.h"
#include "ipc/WireRecord.h"
#include "message/ThreadQueue.h"
#include "window/WindowTable.h"

#include "core/StringConv.h"
#include "win32/error.h"

#include <dirent.h>
#include <poll.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace platform::user {

namespace ipc {

namespace {

// Gives windows of other processes local handles and carries calls on them over one short-lived
// socket connection per request. FindRemoteWindow asks each process in turn and registers a match
// with MapRemote; the later calls start from that handle, which LookupRemote turns back into
// process and window. Call and FindRemoteWindow both go through Transact, which writes a header
// and payload and then waits for the reply. The handle table is shared by all threads under its
// mutex, which is not held during socket traffic.
constexpr auto kAnswerTimeout = std::chrono::seconds(15);

struct RemoteEntry {
    pid_t pid;
    uint32_t window;
    DWORD threadId;
};

// Entries are only appended, never removed or moved, because a handle is just an index into this
// list. Removing one would make existing handles name other windows.
struct RemoteTable {
    std::mutex lock;
    std::vector<RemoteEntry> entries; // index + base = handle value
};

// Allocated once and never deleted, so handles can still be looked up while static objects are
// being destroyed at exit.
RemoteTable& Remotes()
{
    static RemoteTable* table = new RemoteTable;
    return *table;
}

// Waits for the socket to become readable, answering sends to this thread meanwhile.
bool WaitReadable(int fd, SteadyTime deadline)
{
    auto queue = CurrentQueue();
    for (;;) {
        // The other process may send to one of this thread's windows before it replies; without
        // this both sides would wait for each other. The 10 ms poll limits how long such a send is
        // left waiting.
        queue->AnswerSends();
        pollfd entry{fd, POLLIN, 0};
        int ready = poll(&entry, 1, 10);
        // A hang-up also counts as ready; the read that follows then fails and reports it.
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR)
            return false;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
    }
}

// One request to a process and its reply; false when the process cannot be reached or answers
// with a malformed record.
bool Transact(pid_t pid, const RequestHeader& request, const std::string& payload,
              ReplyHeader* reply, std::string* replyPayload)
{
    int fd = ConnectToProcess(pid);
    if (fd < 0)
        return false;
    bool ok = WriteAll(fd, &request, sizeof(request)) &&
              WriteAll(fd, payload.data(), payload.size()) &&
              WaitReadable(fd, std::chrono::steady_clock::now() + kAnswerTimeout);
    if (ok) {
        // The long wait covers only the start of the reply. Once bytes arrive, each receive may
        // block for at most 2 seconds, and sends to this thread are not answered during that time.
        SetTimeouts(fd, 2000);
        ok = ReadExact(fd, reply, sizeof(*reply)) && CheckReplyHeader(*reply);
    }
    // The header is checked before its payload size is used to size the buffer.
    if (ok) {
        replyPayload->resize(reply->payloadBytes);
        ok = ReadExact(fd, replyPayload->data(), replyPayload->size());
    }
    close(fd);
    return ok;
}

// Candidates come from the socket file names alone, so a process that has ended can still be
// listed; connecting to it then fails and the search moves on.
std::vector<pid_t> OtherProcesses()
{
    std::vector<pid_t> pids;
    std::string folder = SocketFolder();
    DIR* dir = folder.empty() ? nullptr : opendir(folder.c_str());
    if (!dir)
        return pids;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name.size() < 6 || name.compare(name.size() - 5, 5, ".sock") != 0)
            continue;
        char* end = nullptr;
        long pid = std::strtol(name.c_str(), &end, 10);
        // The number must reach exactly to the suffix: "1234.sock" is taken, "12a.sock" is not.
        // This process is left out, since its own windows are not remote.
        if (end != name.c_str() + name.size() - 5 || pid <= 0 || pid == getpid())
            continue;
        pids.push_back(static_cast<pid_t>(pid));
    }
    closedir(dir);
    return pids;
}

// Fills in the window, kind and payload size, so callers set only the fields special to their
// request. An unknown handle, a failed connection and a refusing reply all end as
// ERROR_INVALID_WINDOW_HANDLE. True means only that the reply has status Ok; its result may still
// be 0.
bool Call(HWND hwnd, RecordKind kind, RequestHeader request, const std::string& payload,
          ReplyHeader* reply, std::string* replyPayload)
{
    pid_t pid = 0;
    DWORD thread = 0;
    if (!LookupRemote(hwnd, &pid, &request.window, &thread)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    request.kind = static_cast<uint32_t>(kind);
    request.payloadBytes = static_cast<uint32_t>(payload.size());
    if (!Transact(pid, request, payload, reply, replyPayload) ||
        reply->status != static_cast<uint32_t>(ReplyStatus::Ok)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    return true;
}

} // namespace

// The same pair gives the same handle each time, so handles can be compared for equality. A thread
// id of 0 leaves the stored one as it is.
HWND MapRemote(pid_t pid, uint32_t window, DWORD threadId)
{
    auto& table = Remotes();
    std::lock_guard guard(table.lock);
    for (size_t i = 0; i < table.entries.size(); ++i) {
        auto& entry = table.entries[i];
        if (entry.pid == pid && entry.window == window) {
            if (threadId)
                entry.threadId = threadId;
            return HandleFromValue(kRemoteHandleBase + static_cast<uint32_t>(i) * 2);
        }
    }
    // Handles advance by 2 per entry, and this stops them before the 32-bit value would wrap.
    if (table.entries.size() >= (0xFFFFFFFFu - kRemoteHandleBase) / 2)
        return nullptr;
    table.entries.push_back(RemoteEntry{pid, window, threadId});
    return HandleFromValue(kRemoteHandleBase + static_cast<uint32_t>(table.entries.size() - 1) * 2);
}

bool LookupRemote(HWND hwnd, pid_t* pid, uint32_t* window, DWORD* threadId)
{
    if (!IsRemoteHandle(hwnd))
        return false;
    uint32_t index = (HandleValue(hwnd) - kRemoteHandleBase) / 2;
    auto& table = Remotes();
    std::lock_guard guard(table.lock);
    // Handles are handed out in steps of 2, so an odd value was never issued; without this test
    // the division would round it down to a neighbour's entry.
    if ((HandleValue(hwnd) & 1) || index >= table.entries.size())
        return false;
    *pid = table.entries[index].pid;
    *window = table.entries[index].window;
    *threadId = table.entries[index].threadId;
    return true;
}

} // namespace ipc

HWND FindRemoteWindow(LPCWSTR className, LPCWSTR title)
{
    // An absent value means the caller gave no criterion, which is different from an empty string,
    // so null pointers are kept apart.
    std::optional<std::wstring> cls;
    if (className)
        cls = ClassNameText(className);
    std::optional<std::wstring> text;
    if (title)
        text = std::wstring(title);
    std::string payload = ipc::EncodeFind(cls, text);
    for (pid_t pid : ipc::OtherProcesses()) {
        ipc::RequestHeader request;
        request.kind = static_cast<uint32_t>(ipc::RecordKind::Find);
        request.payloadBytes = static_cast<uint32_t>(payload.size());
        ipc::ReplyHeader reply;
        std::string replyPayload;
        // There is no handle yet, so this uses Transact and not Call. A result in the remote range
        // is refused: it would be the other process's own handle for a third process's window.
        // Processes that fail are passed over, and the first match ends the search.
        if (ipc::Transact(pid, request, payload, &reply, &replyPayload) &&
            reply.status == static_cast<uint32_t>(ipc::ReplyStatus::Ok) && reply.result > 0 &&
            reply.result < kRemoteHandleBase)
            return ipc::MapRemote(pid, static_cast<uint32_t>(reply.result), reply.threadId);
    }
    return nullptr;
}

LRESULT SendRemoteMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool* ok)
{
    *ok = false;
    if (message != WM_COPYDATA) {
        SetLastError(ERROR_ACCESS_DENIED);
        return 0;
    }
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    if (!data || data->cbData > ipc::kMaxPayloadBytes || (data->cbData && !data->lpData)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    ipc::RequestHeader request;
    // A remote handle means something only in this process's table, so the receiver gets 0 as the
    // sender window in its place.
    request.wParam = IsRemoteHandle(reinterpret_cast<HWND>(wParam)) ? 0 : wParam;
    request.dwData = data->dwData;
    std::string payload(static_cast<const char*>(data->lpData), data->cbData);
    ipc::ReplyHeader reply;
    std::string replyPayload;
    if (!ipc::Call(hwnd, ipc::RecordKind::CopyData, request, payload, &reply, &replyPayload))
        return 0;
    *ok = true;
    return static_cast<LRESULT>(reply.result);
}

BOOL IsRemoteWindowAlive(HWND hwnd)
{
    ipc::ReplyHeader reply;
    std::string replyPayload;
    // The reply's result decides, not just its arrival: the process may answer although the window
    // is gone.
    return ipc::Call(hwnd, ipc::RecordKind::Alive, {}, {}, &reply, &replyPayload) && reply.result
               ? TRUE
               : FALSE;
}

BOOL FlashRemoteWindow(HWND hwnd, BOOL invert)
{
    ipc::RequestHeader request;
    request.flags = invert ? 1 : 0;
    ipc::ReplyHeader reply;
    std::string replyPayload;
    return ipc::Call(hwnd, ipc::RecordKind::Flash, request, {}, &reply, &replyPayload) &&
                   reply.result
               ? TRUE
               : FALSE;
}

int RemoteWindowText(HWND hwnd, LPWSTR buffer, int maxCount)
{
    ipc::ReplyHeader reply;
    std::string replyPayload;
    // The text travels as two-byte UTF-16 units, so an odd byte count is malformed and gives 0
    // like a failed call.
    if (!ipc::Call(hwnd, ipc::RecordKind::Text, {}, {}, &reply, &replyPayload) ||
        (replyPayload.size() & 1))
        return 0;
    std::wstring text = platform::core::Utf16LeBytesToWide(replyPayload);
    size_t count = std::min(text.size(), static_cast<size_t>(maxCount - 1));
    std::wmemcpy(buffer, text.data(), count);
    buffer[count] = 0;
    return static_cast<int>(count);
}

// Answered from the table without contacting the process, so it still succeeds after the window or
// its process has gone.
DWORD RemoteWindowThreadProcess(HWND hwnd, LPDWORD processId)
{
    pid_t pid = 0;
    uint32_t window = 0;
    DWORD thread = 0;
    if (!ipc::LookupRemote(hwnd, &pid, &window, &thread)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (processId)
        *processId = static_cast<DWORD>(pid);
    return thread;
}

} // namespace platform::user
