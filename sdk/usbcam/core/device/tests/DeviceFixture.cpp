// Test fixture of the device object: cameras plugged per test, waits recorded on a manual clock.
#include "DeviceFixture.h"

#include "user/Application.h"
#include "wdm/KernelHost.h"

#include <chrono>
#include <cstdlib>
#include <cwchar>

namespace pixlynx::device::test {
namespace {

using namespace std::chrono_literals;

// The tests plug their own cameras: none from the settings.
const bool kNoConfiguredCameras = [] {
    // Runs during static initialisation, before a SetUp can start the kernel host. The last
    // argument makes it replace a value inherited from the environment.
    setenv("LUMIVUE_USB_CAMERAS", "", 1);
    return true;
}();

// Not reset between tests, so a serial is not used twice within one run of the program.
int g_serial = 0;

} // namespace

CapInfo Record(DWORD width, DWORD height, DWORD exposure, BYTE gain)
{
    CapInfo info;
    info.Width = width;
    info.Height = height;
    info.Exposure = exposure;
    info.Gain[0] = info.Gain[1] = info.Gain[2] = gain;
    return info;
}

// The application and the kernel host are up, and the clock and wait hook in place, before a test
// plugs its first camera.
void DeviceFixture::SetUp()
{
    platform::user::EnsureApplication();
    platform::wdm::EnsureKernelStarted();
    clock = std::make_shared<platform::core::ManualClock>();
    platform::core::SetClockSourceForTesting(clock);
    // A wait returns at once but moves the manual clock by the same amount, so code that measures
    // time sees it pass. The lambda holds this fixture's address and must be removed in TearDown.
    SetSleepForTesting([this](DWORD ms) {
        std::lock_guard lock(m_waitLock);
        m_waits.push_back(ms);
        clock->Advance(std::chrono::milliseconds(ms));
    });
}

void DeviceFixture::TearDown()
{
    // The hooks go first because they refer to this fixture, which is about to be destroyed.
    SetSleepForTesting({});
    platform::core::SetClockSourceForTesting(nullptr);
    SetAllocationFailureForTesting({});
    for (auto& camera : cameras) {
        // A test may have unplugged the camera itself, in which case it must not be unplugged
        // again.
        if (platform::wdm::GetDeviceState(camera->Device()) !=
            platform::wdm::DeviceState::Removed) {
            platform::usb::SimBus::Instance().Unplug(camera);
        }
        // Waits for the removal to complete, so that no camera of this test is still on the bus
        // when the next one opens by position.
        EXPECT_TRUE(platform::wdm::WaitForDeviceState(camera->Device(),
                                                      platform::wdm::DeviceState::Removed, 5s));
    }
    cameras.clear();
}

std::shared_ptr<platform::usb::SimCamera> DeviceFixture::Plug(usbsim::CameraConfig config)
{
    wchar_t serial[32];
    // The first camera gets D00001, the next D00002. This replaces a device serial given by the
    // caller.
    std::swprintf(serial, 32, L"D%05d", ++g_serial);
    config.device.serial = serial;
    config.device.pacing = platform::usb::FramePacing::Manual;
    auto camera = usbsim::Plug(config);
    cameras.push_back(camera);
    // m_logSeen runs parallel to cameras: NewBlocks uses one index for both, so the two must grow
    // together.
    m_logSeen.push_back(0);
    return camera;
}

// The camera must come from Plug of this fixture, since the search ends only at a match. The log
// is cumulative: with 4 blocks already seen and 6 logged, the last 2 are returned.
std::vector<Block> DeviceFixture::NewBlocks(const std::shared_ptr<platform::usb::SimCamera>& camera)
{
    size_t slot = 0;
    while (cameras[slot] != camera) {
        ++slot;
    }
    auto log = camera->CommandLog();
    std::vector<Block> fresh(log.begin() + static_cast<std::ptrdiff_t>(m_logSeen[slot]), log.end());
    m_logSeen[slot] = log.size();
    return fresh;
}

std::vector<DWORD> DeviceFixture::TakeWaits()
{
    std::lock_guard lock(m_waitLock);
    // Takes the list and leaves an empty one, so each wait is reported once.
    return std::exchange(m_waits, {});
}

void OneCameraFixture::OpenCamera(usbsim::CameraConfig config, int deviceType, CapInfo info,
                                  int mono)
{
    camera = Plug(config);
    // A value preset here so that kOk can only come from Initialize.
    int result = -100;
    device = Open(deviceType, 1, info, &result, mono);
    ASSERT_EQ(result, kOk);
    // Drops the blocks and waits of the opening; tests can then compare exact counts.
    NewBlocks(camera);
    TakeWaits();
}

void OneCameraFixture::TearDown()
{
    // The device closes while its camera is still plugged and the hooks are still installed; the
    // base TearDown removes both.
    device.reset();
    DeviceFixture::TearDown();
}

} // namespace pixlynx::device::test
