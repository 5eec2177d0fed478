// Fuzz target: the replies of a USB camera to the camera library's command blocks, as the
// device object reads them: camera information (serial number, firmware version), the IO
// state and the EEPROM, block by block and byte by byte. One simulated camera on the simulated
// bus, opened once through the driver as the library opens it, answers each command block of a
// run with the next reply of the input: a length (64 or fewer: a short reply) and 64 bytes.
#include "device/CBaseDevice.h"
#include "device/DeviceHooks.h"

#include "usb/SimBus.h"
#include "user/Application.h"
#include "wdm/KernelHost.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace {

using pixlynx::device::EEPROM_USER_SIZE;
using pixlynx::device::SERIAL_NUMBER_SIZE;

constexpr size_t kReplyRecord = 1 + 64;

struct Camera {
    std::shared_ptr<platform::usb::SimCamera> sim;
    std::unique_ptr<CBaseDevice> device;
};

Camera& OpenCamera()
{
    static Camera* camera = [] {
        auto* c = new Camera;
        platform::usb::SimCameraConfig config;
        config.serial = L"FUZZ0001";
        config.pacing = platform::usb::FramePacing::Manual;
        c->sim = platform::usb::SimBus::Instance().Plug(config);
        c->device = std::make_unique<CBaseDevice>();
        CapInfo info;
        info.Width = 640;
        info.Height = 480;
        int index = 1;
        HANDLE handle = nullptr;
        if (c->device->Initialize(L"fuzz", &index, &info, &handle) != 0)
            std::abort();
        return c;
    }();
    return *camera;
}

// The replies of one run, handed out in order; past the last, the camera's own replies.
class Replies {
public:
    Replies(const uint8_t* data, size_t size) : m_bytes(data, data + size) {}

    size_t Next(std::array<uint8_t, 64>& reply)
    {
        std::lock_guard lock(m_lock);
        if (m_at + kReplyRecord > m_bytes.size())
            return reply.size();
        const size_t length = m_bytes[m_at] % (reply.size() + 1);
        std::memcpy(reply.data(), m_bytes.data() + m_at + 1, reply.size());
        m_at += kReplyRecord;
        return length;
    }

private:
    std::mutex m_lock;
    std::vector<uint8_t> m_bytes;
    size_t m_at = 0;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Only the camera plugged here: none from the settings.
    setenv("LUMIVUE_USB_CAMERAS", "", 1);
    pixlynx::device::SetSleepForTesting([](DWORD) {});
    platform::user::EnsureApplication();
    platform::wdm::EnsureKernelStarted();
    OpenCamera();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Camera& camera = OpenCamera();
    auto replies = std::make_shared<Replies>(data, size);
    camera.sim->EditReplies(
        [replies](std::array<uint8_t, 64>& reply) { return replies->Next(reply); });
    CBaseDevice& device = *camera.device;
    BYTE serial[SERIAL_NUMBER_SIZE + 1] = {};
    device.GetSerialNumber(serial);
    char version[9] = {};
    device.GetDeviceVertion(version);
    BYTE state = 0;
    device.GetIO(&state);
    BYTE eeprom[EEPROM_USER_SIZE] = {};
    device.EEProm_Get(eeprom);
    device.EEProm_Get_Test(eeprom);
    const int offset = size > 0 ? data[0] % EEPROM_USER_SIZE : 0;
    device.EEProm_GetByte(offset, static_cast<int>(EEPROM_USER_SIZE) - offset, eeprom);
    camera.sim->EditReplies({});
    return 0;
}
