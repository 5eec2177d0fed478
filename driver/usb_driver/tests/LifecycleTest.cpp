// The device's life: opening, cleaning up and closing handles, surprise and orderly removal,
// start failures, restarts, power and capabilities, and the interface notifications.
#include "PixusbClient.h"

#include "win32/dbt.h"
#include "win32/error.h"
#include "win32/sync.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace pixusb::test {
namespace {

using platform::usb::PipeRole;
using platform::wdm::DeviceState;

// Collects the device-change notifications the kernel layer delivers.
class NotificationLog {
public:
    NotificationLog()
    {
        // The sink is installed before the registration, so a notification sent as soon as the
        // registration exists is still recorded. It captures this, which is why the destructor has
        // to clear it.
        platform::wdm::SetDeviceNotificationSink(
            [this](HANDLE, DWORD, UINT event, const DEV_BROADCAST_HDR* record) {
                // The filter below registers for device interfaces only, which is what makes this
                // cast of the generic header valid.
                auto* device = reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE_W*>(record);
                std::lock_guard lock(m_lock);
                // The name is copied into a wstring, so the log does not depend on the record
                // after the callback returns.
                m_events.emplace_back(event, device->dbcc_name);
                m_changed.notify_all();
            });
        DEV_BROADCAST_DEVICEINTERFACE_W filter{};
        filter.dbcc_size = sizeof(filter);
        filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
        filter.dbcc_classguid = GUID_DEVINTERFACE_PIXUSB;
        m_registration = RegisterDeviceNotificationW(reinterpret_cast<HANDLE>(0x1234), &filter,
                                                     DEVICE_NOTIFY_WINDOW_HANDLE);
    }
    ~NotificationLog()
    {
        // Unregistering comes first, then the sink is cleared, both while the lock and the event
        // list still exist.
        UnregisterDeviceNotification(m_registration);
        platform::wdm::SetDeviceNotificationSink(nullptr);
    }
    // Searches the whole log and removes nothing. An event that arrived before the call therefore
    // counts, and a second wait for the same event and path returns at once. If none arrives
    // within kDeadline the result is false.
    bool WaitFor(UINT event, const std::wstring& path)
    {
        std::unique_lock lock(m_lock);
        return m_changed.wait_for(lock, kDeadline, [&] {
            for (const auto& [e, p] : m_events) {
                if (e == event && EqualNoCase(p, path)) {
                    return true;
                }
            }
            return false;
        });
    }

private:
    static bool EqualNoCase(const std::wstring& a, const std::wstring& b)
    {
        // The sizes are compared first because this form of std::equal reads as many characters
        // from b as a has. Case is ignored, as Windows does for device paths.
        return a.size() == b.size() &&
               std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) {
                   return std::towlower(x) == std::towlower(y);
               });
    }
    // Guards m_events, which the sink fills while a test may be waiting on it.
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<std::pair<UINT, std::wstring>> m_events;
    HDEVNOTIFY m_registration;
};

class LifecycleTest : public CameraFixture {};

TEST_F(LifecycleTest, InterfaceCarriesInstanceIdAndNames)
{
    PlugCamera(DefaultConfig());
    ASSERT_FALSE(path.empty());
    // rfind with position 0 can match only at the start, so this is a prefix test. The path
    // separates its parts with # where the instance ID below uses backslashes.
    EXPECT_EQ(path.rfind(L"\\\\?\\usb#vid_5343&pid_0030#", 0), 0u) << path;
    EXPECT_NE(path.find(L"{00873fdf-61a8-11d1-aa5e-00c94fb1728b}"), std::wstring::npos);
    EXPECT_EQ(camera->InstanceId().rfind(L"USB\\VID_5343&PID_0030\\", 0), 0u);
    handle = Open();
    EXPECT_NE(handle, INVALID_HANDLE_VALUE);
}

