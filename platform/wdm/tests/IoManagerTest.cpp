// The I/O manager as user mode sees it: buffer rules of DeviceIoControl, pending and
// overlapped requests, cancelling, the clean-up and close order, opening.
#include "TestBus.h"

#include "win32/error.h"
#include "win32/file.h"
#include "win32/ioapiset.h"
#include "win32/sync.h"

#include <thread>

namespace wdmtest {
namespace {

// The fixture adds a fresh test device and the tests drive it through Win32 calls on its interface
// path. The device logs the major code of the requests it receives, which tests read through
// Events(), and it holds TEST_IOCTL_PEND requests until a test completes or cancels them.
// WaitForPending must come before such a step, since a request may still be on its way from
// another thread. TearDown removes whatever device points to, so a test that removes its own
// device has to put another in its place.
class IoManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Static, so it runs on across tests: IO1, IO2 and so on. No two fixture devices in one
        // process share a name.
        static int serial = 0;
        device = AddTestDevice(L"IO" + std::to_wstring(++serial));
        path = InterfacePathOf(device);
        ASSERT_FALSE(path.empty());
    }
    void TearDown() override { RemoveTestDevice(device); }

    // The flag decides whether a pending request is left running or waited for. The caller checks
    // for INVALID_HANDLE_VALUE and closes the handle.
    HANDLE Open(bool overlapped)
    {
        return CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           overlapped ? FILE_FLAG_OVERLAPPED : 0, nullptr);
    }

    TestDevice* device = nullptr;
    std::wstring path;
};

// status and information are what the driver is told to report, and outLength is the output size
// passed in; the other fields are the expected results. In the second case the driver reports 24
// bytes for a 16-byte output, so the caller sees 24 but only 16 bytes are copied.
struct EchoCase {
    NTSTATUS status;
    ULONG information;
    DWORD outLength;
    BOOL ok;
    DWORD error;
    size_t copied; // bytes of the output that changed
};

class BufferedRuleTest : public IoManagerTest, public ::testing::WithParamInterface<EchoCase> {};

TEST_P(BufferedRuleTest, OutputGetsTheReportedBytesWithinItsLength)
{
    const EchoCase& c = GetParam();
    HANDLE h = Open(false);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    std::array<uint8_t, 32> in{};
    // The first eight input bytes carry the status and count for the driver to report. The rest
    // hold their own index, so no input byte in these cases equals the 0xEE fill and a copied byte
    // can be told from an untouched one.
    std::memcpy(in.data(), &c.status, 4);
    std::memcpy(in.data() + 4, &c.information, 4);
    for (size_t i = 8; i < in.size(); ++i) {
        in[i] = static_cast<uint8_t>(i);
    }
    std::array<uint8_t, 32> out;
    out.fill(0xEE);
    DWORD bytes = 0;
    BOOL ok = DeviceIoControl(h, TEST_IOCTL_ECHO, in.data(), 32, out.data(), c.outLength, &bytes,
                              nullptr);
    EXPECT_EQ(ok, c.ok);
    if (!ok) {
        EXPECT_EQ(GetLastError(), c.error);
    }
    EXPECT_EQ(bytes, c.information) << "the caller always learns the reported count";
    size_t changed = 0;
    // Counts the leading bytes that match the input. With 12 reported and 16 available it stops at
    // 12, and out[12] must still be 0xEE although it lies within the caller's length.
    while (changed < out.size() && out[changed] == in[changed]) {
        ++changed;
    }
    EXPECT_EQ(changed, c.copied);
    EXPECT_EQ(out[c.copied], 0xEE);
    CloseHandle(h);
}

