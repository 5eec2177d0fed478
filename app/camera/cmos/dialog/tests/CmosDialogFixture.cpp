// The fixture and control helpers of the CMOS parameter dialog's tests.
#include "CmosDialogFixture.h"

#include "user/Application.h"
#include "win32/commctrl.h"
#include "win32/controls.h"
#include "win32/dialog.h"
#include "win32/window.h"

namespace cmosdlgtest {

// GetParam() picks the language library for m_language, so each TEST_P of this fixture runs twice,
// once with library 0 and once with library 1.
INSTANTIATE_TEST_SUITE_P(Languages, CmosDialogTest, ::testing::Values(0, 1));

void CmosDialogTest::SetUp()
{
    platform::user::EnsureApplication();
    // A fatal failure here skips the test body, so no test compares labels against a language
    // library that did not load.
    ASSERT_TRUE(m_language.Loaded());
    m_capInfo.Width = 1280;
    m_capInfo.Height = 960;
    m_capInfo.HOff = 100;
    m_capInfo.VOff = 50;
    m_capInfo.Exposure = 200;
    m_capInfo.Gain[0] = m_capInfo.Gain[1] = m_capInfo.Gain[2] = 32;
    // The fake starts with the same record the dialog is handed. A test that changes m_capInfo
    // later must copy it into State().capInfo again, or the two disagree when the dialog opens.
    m_pixlynx.State().capInfo = m_capInfo;
    m_camera.crossX = 640;
    m_camera.crossY = 480;
}

// The fake's state is read at the time of the call, so a test has to change State() before it
// calls Input. Later changes do not reach the returned value.
CmosDialogInput CmosDialogTest::Input(int nDeviceType)
{
    CmosDialogInput input;
    input.hCamera = FakePixlynx::kHandle;
    input.pCamera = &m_camera;
    // The dialog gets a pointer to the fixture's own record, which is how tests see whether OK or
    // Cancel wrote to it.
    input.pCapInfo = &m_capInfo;
    input.nMaxWidth = 2592;
    input.nMaxHeight = 1944;
    input.nWidth = 1280;
    input.nHeight = 960;
    input.nGainR = m_pixlynx.State().gainR;
    input.nGainG = m_pixlynx.State().gainG;
    input.nGainB = m_pixlynx.State().gainB;
    input.bOffsetsEnabled = 1;
    input.nDeviceType = nDeviceType;
    input.nColorMode = m_pixlynx.State().colorFormat;
    input.nFlipMode = m_pixlynx.State().flip;
    input.nColorAdjust = m_pixlynx.State().colorAdjust;
    input.bLightAverage = m_pixlynx.State().lightAverage;
    input.bApplyCorrection = m_pixlynx.State().erasure;
    input.bHdr = m_pixlynx.State().hdr;
    input.nAeLevel = m_pixlynx.State().aeLevel;
    input.bStripeCorrection = 1;
    input.nParamFileIndex = 3;
    return input;
}

// Registers the answer first, because DoModal blocks until the dialog closes: act runs inside that
// call, and the returned nButton then ends the dialog.
INT_PTR CmosDialogTest::Run(const CmosDialogInput& input, const std::function<void(HWND)>& act,
                            int nButton)
{
    platform::user::AnswerDialog(
        CCmosParamDlg::IDD,
        [&](HWND hDlg) {
            act(hDlg);
            return nButton;
        },
        1);
    CCmosParamDlg dlg;
    dlg.SetInput(input);
    // Page1() and Page2() go through this pointer, so they give a window only while DoModal runs.
    // It is cleared before dlg goes out of scope.
    m_pDlg = &dlg;
    const INT_PTR nResult = dlg.DoModal();
    m_pDlg = nullptr;
    // The results are copied out while dlg still exists, so tests can check them after Run
    // returns.
    m_values = dlg.GetValues();
    m_openValues = dlg.GetOpenValues();
    m_nChosenFile = dlg.GetChosenParamFileIndex();
    m_nParamFileIndex = dlg.GetParamFileIndex();
    return nResult;
}

} // namespace cmosdlgtest
