// The CCD parameter dialog run by the camera object over the stand-in: what each page shows
// for colour and monochrome cameras, the exposure arithmetic and its unit switches, the
// colour-mode and HDR rule, Cancel giving back the camera as it was, OK keeping the record,
// and a parameter set saved from the dialog and loaded again.
#include "CcdFixture.h"

#include "ChargelynxApi.h"
#include "DialogControls.h"
#include "ccd/CCcdParamDlg.h"
#include "params/CParamFileDlg.h"

#include "core/StringConv.h"
#include "win32/profile.h"

#include <filesystem>
#include <functional>

namespace ccdtest {
namespace {

using namespace cameratest;
using platform::user::AnswerDialog;

// The values of the standard Windows button ids IDOK and IDCANCEL.
constexpr int kOk = 1;
constexpr int kCancel = 2;

class CcdDialog : public CcdFixture {
protected:
    explicit CcdDialog(const char* cameras = "type=1,size=64x48,fps=200") : CcdFixture(cameras) {}

    // Runs the camera's dialog; act runs inside it with both pages, then the button is pressed.
    void Run(CCcdCameraDevice* pCamera, const std::function<void(HWND, HWND, HWND)>& act,
             int nButton)
    {
        // Shows that the dialog really opened. Without it, a dialog that never appeared would skip
        // every check in act and the test would still pass.
        bool bRan = false;
        // The answer is registered before the dialog is opened, because ShowParamDialog does not
        // return until the dialog is closed. Each page is found by a control that lies on it.
        AnswerDialog(
            CCcdParamDlg::IDD,
            [&](HWND hDlg) {
                bRan = true;
                act(hDlg, PageWith(hDlg, CCcdParamPage1::IDC_EXPOSURE),
                    PageWith(hDlg, CCcdParamPage2::IDC_VALID_BITS));
                return nButton;
            },
            1);
        pCamera->ShowParamDialog();
        EXPECT_TRUE(bRan);
    }
    // Asks the library rather than the camera object, through one of its getters from the
    // ChargelynxApi table. A getter that fails and writes nothing leaves -1.
    static int Backend(int(WINAPI* get)(HANDLE, int*), HANDLE h)
    {
        int nValue = -1;
        EXPECT_EQ(get(h, &nValue), 0);
        return nValue;
    }
    // The library's record, which follows each control at once. The camera object's own copy, from
    // GetCapInfo, is what OK is expected to bring up to date.
    static CapInfo BackendRecord(HANDLE h)
    {
        CapInfo info;
        EXPECT_EQ(ChargelynxApi.QM_GetCapInfo(h, &info), 0);
        return info;
    }
};

struct LayoutCase {
    const char* cameras;
    bool colour;
};

// GoogleTest sets the parameter before it constructs the fixture, so GetParam can already choose
// the camera list in the constructor.
class CcdDialogLayout : public CcdDialog, public ::testing::WithParamInterface<LayoutCase> {
protected:
    CcdDialogLayout() : CcdDialog(GetParam().cameras) {}
};

TEST_P(CcdDialogLayout, AMonochromeCameraShowsOneGainAndNoHdr)
{
    const bool bColour = GetParam().colour;
    CCcdCameraDevice* pCamera = Open();
    Run(
        pCamera,
        [&](HWND, HWND hPage1, HWND hPage2) {
            // A failed ASSERT leaves only this lambda. The handler in Run still returns its
            // button, so the dialog closes and the test does not hang.
            ASSERT_NE(hPage1, nullptr);
            ASSERT_NE(hPage2, nullptr);
            // A monochrome camera keeps the red gain's controls as its single gain, relabelled
            // below, and hides those for green and blue.
            for (int nId : {CCcdParamPage1::IDC_GAIN_G_SLIDER, CCcdParamPage1::IDC_GAIN_B,
                            CCcdParamPage1::IDC_GAIN_G_LABEL})
                EXPECT_EQ(Visible(hPage1, nId), bColour) << nId;
            EXPECT_EQ(Text(hPage1, CCcdParamPage1::IDC_GAIN_R_LABEL), bColour ? L"R:" : L"Gain:");
            EXPECT_EQ(Enabled(hPage1, CCcdParamPage1::IDC_SATURATION), bColour);
            EXPECT_EQ(Visible(hPage2, CCcdParamPage2::IDC_HDR), bColour);
            EXPECT_EQ(ComboCount(hPage2, CCcdParamPage2::IDC_COLOR_MODE), 6);
            EXPECT_EQ(ComboItem(hPage2, CCcdParamPage2::IDC_VALID_BITS, 1), L"Low 8 bits");
            EXPECT_EQ(SliderMax(hPage1, CCcdParamPage1::IDC_AD_SLIDER), 255);
            EXPECT_EQ(SliderMax(hPage1, CCcdParamPage1::IDC_VLINE_SLIDER), 1024);
            EXPECT_EQ(SliderMax(hPage1, CCcdParamPage1::IDC_HLINE_SLIDER), 768);
        },
        kCancel);
}

// The two entries differ only in mono=1, so a difference in layout comes from that alone.
INSTANTIATE_TEST_SUITE_P(ByCamera, CcdDialogLayout,
                         ::testing::Values(LayoutCase{"type=1", true},
                                           LayoutCase{"type=1,mono=1", false}));

TEST_F(CcdDialog, LineModeKeepsTypedExposuresWithinTenThousandLines)
{
    CCcdCameraDevice* pCamera = Open();
    Run(
        pCamera,
        [&](HWND, HWND hPage1, HWND) {
            EXPECT_FALSE(Visible(hPage1, CCcdParamPage1::IDC_EXPOSURE_UNIT));
            EXPECT_EQ(SliderMax(hPage1, CCcdParamPage1::IDC_EXPOSURE_SLIDER), 10000);
            // 20000 lines are cut to 10000, and the edit, the slider and the library must all show
            // the clamped value. The AD value is treated alike: 300 becomes 255.
            Type(hPage1, CCcdParamPage1::IDC_EXPOSURE, L"20000");
            EXPECT_EQ(Text(hPage1, CCcdParamPage1::IDC_EXPOSURE), L"10000");
            EXPECT_EQ(SliderPos(hPage1, CCcdParamPage1::IDC_EXPOSURE_SLIDER), 10000);
            EXPECT_EQ(BackendRecord(pCamera->GetHandle()).Exposure, 10000u);
            Type(hPage1, CCcdParamPage1::IDC_AD, L"300");
            EXPECT_EQ(Text(hPage1, CCcdParamPage1::IDC_AD), L"255");
            EXPECT_EQ(BackendRecord(pCamera->GetHandle()).HOff, 255u);
        },
        kOk);
    // Read after the dialog has closed, from the camera object's record instead of the library's.
    const CapInfo kept = pCamera->GetCapInfo();
    EXPECT_EQ(kept.Exposure, 10000u) << "OK keeps the exposure in the camera's record";
    EXPECT_EQ(kept.HOff, 255u);
}

// In time mode the exposure of a type 1 camera runs from 71 us to one second.
struct TypedExposure {
    // The typed text is read in unitShown. exposure is the time in microseconds the library should
    // then hold, and text and unit are what the page should show afterwards.
    const wchar_t* unitShown;
    const wchar_t* typed;
    DWORD exposure;
    const wchar_t* text;
    const wchar_t* unit;
};

TEST_F(CcdDialog, TimeModeReadsTypedValuesInTheUnitShownAndSwitchesIt)
{
    // Both settings must be written before Open, which reads them. 2000 us is then shown as 2 ms.
    WriteConfig(L"ExposureUnit", 1);
    WriteConfig(L"Exposure", 2000);
    CCcdCameraDevice* pCamera = Open();
    ASSERT_EQ(pCamera->GetExposureUnit(), 1);
    Run(
        pCamera,
        [&](HWND, HWND hPage1, HWND) {
            EXPECT_EQ(Text(hPage1, CCcdParamPage1::IDC_EXPOSURE_UNIT), L"ms");
            EXPECT_EQ(Text(hPage1, CCcdParamPage1::IDC_EXPOSURE), L"2");
            // 0.5 ms is 500 us, below one millisecond, so the page switches to us. 2500 us goes
            // back to 2.5 ms. 2000 ms is cut to the limit of 1000000 us, shown as 1000 ms. 0.01 ms
            // is 10 us and is raised to the minimum, 71 us.
            for (const TypedExposure& c : {TypedExposure{L"ms", L"0.5", 500, L"500", L"us"},
                                           TypedExposure{L"us", L"2500", 2500, L"2.5", L"ms"},
                                           TypedExposure{L"ms", L"2000", 1000000, L"1000", L"ms"},
                                           TypedExposure{L"ms", L"0.01", 71, L"71", L"us"}}) {
                ::SetDlgItemTextW(hPage1, CCcdParamPage1::IDC_EXPOSURE_UNIT, c.unitShown);
                // The unit has to be on the page before the text is typed, because the change of
                // the text is what applies the value.
                Type(hPage1, CCcdParamPage1::IDC_EXPOSURE, c.typed);
                EXPECT_EQ(BackendRecord(pCamera->GetHandle()).Exposure, c.exposure) << c.typed;
                EXPECT_EQ(Text(hPage1, CCcdParamPage1::IDC_EXPOSURE), c.text) << c.typed;
                EXPECT_EQ(Text(hPage1, CCcdParamPage1::IDC_EXPOSURE_UNIT), c.unit) << c.typed;
            }
        },
        kCancel);
    // The last typed case left 71 us in the library, so 2000 can only come from the restore.
    EXPECT_EQ(BackendRecord(pCamera->GetHandle()).Exposure, 2000u) << "Cancel gives it back";
}

TEST_F(CcdDialog, RgbColorSwitchesHdrOnAndLeavingItSwitchesItOff)
{
    CCcdCameraDevice* pCamera = Open();
    Run(
        pCamera,
        [&](HWND, HWND, HWND hPage2) {
            // Cleared inside the dialog, so calls made while it opened do not count.
            ClearCalls();
            Choose(hPage2, CCcdParamPage2::IDC_COLOR_MODE, 5);
            EXPECT_TRUE(Checked(hPage2, CCcdParamPage2::IDC_HDR));
            Choose(hPage2, CCcdParamPage2::IDC_COLOR_MODE, 3);
            EXPECT_FALSE(Checked(hPage2, CCcdParamPage2::IDC_HDR));
            const auto hdr = Calls("QM_SetHDR");
            // Exactly one call for each switch. The size is asserted before the entries are
            // indexed, and args[0] is the on value.
            ASSERT_EQ(hdr.size(), 2u);
            EXPECT_EQ(hdr[0].args[0], 1);
            EXPECT_EQ(hdr[1].args[0], 0);
        },
        kOk);
    EXPECT_EQ(pCamera->GetColorMode(), 3);
    EXPECT_EQ(pCamera->IsRecordingBlocked(), 1) << "the 8-bit mark follows the dialog";
}

class CcdMonoDialog : public CcdDialog {
protected:
    CcdMonoDialog() : CcdDialog("type=1,mono=1") {}
};

TEST_F(CcdMonoDialog, ARefusedFormatIsPutBackWithoutTouchingHdr)
{
    CCcdCameraDevice* pCamera = Open();
    // The camera has to start in mode 2, since the refused choice below is expected to fall back
    // to it.
    ASSERT_EQ(pCamera->GetColorMode(), 2);
    Run(
        pCamera,
        [&](HWND, HWND, HWND hPage2) {
            ClearCalls();
            // The camera refuses this format, so the list must return to 2. HDR follows the colour
            // mode only when the format is accepted, hence no QM_SetHDR call.
            Choose(hPage2, CCcdParamPage2::IDC_COLOR_MODE, 5);
            EXPECT_EQ(ComboSel(hPage2, CCcdParamPage2::IDC_COLOR_MODE), 2);
            EXPECT_TRUE(Calls("QM_SetHDR").empty());
        },
        kOk);
    EXPECT_EQ(pCamera->GetColorMode(), 2);
}

TEST_F(CcdDialog, CancelAfterChangingEveryControlLeavesTheCameraAsItWas)
{
    CCcdCameraDevice* pCamera = Open();
    const HANDLE h = pCamera->GetHandle();
    // Gives the crossline a state of its own before the dialog opens, so that Cancel has to bring
    // back these offsets and not merely switch the line off. The values to compare with are read
    // after this.
    pCamera->EnableCrossLine(1, 100, 200);
    const CapInfo before = BackendRecord(h);
    const int contrast = Backend(ChargelynxApi.QM_GetContrastValue, h);
    const int gamma = Backend(ChargelynxApi.QM_GetGamma, h);
    const int saturation = Backend(ChargelynxApi.QM_GetSaturation, h);
    const int sharpness = Backend(ChargelynxApi.QM_GetSharpness, h);
    Run(
        pCamera,
        [&](HWND, HWND p1, HWND p2) {
            Type(p1, CCcdParamPage1::IDC_EXPOSURE, L"777");
            Slide(p1, CCcdParamPage1::IDC_CONTRAST_SLIDER, 30);
            Type(p1, CCcdParamPage1::IDC_GAIN_R, L"60");
            Type(p1, CCcdParamPage1::IDC_GAIN_B, L"5");
            Type(p1, CCcdParamPage1::IDC_AD, L"20");
            Type(p1, CCcdParamPage1::IDC_GAMMA, L"3");
            Type(p1, CCcdParamPage1::IDC_SATURATION, L"15");
            Type(p1, CCcdParamPage1::IDC_SHARPNESS, L"7");
            Type(p1, CCcdParamPage1::IDC_VLINE, L"10");
            Toggle(p1, CCcdParamPage1::IDC_CROSSLINE);
            Toggle(p1, CCcdParamPage1::IDC_CROSS_CENTERED);
            Toggle(p1, CCcdParamPage1::IDC_AE_LIVING);
            // Checked while the dialog is open: the changes did reach the camera. Without this,
            // the comparisons after Cancel would also hold if the controls had done nothing.
            EXPECT_EQ(Backend(ChargelynxApi.QM_GetContrastValue, h), 30);
            EXPECT_EQ(BackendRecord(h).Gain[0], 60);
            EXPECT_EQ(pCamera->IsAELiving(), 1);
            Choose(p2, CCcdParamPage2::IDC_FLIP, 3);
            Choose(p2, CCcdParamPage2::IDC_COLOR_MODE, 4);
            Choose(p2, CCcdParamPage2::IDC_AE_LEVEL, 2);
            Choose(p2, CCcdParamPage2::IDC_VALID_BITS, 1);
            Toggle(p2, CCcdParamPage2::IDC_LIGHT_AVERAGE);
            Toggle(p2, CCcdParamPage2::IDC_HDR);
        },
        kCancel);
    const CapInfo after = BackendRecord(h);
    EXPECT_EQ(after.Exposure, before.Exposure);
    // Compared as vectors, so a failure prints all three gains.
    EXPECT_EQ(std::vector<int>(after.Gain, after.Gain + 3),
              std::vector<int>(before.Gain, before.Gain + 3));
    EXPECT_EQ(after.HOff, before.HOff);
    EXPECT_EQ(Backend(ChargelynxApi.QM_GetContrastValue, h), contrast);
    EXPECT_EQ(Backend(ChargelynxApi.QM_GetGamma, h), gamma);
    EXPECT_EQ(Backend(ChargelynxApi.QM_GetSaturation, h), saturation);
    EXPECT_EQ(Backend(ChargelynxApi.QM_GetSharpness, h), sharpness);
    int on = 0, x = 0, y = 0;
    pCamera->GetCrossLineStatus(&on, &x, &y);
    EXPECT_EQ(std::vector<int>({on, x, y}), std::vector<int>({1, 100, 200}));
    EXPECT_EQ(pCamera->IsCrossLineCentered(), 0);
    EXPECT_EQ(pCamera->IsAELiving(), 0);
    EXPECT_EQ(pCamera->GetColorMode(), 0);
    EXPECT_EQ(pCamera->IsRecordingBlocked(), 0);
    const auto colours = Calls("QM_SetParamColor");
    ASSERT_FALSE(colours.empty());
    // Each logged entry holds the format and then the result, so args[0] of the last call is the
    // format Cancel sent.
    EXPECT_EQ(colours.back().args[0], 0) << "the format at open goes back";
    EXPECT_EQ(pCamera->GetChosenParamFileIndex(), -1);
}

// A set saved from the dialog keeps the exposure time, the white balance the camera reported
// (1, 1, 1 when it lies outside 2 .. 255) and the values shown; loading it applies them.
TEST_F(CcdDialog, AParameterSetSavedFromTheDialogLoadsAgain)
{
    std::filesystem::create_directories(
        platform::core::WideToUtf8((m_app.Folder() + L"Params/CCD").GetString()));
    // Written before Open so that the camera starts from known values, which the parameter-file
    // dialog must then show and save.
    WriteConfig(L"Exposure", 300);
    WriteConfig(L"Contrast", 20);
    CCcdCameraDevice* pCamera = Open();
    // One value outside 2 .. 255 is enough: red is 0 while green and blue are in range, yet all
    // three keys are expected to be saved as 1.
    ReportWhiteBalance(0, 128, 128);
    bool bSaved = false;
    // The inner dialog's answer must be in place before Run, because the click in Run opens that
    // dialog while the parameter dialog is still up.
    AnswerDialog(
        CParamFileDlg::IDD,
        [&](HWND hFiles) {
            // The exposure is held as 300 lines but shown as a time: 22.380 ms is 74.6 us a line.
            EXPECT_EQ(Text(hFiles, CParamFileDlg::IDC_EXPOSURE), L"22.380");
            EXPECT_EQ(Text(hFiles, CParamFileDlg::IDC_EXPOSURE_UNIT), L"ms");
            EXPECT_EQ(Text(hFiles, CParamFileDlg::IDC_CONTRAST), L"20");
            ::SetDlgItemTextW(hFiles, CParamFileDlg::IDC_NAME, L"Bench");
            bSaved = true;
            return kOk;
        },
        1);
    Run(
        pCamera, [&](HWND hDlg, HWND, HWND) { Click(hDlg, CCcdParamDlg::IDC_PARAM_FILES); }, kOk);
    ASSERT_TRUE(bSaved);
    EXPECT_EQ(pCamera->GetChosenParamFileIndex(), 0);
    const CString strSet = m_app.Folder() + L"Params/CCD/Bench.ini";
    for (const wchar_t* key : {L"AVGR", L"AVGG", L"AVGB"})
        EXPECT_EQ(::GetPrivateProfileIntW(L"CCD", key, -1, strSet), 1) << key;
    // The set keeps the line count, not the 22.380 ms shown in the dialog.
    EXPECT_EQ(::GetPrivateProfileIntW(L"CCD", L"Exposure", -1, strSet), 300);

    // The set is changed outside: a white balance out of range and an exposure to load.
    ::WritePrivateProfileStringW(L"CCD", L"AVGR", L"300", strSet);
    ::WritePrivateProfileStringW(L"CCD", L"Exposure", L"450", strSet);
    // Switched on before loading, so the check below can show that a set leaves the video zoom as
    // it was.
    pCamera->SetVideoZoom(1);
    // Drops the calls made so far, so that a QM_ReSetAWBVal found below could only come from the
    // load.
    ClearCalls();
    CIniSettings set;
    set.path = strSet;
    pCamera->LoadParamFile(set);
    // AVGR is now 300 and the other two are still 1, all outside 2 .. 255, so the load must not
    // send a white balance at all.
    EXPECT_TRUE(Calls("QM_ReSetAWBVal").empty());
    EXPECT_EQ(BackendRecord(pCamera->GetHandle()).Exposure, 450u);
    EXPECT_EQ(BackendRecord(pCamera->GetHandle()).Control & 1, 0) << "no Control key: bit 0 off";
    EXPECT_EQ(pCamera->IsVideoZoomOn(), 1);
    // The contrast of 20 was not edited in the file, so this is the value the dialog saved.
    EXPECT_EQ(Backend(ChargelynxApi.QM_GetContrastValue, pCamera->GetHandle()), 20);
    pCamera->AdoptParamFile(L"Bench");
    // The program's own setting was written as 300 at the start; adopting the set by name, without
    // folder or extension, must carry its 450 over.
    EXPECT_EQ(ReadConfig(L"Exposure"), 450);
}

} // namespace
} // namespace ccdtest
