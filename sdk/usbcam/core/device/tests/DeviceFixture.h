// Test fixture: simulated cameras on the simulated bus, reached by CBaseDevice through Pixusb
// exactly as the library reaches them, with the device waits recorded instead of slept.
#pragma once

#include "device/CBaseDevice.h"
#include "device/DeviceHooks.h"

#include "core/Clock.h"
#include "protocol/CameraTypes.h"
#include "usb/SimBus.h"
#include "usbsim/CameraConfig.h"
#include "usbsim/CameraModel.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <mutex>
#include <vector>

namespace pixlynx::device::test {

using Block = std::array<uint8_t, 64>;

// A CBaseDevice whose protected state tests may read.
class TestDevice : public CBaseDevice {
public:
    using CBaseDevice::m_bCapturing;
    using CBaseDevice::m_bFastCapture;
    using CBaseDevice::m_bRecording;
    using CBaseDevice::m_CapInfo;
    using CBaseDevice::m_nPixelClock;
    using CBaseDevice::m_nZoomMode;
    using CBaseDevice::m_RotationBuffers;
};

// A capture record of a size, everything else zero.
CapInfo Record(DWORD width, DWORD height, DWORD exposure = 100, BYTE gain = 32);

class DeviceFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Plugs a camera with manual pacing and a unique serial.
    std::shared_ptr<platform::usb::SimCamera> Plug(usbsim::CameraConfig config = {});
    // A device of the type opened at the 1-based position through Initialize; the code in
    // *result. Model tests name their own class.
    template <class Device = TestDevice>
    std::unique_ptr<Device> Open(int deviceType, int position, const CapInfo& info, int* result,
                                 int mono = 0, int variant = 0)
    {
        auto device = std::make_unique<Device>();
        device->SetDeviceType(deviceType);
        device->SetColorType(mono);
        device->SetVariant(variant);
        CapInfo record = info;
        HANDLE handle = nullptr;
        int index = position;
        *result = device->Initialize(L"test", &index, &record, &handle);
        return device;
    }

    // The blocks the camera received since the last call (or since it was plugged).
    std::vector<Block> NewBlocks(const std::shared_ptr<platform::usb::SimCamera>& camera);
    // The waits the device objects asked for since the last call.
    std::vector<DWORD> TakeWaits();

    std::vector<std::shared_ptr<platform::usb::SimCamera>> cameras;
    std::shared_ptr<platform::core::ManualClock> clock;

private:
    std::vector<size_t> m_logSeen;
    std::mutex m_waitLock;
    std::vector<DWORD> m_waits;
};

// One camera opened through Initialize; the logs and waits of the opening are cleared.
class OneCameraFixture : public DeviceFixture {
protected:
    void TearDown() override;
    void OpenCamera(usbsim::CameraConfig config = {}, int deviceType = 0,
                    CapInfo info = Record(640, 480), int mono = 0);

    std::shared_ptr<platform::usb::SimCamera> camera;
    std::unique_ptr<TestDevice> device;
};

} // namespace pixlynx::device::test
