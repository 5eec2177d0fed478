// The GigE parameter dialog run by the camera object over Netlynx: the exposure arithmetic and
// its unit switches, the clamped edits, the microscope colour mode's HDR rule, a refused packet
// size, and Cancel giving back the camera as it was while OK keeps the dialog's values.
#include "GigEFixture.h"

#include "DialogControls.h"
#include "NetlynxApi.h"
#include "gige/CGigEParamDlg.h"

#include <functional>

namespace gigetest {
namespace {

using namespace cameratest;
using platform::user::AnswerDialog;

constexpr int kOk = 1;
constexpr int kCancel = 2;
// The 1.2-megapixel colour model: exposure step 65 us.
constexpr int kTypeCmos120C = 0x10013000;

// Run registers the answer to the dialog, opens it through the camera object and lets the test act
// on its pages. The tests then judge the outcome by the logged Netlynx calls and the camera's own
// getters.
class GigEDialog : public GigEFixture {
protected:
    // The camera open and live.
    CGigECameraDevice* OpenLive()
    {
        CGigECameraDevice* pCamera = Open();
        pCamera->StartPreview(m_pView);
        EXPECT_EQ(pCamera->IsPreviewing(), 1);
        return pCamera;
    }
    // Runs the camera's dialog; act runs inside it with both pages, then the button is pressed.
    void Run(CGigECameraDevice* pCamera, const std::function<void(HWND, HWND, HWND)>& act,
             int nButton)
    {
        // Shows that the dialog really opened. Without it, a dialog that stayed shut would skip
        // all the checks inside act and the test would still pass.
        bool bRan = false;
        AnswerDialog(
            CGigEParamDlg::IDD,
            [&](HWND hDlg) {
                bRan = true;
                // Each page is found by a control it holds: the exposure edit marks the image
                // page, the packet size edit the advanced one. act gets them in that order after
                // the dialog itself.
                act(hDlg, PageWith(hDlg, CGigEParamPage2::IDC_EXPOSURE),
                    PageWith(hDlg, CGigEParamPage1::IDC_PACKET_SIZE));
                // Returned only after act is done, so the button ends the dialog with the changes
                // already made.
                return nButton;
            },
            1);
        pCamera->ShowParamDialog();
        EXPECT_TRUE(bRan);
    }
    static int LastArg(const std::string& name)
    {
        // Takes the second logged argument, which is the value in calls logged as camera index,
        // value. -1 means that no such call was made.
        const auto calls = Calls(name);
        return calls.empty() ? -1 : calls.back().args[1];
    }
    static int Backend(int(WINAPI* get)(int, int*))
    {
        int nValue = -1;
        EXPECT_EQ(get(0, &nValue), 0);
        return nValue;
    }
};

TEST_F(GigEDialog, OnlyLiveVideoOpensTheDialog)
{
    // The preview is deliberately not started here.
    CGigECameraDevice* pCamera = Open();
    bool bShown = false;
    AnswerDialog(
        CGigEParamDlg::IDD,
        [&](HWND) {
            bShown = true;
            return kCancel;
        },
        1);
    pCamera->ShowParamDialog();
    EXPECT_FALSE(bShown);
    // No dialog used up the answer registered above, so it is removed before it can answer a
    // dialog of a later test.
    platform::user::ResetDialogHook();
}

// One case: the unit label and text put into the page, then the exposure in microseconds expected
// at Netlynx and the text and unit expected back.
struct TypedExposure {
    const wchar_t* unitShown;
    const wchar_t* typed;
    int exposure;
    const wchar_t* text;
    const wchar_t* unit;
};

TEST_F(GigEDialog, TypedExposuresAreReadInTheUnitShownAndSwitchIt)
{
    // The type and the stored exposure are set before the camera object is created, so it starts
    // with this model's step and limits.
    ReportType(0, kTypeCmos120C);
    WriteConfig(L"GIGE", L"Exp", 2000);
    CGigECameraDevice* pCamera = OpenLive();
    const int nAtOpen = pCamera->GetExposure();
    Run(
        pCamera,
        [&](HWND, HWND hPage, HWND) {
            ASSERT_NE(hPage, nullptr);
            // The slider counts whole steps: 1000000 us / 65 us = 15384.6, cut to 15384.
            EXPECT_EQ(SliderMax(hPage, CGigEParamPage2::IDC_EXPOSURE_SLIDER), 15384);
            // The stored 2000 us is at least 1 ms, so the page opens in milliseconds.
            EXPECT_EQ(Text(hPage, CGigEParamPage2::IDC_EXPOSURE_UNIT), L"ms");
            // The cases cover both unit switches and both limits: 0.5 ms is 500 us and drops to
            // us, 2000 us rises to 2 ms, 5000 ms is cut to the maximum of 1000000 us, and 3 us is
            // raised to the step of 65. 500 is not a multiple of 65, so typed values are not
            // rounded to steps.
            for (const TypedExposure& c : {TypedExposure{L"ms", L"0.5", 500, L"500", L"us"},
                                           TypedExposure{L"us", L"2000", 2000, L"2", L"ms"},
                                           TypedExposure{L"ms", L"5000", 1000000, L"1000", L"ms"},
                                           TypedExposure{L"us", L"3", 65, L"65", L"us"}}) {
                ::SetDlgItemTextW(hPage, CGigEParamPage2::IDC_EXPOSURE_UNIT, c.unitShown);
                // Typed after the unit label is set, because the label decides how the number is
                // read.
                Type(hPage, CGigEParamPage2::IDC_EXPOSURE, c.typed);
                EXPECT_EQ(LastArg("QMGE_SetExposure"), c.exposure) << c.typed;
                EXPECT_EQ(Text(hPage, CGigEParamPage2::IDC_EXPOSURE), c.text) << c.typed;
                EXPECT_EQ(Text(hPage, CGigEParamPage2::IDC_EXPOSURE_UNIT), c.unit) << c.typed;
            }
            // Position 10 at 65 us per step gives 650 us.
            Slide(hPage, CGigEParamPage2::IDC_EXPOSURE_SLIDER, 10);
            EXPECT_EQ(LastArg("QMGE_SetExposure"), 650) << "position x step";
        },
        kCancel);
    // Compares the last call after the dialog has closed, so the restored value must have been
    // sent to the camera and not just kept in the object.
    EXPECT_EQ(LastArg("QMGE_SetExposure"), nAtOpen) << "Cancel gives the exposure back";
}

TEST_F(GigEDialog, EditsAreClampedAndColourGainsGetTheEditsRange)
{
    CGigECameraDevice* pCamera = OpenLive();
    Run(
        pCamera,
        [&](HWND, HWND hPage, HWND) {
            ASSERT_NE(hPage, nullptr);
            Type(hPage, CGigEParamPage2::IDC_CONTRAST, L"70");
            EXPECT_EQ(LastArg("QMGE_SetContrast"), 63);
            // Contrast has no special 0: it is raised to the minimum of 1.
            Type(hPage, CGigEParamPage2::IDC_CONTRAST, L"0");
            EXPECT_EQ(LastArg("QMGE_SetContrast"), 1);
            // The slider has its 1 .. 63 range even though the gain edit is disabled on this
            // model.
            EXPECT_EQ(SliderMin(hPage, CGigEParamPage2::IDC_GAIN_G_SLIDER), 1);
            EXPECT_EQ(SliderMax(hPage, CGigEParamPage2::IDC_GAIN_G_SLIDER), 63);
            EXPECT_FALSE(Enabled(hPage, CGigEParamPage2::IDC_GAIN_G)) << "this model has none";
            Type(hPage, CGigEParamPage2::IDC_HLINE, L"100");
            // The edit moves its own slider only; the vertical line's slider stays at 0.
            EXPECT_EQ(SliderPos(hPage, CGigEParamPage2::IDC_HLINE_SLIDER), 100);
            EXPECT_EQ(SliderPos(hPage, CGigEParamPage2::IDC_VLINE_SLIDER), 0);
        },
        kOk);
    EXPECT_EQ(pCamera->GetContrast(), 1) << "OK keeps the dialog's value";
    int bOn = 0, x = -1, y = -1;
    // The horizontal line typed as 100 comes back as the y position.
    pCamera->GetCrossLineStatus(&bOn, &x, &y);
    EXPECT_EQ(y, 100);
}

TEST_F(GigEDialog, TheMicroscopeModeSwitchesHdrAndCancelGivesEverythingBack)
{
    CGigECameraDevice* pCamera = OpenLive();
    // A crossline that is on, at 20 and 30, gives the final checks values that differ from the
    // stored defaults of 0.
    pCamera->EnableCrossLine(1, 20, 30);
    const int nContrast = pCamera->GetContrast();
    Run(
        pCamera,
        [&](HWND hDlg, HWND hImage, HWND hAdvanced) {
            ASSERT_NE(hAdvanced, nullptr);
            // The advanced page has to be the selected tab before its controls count as visible.
            SelectTab(hDlg, 1);
            EXPECT_TRUE(Visible(hAdvanced, CGigEParamPage1::IDC_COLOR_MODE));
            EXPECT_EQ(ComboItem(hAdvanced, CGigEParamPage1::IDC_COLOR_MODE, 5), L"RGB_Microscope");
            Choose(hAdvanced, CGigEParamPage1::IDC_COLOR_MODE, 5);
            // The camera may refuse mode 5, and the combo box then shows another selection. Both
            // outcomes are accepted, each with its own rule for the HDR box.
            if (ComboSel(hAdvanced, CGigEParamPage1::IDC_COLOR_MODE) == 5) {
                EXPECT_TRUE(Checked(hAdvanced, CGigEParamPage1::IDC_HDR));
                // Leaving the microscope mode for mode 0 must clear HDR again.
                Choose(hAdvanced, CGigEParamPage1::IDC_COLOR_MODE, 0);
                EXPECT_FALSE(Checked(hAdvanced, CGigEParamPage1::IDC_HDR));
            } else {
                EXPECT_FALSE(Checked(hAdvanced, CGigEParamPage1::IDC_HDR))
                    << "a refused mode leaves HDR as it was";
            }
            // Mode 2 is left chosen, so Cancel has a colour mode to undo; the checks after Run
            // expect mode 0 and recording not blocked.
            Choose(hAdvanced, CGigEParamPage1::IDC_COLOR_MODE, 2);
            ::SetDlgItemTextW(hAdvanced, CGigEParamPage1::IDC_PACKET_SIZE, L"9000");
            Click(hAdvanced, CGigEParamPage1::IDC_SET_PACKET_SIZE);
            // 9000 is above the packet size range and is cut to 8000 before the call.
            EXPECT_EQ(LastArg("QMGE_SetPackageSize"), 8000);
            WORD wSize = 0;
            NetlynxApi.QMGE_GetPackageSize(0, &wSize);
            // The edit must show the size Netlynx now reports, which can differ from the 8000
            // asked for if the camera refused it.
            EXPECT_EQ(Text(hAdvanced, CGigEParamPage1::IDC_PACKET_SIZE), std::to_wstring(wSize));
            // Switches the crossline off, and the contrast changes next, so that Cancel has both
            // to give back.
            Toggle(hImage, CGigEParamPage2::IDC_CROSSLINE);
            Type(hImage, CGigEParamPage2::IDC_CONTRAST, L"50");
        },
        kCancel);
    const auto modes = Calls("QMGE_SetColorMode");
    // Stops the test here if nothing was logged, since back() on an empty vector is undefined.
    ASSERT_FALSE(modes.empty());
    EXPECT_EQ(modes.back().args[1], 0) << "the colour mode at open";
    EXPECT_EQ(LastArg("QMGE_SetContrast"), nContrast);
    EXPECT_EQ(pCamera->GetContrast(), nContrast);
    EXPECT_EQ(pCamera->IsRecordingBlocked(), 0);
    int bOn = 0, x = 0, y = 0;
    pCamera->GetCrossLineStatus(&bOn, &x, &y);
    EXPECT_EQ(bOn, 1);
    EXPECT_EQ(x, 20);
    EXPECT_EQ(y, 30);
}

TEST_F(GigEDialog, OkTakesTheColourModeAndBlocksRecordingInGrey)
{
    CGigECameraDevice* pCamera = OpenLive();
    Run(
        pCamera,
        [&](HWND hDlg, HWND, HWND hAdvanced) {
            SelectTab(hDlg, 1);
            Choose(hAdvanced, CGigEParamPage1::IDC_COLOR_MODE, 2);
        },
        kOk);
    // Mode 2 is the grey mode: once OK keeps it, the camera counts as black and white and
    // recording is blocked.
    EXPECT_EQ(pCamera->GetColorMode(), 2);
    EXPECT_EQ(pCamera->IsBlackWhite(), 1);
    EXPECT_EQ(pCamera->IsRecordingBlocked(), 1);
    EXPECT_EQ(pCamera->GetChosenParamFileIndex(), -1) << "changed: no set stays current";
}

} // namespace
} // namespace gigetest
