// Surroundings for the tests of the USB CMOS camera object.
#include "CmosFixture.h"

#include "CameraBackendLoaders.h"

#include "protocol/CameraTypes.h"
#include "testsupport/MessagePump.h"
#include "usbsim/CameraConfig.h"
#include "wdm/KernelHost.h"
#include "win32/profile.h"
#include "win32/window.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace cmostest {
namespace {

using namespace std::chrono_literals;

// The tests plug their own cameras: none from the settings.
const bool kNoConfiguredCameras = [] {
    // Runs as a static initialiser, before the tests start; the last argument makes it replace a
    // value already set in the environment.
    setenv("LUMIVUE_USB_CAMERAS", "", 1);
    return true;
}();

// Counts on across all tests of the process, so no two simulated cameras share a serial number.
int g_serial = 0;

// Pixlynx, bound once for the test program as Lumivue's loader object binds it, and kept
// loaded to the end of the process: after live video Pixlynx still holds a buffer that only its
// own end of the process gives back, which a sanitizer run would report if it were unloaded.
void BindPixlynx()
{
    // A function-local static is built on the first call only, so later tests reuse the same
    // loader.
    static const CPixlynxLoader* const s_pLoader = new CPixlynxLoader(L"Pixlynx.dll");
    (void)s_pLoader;
}

} // namespace

// Pixlynx is bound before any camera object can be opened. A failed ASSERT ends SetUp, and
// GoogleTest then skips the test body but still runs TearDown.
void CmosFixture::SetUp()
{
    BindPixlynx();
    ASSERT_EQ(CPixlynxLoader::IsLoaded(), 1);
    ASSERT_TRUE(m_language.Loaded());
    m_host = std::make_unique<cameratest::CameraTestHost>();
    ASSERT_TRUE(m_host->Create());
    // Borrowed pointers: the windows belong to the host and go away with it in TearDown.
    m_pFrame = m_host->frame;
    m_pView = m_host->view;
}

void CmosFixture::TearDown()
{
    // The camera objects go first because they hold the view, which the host's windows own. The
    // simulated cameras are unplugged last, when nothing uses them any more.
    m_objects.Clear();
    m_host.reset();
    for (const auto& camera : m_cameras)
        Unplug(camera);
    m_cameras.clear();
}

std::shared_ptr<platform::usb::SimCamera> CmosFixture::Plug(uint16_t productId)
{
    usbsim::CameraConfig config;
    config.device.vendorId = pixlynx::protocol::kMakerVendorId;
    config.device.productId = productId;
    config.device.pacing = platform::usb::FramePacing::Interval;
    config.device.frameInterval = 5ms;
    wchar_t serial[32];
    // Padded to five digits, so the first camera is "C00001".
    std::swprintf(serial, 32, L"C%05d", ++g_serial);
    config.device.serial = serial;
    auto camera = usbsim::Plug(config);
    // The fixture keeps its own reference, so TearDown can unplug the camera even if the test
    // drops the returned one.
    m_cameras.push_back(camera);
    return camera;
}

void CmosFixture::Unplug(const std::shared_ptr<platform::usb::SimCamera>& camera)
{
    // Lets TearDown pass over a camera that the test has already unplugged.
    if (!camera->Plugged())
        return;
    platform::usb::SimBus::Instance().Unplug(camera);
    // Waits up to 5 s for the device to be gone, so it cannot linger into the next test. EXPECT
    // does not abort, so the remaining cameras are still unplugged.
    EXPECT_TRUE(platform::wdm::WaitForDeviceState(camera->Device(),
                                                  platform::wdm::DeviceState::Removed, 5s));
}

CCmosCameraDevice* CmosFixture::Open(int nDevice)
{
    // The fixture owns the object; the returned pointer is good until Destroy or TearDown.
    return m_objects.Keep(std::make_unique<CCmosCameraDevice>(m_pView, nDevice));
}

void CmosFixture::Destroy(CCmosCameraDevice* pCamera)
{
    m_objects.Destroy(pCamera);
}

CString CmosFixture::ConfigPath() const
{
    return m_app.ConfigPath();
}

int CmosFixture::ReadConfig(const wchar_t* pszKey, int nDefault) const
{
    return m_app.ReadConfigInt(L"CMOS", pszKey, nDefault);
}

bool CmosFixture::HasConfigKey(const wchar_t* pszKey) const
{
    // The default serves as a marker for a missing key, so a key that really holds -777 counts as
    // missing.
    return ReadConfig(pszKey, -777) != -777;
}

void CmosFixture::WriteConfig(const wchar_t* pszKey, int nValue) const
{
    m_app.WriteConfigInt(L"CMOS", pszKey, nValue);
}

CString CmosFixture::ParamSetPath(const wchar_t* pszName) const
{
    return m_app.Folder() + L"Params/CMOSE/" + pszName + L".ini";
}

bool CmosFixture::WaitFor(const std::function<bool()>& done)
{
    return testsupport::PumpMessagesUntil(done, 10s);
}

std::vector<unsigned char> ReadBytes(const CString& path)
{
    std::string narrow;
    // Each wide character is cut to one byte, so the path should be plain ASCII.
    for (int i = 0; i < path.GetLength(); ++i)
        narrow.push_back(static_cast<char>(path[i]));
    std::ifstream in(narrow, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

BmpPicture ReadBmp(const CString& path)
{
    BmpPicture picture;
    const std::vector<unsigned char> bytes = ReadBytes(path);
    auto le32 = [&](size_t at) {
        return static_cast<int>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                bytes[at + 3] << 24);
    };
    // 54 bytes are the 14-byte file header plus the 40-byte info header. The check must precede
    // every le32 call, which indexes without a bounds test.
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M')
        return picture;
    const int offset = le32(10);
    picture.width = le32(18);
    picture.height = le32(22);
    const int bits = bytes[28] | bytes[29] << 8;
    // Rounds a row up to a multiple of four: 5 pixels take 15 bytes and are stored in 16.
    const size_t stride = (static_cast<size_t>(picture.width) * 3 + 3) & ~size_t(3);
    // Only bottom-up pictures pass, as a negative height marks top-down rows. A rejected picture
    // may already carry a size, so ok has to be checked first.
    if (bits != 24 || picture.width <= 0 || picture.height <= 0 ||
        bytes.size() < static_cast<size_t>(offset) + stride * picture.height)
        return picture;
    picture.pixels.assign(bytes.begin() + offset, bytes.end());
    picture.ok = true;
    return picture;
}

} // namespace cmostest
