// Which cameras the settings plug in: the environment list, the settings file, the default.
#include "usb/SimBus.h"

#include "testsupport/TempDir.h"
#include "win32/profile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace platform::usb {
namespace {

// Checks how text becomes a list of camera configurations, first from the list syntax alone and
// then from the places it can come from. ParseCameraList turns entries and their options into
// configurations and drops an entry it cannot read. ConfiguredCameras chooses the source: the
// environment variable if set, else the settings file, else one default camera. The fixture clears
// the process-wide variable first, so that the file and the default can be seen at all.
TEST(CameraListTest, EntriesAndOptions)
{
    // Semicolons separate entries and commas separate options. Hex digits may be in either case,
    // blanks round an entry are dropped, and the blank inside a name is kept.
    auto cameras = SimBus::ParseCameraList(L" 0aa1:0030 ; 1a2b:C3D4,serial=CAM-7,name=Bench "
                                           L"camera,desc=USB Camera,pipes=2,bpp=2,fps=0;"
                                           L"0001:0002,fps=25,model=other_models");
    ASSERT_EQ(cameras.size(), 3u);
    EXPECT_EQ(cameras[0].vendorId, 0x0AA1);
    EXPECT_EQ(cameras[0].productId, 0x0030);
    EXPECT_EQ(cameras[0].serial, L"SIM0001");
    EXPECT_EQ(cameras[0].endpoints.size(), 3u);
    EXPECT_EQ(cameras[0].pacing, FramePacing::Device) << "without fps, the device's own timing";
    EXPECT_FALSE(cameras[0].friendlyName.has_value()) << "the model names it";
    EXPECT_EQ(cameras[0].model, kDefaultModelModule);
    EXPECT_EQ(cameras[1].vendorId, 0x1A2B);
    EXPECT_EQ(cameras[1].productId, 0xC3D4);
    EXPECT_EQ(cameras[1].serial, L"CAM-7");
    EXPECT_EQ(cameras[1].friendlyName, L"Bench camera");
    EXPECT_EQ(cameras[1].description, L"USB Camera");
    EXPECT_EQ(cameras[1].endpoints.size(), 2u);
    // A rate of 0 means no pacing, which differs from giving no rate at all.
    EXPECT_EQ(cameras[1].pacing, FramePacing::FreeRun);
    using Options = std::vector<std::pair<std::wstring, std::wstring>>;
    EXPECT_EQ(cameras[1].options, (Options{{L"bpp", L"2"}})) << "keys of the model pass through";
    // The second entry names its own serial but still counts, so the third becomes 3 and not 2.
    EXPECT_EQ(cameras[2].serial, L"SIM0003") << "numbered by position";
    EXPECT_EQ(cameras[2].pacing, FramePacing::Interval);
    // 25 frames a second is 1000000 / 25 = 40000 microseconds.
    EXPECT_EQ(cameras[2].frameInterval, std::chrono::microseconds(40000));
    EXPECT_EQ(cameras[2].model, L"other_models");
}

TEST(CameraListTest, BadEntriesAreLeftOut)
{
    // Each string has one fault, in the ids or in an option, and a single bad option drops the
    // whole entry instead of falling back to a default.
    for (const wchar_t* bad : {L"0aa1", L"0aa1:0030:1", L"12345:0030", L"zz:0030",
                               L"0aa1:0030,pipes=4", L"0aa1:0030,fps=x", L"0aa1:0030,=1",
                               L"0aa1:0030,serial=a\\b", L"0aa1:0030,fps", L"0aa1:0030,model="}) {
        EXPECT_TRUE(SimBus::ParseCameraList(bad).empty())
            << testing::PrintToString(std::wstring(bad));
    }
    EXPECT_TRUE(SimBus::ParseCameraList(L"").empty());
    // A bad entry does not take its neighbours with it, and the closing semicolon adds no empty
    // entry.
    EXPECT_EQ(SimBus::ParseCameraList(L"bad;0aa1:0030;").size(), 1u);
}

class ConfiguredCamerasTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* saved = std::getenv("LUMIVUE_USB_CAMERAS");
        // The value is copied because the pointer from getenv may stop being valid once the
        // environment is changed.
        m_saved = saved == nullptr ? std::nullopt : std::optional<std::string>(saved);
        unsetenv("LUMIVUE_USB_CAMERAS");
    }
    void TearDown() override
    {
        if (m_saved) {
            setenv("LUMIVUE_USB_CAMERAS", m_saved->c_str(), 1);
        }
    }
    std::optional<std::string> m_saved;
};

TEST_F(ConfiguredCamerasTest, DefaultFileAndEnvironment)
{
    testsupport::TempDir folder;
    std::wstring programFolder = folder.WideFolder();
    auto cameras = SimBus::ConfiguredCameras(programFolder);
    ASSERT_EQ(cameras.size(), 1u) << "no settings: the default camera";
    EXPECT_EQ(cameras[0].vendorId, 0) << "the default model's default device";
    EXPECT_EQ(cameras[0].productId, 0);
    EXPECT_EQ(cameras[0].model, kDefaultModelModule);

    // The name is appended without a separator, so the folder string has to end with one.
    std::wstring file = programFolder + L"UsbCameras.ini";
    WritePrivateProfileStringW(L"Camera1", L"Vid", L"1A2B", file.c_str());
    WritePrivateProfileStringW(L"Camera1", L"Pid", L"0007", file.c_str());
    WritePrivateProfileStringW(L"Camera1", L"pipes", L"2", file.c_str());
    WritePrivateProfileStringW(L"Camera1", L"scene", L"pattern", file.c_str());
    // Section 2 is absent, yet section 3 is still read. Section 4 has an id that is not
    // hexadecimal and yields no camera, which leaves two.
    WritePrivateProfileStringW(L"Camera3", L"Vid", L"0aa1", file.c_str());
    WritePrivateProfileStringW(L"Camera3", L"Pid", L"0030", file.c_str());
    WritePrivateProfileStringW(L"Camera4", L"Vid", L"nonsense", file.c_str());
    cameras = SimBus::ConfiguredCameras(programFolder);
    ASSERT_EQ(cameras.size(), 2u);
    EXPECT_EQ(cameras[0].productId, 0x0007);
    EXPECT_EQ(cameras[0].endpoints.size(), 2u);
    ASSERT_EQ(cameras[0].options.size(), 1u) << "the model's keys of the file pass through";
    EXPECT_EQ(cameras[0].options[0].first, L"scene");
    // The default serial follows the place in the resulting list, so section 3 gets number 2.
    EXPECT_EQ(cameras[1].serial, L"SIM0002");

    // The environment comes first; empty means no camera at all.
    setenv("LUMIVUE_USB_CAMERAS", "", 1);
    EXPECT_TRUE(SimBus::ConfiguredCameras(programFolder).empty());
    setenv("LUMIVUE_USB_CAMERAS", "0001:0001;0001:0002", 1);
    EXPECT_EQ(SimBus::ConfiguredCameras(programFolder).size(), 2u);
}

} // namespace
} // namespace platform::usb
