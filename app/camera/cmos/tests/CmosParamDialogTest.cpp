// The parameter dialog's hand-off: what the camera passes in, what it takes back after OK,
// what it puts back after Cancel, and which parameter set it shows as current afterwards. A
// double stands in for the dialog and acts on the camera through Pixlynx as the dialog does;
// one test runs the real dialog.
#include "CmosFixture.h"

#include "PixlynxApi.h"

namespace cmostest {
namespace {

// What the double does while it runs.
struct DialogScript {
    INT_PTR result = IDOK;
    int exposure = 0;   // the exposure it applies; 0 changes nothing
    int contrast = 0;   // the contrast it applies; 0 changes nothing
    int colorMode = -1; // the colour mode it applies; -1 changes nothing
    int chosenIndex = -1;
    int paramFileIndex = -1; // -1: as passed in
};

// Acts like the parameter dialog: applies its changes to the camera at once, on OK reads the
// camera's record back into the one passed in, on Cancel puts the camera back.
class DialogDouble : public cmos::ICmosParamDialog {
public:
    DialogDouble(DialogScript script, CmosDialogInput* pSeen) : m_script(script), m_pSeen(pSeen) {}

    INT_PTR Run(const CmosDialogInput& input, CWnd* /*pParent*/) override
    {
        *m_pSeen = input;
        m_open.nColorMode = input.nColorMode;
        m_open.nFlipMode = input.nFlipMode;
        m_open.nAeLevel = input.nAeLevel;
        m_open.bLightAverage = input.bLightAverage;
        m_open.nGainR = input.nGainR;
        m_open.nGainG = input.nGainG;
        m_open.nGainB = input.nGainB;
        PixlynxApi.QM_GetContrastValue(input.hCamera, &m_open.nContrast);
        PixlynxApi.QM_GetGamma(input.hCamera, &m_open.nGamma);
        PixlynxApi.QM_GetSaturation(input.hCamera, &m_open.nSaturation);
        PixlynxApi.QM_GetSharpness(input.hCamera, &m_open.nSharpness);
        m_now = m_open;
        m_paramFileIndex =
            m_script.paramFileIndex == -1 ? input.nParamFileIndex : m_script.paramFileIndex;
        CapInfo changed = *input.pCapInfo;
        if (m_script.exposure != 0) {
            changed.Exposure = static_cast<DWORD>(m_script.exposure);
            PixlynxApi.QM_SetCapInfo(input.hCamera, &changed);
        }
        if (m_script.contrast != 0) {
            m_now.nContrast = m_script.contrast;
            PixlynxApi.QM_SetContrastValue(input.hCamera, m_now.nContrast);
        }
        if (m_script.colorMode != -1) {
            m_now.nColorMode = m_script.colorMode;
            PixlynxApi.QM_SetParamColor(input.hCamera, m_now.nColorMode);
        }
        if (m_script.result == IDOK) {
            PixlynxApi.QM_GetCapInfo(input.hCamera, input.pCapInfo);
        } else {
            PixlynxApi.QM_SetCapInfo(input.hCamera, input.pCapInfo);
            PixlynxApi.QM_SetContrastValue(input.hCamera, m_open.nContrast);
            PixlynxApi.QM_SetParamColor(input.hCamera, m_open.nColorMode);
        }
        return m_script.result;
    }
    CmosDialogValues GetValues() const override { return m_now; }
    CmosDialogValues GetOpenValues() const override { return m_open; }
    int GetChosenParamFileIndex() const override { return m_script.chosenIndex; }
    int GetParamFileIndex() const override { return m_paramFileIndex; }

private:
    DialogScript m_script;
    CmosDialogInput* m_pSeen;
    CmosDialogValues m_open;
    CmosDialogValues m_now;
    int m_paramFileIndex = -1;
};

class CmosParamDialog : public CmosFixture {
protected:
    CCmosCameraDevice* LiveCamera(const DialogScript& script)
    {
        WriteConfig(L"Exposure", 320);
        WriteConfig(L"Contrast", 17);
        Plug();
        CCmosCameraDevice* pCamera = Open();
        pCamera->SetResolution(3);
        pCamera->SetParamFileIndex(2);
        pCamera->SetParamDialogFactory([this, script] {
            ++m_nDialogs;
            return std::make_unique<DialogDouble>(script, &m_seen);
        });
        return pCamera;
    }
    int ExposureInCamera(CCmosCameraDevice* pCamera)
    {
        CapInfo info;
        EXPECT_EQ(PixlynxApi.QM_GetCapInfo(pCamera->GetHandle(), &info), 0);
        return static_cast<int>(info.Exposure);
    }

