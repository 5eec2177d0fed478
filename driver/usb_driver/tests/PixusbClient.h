// Test helpers: a simulated camera with its Pixusb handle, reached through the user-mode API
// exactly as the camera library reaches it (SetupAPI, CreateFileW, DeviceIoControl).
#pragma once

#include "pixusb/PixusbIoctl.h"
#include "protocol/BlockCodec.h"
#include "usb/SimBus.h"
#include "usbsim/CameraConfig.h"
#include "usbsim/CameraModel.h"
#include "wdm/KernelHost.h"
#include "wdm/ntstatus.h"
#include "win32/file.h"
#include "win32/ioapiset.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pixusb::test {

using namespace std::chrono_literals;

constexpr auto kDeadline = 5s;

// The result of one DeviceIoControl call.
struct IoResult {
    BOOL ok;
    DWORD error; // GetLastError after a failure, 0 after success
    DWORD bytes;
};

// The interface path of the camera with this instance id, empty when it is not present.
std::wstring FindInterfacePath(const std::wstring& instanceId);
// Whether the interface of this instance id is listed among the present ones.
bool InterfacePresent(const std::wstring& instanceId);

HANDLE OpenPath(const std::wstring& path, bool overlapped = false);
IoResult Ioctl(HANDLE device, DWORD code, const void* in, DWORD inLength, void* out,
               DWORD outLength);

IoResult AllocateRing(HANDLE device, UINT32 slotBytes, UINT32 slotCount);
IoResult RingOperation(HANDLE device, UINT32 operation);
IoResult StartStream(HANDLE device, UINT32 lineBytes, UINT32 lines, UINT32 waitMode);
IoResult StopStream(HANDLE device);
// A get-frame that completes at once (wait mode 0, or a frame ready).
IoResult GetFrame(HANDLE device, UINT64* address);
IoResult ReleaseFrame(HANDLE device, UINT64 address);
IoResult BulkWrite(HANDLE device, const void* data, DWORD length);
IoResult BulkRead(HANDLE device, void* data, DWORD length);

// A 64-byte control block with code, and the settings image for a geometry.
std::array<uint8_t, 64> ControlBlock(uint8_t code, uint32_t width, uint32_t height,
                                     uint8_t runState);
// Tells the camera its geometry and run state (code 14).
IoResult SendSettings(HANDLE device, uint32_t width, uint32_t height, uint8_t runState = 14);

// An overlapped get-frame on an overlapped handle, waited for with a deadline.
class PendingGetFrame {
public:
    explicit PendingGetFrame(HANDLE device);
    ~PendingGetFrame();
    // TRUE from DeviceIoControl (completed at once) or FALSE with ERROR_IO_PENDING.
    IoResult started;
    // Waits for completion; nullopt when it did not complete in time.
    std::optional<IoResult> Wait(std::chrono::milliseconds timeout = kDeadline);
    bool Done() const;
    // The final status from the OVERLAPPED itself, for a request whose handle has been closed;
    // nullopt when it did not complete in time.
    std::optional<NTSTATUS> WaitStatus(std::chrono::milliseconds timeout = kDeadline);
    UINT64 address = 0;

private:
    HANDLE m_device;
    HANDLE m_event;
    OVERLAPPED m_overlapped{};
    bool m_finished = false;
};

// A camera plugged into the simulated bus with manual pacing. Unplugging on destruction and
// waiting for the device to go lets every test end with the kernel's memory back where it
// started (checked).
class CameraFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Plugs a camera (unique serial) and returns its interface path.
    std::shared_ptr<platform::usb::SimCamera> PlugCamera(usbsim::CameraConfig config);
    // A camera with manual pacing that sends the transport test pattern.
    usbsim::CameraConfig DefaultConfig() const;
    HANDLE Open(bool overlapped = false);
    void Close(HANDLE handle);
    // Unplugs the fixture's camera and waits until its device is removed (handles closed
    // first).
    void UnplugAndWait(platform::usb::Removal removal = platform::usb::Removal::Surprise);
    // Streams: settings to the camera, a ring, and the stream started.
    void StartStreaming(uint32_t width, uint32_t height, uint32_t slots, uint32_t waitMode,
                        HANDLE device = nullptr);
    // Waits until the camera has finished frames and completed transfers.
    void WaitForCamera(uint64_t frames, uint64_t transfers);
    // Waits until the camera has finished frames and all ten reads of the driver wait in it
    // again, so every completion before has been handled.
    void WaitForQuiet(uint64_t frames);

    std::shared_ptr<platform::usb::SimCamera> camera;
    std::wstring path;
    HANDLE handle = INVALID_HANDLE_VALUE;

private:
    std::vector<HANDLE> m_handles;
    std::vector<std::shared_ptr<platform::usb::SimCamera>> m_cameras;
    platform::wdm::PoolStatistics m_poolAtStart{};
};

// Waits for a frame (overlapped get-frame) and returns its address, 0 on failure.
UINT64 WaitForFrame(HANDLE overlappedDevice);

} // namespace pixusb::test
