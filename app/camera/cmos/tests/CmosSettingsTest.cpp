// Section "CMOS" of "Config.ini" read at opening and written back, the fixed defaults, and the
// parameter sets of folder "CMOSE": loading one into the camera (its values kept within what
// the camera takes) and adopting one as the saved settings.
#include "CmosFixture.h"

#include "PixlynxApi.h"

#include "win32/profile.h"

#include <filesystem>

namespace cmostest {
namespace {

using CmosSettings = CmosFixture;

// Serves the PixlynxApi getters that take a handle and an int pointer. The start value -1 differs
// from the values the tests expect, so a getter that writes nothing is noticed. EXPECT_EQ is used
// because ASSERT_EQ cannot stand in a function that returns a value.
int ReadFromCamera(int(WINAPI* getter)(HANDLE, int*), HANDLE hCamera)
{
    int nValue = -1;
    EXPECT_EQ(getter(hCamera, &nValue), 0);
    return nValue;
}

TEST_F(CmosSettings, SavedSettingsReachTheCameraAndAreWrittenBack)
{
    // The keys have to be in the file before Open, which reads them. Gain_R, Gain_G and Gain_B
    // differ so that swapped channels would show.
    WriteConfig(L"Exposure", 321);
    WriteConfig(L"Gain_R", 20);
    WriteConfig(L"Gain_G", 21);
    WriteConfig(L"Gain_B", 22);
    WriteConfig(L"Contrast", 20);
    WriteConfig(L"Gamma", 12);
    WriteConfig(L"Saturation", 9);
    WriteConfig(L"Sharpness", 3);
    WriteConfig(L"U_R", 600);
    WriteConfig(L"CROSSLINE", 1);
    WriteConfig(L"CROSS_OFFX", 40);
    WriteConfig(L"ImgType", 3);
    ::WritePrivateProfileStringW(L"CROSSLINE", L"Total", L"2", ConfigPath());
    Plug();
    CCmosCameraDevice* pCamera = Open();
    const HANDLE hCamera = pCamera->GetHandle();
    ASSERT_NE(hCamera, nullptr);
    CapInfo info;
    ASSERT_EQ(PixlynxApi.QM_GetCapInfo(hCamera, &info), 0);
    EXPECT_EQ(info.Exposure, 321u);
    EXPECT_EQ(info.Gain[0], 20);
    EXPECT_EQ(info.Gain[1], 21);
    EXPECT_EQ(info.Gain[2], 22);
    EXPECT_EQ(ReadFromCamera(PixlynxApi.QM_GetContrastValue, hCamera), 20);
    EXPECT_EQ(ReadFromCamera(PixlynxApi.QM_GetGamma, hCamera), 12);
    EXPECT_EQ(ReadFromCamera(PixlynxApi.QM_GetSaturation, hCamera), 9);
    EXPECT_EQ(ReadFromCamera(PixlynxApi.QM_GetSharpness, hCamera), 3);
    // Pixlynx keeps colour gains in its own fixed point: they read back within a step or two.
    EXPECT_NEAR(ReadFromCamera(PixlynxApi.QM_GetGainR, hCamera), 600, 2);
    EXPECT_EQ(pCamera->GetImageType(), 3);
    EXPECT_EQ(pCamera->GetCrossLineCount(), 2);
    int bOn = 0, x = 0, y = 0;
    pCamera->GetCrossLineStatus(&bOn, &x, &y);
    EXPECT_EQ(bOn, 1);
    EXPECT_EQ(x, 40);

    // Makes the object differ from the file, which has the crossline switched on: the 0 and the 8
    // read after Destroy can then come from the object alone.
    pCamera->EnableCrossLine(0, 7, 8);
    Destroy(pCamera);
    EXPECT_EQ(ReadConfig(L"Exposure"), 321);
    EXPECT_EQ(ReadConfig(L"Gain_G"), 21);
    EXPECT_EQ(ReadConfig(L"Contrast"), 20);
    // Has to be exactly 600, though the camera may read back 598 to 602: the saved value is the
    // one set, not the one read back.
    EXPECT_EQ(ReadConfig(L"U_R"), 600);
    EXPECT_EQ(ReadConfig(L"CROSSLINE"), 0);
    EXPECT_EQ(ReadConfig(L"CROSS_OFFY"), 8);
    EXPECT_EQ(ReadConfig(L"ColorMode"), 0);
    EXPECT_EQ(ReadConfig(L"ExposureUnit"), 0);
    // Here CROSSLINE is a section of its own, apart from the key of that name in section "CMOS".
    // The default -1 would show a missing key.
    EXPECT_EQ(::GetPrivateProfileIntW(L"CROSSLINE", L"Total", -1, ConfigPath()), 2u);
    // Not a microscope camera: no microscope keys.
    EXPECT_FALSE(HasConfigKey(L"MicroGain"));
}

TEST_F(CmosSettings, AMonochromeCameraSavesNoColourGains)
{
    WriteConfig(L"U_R", 700);
    Plug(0x0031);
    CCmosCameraDevice* pCamera = Open();
    ASSERT_EQ(pCamera->IsMonochrome(), 1);
    ::WritePrivateProfileStringW(L"CMOS", L"U_R", nullptr, ConfigPath());
    // The key was deleted after opening, so a U_R found in the file now would have been written by
    // Destroy.
    Destroy(pCamera);
    EXPECT_FALSE(HasConfigKey(L"U_R"));
    // Shows that settings were saved at all; otherwise the missing U_R would prove nothing.
    EXPECT_TRUE(HasConfigKey(L"Exposure"));
}

TEST_F(CmosSettings, ApplySettingsPushesTheFixedDefaults)
{
    Plug();
    CCmosCameraDevice* pCamera = Open();
    pCamera->ApplySettings();
    const HANDLE hCamera = pCamera->GetHandle();
    CapInfo info;
    ASSERT_EQ(PixlynxApi.QM_GetCapInfo(hCamera, &info), 0);
    EXPECT_EQ(info.Exposure, 10000u);
    EXPECT_EQ(info.Gain[0], 16);
    EXPECT_EQ(ReadFromCamera(PixlynxApi.QM_GetContrastValue, hCamera), 15);
    EXPECT_EQ(ReadFromCamera(PixlynxApi.QM_GetGamma, hCamera), 11);
    EXPECT_NEAR(ReadFromCamera(PixlynxApi.QM_GetGainR, hCamera), 602, 2);
    EXPECT_NEAR(ReadFromCamera(PixlynxApi.QM_GetGainB, hCamera), 714, 2);
    EXPECT_EQ(ReadFromCamera(PixlynxApi.QM_GetSaturation, hCamera), 8);
    EXPECT_EQ(ReadFromCamera(PixlynxApi.QM_GetSharpness, hCamera), 1);
}

// A parameter set file in the family's folder.
class ParamSet {
public:
    ParamSet(const CString& path, std::initializer_list<std::pair<const wchar_t*, int>> keys)
        : m_path(path)
    {
        // WritePrivateProfileStringW creates a missing file but not a missing folder, so the
        // folder comes first.
        std::filesystem::create_directories(std::filesystem::path(path.GetString()).parent_path());
        for (const auto& [key, value] : keys)
            ::WritePrivateProfileStringW(L"CMOSE", key, std::to_wstring(value).c_str(), path);
    }
    CIniSettings Settings() const
    {
        CIniSettings settings;
        settings.path = m_path;
        return settings;
    }

private:
    CString m_path;
};

TEST_F(CmosSettings, LoadParamFileAppliesTheSetAndTellsTheMainWindow)
{
    Plug();
    CCmosCameraDevice* pCamera = Open();
    // Zoom is switched on first so that the load has something to clear: the Control value of 0
    // afterwards then comes from the set.
    pCamera->SetVideoZoom(1);
    const ParamSet set(ParamSetPath(L"Bright"), {{L"Exposure", 300},
                                                 {L"Gain_AD", 40},
                                                 {L"Gain_R", 610},
                                                 {L"Gain_G", 520},
                                                 {L"Gain_B", 700},
                                                 {L"Contrast", 20},
                                                 {L"Gamma", 12},
                                                 {L"Sharpness", 2},
                                                 {L"Saturation", 10},
                                                 {L"ColorKinds", 3},
                                                 {L"FilpKinds", 1},
                                                 {L"VideoWidth", 800},
                                                 {L"VideoHeight", 600}});
    pCamera->LoadParamFile(set.Settings());
    const HANDLE hCamera = pCamera->GetHandle();
    EXPECT_EQ(pCamera->GetResolution(), CSize(800, 600));
    CapInfo info;
    ASSERT_EQ(PixlynxApi.QM_GetCapInfo(hCamera, &info), 0);
    EXPECT_EQ(info.Width, 800u);
    EXPECT_EQ(info.Exposure, 300u);
    // Gain_AD is one value for the camera's Gain entries, here 40 in both entries checked, while
    // Gain_R, Gain_G and Gain_B are colour gains read through their own getters.
    EXPECT_EQ(info.Gain[0], 40);
    EXPECT_EQ(info.Gain[2], 40);
    // The set has no "Control": crop/zoom goes off in the camera while the switch stays on.
    EXPECT_EQ(info.Control, 0);
    EXPECT_EQ(pCamera->IsVideoZoomOn(), 1);
    EXPECT_EQ(ReadFromCamera(PixlynxApi.QM_GetContrastValue, hCamera), 20);
    EXPECT_EQ(ReadFromCamera(PixlynxApi.QM_GetGamma, hCamera), 12);
    EXPECT_NEAR(ReadFromCamera(PixlynxApi.QM_GetGainG, hCamera), 520, 2);
    // Colour mode 3 delivers 8-bit frames, which are not recorded.
    EXPECT_EQ(pCamera->IsRecordingBlocked(), 1);
    ASSERT_EQ(m_pFrame->resolutions.size(), 1u);
    EXPECT_EQ(m_pFrame->resolutions[0], std::make_pair(800, 600));
}

// One set with odd or missing values. The keys go into the file; the fields after them are what
// the camera must hold afterwards, gainR within 2 because colour gains are rounded.
struct OutsideValues {
    const char* name;
    std::vector<std::pair<const wchar_t*, int>> keys;
    CSize size;
    DWORD exposure;
    BYTE gain;
    int gainR;
};

class CmosParamLimits : public CmosFixture, public ::testing::WithParamInterface<OutsideValues> {};

TEST_P(CmosParamLimits, ValuesFromASetAreKeptWithinTheCamerasRanges)
{
    Plug();
    CCmosCameraDevice* pCamera = Open();
    // Starts at 1024 x 768, which differs from the size at opening and from the sizes in the sets,
    // so a kept size can be told from a new one.
    pCamera->SetResolution(1);
    CIniSettings settings;
    settings.path = ParamSetPath(L"Odd");
    std::filesystem::create_directories(
        std::filesystem::path(settings.path.GetString()).parent_path());
    // For the Empty case this loop writes nothing, so the load has to manage with defaults alone.
    for (const auto& [key, value] : GetParam().keys)
        ::WritePrivateProfileStringW(L"CMOSE", key, std::to_wstring(value).c_str(), settings.path);
    pCamera->LoadParamFile(settings);
    CapInfo info;
    ASSERT_EQ(PixlynxApi.QM_GetCapInfo(pCamera->GetHandle(), &info), 0);
    EXPECT_EQ(pCamera->GetResolution(), GetParam().size);
    EXPECT_EQ(CSize(static_cast<int>(info.Width), static_cast<int>(info.Height)), GetParam().size);
    EXPECT_EQ(info.Exposure, GetParam().exposure);
    EXPECT_EQ(info.Gain[0], GetParam().gain);
    EXPECT_NEAR(ReadFromCamera(PixlynxApi.QM_GetGainR, pCamera->GetHandle()), GetParam().gainR, 2);
    // One message is expected even where the size stays as it was, as in Empty.
    ASSERT_EQ(m_pFrame->resolutions.size(), 1u);
    EXPECT_EQ(m_pFrame->resolutions[0], std::make_pair(GetParam().size.cx, GetParam().size.cy));
}

// Exposure is held to 1 to 5000, Gain_AD to 1 to 63 and Gain_R to 1 to 6000: 999999 gives 5000 and
// -5 gives 1. Missing keys give 200, 63 and 32. In SizeNotInTable 800 and 768 both occur in the
// table but not as a pair, so the current size stays.
INSTANTIATE_TEST_SUITE_P(Sets, CmosParamLimits,
                         ::testing::Values(
                             // Missing keys: no stream size (0 x 0) keeps the current one.
                             OutsideValues{"Empty", {}, CSize(1024, 768), 200, 63, 32},
                             OutsideValues{"TooLarge",
                                           {{L"Exposure", 999999},
                                            {L"Gain_AD", 300},
                                            {L"Gain_R", 90000},
                                            {L"VideoWidth", 4000},
                                            {L"VideoHeight", 3000}},
                                           CSize(1024, 768),
                                           5000,
                                           63,
                                           6000},
                             OutsideValues{"Negative",
                                           {{L"Exposure", -5},
                                            {L"Gain_AD", -1},
                                            {L"Gain_R", -3},
                                            {L"VideoWidth", 640},
                                            {L"VideoHeight", 480}},
                                           CSize(640, 480),
                                           1,
                                           1,
                                           1},
                             OutsideValues{
                                 "SizeNotInTable",
                                 {{L"Exposure", 400}, {L"VideoWidth", 800}, {L"VideoHeight", 768}},
                                 CSize(1024, 768),
                                 400,
                                 63,
                                 32}),
                         [](const ::testing::TestParamInfo<OutsideValues>& param) {
                             return std::string(param.param.name);
                         });

TEST_F(CmosSettings, AdoptParamFileMakesTheSetTheSavedSettings)
{
    Plug();
    CCmosCameraDevice* pCamera = Open();
    // Switched on first so that the "LAVG" of 0 in the set makes a visible change. The second set
    // then starts from off, which makes its switching on visible too.
    pCamera->SetLightAverage(1);
    const ParamSet set(ParamSetPath(L"Bright"),
                       {{L"Exposure", 900000}, {L"Gain_AD", 30}, {L"Contrast", 18}, {L"LAVG", 0}});
    // Takes the bare name of the set; AdoptParamFile finds the folder and the extension itself.
    pCamera->AdoptParamFile(L"Bright");
    EXPECT_EQ(pCamera->IsLightAverageOn(), 0);
    // The limits are applied before saving: 900000 from the set reaches the file as 5000.
    EXPECT_EQ(ReadConfig(L"Exposure"), 5000);
    EXPECT_EQ(ReadConfig(L"Gain_AD"), 30);
    EXPECT_EQ(ReadConfig(L"Contrast"), 18);
    // Keys the set lacks are still written, with defaults: 0 for Gamma, 180 for MicroAELight and
    // 128 for MicroGainR.
    EXPECT_EQ(ReadConfig(L"Gamma"), 0);
    EXPECT_EQ(ReadConfig(L"MicroAELight"), 180);
    EXPECT_EQ(ReadConfig(L"MicroGainR"), 128);
    // A set without "LAVG" switches brightness equalisation on.
    const ParamSet plain(ParamSetPath(L"Plain"), {{L"Exposure", 250}});
    pCamera->AdoptParamFile(L"Plain");
    EXPECT_EQ(pCamera->IsLightAverageOn(), 1);
    EXPECT_EQ(ReadConfig(L"Exposure"), 250);
}

TEST_F(CmosSettings, AdoptParamFileRefusesNamesOutsideTheFolder)
{
    Plug();
    CCmosCameraDevice* pCamera = Open();
    // The file really exists, so a refusal cannot be mistaken for a file that was not found; if
    // the name were accepted, its exposure of 777 would be saved.
    const ParamSet outside(m_app.Folder() + L"Params/Evil.ini", {{L"Exposure", 777}});
    pCamera->AdoptParamFile(L"../Evil");
    pCamera->AdoptParamFile(L"");
    // Opening alone writes no Exposure key, so its absence shows that neither call saved a set.
    EXPECT_FALSE(HasConfigKey(L"Exposure"));
}

} // namespace
} // namespace cmostest