    int m_nDialogs = 0;
    CmosDialogInput m_seen;
};

TEST_F(CmosParamDialog, OpensOnlyDuringLiveVideo)
{
    CCmosCameraDevice* pCamera = LiveCamera({});
    pCamera->ShowParamDialog();
    EXPECT_EQ(m_nDialogs, 0);
    pCamera->StartPreview(m_pView);
    pCamera->ShowParamDialog();
    EXPECT_EQ(m_nDialogs, 1);
}

TEST_F(CmosParamDialog, IsHandedTheCamerasValues)
{
    CCmosCameraDevice* pCamera = LiveCamera({});
    pCamera->EnableCrossLine(1, 5, 6);
    pCamera->StartPreview(m_pView);
    pCamera->ShowParamDialog();
    EXPECT_EQ(m_seen.hCamera, pCamera->GetHandle());
    EXPECT_EQ(m_seen.pCamera, pCamera);
    EXPECT_EQ(m_seen.nMaxWidth, 1280);
    EXPECT_EQ(m_seen.nMaxHeight, 1024);
    EXPECT_EQ(m_seen.nWidth, 640);
    EXPECT_EQ(m_seen.nHeight, 480);
    EXPECT_EQ(m_seen.nGainR, 500);
    EXPECT_EQ(m_seen.nDeviceType, 3);
    EXPECT_EQ(m_seen.bOffsetsEnabled, 1);
    EXPECT_EQ(m_seen.bStripeCorrection, 1);
    EXPECT_EQ(m_seen.nParamFileIndex, 2);
}

struct DialogCase {
    const char* name;
    DialogScript script;
    int exposure;    // in the camera and the object afterwards
    int contrast;    // saved afterwards
    int chosenIndex; // GetChosenParamFileIndex afterwards
    int blocked;     // IsRecordingBlocked afterwards
};

class CmosDialogOutcome : public CmosParamDialog,
                          public ::testing::WithParamInterface<DialogCase> {};

TEST_P(CmosDialogOutcome, KeepsOrPutsBackTheValuesAndTheCurrentSet)
{
    const DialogCase& c = GetParam();
    CCmosCameraDevice* pCamera = LiveCamera(c.script);
    pCamera->StartPreview(m_pView);
    pCamera->ShowParamDialog();
    ASSERT_EQ(m_nDialogs, 1);
    EXPECT_EQ(ExposureInCamera(pCamera), c.exposure);
    EXPECT_EQ(static_cast<int>(pCamera->GetCapInfo().Exposure), c.exposure);
    EXPECT_EQ(pCamera->GetChosenParamFileIndex(), c.chosenIndex);
    EXPECT_EQ(pCamera->IsRecordingBlocked(), c.blocked);
    pCamera->SaveSettings();
    EXPECT_EQ(ReadConfig(L"Contrast"), c.contrast);
    EXPECT_EQ(ReadConfig(L"Exposure"), c.exposure);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, CmosDialogOutcome,
    ::testing::Values(
        // A change by hand leaves no set current.
        DialogCase{"OkChanged", {IDOK, 777, 20, -1, -1, 4}, 777, 20, -1, 0},
        // Nothing changed: the set the parameter-file dialog left stays current.
        DialogCase{"OkUnchanged", {IDOK, 0, 0, -1, -1, 4}, 320, 17, 4, 0},
        // A set saved in the dialog becomes current.
        DialogCase{"OkSaved", {IDOK, 777, 0, -1, 5, 4}, 777, 17, 5, 0},
        DialogCase{"OkGray", {IDOK, 0, 0, 3, -1, -1}, 320, 17, -1, 1},
        // Cancel puts everything back and keeps the set of the opening.
        DialogCase{"Cancel", {IDCANCEL, 777, 20, 3, -1, -1}, 320, 17, 2, 0}),
    [](const ::testing::TestParamInfo<DialogCase>& param) {
        return std::string(param.param.name);
    });

TEST_F(CmosParamDialog, TheRealDialogRunsOverTheCamera)
{
    Plug();
    CCmosCameraDevice* pCamera = Open();
    pCamera->SetResolution(3);
    pCamera->StartPreview(m_pView);
    platform::user::AnswerDialog(239, platform::user::PressButton(IDCANCEL));
    pCamera->ShowParamDialog();
    const auto shown = platform::user::ShownDialogs();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[0].templateId, 239);
    EXPECT_TRUE(shown[0].answered);
    EXPECT_EQ(pCamera->GetChosenParamFileIndex(), -1);
}

} // namespace
} // namespace cmostest
