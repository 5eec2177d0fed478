// The cross-process single window: the per-user name, finding another process's window by its
// title and handing it a command line with WM_COPYDATA; the socket's checks.
#include "WindowTestSupport.h"

#include "ipc/SocketChannel.h"
#include "ipc/UserWideName.h"
#include "ipc/WindowServer.h"
#include "ipc/WireRecord.h"
#include "window/WindowTable.h"

#include "core/StringConv.h"
#include "win32/error.h"
#include "win32/sync.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

extern char** environ;

using namespace user_test;
namespace ipc = platform::user::ipc;

namespace {

const wchar_t kCommandLine[] = L"\"Lumivue\" /open \"/data/标本 1.lmf\"";
constexpr ULONG_PTR kOpenCommand = 0x4C56;

std::wstring UniqueText(const wchar_t* prefix)
{
    return prefix + std::to_wstring(getpid());
}

// Starts this test program again with one disabled test enabled, and the environment given.
pid_t SpawnSelf(const std::string& filter, const std::vector<std::string>& env)
{
    std::string self = "/proc/self/exe";
    std::string filterArg = "--gtest_filter=" + filter;
    std::string disabled = "--gtest_also_run_disabled_tests";
    std::vector<char*> argv{self.data(), filterArg.data(), disabled.data(), nullptr};
    std::vector<std::string> strings(env);
    for (char** e = environ; *e; ++e)
        strings.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& s : strings)
        envp.push_back(s.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0)
        return -1;
    return pid;
}

class IpcTest : public UserTest {
protected:
    void RunHandOver(int idleConnections);
};

TEST(IpcCredentialTest, OnlyTheSameUserIsAllowed)
{
    uid_t self = getuid();
    EXPECT_TRUE(ipc::IsPeerAllowed(self, self));
    EXPECT_FALSE(ipc::IsPeerAllowed(self + 1, self));
    EXPECT_FALSE(ipc::IsPeerAllowed(0, 1000));
}

TEST(IpcRecordTest, HeadersAndFindPayloadsAreChecked)
{
    ipc::RequestHeader header;
    header.kind = static_cast<uint32_t>(ipc::RecordKind::CopyData);
    header.payloadBytes = ipc::kMaxPayloadBytes;
    EXPECT_TRUE(ipc::CheckRequestHeader(header));
    header.payloadBytes = ipc::kMaxPayloadBytes + 1;
    EXPECT_FALSE(ipc::CheckRequestHeader(header));
    header.payloadBytes = 4;
    header.kind = 9;
    EXPECT_FALSE(ipc::CheckRequestHeader(header));

    std::string payload = ipc::EncodeFind(std::nullopt, std::wstring(L"Lumivue"));
    std::optional<std::wstring> cls;
    std::optional<std::wstring> title;
    ASSERT_TRUE(ipc::DecodeFind(payload, &cls, &title));
    EXPECT_FALSE(cls.has_value());
    EXPECT_EQ(*title, L"Lumivue");
    EXPECT_FALSE(ipc::DecodeFind(payload.substr(0, payload.size() - 1), &cls, &title));
    EXPECT_FALSE(ipc::DecodeFind(payload + "x", &cls, &title));
    std::string lying = payload;
    uint32_t huge = 0x7FFFFFF0;
    std::memcpy(lying.data() + 12, &huge, sizeof(huge)); // the title's byte count
    EXPECT_FALSE(ipc::DecodeFind(lying, &cls, &title));

    // A payload shorter than its header announces is refused before anything is delivered.
    ipc::RequestHeader copy;
    copy.kind = static_cast<uint32_t>(ipc::RecordKind::CopyData);
    copy.payloadBytes = 8;
    std::string reply;
    EXPECT_EQ(ipc::HandleRequest(copy, "1234", getpid(), &reply).status,
              static_cast<uint32_t>(ipc::ReplyStatus::BadRecord));
}

TEST_F(IpcTest, OversizedRecordOnTheSocketIsRefusedAndNotDelivered)
{
    HWND hwnd = Make(kLogClass, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100, nullptr, 0, 0,
                     UniqueText(L"IpcOversized-").c_str());
    ASSERT_TRUE(ipc::WindowServerRunning());
    int fd = ipc::ConnectToProcess(getpid());
    ASSERT_GE(fd, 0);
    ipc::RequestHeader header;
    header.kind = static_cast<uint32_t>(ipc::RecordKind::CopyData);
    header.window = platform::user::HandleValue(hwnd);
    header.payloadBytes = 2u << 20;
    ASSERT_TRUE(ipc::WriteAll(fd, &header, sizeof(header)));
    ipc::ReplyHeader reply;
    ipc::SetTimeouts(fd, 5000);
    ASSERT_TRUE(ipc::ReadExact(fd, &reply, sizeof(reply)));
    close(fd);
    EXPECT_EQ(reply.status, static_cast<uint32_t>(ipc::ReplyStatus::BadRecord));
    PumpFor(20ms);
    EXPECT_EQ(Log().Count(hwnd, WM_COPYDATA), 0u);
}