TEST_F(LifecycleTest, SurpriseRemovalWhileStreaming)
{
    // Created before the camera is plugged in, or the arrival would be missed.
    NotificationLog notifications;
    PlugCamera(DefaultConfig());
    ASSERT_TRUE(notifications.WaitFor(DBT_DEVICEARRIVAL, path));
    handle = Open(true);
    StartStreaming(600, 500, 4, 1);
    // No frames have been allowed yet, so the request has nothing to return and stays pending
    // until the removal.
    PendingGetFrame waiting(handle);
    ASSERT_EQ(waiting.started.error, static_cast<DWORD>(ERROR_IO_PENDING));

    platform::usb::SimBus::Instance().Unplug(camera);
    // The waiting request is cancelled, nothing is left hanging.
    auto result = waiting.Wait();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->error, static_cast<DWORD>(ERROR_OPERATION_ABORTED));
    EXPECT_EQ(camera->Counters().pendingTransfers[size_t(PipeRole::Stream)], 0u);
    // The interface is gone for new clients; the open handle is still a valid object.
    EXPECT_FALSE(InterfacePresent(camera->InstanceId()));
    EXPECT_EQ(OpenPath(path), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    ASSERT_TRUE(notifications.WaitFor(DBT_DEVICEREMOVECOMPLETE, path));
    UINT64 address = 0;
    EXPECT_EQ(GetFrame(handle, &address).error, static_cast<DWORD>(ERROR_GEN_FAILURE));
    // The open handle holds the device in this state; it can reach Removed only after the Close
    // below.
    EXPECT_EQ(platform::wdm::GetDeviceState(camera->Device()), DeviceState::SurpriseRemoved);
    // Removal follows the last close; the fixture checks that all memory came back.
    Close(handle);
    EXPECT_TRUE(
        platform::wdm::WaitForDeviceState(camera->Device(), DeviceState::Removed, kDeadline));
}

