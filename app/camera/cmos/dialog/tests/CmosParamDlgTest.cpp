// The host dialog and the "高级选项" page: tabs, the global-gain rule, colour modes and HDR,
// Cancel and OK, the parameter-file dialog.
#include "CmosDialogFixture.h"

#include "params/CParamFileDlg.h"

#include "user/TestInput.h"
#include "win32/input.h"
#include "win32/message.h"
#include "win32/profile.h"

#include <filesystem>

namespace cmosdlgtest {
namespace {

using Page1 = CCmosParamPage1;
using Page2 = CCmosParamPage2;

// Records the visibility of both pages before and after changing the tab, giving four flags in the
// order page 1, page 2, page 1, page 2.
TEST_P(CmosDialogTest, TabsShowOnePageAtATime)
{
    std::wstring tab0, tab1;
    std::vector<bool> shown;
    Run(Input(2), [&](HWND hDlg) {
        HWND hTabs = ::GetDlgItem(hDlg, CCmosParamDlg::IDC_TABS);
        WCHAR text[32] = {};
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        // The limit matches the size of text in characters, which keeps TCM_GETITEMW inside the
        // buffer.
        item.cchTextMax = 32;
        ::SendMessageW(hTabs, TCM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
        // Copied at once, because the next message writes the second tab's text into the same
        // buffer.
        tab0 = text;
        ::SendMessageW(hTabs, TCM_GETITEMW, 1, reinterpret_cast<LPARAM>(&item));
        tab1 = text;
        shown.push_back(::IsWindowVisible(Page1()) != FALSE);
        shown.push_back(::IsWindowVisible(Page2()) != FALSE);
        SelectTab(hDlg, 1);
        shown.push_back(::IsWindowVisible(Page1()) != FALSE);
        shown.push_back(::IsWindowVisible(Page2()) != FALSE);
    });
    CString image, advanced;
    image.LoadString(CCmosParamDlg::IDS_TAB_IMAGE);
    advanced.LoadString(CCmosParamDlg::IDS_TAB_ADVANCED);
    // Guards the comparisons below: if the string failed to load, an empty tab text would
    // otherwise compare equal to it.
    EXPECT_FALSE(image.IsEmpty());
    EXPECT_EQ(tab0, static_cast<LPCTSTR>(image));
    EXPECT_EQ(tab1, static_cast<LPCTSTR>(advanced));
    // Page 1 alone is visible at open, and page 2 alone after the change of tab.
    EXPECT_EQ(shown, (std::vector<bool>{true, false, false, true}));
}

// Type 2 stands for ordinary cameras and type 26 for microscopes. The same steps run on both, and
// the expected result is simply whether the type is 26.
TEST_P(CmosDialogTest, ClearColourModeLocksTheGlobalGainExceptOnMicroscopes)
{
    for (int nType : {2, 26}) {
        // The flags start opposite to what type 2 should give, so a callback that never ran would
        // fail the test.
        bool bBefore = false, bAfter = true, bEdit = true;
        Run(Input(nType), [&](HWND hDlg) {
            bBefore = Enabled(Page1(), Page1::IDC_GAIN_SLIDER);
            // The number is a position in the list, not a colour format: on a microscope the list
            // holds just YUV and Bayer, so position 1 is Bayer there.
            Choose(Page2(), Page2::IDC_COLOR_MODE, 1);
            // Leaves for the second page and comes back, so the gain controls are checked as the
            // user finds them on returning to the first page.
            SelectTab(hDlg, 1);
            SelectTab(hDlg, 0);
            bAfter = Enabled(Page1(), Page1::IDC_GAIN_SLIDER);
            bEdit = Enabled(Page1(), Page1::IDC_GAIN);
        });
        EXPECT_TRUE(bBefore) << nType;
        EXPECT_EQ(bAfter, nType == 26) << nType;
        EXPECT_EQ(bEdit, nType == 26) << nType;
    }
}

// Follows HDR through three choices: mode 5 is accepted and turns it on, mode 3 is refused and
// changes nothing, and mode 0 is accepted and turns it off.
TEST_P(CmosDialogTest, ColourModeTurnsHdrOnAndOffOnlyWhenAccepted)
{
    std::vector<bool> hdr;
    std::vector<int> selection;
    // The fake rejects format 3 from here on. The attempt still shows up in its call list, which
    // is why "3" is expected among the SetParamColor calls.
    m_pixlynx.RefuseColorFormat(3);
    Run(Input(2), [&](HWND) {
        HWND h = Page2();
        Choose(h, Page2::IDC_COLOR_MODE, 5);
        hdr.push_back(Checked(h, Page2::IDC_HDR));
        Choose(h, Page2::IDC_COLOR_MODE, 3); // refused: RGB_COLOR and HDR stay
        hdr.push_back(Checked(h, Page2::IDC_HDR));
        // Read right after the refusal: the list must have gone back to 5, the last mode the
        // camera accepted.
        selection.push_back(ComboSel(h, Page2::IDC_COLOR_MODE));
        Choose(h, Page2::IDC_COLOR_MODE, 0);
        hdr.push_back(Checked(h, Page2::IDC_HDR));
        selection.push_back(ComboSel(h, Page2::IDC_COLOR_MODE));
    });
    EXPECT_EQ(hdr, (std::vector<bool>{true, true, false}));
    EXPECT_EQ(selection, (std::vector<int>{5, 0}));
    EXPECT_EQ(m_pixlynx.CallsOf("SetParamColor"), (std::vector<std::string>{"5", "3", "0"}));
    // Two calls for three choices: the refused mode must not send an HDR value at all, not even
    // the unchanged one.
    EXPECT_EQ(m_pixlynx.CallsOf("SetHDR"), (std::vector<std::string>{"1", "0"}));
    EXPECT_EQ(m_values.nColorMode, 0);
    EXPECT_EQ(m_values.bHdr, 0);
}

// Choosing entry 0 on a monochrome camera must send format 2 and move the list to entry 2, so the
// page shows the format that is really in use.
TEST_P(CmosDialogTest, MonochromeCameraMapsColourFormatsToBw24)
{
    CmosDialogInput input = Input(2);
    input.bMonochrome = 1;
    int nShown = -1;
    bool bHdrShown = true;
    std::vector<bool> hdrShownType10;
    Run(input, [&](HWND) {
        Choose(Page2(), Page2::IDC_COLOR_MODE, 0);
        nShown = ComboSel(Page2(), Page2::IDC_COLOR_MODE);
        bHdrShown = Visible(Page2(), Page2::IDC_HDR);
    });
    EXPECT_EQ(nShown, 2) << "RGB on a monochrome camera shows BW24";
    // Exactly one call is expected, so format 0 must not be sent first and corrected afterwards.
    EXPECT_EQ(m_pixlynx.CallsOf("SetParamColor"), std::vector<std::string>{"2"});
    EXPECT_FALSE(bHdrShown);

    // Type 10 is an exception to the rule just checked: the input is still monochrome, and only
    // the device type differs between the two runs.
    input.nDeviceType = 10;
    Run(input, [&](HWND) { bHdrShown = Visible(Page2(), Page2::IDC_HDR); });
    EXPECT_TRUE(bHdrShown) << "monochrome device type 10 keeps HDR";
}

// Microscopes have a list of two entries whose positions differ from the format numbers: format 4
// is shown at position 1, and choosing position 0 sends format 1.
TEST_P(CmosDialogTest, MicroscopeColourListAndHiddenOptions)
{
    // Must be set before Input, which copies it into nColorMode. It makes the dialog open with
    // Bayer selected.
    m_pixlynx.State().colorFormat = 4;
    for (int nType : {24, 26, 28}) {
        // The call list carries over between runs, so it is emptied to let the single expected
        // SetParamColor call be checked for each type.
        m_pixlynx.Calls().clear();
        std::vector<std::wstring> items;
        int nSelected = -1;
        std::vector<bool> state;
        Run(Input(nType), [&](HWND) {
            HWND h = Page2();
            for (int i = 0; i < ComboCount(h, Page2::IDC_COLOR_MODE); ++i)
                items.push_back(ComboItem(h, Page2::IDC_COLOR_MODE, i));
            nSelected = ComboSel(h, Page2::IDC_COLOR_MODE);
            // Colour adjustment and auto-exposure level stay on the page but are disabled, so they
            // are tested with Enabled; the six options of the next loop are hidden and tested with
            // Visible.
            for (int nId : {Page2::IDC_COLOR_ADJUST, Page2::IDC_AE_LEVEL})
                state.push_back(Enabled(h, nId));
            for (int nId : {Page2::IDC_LIGHT_AVERAGE, Page2::IDC_RESET_LIGHT_AVERAGE,
                            Page2::IDC_APPLY_CORRECTION, Page2::IDC_STRIPE, Page2::IDC_HDR,
                            Page2::IDC_BAD_PIXELS})
                state.push_back(Visible(h, nId));
            Choose(h, Page2::IDC_COLOR_MODE, 0);
        });
        EXPECT_EQ(items, (std::vector<std::wstring>{L"YUV", L"Bayer"})) << nType;
        EXPECT_EQ(nSelected, 1) << nType;
        // Two disabled controls plus six hidden ones give the eight false values.
        EXPECT_EQ(state, std::vector<bool>(8, false)) << nType;
        EXPECT_EQ(m_pixlynx.CallsOf("SetParamColor"), std::vector<std::string>{"1"}) << nType;
        EXPECT_EQ(m_values.nColorMode, 1) << nType;
        // The run ended with OK and left format 1 in the fake. Without this reset the next type
        // would open with YUV selected.
        m_pixlynx.State().colorFormat = 4;
    }
}

// Each control of the second page is changed once and then checked twice: in the fake's state,
// which shows that the call was made, and in the values handed back by OK.
TEST_P(CmosDialogTest, AdvancedOptionsApplyAtOnce)
{
    CmosDialogInput input = Input(2);
    bool bBadPixels = true, bStripe = false;
    Run(input, [&](HWND) {
        HWND h = Page2();
        // Both flags are read before any control is touched, so they describe the page as it opens
        // at 1280 x 960 with stripe correction allowed.
        bBadPixels = Enabled(h, Page2::IDC_BAD_PIXELS);
        bStripe = Visible(h, Page2::IDC_STRIPE);
        Choose(h, Page2::IDC_FLIP, 3);
        Choose(h, Page2::IDC_COLOR_ADJUST, 2);
        Choose(h, Page2::IDC_AE_LEVEL, 0);
        Toggle(h, Page2::IDC_LIGHT_AVERAGE);
        Toggle(h, Page2::IDC_APPLY_CORRECTION);
        Click(h, Page2::IDC_STRIPE);
        Toggle(h, Page2::IDC_HDR);
        Click(h, Page2::IDC_BAD_PIXELS);
    });
    EXPECT_FALSE(bBadPixels) << "only at the largest resolution";
    EXPECT_TRUE(bStripe);
    // Read after OK. That the calls are made at once is shown by the Cancel tests, where the
    // values have to be taken back.
    const FakeCameraState& s = m_pixlynx.State();
    EXPECT_EQ(s.flip, 3);
    EXPECT_EQ(s.colorAdjust, 2);
    EXPECT_EQ(s.aeLevel, 0);
    EXPECT_EQ(s.lightAverage, 1);
    EXPECT_EQ(s.erasure, 1);
    EXPECT_EQ(s.hdr, 1);
    // These two buttons start an action and keep no value, so the number of calls is checked
    // instead of a state.
    EXPECT_EQ(m_pixlynx.CallsOf("ErasureStripe").size(), 1u);
    EXPECT_EQ(m_pixlynx.CallsOf("PixelCalibration").size(), 1u);
    EXPECT_EQ(m_values.nFlipMode, 3);
    EXPECT_EQ(m_values.nColorAdjust, 2);
    EXPECT_EQ(m_values.nAeLevel, 0);
    EXPECT_EQ(m_values.bLightAverage, 1);
    EXPECT_EQ(m_values.bApplyCorrection, 1);
    EXPECT_EQ(m_values.bHdr, 1);
    // No file was picked in this run, which is reported as -1. The fixture starts the member at
    // -2, so -1 also shows that the dialog's answer was read.
    EXPECT_EQ(m_nChosenFile, -1);
    EXPECT_EQ(m_nParamFileIndex, 3) << "the index passed in";

    // The second run uses the full 2592 x 1944, the size at which the bad-pixel button becomes
    // available, and switches the stripe options off.
    input.nWidth = 2592;
    input.nHeight = 1944;
    input.bStripeCorrection = 0;
    Run(input, [&](HWND) {
        bBadPixels = Enabled(Page2(), Page2::IDC_BAD_PIXELS);
        // Joined with "or", so one false result proves that both controls are hidden.
        bStripe =
            Visible(Page2(), Page2::IDC_STRIPE) || Visible(Page2(), Page2::IDC_APPLY_CORRECTION);
    });
    EXPECT_TRUE(bBadPixels);
    EXPECT_FALSE(bStripe);
}

// Changes nearly every control on both pages and then cancels. The fake's whole state is compared
// with a copy taken before the dialog, so a setting that is changed as a side effect and not
// restored also fails the test.
TEST_P(CmosDialogTest, CancelRestoresEveryValueAtOpen)
{
    // These are copies, not references: the dialog alters the originals while it runs.
    const FakeCameraState atOpen = m_pixlynx.State();
    const CapInfo record = m_capInfo;
    ASSERT_EQ(Run(
                  Input(2),
                  [&](HWND) {
                      HWND h = Page1();
                      Slide(h, Page1::IDC_EXPOSURE_SLIDER, 999);
                      Type(h, Page1::IDC_GAIN, L"50");
                      Slide(h, Page1::IDC_CONTRAST_SLIDER, 30);
                      Type(h, Page1::IDC_GAMMA, L"5");
                      Type(h, Page1::IDC_GAIN_R, L"1000");
                      Type(h, Page1::IDC_GAIN_G, L"1100");
                      Type(h, Page1::IDC_GAIN_B, L"1200");
                      Type(h, Page1::IDC_SATURATION, L"3");
                      Type(h, Page1::IDC_SHARPNESS, L"7");
                      Type(h, Page1::IDC_OFFSET_X, L"400");
                      Type(h, Page1::IDC_OFFSET_Y, L"300");
                      Toggle(h, Page1::IDC_OFF_CENTER);
                      // The crossline is switched on before its position is changed. Both are kept
                      // by the camera object and not by Pixlynx, so they are checked on m_camera
                      // further down.
                      Toggle(h, Page1::IDC_CROSSLINE);
                      Type(h, Page1::IDC_VLINE, L"10");
                      Toggle(h, Page1::IDC_CROSS_CENTERED);
                      Toggle(h, Page1::IDC_AE_LIVING);
                      HWND h2 = Page2();
                      // Mode 5 also turns HDR on, so Cancel has to restore HDR although the HDR
                      // box is never touched here.
                      Choose(h2, Page2::IDC_COLOR_MODE, 5);
                      Choose(h2, Page2::IDC_FLIP, 2);
                      Choose(h2, Page2::IDC_COLOR_ADJUST, 1);
                      Choose(h2, Page2::IDC_AE_LEVEL, 2);
                      Toggle(h2, Page2::IDC_LIGHT_AVERAGE);
                      Toggle(h2, Page2::IDC_APPLY_CORRECTION);
                  },
                  IDCANCEL),
              IDCANCEL);
    // The expectation is the state at open with a single known difference, the global gain set in
    // the next statement.
    FakeCameraState expected = atOpen;
    // Cancel also sends the global gain at open (the record's gain byte) to QM_SetGainAll.
    expected.gainAll = 32;
    EXPECT_TRUE(m_pixlynx.State() == expected);
    EXPECT_EQ(m_pixlynx.State().capInfo.Exposure, 200u);
    // This field and the ones after it are already covered by the comparison above; checked
    // singly, they name the setting that failed.
    EXPECT_EQ(m_pixlynx.State().capInfo.HOff, 100u);
    EXPECT_EQ(m_pixlynx.State().colorFormat, 0);
    EXPECT_EQ(m_pixlynx.State().hdr, 0);
    EXPECT_EQ(m_pixlynx.State().aeLevel, 1);
    EXPECT_EQ(m_pixlynx.State().offCenter, 0);
    EXPECT_EQ(m_camera.crossOn, 0);
    EXPECT_EQ(m_camera.crossX, 640);
    EXPECT_EQ(m_camera.crossCentered, 0);
    EXPECT_EQ(m_camera.aeLiving, 0);
    EXPECT_EQ(m_capInfo.Exposure, record.Exposure) << "Cancel leaves the camera's record";
    // The open values must stay those read at the start even though contrast, red gain and
    // auto-exposure level were all edited: 16, 500 and 1 are the fake's starting values.
    EXPECT_EQ(m_openValues.nContrast, 16);
    EXPECT_EQ(m_openValues.nGainR, 500);
    EXPECT_EQ(m_openValues.nAeLevel, 1);
}

// Mixes edited and untouched settings: the handed-back values must carry the edits, while the open
// values keep what was there before. Saturation, for example, ends as 12 against 8 at open.
TEST_P(CmosDialogTest, OkHandsTheEditedValuesBack)
{
    // A contrast other than the usual 16, which nothing in the dialog edits. It must come back as
    // 12 in both sets, which shows that the value was read from the camera and not filled from a
    // default.
    m_pixlynx.State().contrast = 12;
    ASSERT_EQ(Run(Input(2),
                  [&](HWND) {
                      Slide(Page1(), Page1::IDC_EXPOSURE_SLIDER, 321);
                      Type(Page1(), Page1::IDC_GAIN, L"44");
                      Type(Page1(), Page1::IDC_SATURATION, L"12");
                      Choose(Page2(), Page2::IDC_FLIP, 1);
                  }),
              IDOK);
    // With OK the caller's own record is updated through the pointer given in Input, unlike after
    // Cancel.
    EXPECT_EQ(m_capInfo.Exposure, 321u);
    EXPECT_EQ(m_capInfo.Gain[0], 44);
    EXPECT_EQ(m_values.nGlobalGain, 44);
    EXPECT_EQ(m_values.nSaturation, 12);
    EXPECT_EQ(m_values.nFlipMode, 1);
    EXPECT_EQ(m_values.nContrast, 12);
    EXPECT_EQ(m_openValues.nContrast, 12);
    EXPECT_EQ(m_openValues.nSaturation, 8);
    EXPECT_EQ(m_openValues.nGlobalGain, 32);
}

// Input passes index 3, and pressing the reset button must turn it into -1. In a run without the
// reset the index comes back as 3.
TEST_P(CmosDialogTest, ResetClearsBothParameterFileIndices)
{
    Run(Input(2), [&](HWND) { Click(Page2(), Page2::IDC_RESET_LIGHT_AVERAGE); });
    EXPECT_EQ(m_pixlynx.CallsOf("ResetLightAvgTable").size(), 1u);
    EXPECT_EQ(m_nChosenFile, -1);
    EXPECT_EQ(m_nParamFileIndex, -1);
}

// Opens the parameter-file dialog from within the CMOS dialog, saves a set named "Bright" and
// checks three things: the values shown, the files written and the indices reported.
TEST_P(CmosDialogTest, ParameterFilesButtonSavesTheCurrentValues)
{
    const std::filesystem::path folder =
        std::filesystem::path(m_folder.Dir().Path()) / "Params" / "CMOSE";
    // The folder is created empty inside the test's own application folder, so the saved set is
    // the first one there.
    std::filesystem::create_directories(folder);
    m_pixlynx.State().contrast = 20;
    // The third gain byte is not the gain the camera uses: the set takes the slider's.
    m_pixlynx.State().capInfo.Gain[2] = 77;
    std::wstring exposure, unit, contrast, gainAD;
    // Registered before Run because the inner dialog opens while the outer one is still in its
    // callback; the click on the button below leads here.
    platform::user::AnswerDialog(
        CParamFileDlg::IDD,
        [&](HWND hFiles) {
            exposure = Text(hFiles, CParamFileDlg::IDC_EXPOSURE);
            unit = Text(hFiles, CParamFileDlg::IDC_EXPOSURE_UNIT);
            contrast = Text(hFiles, CParamFileDlg::IDC_CONTRAST);
            gainAD = Text(hFiles, CParamFileDlg::IDC_GAIN_AD);
            Type(hFiles, CParamFileDlg::IDC_NAME, L"Bright");
            return IDOK;
        },
        1);
    // Built after the contrast and the gain byte were set, so the dialog opens with both. The
    // index of -1 means that no file is in use yet.
    CmosDialogInput input = Input(2);
    input.nParamFileIndex = -1;
    Run(input, [&](HWND hDlg) {
        // The gain typed here differs from the 32 at open and from the 77 planted in the third
        // byte, so 63 in the file dialog can come only from the slider's value.
        Type(Page1(), Page1::IDC_GAIN, L"63");
        Click(hDlg, CCmosParamDlg::IDC_PARAM_FILES);
    });
    // 200 x 2984 x 25 ns is 14,920,000 ns, which is 14.920 ms with three decimals.
    EXPECT_EQ(exposure, L"14.920") << "200 lines of 2984 at 25 ns";
    EXPECT_EQ(unit, L"ms");
    EXPECT_EQ(contrast, L"20");
    EXPECT_EQ(gainAD, L"63");
    EXPECT_EQ(m_pixlynx.State().capInfo.Gain[0], 63);
    ASSERT_TRUE(std::filesystem::exists(folder / "Bright.ini"));
    // The default of 0 is returned when the section or key is absent, so 63 proves that the key
    // was written.
    EXPECT_EQ(
        ::GetPrivateProfileIntW(L"CMOSE", L"Gain_AD", 0, (folder / "Bright.ini").wstring().c_str()),
        63u);
    // The table is saved next to the settings under the same base name, with its own extension.
    EXPECT_EQ(std::filesystem::path(m_pixlynx.SavedTablePath()).filename(), "Bright.lvf");
    // The new set is the first in the folder, hence index 0. The index passed in is a separate
    // value and stays -1.
    EXPECT_EQ(m_nChosenFile, 0);
    EXPECT_EQ(m_nParamFileIndex, -1);
}

// Run always ends with a button, so this test registers its own answer and lets injected keys
// close the dialog. Enter is tried with the focus in an edit of a page and on the tabs, because
// the two take different paths to the dialog.
TEST_P(CmosDialogTest, EnterDoesNotCloseTheDialog)
{
    for (bool bInPage : {true, false}) {
        platform::user::AnswerDialog(
            CCmosParamDlg::IDD,
            [&](HWND hDlg) {
                // Page1() depends on m_pDlg, which is set below before DoModal and therefore
                // before this callback runs.
                HWND hFocus = bInPage ? ::GetDlgItem(Page1(), Page1::IDC_CONTRAST)
                                      : ::GetDlgItem(hDlg, CCmosParamDlg::IDC_TABS);
                ::SetFocus(hFocus);
                platform::user::InjectKey(VK_RETURN, true, L'\r');
                platform::user::InjectKey(VK_RETURN, false, L'\r');
                // Input comes in order: Escape then cancels the dialog, unless Enter closed it.
                platform::user::InjectKey(VK_ESCAPE, true);
                platform::user::InjectKey(VK_ESCAPE, false);
                // No button is named here, so the queued Escape is what ends the dialog.
                return 0;
            },
            1);
        CCmosParamDlg dlg;
        dlg.SetInput(Input(2));
        m_pDlg = &dlg;
        // IDCANCEL shows that Enter was ignored: a dialog's usual reaction to Enter would have
        // closed it with IDOK before Escape was handled.
        EXPECT_EQ(dlg.DoModal(), IDCANCEL) << (bInPage ? "in a page" : "on the tabs");
        m_pDlg = nullptr;
    }
}

// With a null handle both page windows must be gone by the time the callback runs, while the host
// dialog still opens and can be cancelled.
TEST_P(CmosDialogTest, WithoutACameraThePagesEndAndNothingIsCalled)
{
    CmosDialogInput input = Input(2);
    input.hCamera = nullptr;
    bool bPage1 = true, bPage2 = true;
    EXPECT_EQ(Run(
                  input,
                  [&](HWND hDlg) {
                      bPage1 = Page1() != nullptr;
                      bPage2 = Page2() != nullptr;
                      // Without a camera this click must do nothing: no answer is registered for a
                      // file dialog, and the call list must stay empty.
                      Click(hDlg, CCmosParamDlg::IDC_PARAM_FILES);
                  },
                  IDCANCEL),
              IDCANCEL);
    EXPECT_FALSE(bPage1);
    EXPECT_FALSE(bPage2);
    // Covers opening, the click and Cancel together, so restoring on Cancel must not call the
    // library either.
    EXPECT_TRUE(m_pixlynx.Calls().empty());
}

// One missing setter and one missing getter: the slider can still be moved without a call being
// made, and the gamma edit shows a default.
TEST_P(CmosDialogTest, MissingEntryPointsAreSkipped)
{
    // Cleared after SetUp and before the dialog opens, so the dialog meets the gaps both when it
    // reads its first values and when Cancel restores them.
    PixlynxApi.QM_SetContrastValue = nullptr;
    PixlynxApi.QM_GetGamma = nullptr;
    std::wstring gamma;
    EXPECT_EQ(Run(
                  Input(2),
                  [&](HWND) {
                      gamma = Text(Page1(), Page1::IDC_GAMMA);
                      Slide(Page1(), Page1::IDC_CONTRAST_SLIDER, 25);
                  },
                  IDCANCEL),
              IDCANCEL);
    EXPECT_EQ(gamma, L"16") << "the default without QM_GetGamma";
    // The slider went to 25, but no entry exists to pass it on, so the fake keeps its starting
    // contrast of 16.
    EXPECT_EQ(m_pixlynx.State().contrast, 16);
}

} // namespace
} // namespace cmosdlgtest
