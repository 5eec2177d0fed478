// The GigE camera object's settings, parameter sets, colour modes and recordings.
#include "GigEFixture.h"

#include "NetlynxApi.h"

#include "core/StringConv.h"
#include "testsupport/OutsideTools.h"
#include "win32/profile.h"

#include <filesystem>

namespace gigetest {
namespace {

// Checks how the stored settings, the parameter sets and the camera object pass values to one
// another. The tests prepare the configuration or a set file first, then open a camera through the
// fixture and compare its getters, the stored keys and the recorded QMGE_ calls. What is written
// before Open is what that camera starts with, so a second Open after Destroy shows what was
// really kept. Where calls are counted, ClearCalls runs just before the action, so that earlier
// calls do not enter the count.
class GigESettings : public GigEFixture {};

// Most stored numbers lie outside their range and come back limited: Contrast 90 as 63, FlipMode 9
// as 3, GainAll 2 as 16, Gamma 40 as 32, ColorMode 8 as 5 and AELevel -3 as 0. ImgType 7 is not
// moved to the nearest limit but replaced by 2.
TEST_F(GigESettings, StoredValuesAreKeptInTheDialogsRangesAndComeBack)
{
    struct Key {
        const wchar_t* section;
        const wchar_t* key;
        int stored;
    };
    // Group 6 holds the model-dependent keys of the 0.36-megapixel colour model.
    const Key keys[] = {{L"GIGE", L"Contrast", 90}, {L"GIGE", L"Gamma", 40},
                        {L"GIGE", L"FlipMode", 9},  {L"NVC_CMOS_COLOR", L"ColorMode", 8},
                        {L"GIGE", L"AELevel", -3},  {L"NVC_CMOS_COLOR", L"GainAll", 2},
                        {L"GIGE", L"ImgType", 7},   {L"NVC_CMOS_COLOR", L"ValidBitsOff", 3}};
    for (const Key& k : keys)
        WriteConfig(k.section, k.key, k.stored);
    CGigECameraDevice* pCamera = Open();
    EXPECT_EQ(pCamera->GetContrast(), 63);
    EXPECT_EQ(pCamera->GetFlipMode(), 3);
    EXPECT_EQ(pCamera->GetGlobalGain(), 16);
    EXPECT_EQ(pCamera->GetImageType(), 2) << "an image type outside 1 .. 3 gives JPEG";
    // The stored keys are read after the camera is gone, so that whatever closing writes is part
    // of the check.
    Destroy(pCamera);
    EXPECT_EQ(ReadConfig(L"GIGE", L"Gamma"), 32);
    EXPECT_EQ(ReadConfig(L"NVC_CMOS_COLOR", L"ColorMode"), 5);
    EXPECT_EQ(ReadConfig(L"GIGE", L"AELevel"), 0);
    EXPECT_EQ(ReadConfig(L"GIGE", L"ValidBitsOff"), 3) << "read from the group, saved to GIGE";

    // The GIGE section now has its own ValidBitsOff of 1, which must win over the 3 written to the
    // model's group at the start.
    WriteConfig(L"GIGE", L"ImgType", 3);
    WriteConfig(L"GIGE", L"ValidBitsOff", 1);
    pCamera = Open();
    EXPECT_EQ(pCamera->GetImageType(), 3);
    EXPECT_EQ(pCamera->GetValidBitsOff(), 1) << "the saved value comes back";
}

// An adopted set becomes the stored settings, within the dialog's ranges, and a set loaded and
// adopted is what the next open takes.
TEST_F(GigESettings, AnAdoptedSetIsStoredAndTakenAtTheNextOpen)
{
    // Writing a profile value creates the file but not its folder, so the family's folder has to
    // exist first.
    std::filesystem::create_directories(
        platform::core::WideToUtf8((m_app.Folder() + L"Params/GIGE").GetString()));
    const CString strSet = m_app.Folder() + L"Params/GIGE/Bench.ini";
    // The first entry alone names std::pair: it fixes the element type as a pair of pointers, and
    // the plain braces after it convert to that type. The key names are those the parameter-file
    // dialog writes, "FilpKinds" included; another spelling would not be found.
    for (const auto& [key, value] : {std::pair{L"Exposure", L"3000"},
                                     {L"Contrast", L"80"},
                                     {L"Gain_AD", L"20"},
                                     {L"FilpKinds", L"2"},
                                     {L"ColorKinds", L"1"},
                                     {L"Gamma", L"20"}})
        ::WritePrivateProfileStringW(L"GIGE", key, value, strSet);
    CGigECameraDevice* pCamera = Open();
    // A set is adopted by its bare name, without folder or extension. Its keys are stored under
    // other names: Exposure becomes Exp, Gain_AD becomes GainAll and ColorKinds becomes ColorMode.
    // Contrast 80 is stored as 63.
    pCamera->AdoptParamFile(L"Bench");
    EXPECT_EQ(ReadConfig(L"GIGE", L"Exp"), 3000);
    EXPECT_EQ(ReadConfig(L"GIGE", L"Contrast"), 63);
    EXPECT_EQ(ReadConfig(L"NVC_CMOS_COLOR", L"GainAll"), 20);
    EXPECT_EQ(ReadConfig(L"NVC_CMOS_COLOR", L"ColorMode"), 1);
    pCamera->AdoptParamFile(L"../Config");
    EXPECT_EQ(ReadConfig(L"GIGE", L"Exp"), 3000) << "a name outside the folder is refused";
    // As the view loads a set: the camera takes it, then it is adopted; closing keeps it.
    CIniSettings file;
    file.path = strSet;
    pCamera->LoadParamFile(file);
    pCamera->AdoptParamFile(L"Bench");
    Destroy(pCamera);
    pCamera = Open();
    EXPECT_EQ(pCamera->GetContrast(), 63);
    EXPECT_EQ(pCamera->GetFlipMode(), 2);
    EXPECT_EQ(pCamera->GetColorMode(), 1);
    EXPECT_EQ(pCamera->GetGlobalGain(), 20);
}

// The second SetBlackWhite(1) must not remember mode 1 as the one to return to. The mode goes 0,
// 1, 1 and back to 0; if the repeated call overwrote the remembered mode, the last step would end
// at 1.
TEST_F(GigESettings, BlackAndWhiteTwiceKeepsTheModeToComeBackTo)
{
    CGigECameraDevice* pCamera = Open();
    ASSERT_EQ(pCamera->GetColorMode(), 0);
    EXPECT_EQ(pCamera->SetBlackWhite(1), 0);
    EXPECT_EQ(pCamera->SetBlackWhite(1), 0);
    EXPECT_EQ(pCamera->GetColorMode(), 1);
    EXPECT_EQ(pCamera->SetBlackWhite(0), 0);
    EXPECT_EQ(pCamera->GetColorMode(), 0);
    EXPECT_EQ(pCamera->IsBlackWhite(), 0);
}

// A colour CCD model that sends 12-bit grey in mode 4.
class GigEWidePixels : public GigEFixture {
protected:
    GigEWidePixels() : GigEFixture(1, "CCD140HC", 1360, 1024) {}
};

// Only 24-bit frames are recorded: the modes 2, 3 and 4 block recording, and a recording that
// Netlynx refused does not count as running; live video that ends closes the movie first.
TEST_F(GigEWidePixels, RecordingFollowsTheColourModeAndEndsWithLiveVideo)
{
    CGigECameraDevice* pCamera = Open();
    const CString strParams = m_app.Folder() + L"set.ini";
    CIniSettings file;
    file.path = strParams;
    // The same file is rewritten and loaded again in each pass, since the settings object holds
    // just its path. The expected answers for the modes 0 to 5 are 0, 0, 1, 1, 1, 0.
    for (int nMode = 0; nMode <= 5; ++nMode) {
        ::WritePrivateProfileStringW(L"GIGE", L"ColorKinds", std::to_wstring(nMode).c_str(),
                                     strParams);
        pCamera->LoadParamFile(file);
        ASSERT_EQ(pCamera->GetColorMode(), nMode);
        EXPECT_EQ(pCamera->IsRecordingBlocked(), nMode >= 2 && nMode <= 4 ? 1 : 0) << nMode;
    }
    ::WritePrivateProfileStringW(L"GIGE", L"ColorKinds", L"2", strParams);
    pCamera->LoadParamFile(file);
    // Live video runs through both recording attempts, so the colour mode is what separates the
    // refused one in mode 2 from the accepted one in mode 0.
    pCamera->StartPreview(m_pView);
    ASSERT_EQ(pCamera->IsPreviewing(), 1);
    pCamera->StartRecording(m_pView);
    EXPECT_EQ(pCamera->IsRecording(), 0) << "an 8-bit mode does not record";

    ::WritePrivateProfileStringW(L"GIGE", L"ColorKinds", L"0", strParams);
    pCamera->LoadParamFile(file);
    ClearCalls();
    pCamera->StartRecording(m_pView);
    ASSERT_EQ(pCamera->IsRecording(), 1);
    ASSERT_EQ(Calls("QMGE_CaptureStart").size(), 1u);
    // StopRecording is not called here, so the single QMGE_CaptureStop counted below has to come
    // from ending the live video.
    pCamera->StopPreview();
    EXPECT_EQ(Calls("QMGE_CaptureStop").size(), 1u) << "the movie is closed first";
    EXPECT_EQ(pCamera->IsRecording(), 0);
    EXPECT_EQ(pCamera->IsPreviewing(), 0);
}

// Parameter files reach every camera, the global gain included, within the dialog's ranges.
class GigETwoCameras : public GigEFixture {
protected:
    GigETwoCameras() : GigEFixture(2) {}
};

TEST_F(GigETwoCameras, ParameterSetsAndTheResetProgramTheGlobalGainOfEveryCamera)
{
    // The second camera is opened, so that its index 1 in the recorded calls cannot be confused
    // with a default of 0.
    CGigECameraDevice* pCamera = Open(1);
    ASSERT_EQ(pCamera->GetCameraIndex(), 1);
    const CString strParams = m_app.Folder() + L"set.ini";
    ::WritePrivateProfileStringW(L"GIGE", L"Gain_AD", L"40", strParams);
    ::WritePrivateProfileStringW(L"GIGE", L"Contrast", L"500", strParams);
    ::WritePrivateProfileStringW(L"GIGE", L"Exposure", L"-4", strParams);
    CIniSettings file;
    file.path = strParams;
    ClearCalls();
    pCamera->LoadParamFile(file);
    auto gains = Calls("QMGE_SetGain_A");
    ASSERT_EQ(gains.size(), 1u);
    // The arguments are the camera index and then the gain. Gain 40 is passed on unchanged, while
    // the contrast of 500 from the same file ends at 63.
    EXPECT_EQ(gains[0].args, (std::vector<int>{1, 40}));
    EXPECT_EQ(pCamera->GetGlobalGain(), 40);
    EXPECT_EQ(pCamera->GetContrast(), 63);
    // The exposure may be programmed more than once during a load, so the last call is the one
    // that counts. The stored -4 must arrive there as 100.
    const auto exposures = Calls("QMGE_SetExposure");
    ASSERT_FALSE(exposures.empty());
    EXPECT_EQ(exposures.back().args[1], 100) << "at least one exposure step";

    ClearCalls();
    // The reset has to send its gain of 16 to the camera as well; otherwise the camera would go on
    // with the 40 loaded above.
    pCamera->ApplySettings();
    gains = Calls("QMGE_SetGain_A");
    ASSERT_EQ(gains.size(), 1u);
    EXPECT_EQ(gains[0].args, (std::vector<int>{1, 16}));
}

TEST_F(GigESettings, TheSettingsAreWrittenInTheirOrder)
{
    if (!testsupport::HaveProgram("/usr/bin/python3"))
        GTEST_SKIP() << "no /usr/bin/python3";
    CGigECameraDevice* pCamera = Open();
    pCamera->SaveSettings();
    // ReadConfig finds a key wherever it stands, so the order is taken from the file by a script.
    // Setting optionxform to str keeps the case of the keys, which configparser would otherwise
    // lower, and strict=False accepts repeated keys. ShoutWidth and ShoutHeight are left out of
    // the comparison.
    const std::string script =
        "import configparser,sys\n"
        "c=configparser.ConfigParser(strict=False)\n"
        "c.optionxform=str\n"
        "c.read(sys.argv[1])\n"
        "print(' '.join(k for k in c['GIGE'] if k not in ('ShoutWidth','ShoutHeight')))\n"
        "print(' '.join(c['NVC_CMOS_COLOR']))\n";
    // Script and path are quoted separately, so that each reaches the interpreter as one argument
    // despite its spaces, quotes and line breaks.
    const std::string command =
        std::string(testsupport::kPython) + " -c " + testsupport::Quoted(script) + " " +
        testsupport::Quoted(platform::core::WideToUtf8(ConfigPath().GetString()));
    const testsupport::ToolResult result = testsupport::RunTool(command);
    ASSERT_EQ(result.status, 0);
    // The script prints one line for each section, so the adjacent texts up to the first line
    // break form a single expected line.
    EXPECT_EQ(result.output,
              "Exp GainR GainG GainB GIGE_CPS NameType CROSSLINE CROSSCENTER CROSS_OFFX "
              "CROSS_OFFY OffCenter FlipMode ImgType HDR ACing ValidBitsOff Contrast AELiving "
              "AELevel Sharpness Saturation Gamma PackageSize\n"
              "GainAll ColorMode SpeedMode ZoomMode\n");
}

} // namespace
} // namespace gigetest