TEST_F(LifecycleTest, RemovalWaitsForARequestInFlight)
{
    PlugCamera(DefaultConfig());
    handle = Open();
    camera->HoldPipe(PipeRole::Reply, true);
    std::array<uint8_t, 64> reply{};
    IoResult read{};
    std::thread reader([&] { read = BulkRead(handle, reply.data(), 64); });
    // Removal must find the read already inside the driver, so the test waits until the camera
    // shows it pending.
    ASSERT_TRUE(camera->WaitUntil(
        [](const auto& c) { return c.pendingTransfers[size_t(PipeRole::Reply)] == 1; }, kDeadline));

    // Unplug runs on its own thread because it is expected to block until the read finishes, and
    // the read finishes only after this thread releases the pipe.
    std::thread remover(
        [&] { platform::usb::SimBus::Instance().Unplug(camera, platform::usb::Removal::Orderly); });
    // Once removal has begun, new requests are refused...
    auto deadline = std::chrono::steady_clock::now() + kDeadline;
    std::array<uint8_t, 6> version{};
    IoResult probe{};
    // The moment removal begins cannot be observed directly, so a harmless request is repeated
    // until it is refused. If the deadline passes first, the last probe succeeded and the error
    // check after the loop fails the test.
    do {
        probe = Ioctl(handle, IOCTL_PIXUSB_GET_VERSION, nullptr, 0, version.data(), 6);
    } while (probe.ok && std::chrono::steady_clock::now() < deadline);
    EXPECT_EQ(probe.error, static_cast<DWORD>(ERROR_ACCESS_DENIED)); // STATUS_DELETE_PENDING
    // ...but the device stays while the read is inside the driver.
    EXPECT_NE(platform::wdm::GetDeviceState(camera->Device()), DeviceState::Removed);
    camera->HoldPipe(PipeRole::Reply, false);
    reader.join();
    // Once Unplug has returned, the state can be checked without waiting for it.
    remover.join();
    EXPECT_TRUE(read.ok);
    EXPECT_EQ(platform::wdm::GetDeviceState(camera->Device()), DeviceState::Removed);
    // The handle outlives the device; its requests are refused and closing it is clean.
    EXPECT_EQ(Ioctl(handle, IOCTL_PIXUSB_GET_VERSION, nullptr, 0, version.data(), 6).error,
              static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

TEST_F(LifecycleTest, CloseFreesTheRingAndStopsTheStream)
{
    PlugCamera(DefaultConfig());
    handle = Open(true);
    StartStreaming(600, 500, 6, 1);
    // One user mapping for each of the 6 buffers requested; closing the handle must bring the
    // count back to 0.
    EXPECT_EQ(platform::wdm::GetPoolStatistics().userMappings, 6u);
    PendingGetFrame waiting(handle);
    ASSERT_EQ(waiting.started.error, static_cast<DWORD>(ERROR_IO_PENDING));
    Close(handle);
    // The handle is already closed here, so the final status is checked with WaitStatus, unlike
    // the tests that keep the handle open and use Wait.
    EXPECT_EQ(waiting.WaitStatus(), std::optional<NTSTATUS>(STATUS_CANCELLED));
    EXPECT_EQ(platform::wdm::GetPoolStatistics().userMappings, 0u);
    EXPECT_EQ(camera->Counters().pendingTransfers[size_t(PipeRole::Stream)], 0u);
    // A new client can set up from scratch.
    handle = Open(true);
    StartStreaming(600, 500, 2, 1);
    camera->AllowFrames(1);
    EXPECT_NE(WaitForFrame(handle), 0u);
}

TEST_F(LifecycleTest, AnotherHandlesCleanupLeavesStreamAndRing)
{
    PlugCamera(DefaultConfig());
    handle = Open(true);
    StartStreaming(600, 500, 4, 1);
    HANDLE other = Open(true);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    // This request waits on the stream that the first handle started, so the two clients share one
    // stream but own separate requests.
    PendingGetFrame othersRequest(other);
    ASSERT_EQ(othersRequest.started.error, static_cast<DWORD>(ERROR_IO_PENDING));
    Close(other);
    // Only the closing client's waiting request went.
    EXPECT_EQ(othersRequest.WaitStatus(), std::optional<NTSTATUS>(STATUS_CANCELLED));
    // All 4 buffers stay mapped, because the ring belongs to the handle that set it up and not to
    // the one that closed.
    EXPECT_EQ(platform::wdm::GetPoolStatistics().userMappings, 4u);
    camera->AllowFrames(1);
    EXPECT_NE(WaitForFrame(handle), 0u) << "the owner's stream kept running";
}

TEST_F(LifecycleTest, CancelIoCancelsAWaitingRequest)
{
    PlugCamera(DefaultConfig());
    handle = Open(true);
    StartStreaming(600, 500, 4, 1);
    PendingGetFrame waiting(handle);
    ASSERT_EQ(waiting.started.error, static_cast<DWORD>(ERROR_IO_PENDING));
    // Makes sure the request is still waiting, so that its end can be put down to CancelIo.
    EXPECT_FALSE(waiting.Done());
    // CancelIo reaches only requests issued by the calling thread, which holds here because the
    // waiting request was started on this one.
    EXPECT_TRUE(CancelIo(handle));
    auto result = waiting.Wait();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->error, static_cast<DWORD>(ERROR_OPERATION_ABORTED));
    EXPECT_EQ(result->bytes, 0u);
    // The stream is unaffected.
    camera->AllowFrames(1);
    EXPECT_NE(WaitForFrame(handle), 0u);
}

TEST_F(LifecycleTest, RequestsOfAnEndingThreadAreCancelled)
{
    PlugCamera(DefaultConfig());
    handle = Open(true);
    StartStreaming(600, 500, 4, 1);
    // A manual-reset event stays signalled after the wait, so it still reads as set when the
    // result is fetched.
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // The OVERLAPPED and the output buffer must outlive the thread, since the request is completed
    // after the thread's function has returned. The byte count inside the lambda may be local,
    // because the result is read with GetOverlappedResult.
    OVERLAPPED overlapped{};
    overlapped.hEvent = event;
    UINT64 address = 0;
    // The thread ends right after issuing the request, and its end is what cancels it; no frame is
    // ever allowed that could complete it instead.
    std::thread([&] {
        DWORD bytes = 0;
        DeviceIoControl(handle, IOCTL_PIXUSB_GET_FRAME, nullptr, 0, &address, 8, &bytes,
                        &overlapped);
    }).join();
    ASSERT_EQ(WaitForSingleObject(event, 5000), static_cast<DWORD>(WAIT_OBJECT_0));
    DWORD bytes = 0;
    EXPECT_FALSE(GetOverlappedResult(handle, &overlapped, &bytes, FALSE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_OPERATION_ABORTED));
    CloseHandle(event);
}

TEST_F(LifecycleTest, FailedConfigurationFailsTheStart)
{
    auto config = DefaultConfig();
    config.device.failConfigurationDescriptor = true;
    // A failed start must leave no interface behind, or clients could find a camera that was never
    // configured.
    auto plugged = PlugCamera(config);
    EXPECT_EQ(platform::wdm::GetDeviceState(plugged->Device()), DeviceState::StartFailed);
    EXPECT_FALSE(InterfacePresent(plugged->InstanceId()));
    // The same failure on a restart of a working camera.
    auto working = PlugCamera(DefaultConfig());
    ASSERT_EQ(platform::wdm::GetDeviceState(working->Device()), DeviceState::Started);
    // The camera started normally, so the descriptor is made to fail only now and the error
    // strikes during the restart. The interface enabled by the first start has to disappear again.
    working->FailConfigurationDescriptor(true);
    EXPECT_FALSE(NT_SUCCESS(platform::wdm::RequestDeviceRestart(working->Device())));
    EXPECT_EQ(platform::wdm::GetDeviceState(working->Device()), DeviceState::StartFailed);
    EXPECT_FALSE(InterfacePresent(working->InstanceId()));
}

TEST_F(LifecycleTest, RestartDisablesThenEnablesTheInterface)
{
    NotificationLog notifications;
    PlugCamera(DefaultConfig());
    handle = Open();
    // Proves the pipes work before the restart, so the same call afterwards compares like with
    // like.
    ASSERT_TRUE(SendSettings(handle, 64, 64).ok);
    Close(handle);
    ASSERT_TRUE(NT_SUCCESS(platform::wdm::RequestDeviceRestart(camera->Device())));
    // Without this wait, finding the interface present below could not tell one that was disabled
    // and enabled again from one that was never disabled.
    EXPECT_TRUE(notifications.WaitFor(DBT_DEVICEREMOVECOMPLETE, path));
    EXPECT_EQ(platform::wdm::GetDeviceState(camera->Device()), DeviceState::Started);
    EXPECT_TRUE(InterfacePresent(camera->InstanceId()));
    handle = Open();
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(SendSettings(handle, 64, 64).ok) << "the pipes were configured again";
}

TEST_F(LifecycleTest, PowerAndCapabilitiesPassDown)
{
    PlugCamera(DefaultConfig());
    POWER_STATE state{};
    state.DeviceState = PowerDeviceD0;
    // The count is taken just before the request, so power requests sent earlier, such as during
    // the start, do not disturb the comparison.
    uint64_t before = camera->Counters().powerRequests;
    EXPECT_EQ(platform::wdm::SendPowerRequest(camera->Device(), IRP_MN_SET_POWER, DevicePowerState,
                                              state),
              STATUS_SUCCESS);
    EXPECT_EQ(camera->Counters().powerRequests, before + 1);

    DEVICE_CAPABILITIES capabilities{};
    // With version 1 the two flags come from different layers: SurpriseRemovalOK is set on the
    // way, while Removable shows that the request also reached the bus.
    ASSERT_EQ(platform::wdm::QueryDeviceCapabilities(camera->Device(), 1, &capabilities),
              STATUS_SUCCESS);
    EXPECT_EQ(capabilities.SurpriseRemovalOK, 1u);
    EXPECT_EQ(capabilities.Removable, 1u) << "filled in by the bus below";
    // The structure is reused and still holds SurpriseRemovalOK as 1 from the first query, so the
    // 0 expected below also shows that it was filled in afresh.
    ASSERT_EQ(platform::wdm::QueryDeviceCapabilities(camera->Device(), 0, &capabilities),
              STATUS_SUCCESS);
    EXPECT_EQ(capabilities.SurpriseRemovalOK, 0u) << "version 0 passes down untouched";
}

} // namespace
} // namespace pixusb::test
