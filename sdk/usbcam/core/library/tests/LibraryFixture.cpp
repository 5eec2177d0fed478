// Test support: simulated cameras opened through the exports.
#include "LibraryFixture.h"

#include "CameraTable.h"

#include "device/DeviceHooks.h"

#include "wdm/KernelHost.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cwchar>
#include <thread>

namespace pixlynx::library::test {
namespace {

using namespace std::chrono_literals;

// The tests plug their own cameras: none from the settings.
const bool kNoConfiguredCameras = [] {
    // The last argument makes setenv replace a value inherited from the shell. Running from a
    // namespace-scope initialiser sets the variable before any test body starts.
    setenv("LUMIVUE_USB_CAMERAS", "", 1);
    return true;
}();

// Not reset between tests, so serials run on through the process (L00001, L00002, ...) and a later
// test does not reuse one.
int g_serial = 0;

} // namespace

void LibraryFixture::SetUp()
{
    platform::wdm::EnsureKernelStarted();
    pixlynx::device::SetSleepForTesting([](DWORD) {});
}

void LibraryFixture::RunShortSleeps()
{
    // A wait of 10 ms really sleeps, one of 11 ms returns at once. The hook stays in force until
    // TearDown clears it.
    pixlynx::device::SetSleepForTesting([](DWORD milliseconds) {
        if (milliseconds <= 10) {
            std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        }
    });
}

void LibraryFixture::TearDown()
{
    // Handles are closed while their cameras are still plugged in. Those a test passed to Close
    // are already off this list, so none is closed twice.
    for (HANDLE camera : m_open) {
        QM_Uninitialize(camera);
    }
    m_open.clear();
    EXPECT_EQ(Cameras().Count(), 0);
    // These hooks are set through free functions and outlive the fixture object; left in place,
    // they would carry over into the next test.
    pixlynx::device::SetAllocationFailureForTesting({});
    pixlynx::device::SetSleepForTesting({});
    for (auto& camera : cameras) {
        platform::usb::SimBus::Instance().Unplug(camera);
        // Unplug alone is not taken as the end: each device gets up to five seconds to reach
        // Removed before the fixture drops its reference.
        EXPECT_TRUE(platform::wdm::WaitForDeviceState(camera->Device(),
                                                      platform::wdm::DeviceState::Removed, 5s));
    }
    cameras.clear();
}

usbsim::CameraConfig LibraryFixture::Config(uint16_t vendorId, uint16_t productId)
{
    usbsim::CameraConfig config;
    config.device.vendorId = vendorId;
    config.device.productId = productId;
    config.device.pacing = platform::usb::FramePacing::Manual;
    wchar_t serial[32];
    std::swprintf(serial, 32, L"L%05d", ++g_serial);
    config.device.serial = serial;
    return config;
}

std::shared_ptr<platform::usb::SimCamera> LibraryFixture::Plug(const usbsim::CameraConfig& config)
{
    auto camera = usbsim::Plug(config);
    cameras.push_back(camera);
    return camera;
}

void LibraryFixture::PlugMany(int count)
{
    for (int i = 0; i < count; ++i) {
        Plug();
    }
}

HANDLE LibraryFixture::Open(int index, int* code)
{
    CapInfo info = Vga();
    HANDLE camera = nullptr;
    int result = QM_Initialize(L"test", &index, &info, &camera);
    if (code != nullptr) {
        *code = result;
    }
    // The handle decides, not the return code, so whatever handle came back is closed at the end.
    if (camera != nullptr) {
        m_open.push_back(camera);
    }
    return camera;
}

void LibraryFixture::Close(HANDLE camera)
{
    // Taken off the list first, so TearDown does not uninitialise the same handle again.
    m_open.erase(std::remove(m_open.begin(), m_open.end(), camera), m_open.end());
    EXPECT_EQ(QM_Uninitialize(camera), 0);
}

CapInfo LibraryFixture::Vga()
{
    CapInfo info;
    info.Width = 640;
    info.Height = 480;
    info.Exposure = 100;
    info.Gain[0] = info.Gain[1] = info.Gain[2] = 16;
    return info;
}

} // namespace pixlynx::library::test