// The last two cases both fail the call but differ in the copy: STATUS_BUFFER_OVERFLOW is a
// warning and still delivers its 16 bytes, while STATUS_INVALID_PARAMETER is an error and delivers
// none.
INSTANTIATE_TEST_SUITE_P(
    Statuses, BufferedRuleTest,
    ::testing::Values(EchoCase{STATUS_SUCCESS, 12, 16, TRUE, 0, 12},
                      EchoCase{STATUS_SUCCESS, 24, 16, TRUE, 0, 16}, // clipped to the output
                      EchoCase{STATUS_SUCCESS, 12, 0, TRUE, 0, 0},   // no output, no copy
                      EchoCase{STATUS_BUFFER_OVERFLOW, 16, 16, FALSE, ERROR_MORE_DATA, 16},
                      EchoCase{STATUS_INVALID_PARAMETER, 16, 16, FALSE, ERROR_INVALID_PARAMETER,
                               0}));

TEST_F(IoManagerTest, DirectOutputIsWrittenInPlace)
{
    HANDLE h = Open(false);
    // One byte more than the length passed below, so out[9999] acts as a guard against writing too
    // far. The size also makes the buffer cross 4 KB page boundaries.
    std::vector<uint8_t> out(10000, 0xEE);
    DWORD bytes = 0;
    ASSERT_TRUE(DeviceIoControl(h, TEST_IOCTL_FILL, nullptr, 0, out.data(), 9999, &bytes, nullptr));
    EXPECT_EQ(bytes, 9999u);
    for (size_t i = 0; i < 9999; ++i) {
        // The expected pattern is the index modulo 256, so out[300] is 44.
        ASSERT_EQ(out[i], static_cast<uint8_t>(i)) << i;
    }
    EXPECT_EQ(out[9999], 0xEE);
    // No output, no MDL: the driver refuses.
    EXPECT_FALSE(DeviceIoControl(h, TEST_IOCTL_FILL, nullptr, 0, nullptr, 0, &bytes, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    CloseHandle(h);
}

TEST_F(IoManagerTest, BadArgumentsNeverReachTheDriver)
{
    HANDLE h = Open(false);
    // Opening the device has already logged events, so the count is compared with this value, not
    // with zero.
    size_t before = device->Events().size();
    DWORD bytes = 0;
    // A null input with a length of 8 is refused as an inaccessible buffer.
    EXPECT_FALSE(DeviceIoControl(h, TEST_IOCTL_ECHO, nullptr, 8, nullptr, 0, &bytes, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOACCESS));
    // With neither a byte count pointer nor an OVERLAPPED there is nowhere to report the count.
    EXPECT_FALSE(DeviceIoControl(h, TEST_IOCTL_ECHO, nullptr, 0, nullptr, 0, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(DeviceIoControl(reinterpret_cast<HANDLE>(0x7777), TEST_IOCTL_ECHO, nullptr, 0,
                                 nullptr, 0, &bytes, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(device->Events().size(), before);
    CloseHandle(h);
}

TEST_F(IoManagerTest, OverlappedRequestCompletesLater)
{
    HANDLE h = Open(true);
    HANDLE event = CreateEventW(nullptr, TRUE, TRUE, nullptr); // reset when the request starts
    // Must outlive the request, because its status and count are written here on completion.
    OVERLAPPED overlapped{};
    overlapped.hEvent = event;
    uint8_t out[8] = {};
    DWORD bytes = 77;
    EXPECT_FALSE(DeviceIoControl(h, TEST_IOCTL_PEND, nullptr, 0, out, 8, &bytes, &overlapped));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_IO_PENDING));
    EXPECT_FALSE(HasOverlappedIoCompleted(&overlapped));
    // The event was created signalled, so a timeout here proves that starting the request reset
    // it.
    EXPECT_EQ(WaitForSingleObject(event, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    // With FALSE the call does not wait; it reports the unfinished request as ERROR_IO_INCOMPLETE.
    EXPECT_FALSE(GetOverlappedResult(h, &overlapped, &bytes, FALSE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_IO_INCOMPLETE));

    ASSERT_TRUE(device->WaitForPending(1));
    device->CompletePending(STATUS_SUCCESS, 5);
    EXPECT_EQ(WaitForSingleObject(event, 5000), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_TRUE(GetOverlappedResult(h, &overlapped, &bytes, TRUE));
    EXPECT_EQ(bytes, 5u);
    CloseHandle(event);
    CloseHandle(h);
}

TEST_F(IoManagerTest, OverlappedWithoutEventSignalsTheHandle)
{
    HANDLE h = Open(true);
    OVERLAPPED overlapped{};
    uint8_t out[8] = {};
    DWORD bytes = 0;
    EXPECT_FALSE(DeviceIoControl(h, TEST_IOCTL_PEND, nullptr, 0, out, 8, &bytes, &overlapped));
    ASSERT_TRUE(device->WaitForPending(1));
    // Completed from a second thread so that the call below can already be waiting. With no hEvent
    // in the OVERLAPPED, it has only the file handle to wait on.
    std::thread completer([&] { device->CompletePending(STATUS_CANCELLED, 0); });
    EXPECT_FALSE(GetOverlappedResult(h, &overlapped, &bytes, TRUE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_OPERATION_ABORTED));
    completer.join();
    CloseHandle(h);
}

TEST_F(IoManagerTest, SynchronousHandleWaitsForPendingRequest)
{
    HANDLE h = Open(false);
    // The call below does not return until the request is completed, so another thread has to
    // complete it.
    std::thread completer([&] {
        ASSERT_TRUE(device->WaitForPending(1));
        device->CompletePending(STATUS_SUCCESS, 3);
    });
    uint8_t out[8] = {};
    DWORD bytes = 0;
    EXPECT_TRUE(DeviceIoControl(h, TEST_IOCTL_PEND, nullptr, 0, out, 8, &bytes, nullptr));
    EXPECT_EQ(bytes, 3u);
    completer.join();
    CloseHandle(h);
}

TEST_F(IoManagerTest, CancelIoCancelsOnlyTheCallersRequests)
{
    HANDLE h = Open(true);
    OVERLAPPED mine{};
    OVERLAPPED theirs{};
    mine.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    theirs.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    uint8_t out1[8], out2[8];
    DWORD bytes = 0;
    // Sent by this thread, while theirs is sent by the other one; CancelIo tells them apart by the
    // sending thread alone.
    DeviceIoControl(h, TEST_IOCTL_PEND, nullptr, 0, out1, 8, &bytes, &mine);
    std::thread other([&] {
        DeviceIoControl(h, TEST_IOCTL_PEND, nullptr, 0, out2, 8, &bytes, &theirs);
        // Stay alive until the request is completed: a thread's end cancels its requests.
        WaitForSingleObject(theirs.hEvent, 5000);
    });
    // Both requests must have reached the driver first, or the count of one left after CancelIo
    // would not show that theirs was spared.
    ASSERT_TRUE(device->WaitForPending(2));
    EXPECT_TRUE(CancelIo(h));
    EXPECT_EQ(WaitForSingleObject(mine.hEvent, 5000), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_FALSE(GetOverlappedResult(h, &mine, &bytes, FALSE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_OPERATION_ABORTED));
    EXPECT_EQ(device->PendingCount(), 1u);
    // CancelIoEx matches the OVERLAPPED whichever thread sent it. The completion signals
    // theirs.hEvent, which lets the other thread end.
    EXPECT_TRUE(CancelIoEx(h, &theirs));
    other.join();
    // The request is already finished, so nothing matches and the call fails with ERROR_NOT_FOUND.
    EXPECT_FALSE(CancelIoEx(h, &theirs));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_FOUND));
    CloseHandle(mine.hEvent);
    CloseHandle(theirs.hEvent);
    CloseHandle(h);
}

TEST_F(IoManagerTest, CloseWaitsForRequestsInFlight)
{
    HANDLE h = Open(true);
    OVERLAPPED overlapped{};
    overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    uint8_t out[8];
    DWORD bytes = 0;
    DeviceIoControl(h, TEST_IOCTL_PEND, nullptr, 0, out, 8, &bytes, &overlapped);
    ASSERT_TRUE(device->WaitForPending(1));
    // The pending request still holds its own reference to the file, so closing the handle does
    // not drop the last one.
    CloseHandle(h);
    // Clean-up comes with the handle; close only once the request has left the driver.
    ASSERT_TRUE(device->WaitForEvent(IRP_MJ_CLEANUP));
    // A zero timeout only looks at what has been logged so far; the request is still held, so no
    // close may be there.
    EXPECT_FALSE(device->WaitForEvent(IRP_MJ_CLOSE, 0ms));
    device->CompletePending(STATUS_SUCCESS, 0);
    ASSERT_TRUE(device->WaitForEvent(IRP_MJ_CLOSE));
    auto events = device->Events();
    // The whole log is compared, so a repeated or misplaced request fails the test too. The
    // leading IRP_MJ_PNP comes from adding the device.
    EXPECT_EQ(events, (std::vector<UCHAR>{IRP_MJ_PNP, IRP_MJ_CREATE, IRP_MJ_DEVICE_CONTROL,
                                          IRP_MJ_CLEANUP, IRP_MJ_CLOSE}));
    CloseHandle(overlapped.hEvent);
}

TEST_F(IoManagerTest, FailedOpenSendsNoCloseAndMapsTheStatus)
{
    // Set before opening, so that the driver fails the create request with it.
    device->createStatus = STATUS_UNSUCCESSFUL;
    EXPECT_EQ(Open(false), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_GEN_FAILURE));
    // The log ends at the create request: a file that never opened gets neither clean-up nor
    // close.
    EXPECT_EQ(device->Events(), (std::vector<UCHAR>{IRP_MJ_PNP, IRP_MJ_CREATE}));
    EXPECT_EQ(CreateFileW(L"\\\\?\\test#nothing#here", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0,
                          nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(IoManagerTest, ReadAndWriteFileReachTheDriver)
{
    HANDLE h = Open(false);
    static const char kData[] = "block";
    // Starts at a value the driver does not report, so a zero afterwards shows that the call wrote
    // it.
    DWORD done = 99;
    EXPECT_TRUE(WriteFile(h, kData, sizeof(kData), &done, nullptr));
    EXPECT_EQ(done, 0u) << "the test device reports nothing moved";
    char buffer[16];
    EXPECT_TRUE(ReadFile(h, buffer, sizeof(buffer), &done, nullptr));
    EXPECT_EQ(done, 0u);
    auto events = device->Events();
    EXPECT_NE(std::find(events.begin(), events.end(), IRP_MJ_WRITE), events.end());
    EXPECT_NE(std::find(events.begin(), events.end(), IRP_MJ_READ), events.end());
    CloseHandle(h);
}

TEST_F(IoManagerTest, PathsMatchWithoutRegardToCase)
{
    std::wstring upper = path;
    // Upper-cases the whole path, including its prefix and the device's name, not just one part.
    for (wchar_t& c : upper) {
        c = static_cast<wchar_t>(std::towupper(c));
    }
    HANDLE h = CreateFileW(upper.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
}

TEST_F(IoManagerTest, SurpriseRemovalWaitsForTheLastClose)
{
    HANDLE h = Open(false);
    // Kept because device is replaced below, while the old node's state is still read after the
    // removal.
    TestDevice* gone = device;
    RemoveTestDevice(gone);
    EXPECT_EQ(platform::wdm::GetDeviceState(gone->node),
              platform::wdm::DeviceState::SurpriseRemoved);
    EXPECT_FALSE(gone->WaitForEvent(IRP_MJ_CLOSE, 0ms));
    CloseHandle(h);
    // Closing the last handle lets the removal finish, possibly on another thread, so the state is
    // waited for and not just read.
    EXPECT_TRUE(platform::wdm::WaitForDeviceState(gone->node, platform::wdm::DeviceState::Removed,
                                                  kDeadline));
    device = AddTestDevice(L"IO-replacement"); // for TearDown
}

} // namespace
} // namespace wdmtest
