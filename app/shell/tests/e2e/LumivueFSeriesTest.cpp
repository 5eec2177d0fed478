// Lumivue end to end on the simulated F-series cameras with 16-bit sensor registers (the 1400,
// the 1000 and the second 1400): each opens, shows its live picture at the sensor's size, takes
// the parameter dialog's exposure and gain into the sensor's registers and balances its sensor
// gains on the white-balance command.
#include "LumivueE2eFixture.h"

#include "cmos/CCmosParamDlg.h"
#include "cmos/CCmosParamPage1.h"
#include "cmos/CCmosParamPage2.h"
#include "testsupport/DialogControls.h"
#include "usbsim/CameraConfig.h"
#include "usbsim/CameraState.h"
#include "user/DialogHook.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace e2etest {
namespace {

using shelltest::PumpUntil;

// The sensor's registers the camera library writes for these cameras.
constexpr uint16_t kRegExposure = 0x0202;
constexpr uint16_t kRegGreen = 0x0206;
constexpr uint16_t kRegRed = 0x0208;
constexpr uint16_t kRegBlue = 0x020A;

struct FSeriesCamera {
    const char* name;
    uint16_t productId;
    const wchar_t* resolution;
};

class LumivueFSeries : public LumivueE2eFixture, public testing::WithParamInterface<FSeriesCamera> {
protected:
    LumivueFSeries()
    {
        m_productId = GetParam().productId;
        m_scene = usbsim::Scene::Chart;
    }

    // The last value the simulated camera took for a sensor register; -1 when none came.
    static int Register(uint16_t reg)
    {
        const auto camera = PluggedCamera();
        if (!camera)
            return -1;
        const usbsim::CameraState state = usbsim::StateOf(*camera);
        const auto found = state.registers.find(reg);
        return found == state.registers.end() ? -1 : found->second;
    }

    // The register writes the simulated camera took, in order.
    static std::vector<std::pair<uint16_t, uint16_t>> RegisterWrites()
    {
        const auto camera = PluggedCamera();
        return camera ? usbsim::StateOf(*camera).registerWrites
                      : std::vector<std::pair<uint16_t, uint16_t>>{};
    }

    // Live video at a smaller size than the sensor's, chosen in the tool bar as soon as live
    // video opens, so that no test waits for full frames (over a second each in a sanitizer
    // build) where the size does not matter.
    void StartLiveSmall()
    {
        Command(35000);
        ASSERT_TRUE(ChooseResolution(L"1024 * 768"));
        ASSERT_EQ(CameraCapInfo().Width, 1024u);
        StartLiveAtOwnSize();
    }
};

TEST_P(LumivueFSeries, ShowsTheLivePictureOfTheCamera)
{
    ExpectLivePicture(GetParam().resolution);
}

TEST_P(LumivueFSeries, TheParameterDialogSetsTheSensorsExposureAndGain)
{
    StartLiveSmall();
    const int nExposure = Register(kRegExposure);
    const int nGain = Register(kRegGreen);
    ASSERT_GT(nExposure, 0) << "the opening programs the exposure";
    int nExposureShown = -1;
    int nGainShown = -1;
    platform::user::AnswerDialog(
        CCmosParamDlg::IDD,
        [&](HWND hDlg) {
            if (!MoveSlider(hDlg, CCmosParamPage1::IDC_EXPOSURE_SLIDER) ||
                !MoveSlider(hDlg, CCmosParamPage1::IDC_GAIN_SLIDER))
                return IDCANCEL;
            // The sensor takes both at once, while the dialog is open.
            PumpUntil([&] {
                nExposureShown = Register(kRegExposure);
                nGainShown = Register(kRegGreen);
                return nExposureShown != nExposure && nGainShown != nGain;
            });
            return IDOK;
        },
        1);
    Command(35014);
    ASSERT_NE(nExposureShown, -1) << "the dialog has no exposure or gain slider";
    EXPECT_NE(nExposureShown, nExposure) << "the exposure did not reach the sensor";
    EXPECT_NE(nGainShown, nGain) << "the gain did not reach the sensor";
    EXPECT_EQ(static_cast<DWORD>(Register(kRegExposure)), CameraCapInfo().Exposure);
    EXPECT_EQ(Register(kRegRed), Register(kRegGreen)) << "one gain for every channel";
    EXPECT_EQ(Camera()->IsPreviewing(), 1);
}

TEST_P(LumivueFSeries, TheWhiteBalanceCommandBalancesTheSensorGains)
{
    StartLiveSmall();
    // The sensor's own colour gains serve the colour format of the clear picture.
    platform::user::AnswerDialog(
        CCmosParamDlg::IDD,
        [](HWND hDlg) {
            testsupport::Choose(PageWith(hDlg, CCmosParamPage2::IDC_COLOR_MODE),
                                CCmosParamPage2::IDC_COLOR_MODE, 1);
            return IDOK;
        },
        1);
    Command(35014);
    const size_t nBefore = RegisterWrites().size();
    ASSERT_TRUE(ChooseFromMenu(35006)) << "the white-balance command is greyed";
    // The chart is neutral and the sensor's red and blue answer less than its green: the
    // balance sends red and blue gains above the green one.
    const auto balanced = [&] {
        const auto writes = RegisterWrites();
        const auto sent = [&](uint16_t reg) {
            return std::any_of(writes.begin() + static_cast<std::ptrdiff_t>(nBefore), writes.end(),
                               [&](const auto& write) { return write.first == reg; });
        };
        return writes.size() > nBefore && sent(kRegRed) && sent(kRegBlue) &&
               Register(kRegRed) > Register(kRegGreen) && Register(kRegBlue) > Register(kRegGreen);
    };
    EXPECT_TRUE(PumpUntil(balanced)) << "red " << Register(kRegRed) << ", green "
                                     << Register(kRegGreen) << ", blue " << Register(kRegBlue);
    EXPECT_EQ(Camera()->IsPreviewing(), 1);
}

const FSeriesCamera kCameras[] = {
    {"F1400", 0x0130, L"Resolution: 4608*3288"},
    {"F1000", 0x0140, L"Resolution: 3840*2748"},
    {"F1400II", 0x0230, L"Resolution: 4608*3288"},
};

INSTANTIATE_TEST_SUITE_P(Cameras, LumivueFSeries, testing::ValuesIn(kCameras),
                         [](const auto& camera) { return std::string(camera.param.name); });

} // namespace
} // namespace e2etest
