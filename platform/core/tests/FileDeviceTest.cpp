// The device namespace: openers registered by other layers and their file objects.
#include "FileTestFolder.h"

#include "core/FileObject.h"
#include "win32/error.h"

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <future>
#include <mutex>
#include <thread>

namespace platform::core::testing {
namespace {

// A device that answers reads with its name and counts the bytes written to it.
class EchoDevice final : public FileObject {
public:
    explicit EchoDevice(std::string name) : m_name(std::move(name)) {}
    // Copies at most the length of the name, so three bytes from "camera" give "cam". There is no
    // position: every read starts at the first letter again.
    DWORD Read(void* buffer, DWORD size, DWORD* done, OVERLAPPED*) override
    {
        *done = std::min<DWORD>(size, DWORD(m_name.size()));
        std::memcpy(buffer, m_name.data(), *done);
        return ERROR_SUCCESS;
    }
    DWORD Write(const void*, DWORD size, DWORD* done, OVERLAPPED* overlapped) override
    {
        if (overlapped) {
            *done = 0;
            // The request stays pending and is not counted. WriteFile turns this code into FALSE
            // with the same last error.
            return ERROR_IO_PENDING;
        }
        m_written += size;
        *done = size;
        return ERROR_SUCCESS;
    }
    // Public so that a test can look up the object behind a handle and see how many bytes reached
    // it.
    DWORD m_written = 0;

private:
    std::string m_name;
};

// Registers an opener for one scope.
class ScopedOpener {
public:
    ScopedOpener(std::wstring_view prefix, DeviceOpener opener)
        : m_id(RegisterDeviceOpener(prefix, std::move(opener)))
    {}
    ~ScopedOpener()
    {
        // Id 0 stands for a refused registration, which leaves nothing to undo.
        if (m_id)
            UnregisterDeviceOpener(m_id);
    }
    // A copy would unregister the same id a second time.
    ScopedOpener(const ScopedOpener&) = delete;
    ScopedOpener& operator=(const ScopedOpener&) = delete;
    DeviceOpenerId Id() const { return m_id; }

private:
    DeviceOpenerId m_id;
};

// An opener that serves every path under its prefix with an EchoDevice named tag.
DeviceOpener Serving(std::string tag, DeviceOpenRequest* seen = nullptr)
{
    // The tag is copied into the opener, but seen stays a bare pointer: its target must live as
    // long as the registration, so it has to be declared before the ScopedOpener.
    return [tag, seen](const DeviceOpenRequest& request, std::shared_ptr<FileObject>* object) {
        if (seen)
            *seen = request;
        *object = std::make_shared<EchoDevice>(tag);
        // The cast fixes the lambda's return type as DWORD, whatever type the constant has.
        return DWORD(ERROR_SUCCESS);
    };
}

HANDLE Open(const wchar_t* path)
{
    return CreateFileW(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OVERLAPPED, nullptr);
}

std::string ReadName(HANDLE handle)
{
    // Returns only the bytes reported, so a name longer than 32 characters would come back cut
    // off.
    char buffer[32] = {};
    DWORD done = 0;
    EXPECT_TRUE(ReadFile(handle, buffer, sizeof(buffer), &done, nullptr));
    return std::string(buffer, done);
}

TEST(FileDevice, PathIsRoutedToTheOpenerAndItsObjectServesTheHandle)
{
    DeviceOpenRequest seen;
    // The prefix is in lower case and the path below says USB, so matching has to ignore case. The
    // opener still receives the path as the caller wrote it.
    ScopedOpener opener(L"\\\\?\\usb#", Serving("camera", &seen));
    ASSERT_NE(opener.Id(), 0u);
    const wchar_t* path = L"\\\\?\\USB#vid_1234&pid_0001#5&1#{guid}";
    HANDLE handle = Open(path);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    EXPECT_EQ(seen.path, std::wstring_view(path));
    EXPECT_EQ(seen.desiredAccess, GENERIC_READ | GENERIC_WRITE);
    EXPECT_EQ(seen.creationDisposition, DWORD(OPEN_EXISTING));
    EXPECT_NE(seen.flagsAndAttributes & FILE_FLAG_OVERLAPPED, 0u);
    EXPECT_EQ(ReadName(handle), "camera");

    // Reaches the object the opener made, which shows that the handle is served by that very
    // object and not by a wrapper.
    auto device = LookupHandleAs<EchoDevice>(handle);
    ASSERT_NE(device, nullptr);
    DWORD done = 0;
    EXPECT_TRUE(WriteFile(handle, "abcd", 4, &done, nullptr));
    EXPECT_EQ(device->m_written, 4u);
    OVERLAPPED request{};
    // Only the first write is counted by the device; this one carries an OVERLAPPED and comes back
    // as pending.
    EXPECT_FALSE(WriteFile(handle, "abcd", 4, &done, &request));
    EXPECT_EQ(GetLastError(), ERROR_IO_PENDING);
    // What a device does not support fails as on a device without a file position.
    EXPECT_EQ(SetFilePointer(handle, 0, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_FUNCTION);
    EXPECT_EQ(GetFileSize(handle, nullptr), INVALID_FILE_SIZE);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_FUNCTION);
    EXPECT_TRUE(CloseHandle(handle));
    EXPECT_EQ(LookupHandle(handle), nullptr);
}

TEST(FileDevice, LongestPrefixFirstAndDeclinedPathsPassOn)
{
    ScopedOpener broad(L"\\\\.\\", Serving("broad"));
    ScopedOpener pipes(L"\\\\.\\pipe\\", Serving("pipe"));
    // ERROR_FILE_NOT_FOUND means "not mine", and the next shorter prefix is asked. The path ending
    // in busy1 matches three prefixes: this one declines, then the pipe opener serves it and the
    // broad one is not reached.
    ScopedOpener declining(L"\\\\.\\pipe\\busy", [](const DeviceOpenRequest&, auto*) {
        return DWORD(ERROR_FILE_NOT_FOUND);
    });
    // Any other error should end the search. If it passed on, the broad opener would serve this
    // path and the row would see a valid handle.
    ScopedOpener failing(L"\\\\.\\GigEDriver", [](const DeviceOpenRequest&, auto*) {
        return DWORD(ERROR_DEVICE_NOT_CONNECTED);
    });
    // The error is compared only for rows with no servedBy. The last row matches no prefix and
    // ends with the same code as a path that was declined.
    struct Case {
        const wchar_t* path;
        const char* servedBy; // nullptr: the open fails
        DWORD error;
    } cases[] = {
        {L"\\\\.\\pipe\\server", "pipe", 0},
        {L"\\\\.\\PIPE\\server", "pipe", 0},
        {L"\\\\.\\pipe\\busy1", "pipe", 0}, // declined by the longer prefix
        {L"\\\\.\\other", "broad", 0},
        {L"\\\\.\\GigEDriver", nullptr, ERROR_DEVICE_NOT_CONNECTED},
        {L"\\\\?\\nothing", nullptr, ERROR_FILE_NOT_FOUND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.path));
        ScopedHandle handle(Open(c.path));
        ASSERT_EQ(handle.Valid(), c.servedBy != nullptr);
        if (c.servedBy)
            EXPECT_EQ(ReadName(handle.Get()), c.servedBy);
        else
            EXPECT_EQ(GetLastError(), c.error);
    }
}

TEST(FileDevice, RegistrationRulesAndUnregistering)
{
    EXPECT_EQ(RegisterDeviceOpener(L"/dev/", Serving("x")), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    // An empty function is refused at registration, although its prefix is a valid one.
    EXPECT_EQ(RegisterDeviceOpener(L"\\\\.\\x", DeviceOpener()), 0u);

    DeviceOpenerId first = RegisterDeviceOpener(L"\\\\.\\cam", Serving("first"));
    // The same prefix may be registered twice; each registration has its own id and can be removed
    // alone.
    DeviceOpenerId second = RegisterDeviceOpener(L"\\\\.\\cam", Serving("second"));
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, first);
    {
        ScopedHandle handle(Open(L"\\\\.\\cam0"));
        EXPECT_EQ(ReadName(handle.Get()), "second"); // latest registration first
    }
    EXPECT_TRUE(UnregisterDeviceOpener(second));
    // The id is used up by the first call, and the older opener takes over the prefix again.
    EXPECT_FALSE(UnregisterDeviceOpener(second));
    {
        ScopedHandle handle(Open(L"\\\\.\\cam0"));
        EXPECT_EQ(ReadName(handle.Get()), "first");
    }
    EXPECT_TRUE(UnregisterDeviceOpener(first));
    EXPECT_EQ(Open(L"\\\\.\\cam0"), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

    // The file system never sees device paths, and device openers never see file paths.
    EXPECT_TRUE(IsDevicePath(L"\\\\?\\x"));
    // Only the backslash forms count as device paths, so forward slashes and network shares are
    // left to the file system.
    EXPECT_FALSE(IsDevicePath(L"//./x"));
    EXPECT_FALSE(IsDevicePath(L"\\\\server\\share"));
}

TEST(FileDevice, UnregisterWaitsForARunningOpenAndAnOpenerMayUnregisterItself)
{
    // The opener sets entered and then blocks until release is set, both under lock. It captures
    // these locals by reference, so it must have finished before they go out of scope.
    std::mutex lock;
    std::condition_variable changed;
    bool entered = false;
    bool release = false;
    DeviceOpenerId id = RegisterDeviceOpener(
        L"\\\\.\\slow", [&](const DeviceOpenRequest&, std::shared_ptr<FileObject>* object) {
            std::unique_lock guard(lock);
            entered = true;
            changed.notify_all();
            changed.wait(guard, [&] { return release; });
            *object = std::make_shared<EchoDevice>("slow");
            return DWORD(ERROR_SUCCESS);
        });
    // The open runs on its own thread because the opener holds it up until the test sets release.
    auto opening = std::async(std::launch::async, [] { return Open(L"\\\\.\\slow"); });
    {
        std::unique_lock guard(lock);
        // Makes sure the opener is running before the unregistering starts; otherwise the
        // registration could be gone before the open looks for it.
        ASSERT_TRUE(changed.wait_for(guard, std::chrono::seconds(10), [&] { return entered; }));
    }
    auto unregistering =
        std::async(std::launch::async, [id] { return UnregisterDeviceOpener(id); });
    // While the opener runs, unregistering must not finish.
    EXPECT_EQ(unregistering.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    {
        std::lock_guard guard(lock);
        release = true;
    }
    changed.notify_all();
    EXPECT_TRUE(unregistering.get());
    // The open began before the registration was removed, so it still yields a working handle.
    ScopedHandle handle(opening.get());
    EXPECT_TRUE(handle.Valid());

    // An opener that unregisters itself while it runs does not wait for itself.
    DeviceOpenerId self = 0;
    // The id is known only when registration returns, so self is captured by reference. The opener
    // first runs in the Open below, when self has been assigned.
    self = RegisterDeviceOpener(L"\\\\.\\once", [&self](const DeviceOpenRequest&, auto* object) {
        // Waiting here for running opens to end would deadlock, as this call is part of one.
        EXPECT_TRUE(UnregisterDeviceOpener(self));
        *object = std::make_shared<EchoDevice>("once");
        return DWORD(ERROR_SUCCESS);
    });
    ScopedHandle once(Open(L"\\\\.\\once"));
    EXPECT_TRUE(once.Valid());
    // The first open removed the registration, so the second finds no opener.
    EXPECT_EQ(Open(L"\\\\.\\once"), INVALID_HANDLE_VALUE);
}

TEST(FileDevice, OpenerThatClaimsSuccessWithoutAnObjectOrThrowsFailsTheOpen)
{
    // Returns success but leaves the object pointer null, which must not become a handle.
    ScopedOpener empty(L"\\\\.\\empty",
                       [](const DeviceOpenRequest&, auto*) { return DWORD(ERROR_SUCCESS); });
    // The return type is written out because a body that only throws would be deduced as void.
    ScopedOpener throwing(L"\\\\.\\throw", [](const DeviceOpenRequest&, auto*) -> DWORD {
        throw std::runtime_error("broken device");
    });
    EXPECT_EQ(Open(L"\\\\.\\empty"), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_GEN_FAILURE);
    EXPECT_EQ(Open(L"\\\\.\\throw"), INVALID_HANDLE_VALUE);
    // The exception must not leave CreateFileW; the caller sees the same code as for a missing
    // object.
    EXPECT_EQ(GetLastError(), ERROR_GEN_FAILURE);
}

} // namespace
} // namespace platform::core::testing
