// The CMOS parameter dialog over the real libPixlynx, bound as Lumivue binds it, and a
// simulated USB camera: changes reach the camera at once and Cancel takes them back.
#include "CmosDialogFixture.h"

#include "CameraBackendLoaders.h"

#include "usb/SimBus.h"
#include "wdm/KernelHost.h"

#include <chrono>
#include <cstdlib>

namespace cmosdlgtest {
namespace {

using namespace std::chrono_literals;
using Page = CCmosParamPage1;

// This program plugs its own camera: none from the settings.
const bool kNoConfiguredCameras = [] {
    // The variable is set, replacing an existing value, from the initialiser of a namespace-scope
    // constant. SetUp asserts that constant before it loads the library or starts the kernel host.
    setenv("LUMIVUE_USB_CAMERAS", "", 1);
    return true;
}();

// Reuses the dialog helpers of the base fixture but drives a handle opened through the real
// library, so expectations are read back through PixlynxApi and not from the fake's State().
class CmosDialogPixlynxTest : public CmosDialogTest {
protected:
    void SetUp() override
    {
        CmosDialogTest::SetUp();
        ASSERT_TRUE(kNoConfiguredCameras);
        CPixlynxLoader::Load(L"Pixlynx.dll");
        ASSERT_TRUE(CPixlynxLoader::IsLoaded());
        // The entries must be bound before QM_Initialize below is called through the PixlynxApi
        // table.
        ASSERT_TRUE(CPixlynxLoader::BindEntryPoints());
        platform::wdm::EnsureKernelStarted();
        platform::usb::SimCameraConfig config;
        config.pacing = platform::usb::FramePacing::Manual;
        config.serial = L"DLG0001";
        // The camera has to be plugged in before QM_Initialize, which is asked for a camera and
        // must return 0 for the test to go on.
        m_sim = platform::usb::SimBus::Instance().Plug(config);
        int nIndex = 1;
        CapInfo info;
        info.Width = 640;
        info.Height = 480;
        info.Exposure = 100;
        info.Gain[0] = info.Gain[1] = info.Gain[2] = 32;
        ASSERT_EQ(PixlynxApi.QM_Initialize(L"test", &nIndex, &info, &m_hCamera), 0);
        // Replaces the 1280 x 960 record of the base SetUp with what the opened camera reports.
        // Input passes this same m_capInfo to the dialog, so the dialog opens on the camera's real
        // values.
        PixlynxApi.QM_GetCapInfo(m_hCamera, &m_capInfo);
        PixlynxApi.QM_GetDeviceType(m_hCamera, &m_nDeviceType);
    }
    // GoogleTest calls TearDown even after a fatal failure in SetUp, so the handle and the
    // simulated camera may each be missing and are checked separately.
    void TearDown() override
    {
        // The handle is closed before the camera is unplugged, so the library lets go of a device
        // that is still present.
        if (m_hCamera != nullptr)
            PixlynxApi.QM_Uninitialize(m_hCamera);
        if (m_sim) {
            platform::usb::SimBus::Instance().Unplug(m_sim);
            // Removal completes asynchronously. Waiting up to five seconds for it keeps a device
            // that is still going away out of the next test.
            EXPECT_TRUE(platform::wdm::WaitForDeviceState(m_sim->Device(),
                                                          platform::wdm::DeviceState::Removed, 5s));
        }
    }

    // Asks the library each time instead of using m_capInfo, so the result shows what the camera
    // holds at that moment.
    CapInfo Record()
    {
        CapInfo info;
        PixlynxApi.QM_GetCapInfo(m_hCamera, &info);
        return info;
    }
    int Contrast()
    {
        int nValue = 0;
        PixlynxApi.QM_GetContrastValue(m_hCamera, &nValue);
        return nValue;
    }

    std::shared_ptr<platform::usb::SimCamera> m_sim;
    HANDLE m_hCamera = nullptr;
    int m_nDeviceType = 0;
};

// Reads the camera three times: before the dialog, inside it after the edits, and after Cancel.
// The middle reading proves that the edits took effect, without which the final comparison would
// pass trivially.
TEST_P(CmosDialogPixlynxTest, ChangesReachTheCameraAndCancelTakesThemBack)
{
    const CapInfo atOpen = Record();
    const int nContrastAtOpen = Contrast();
    CmosDialogInput input = Input(m_nDeviceType);
    input.hCamera = m_hCamera;
    // Input assumes 1280 x 960, so the size is replaced by that of the camera's own record.
    input.nWidth = static_cast<int>(m_capInfo.Width);
    input.nHeight = static_cast<int>(m_capInfo.Height);
    CapInfo during;
    int nContrastDuring = 0;
    ASSERT_EQ(Run(
                  input,
                  [&](HWND) {
                      // The target is relative to the value at open, so it differs from it
                      // whatever exposure the camera starts with.
                      Slide(Page1(), Page::IDC_EXPOSURE_SLIDER,
                            static_cast<int>(atOpen.Exposure) + 37);
                      Type(Page1(), Page::IDC_GAIN, L"20");
                      // Takes 21 when the camera already stands at 20, so the contrast is certain
                      // to change and the inequality below has a meaning.
                      Slide(Page1(), Page::IDC_CONTRAST_SLIDER, nContrastAtOpen == 20 ? 21 : 20);
                      // Must be read inside the callback: once it returns, IDCANCEL is pressed and
                      // the values are taken back.
                      during = Record();
                      nContrastDuring = Contrast();
                  },
                  IDCANCEL),
              IDCANCEL);
    EXPECT_EQ(during.Exposure, atOpen.Exposure + 37);
    EXPECT_EQ(during.Gain[0], 20);
    EXPECT_NE(nContrastDuring, nContrastAtOpen);
    const CapInfo after = Record();
    EXPECT_EQ(after.Exposure, atOpen.Exposure);
    EXPECT_EQ(after.Gain[0], atOpen.Gain[0]);
    EXPECT_EQ(Contrast(), nContrastAtOpen);
}

// Runs with language library 1 alone; the parameter affects the texts, not the values this test
// compares.
INSTANTIATE_TEST_SUITE_P(Chinese, CmosDialogPixlynxTest, ::testing::Values(1));

} // namespace
} // namespace cmosdlgtest