// The first instance's side of the handshake with a second process: that process finds the
// window by its title, flashes it and hands it the command line, while idleConnections other
// connections of the same user sit open on the socket without sending anything.
void IpcTest::RunHandOver(int idleConnections)
{
    std::wstring title = UniqueText(L"Lumivue single window ");
    std::wstring mutexName = UniqueText(L"LumivueSingleInstance-");
    bool elsewhere = true;
    auto claim = ipc::ClaimUserWideName(mutexName, &elsewhere);
    ASSERT_NE(claim, nullptr);
    EXPECT_FALSE(elsewhere);
    HANDLE mutex = CreateMutexW(nullptr, FALSE, mutexName.c_str());
    ASSERT_NE(mutex, nullptr);

    HWND hwnd = Make(kLogClass, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, nullptr, 0, 0,
                     title.c_str());
    std::wstring received;
    DWORD receivedBytes = 0;
    ULONG_PTR command = 0;
    SetHandler(hwnd, [&](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        if (message != WM_COPYDATA)
            return std::nullopt;
        auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        command = data->dwData;
        // Read as the main frame does: up to the terminator, not by cbData.
        received = static_cast<const wchar_t*>(data->lpData);
        receivedBytes = data->cbData;
        return 0x600D;
    });
    std::vector<int> idle;
    for (int i = 0; i < idleConnections; ++i) {
        idle.push_back(ipc::ConnectToProcess(getpid()));
        ASSERT_GE(idle.back(), 0);
    }
    pid_t child = SpawnSelf("IpcChild.DISABLED_FindsTheFirstInstance",
                            {"LUMIVUE_IPC_TITLE=" + platform::core::WideToUtf8(title),
                             "LUMIVUE_IPC_NAME=" + platform::core::WideToUtf8(mutexName)});
    ASSERT_GT(child, 0);
    int status = -1;
    bool ended = PumpUntil([&] { return waitpid(child, &status, WNOHANG) == child; }, 30s);
    if (!ended) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    for (int fd : idle)
        close(fd);
    ASSERT_TRUE(ended);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the second process's checks failed";
    EXPECT_EQ(command, kOpenCommand);
    {
        auto& table = platform::user::WindowTable::Instance();
        auto lock = table.Lock();
        EXPECT_EQ(table.Find(hwnd)->flashCount, 1); // FlashWindow from the second process
    }
    EXPECT_EQ(received, std::wstring(kCommandLine));
    EXPECT_EQ(receivedBytes, received.size() * sizeof(wchar_t));
    CloseHandle(mutex);
}

TEST_F(IpcTest, SecondProcessFindsTheWindowAndHandsOverItsCommandLine)
{
    RunHandOver(0);
}

// Idle connections of the same user hold no one up: each request is answered as soon as it
// has arrived, whatever the others do (served one after another, ten idle peers would keep
// the second process waiting past its time-outs).
TEST_F(IpcTest, IdleConnectionsDoNotDelayTheHandOver)
{
    RunHandOver(10);
}

// The second process of the handshake; run only when the test above starts it.
TEST(IpcChild, DISABLED_FindsTheFirstInstance)
{
    const char* title = std::getenv("LUMIVUE_IPC_TITLE");
    const char* name = std::getenv("LUMIVUE_IPC_NAME");
    ASSERT_NE(title, nullptr);
    ASSERT_NE(name, nullptr);
    std::wstring mutexName = platform::core::Utf8ToWide(name);
    bool elsewhere = false;
    auto claim = ipc::ClaimUserWideName(mutexName, &elsewhere);
    ASSERT_NE(claim, nullptr);
    EXPECT_TRUE(elsewhere) << "the first process holds the name";
    HANDLE mutex = CreateMutexW(nullptr, FALSE, mutexName.c_str());
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    CloseHandle(mutex);
    std::wstring wideTitle = platform::core::Utf8ToWide(title);
    HWND hwnd = FindWindowW(nullptr, wideTitle.c_str());
    ASSERT_NE(hwnd, nullptr);
    EXPECT_TRUE(platform::user::IsRemoteHandle(hwnd));
    EXPECT_TRUE(IsWindow(hwnd));
    wchar_t text[128];
    EXPECT_EQ(GetWindowTextW(hwnd, text, 128), static_cast<int>(wideTitle.size()));
    EXPECT_EQ(std::wstring(text), wideTitle);
    EXPECT_EQ(FindWindowW(nullptr, L"no such window title"), nullptr);
    FlashWindow(hwnd, TRUE);
    // The record counts the characters of the text but not its terminator.
    COPYDATASTRUCT data{kOpenCommand, sizeof(kCommandLine) - sizeof(wchar_t),
                        const_cast<wchar_t*>(kCommandLine)};
    EXPECT_EQ(SendMessageW(hwnd, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)), 0x600D);
    EXPECT_EQ(SendMessageW(hwnd, WM_CLOSE, 0, 0), 0); // nothing but WM_COPYDATA crosses
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

} // namespace
