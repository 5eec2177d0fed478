// The tool-bar combo boxes of the main frame: the calibration combo over "scale.ini" (refill,
// selection by value and by name, the record sent when the user picks an entry), the
// parameter-file combo over a kind's "Params" folder and the resolution combo's report.
#include "CLumivueView.h"
#include "CMainFrame.h"
#include "CMessageDlg.h"
#include "FakeCameraDevice.h"
#include "StartupFixture.h"

#include "LumivueMessages.h"

#include "mfc/CView.h"
#include "user/DialogHook.h"
#include "win32/profile.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace shelltest {
namespace {

// A view that records the combo boxes' messages; the test makes it the frame's active view.
class CRecordingView : public CView {
public:
    CRecordingView() = default;
    // OnDraw is pure virtual in CView, so the class needs a body for it even though nothing is
    // drawn.
    void OnDraw(CDC*) override {}

    std::vector<CalibrationEntry> calibrations;
    int nResolutionChoices = 0;

protected:
    afx_msg LRESULT OnCalibrationChosen(WPARAM, LPARAM lParam)
    {
        // Copies the record, since the pointer need only hold while the message is being handled
        // and the test looks at it later.
        calibrations.push_back(*reinterpret_cast<const CalibrationEntry*>(lParam));
        return 0;
    }
    afx_msg LRESULT OnResolutionChosen(WPARAM, LPARAM)
    {
        ++nResolutionChoices;
        return 0;
    }
    // The handlers are reached only through this map; messages it does not list go on to CView.
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CRecordingView, CView)
ON_MESSAGE(WM_CALIBRATIONCHOSEN, &CRecordingView::OnCalibrationChosen)
ON_MESSAGE(WM_RESOLUTIONCHOSEN, &CRecordingView::OnResolutionChosen)
END_MESSAGE_MAP()

class ToolBarComboTest : public StartupFixture {
protected:
    void SetUp() override
    {
        // The fixture has to be set up before Start can run the application.
        StartupFixture::SetUp();
        ASSERT_TRUE(Start(L""));
        // Gives null when the main window is of another class, which the assertion below turns
        // into a failure instead of a bad pointer.
        m_pFrame = DYNAMIC_DOWNCAST(CMainFrame, MainFrame());
        ASSERT_NE(m_pFrame, nullptr);
    }

    void TearDown() override
    {
        // Null in the tests that never asked for the recorder; they have no view to put back.
        if (m_pRecorder) {
            // The old view goes back first, or the frame would be left with a pointer to the view
            // deleted on the next line.
            m_pFrame->SetActiveView(m_pOldView, FALSE);
            m_pRecorder->DestroyWindow(); // the view deletes itself
        }
        // Comes last, because the lines above still use the frame of the running application.
        StartupFixture::TearDown();
    }

    // Creates the recorder on first use and puts it in the place of the active view, which gets
    // the combo boxes' messages. Call it before Pick, or the real view receives them. Later calls
    // return the same view.
    CRecordingView* Recorder()
    {
        if (!m_pRecorder) {
            m_pOldView = m_pFrame->GetActiveView();
            m_pRecorder = new CRecordingView;
            m_pRecorder->Create(AfxRegisterWndClass(0), nullptr, WS_CHILD, CRect(0, 0, 10, 10),
                                m_pFrame, 1234);
            // FALSE leaves out the OnActivateView call to the new view, which has no document
            // behind it.
            m_pFrame->SetActiveView(m_pRecorder, FALSE);
        }
        return m_pRecorder;
    }

    // The user picks position n: the selection changes and the box is told.
    static void Pick(CComboBox& combo, int nPosition)
    {
        // SetCurSel sends no notification by itself, so the next line sends the parent the
        // CBN_SELCHANGE that a real click would cause: control id in the low word, code in the
        // high word.
        combo.SetCurSel(nPosition);
        combo.GetParent()->SendMessage(WM_COMMAND, MAKEWPARAM(combo.GetDlgCtrlID(), CBN_SELCHANGE),
                                       reinterpret_cast<LPARAM>(combo.m_hWnd));
    }

    void WriteScale(const wchar_t* pszSection, const wchar_t* pszKey, const wchar_t* pszValue)
    {
        const std::wstring path = ProgramDir().wstring() + L"/scale.ini";
        // A failed assertion marks the test as failed but leaves only this helper; the calling
        // test goes on.
        ASSERT_TRUE(::WritePrivateProfileStringW(pszSection, pszKey, pszValue, path.c_str()));
    }

    // Writes section "scl_n", with n counted from 1. A null value or unit leaves its key out. The
    // number of entries is stored apart, under Count in "Scale", so each test has to write that
    // too.
    void WriteEntry(int n, const wchar_t* pszName, const wchar_t* pszValue, const wchar_t* pszUnit)
    {
        const std::wstring section = L"scl_" + std::to_wstring(n);
        WriteScale(section.c_str(), L"Name", pszName);
        if (pszValue)
            WriteScale(section.c_str(), L"Value", pszValue);
        WriteScale(section.c_str(), L"Reso", L"1280 * 1024");
        if (pszUnit)
            WriteScale(section.c_str(), L"Unit", pszUnit);
    }

    CMainFrame* m_pFrame = nullptr;
    CRecordingView* m_pRecorder = nullptr;
    CView* m_pOldView = nullptr;
};

std::wstring Text(const CString& str)
{
    return std::wstring(str.GetString());
}

TEST_F(ToolBarComboTest, CalibrationComboListsScaleIniWithDefaultsForMissingValues)
{
    CCalibrationCombo& combo = *m_pFrame->GetCalibrationCombo();
    // Without a table Refill reports -1 but still puts in the "Default" item, hence the count of 1
    // below.
    EXPECT_EQ(combo.Refill(), -1) << "no table";
    EXPECT_EQ(combo.GetCount(), 1);
    EXPECT_EQ(combo.SelectByName(L"x10"), -1) << "no entries: nothing to select";

    WriteScale(L"Scale", L"Count", L"3");
    WriteEntry(1, L"x10", L"0.500000", L"μm");
    // This entry lacks its value and has "NULL" as its unit, the next one has no unit key:
    // together they cover both ways of being unset.
    WriteEntry(2, L"Broken", nullptr, L"NULL");
    WriteEntry(3, L"x40", L"0.125000", nullptr);
    ASSERT_EQ(combo.Refill(), 0);
    // Three entries plus "Default" at position 0, so entry n of the table stands at position n of
    // the list.
    ASSERT_EQ(combo.GetCount(), 4);
    CString strItem;
    combo.GetLBText(0, strItem);
    EXPECT_EQ(Text(strItem), L"Default");
    // The incomplete second entry is not skipped, or "x40" would stand at position 2 and the
    // numbering would no longer match the sections.
    combo.GetLBText(3, strItem);
    EXPECT_EQ(Text(strItem), L"x40");
    ASSERT_EQ(combo.GetEntryCount(), 3);
    EXPECT_EQ(combo.GetEntry(1).nSection, 1);
    EXPECT_EQ(Text(combo.GetEntry(1).strResolution), L"1280 * 1024");
    EXPECT_FLOAT_EQ(combo.GetEntry(1).fValue, 0.5f);
    EXPECT_EQ(Text(combo.GetEntry(1).strUnit), L"μm");
    // A missing or "NULL" value and unit give 1.0 and "mm", never 0.
    EXPECT_FLOAT_EQ(combo.GetEntry(2).fValue, 1.0f);
    EXPECT_EQ(Text(combo.GetEntry(2).strUnit), L"mm");
    EXPECT_EQ(Text(combo.GetEntry(3).strUnit), L"mm");
}

struct ValueCase {
    // Becomes part of the test's name, so it may hold letters and digits but no spaces.
    const char* pszName;
    float fValue;
    const wchar_t* pszUnit;
    // A position in the list, where 0 is "Default".
    int nExpected;
};

class CalibrationSelectTest : public ToolBarComboTest,
                              public ::testing::WithParamInterface<ValueCase> {};

TEST_P(CalibrationSelectTest, SelectsTheClosestEntryWithinTheTolerance)
{
    WriteScale(L"Scale", L"Count", L"4");
    WriteEntry(1, L"far", L"0.501100", L"mm");
    WriteEntry(2, L"near", L"0.500400", L"mm");
    WriteEntry(3, L"nearer", L"0.500100", L"mm");
    // Equals 0.5 exactly but in another unit: it must not win over "nearer" when millimetres are
    // asked for.
    WriteEntry(4, L"micro", L"0.500000", L"μm");
    CCalibrationCombo& combo = *m_pFrame->GetCalibrationCombo();
    ASSERT_EQ(combo.Refill(), 0);
    EXPECT_EQ(combo.SelectByValue(GetParam().fValue, GetParam().pszUnit), GetParam().nExpected);
    EXPECT_EQ(combo.GetCurSel(), GetParam().nExpected);
    // The position that the combo remembers has to follow a selection made by code, as the box's
    // own selection does.
    EXPECT_EQ(combo.GetCurrentPosition(), GetParam().nExpected);
}

// In mm, 0.5003 is 0.0001 from entry 2 and 0.0002 from entry 3, so 2 wins although 3 comes later.
// 0.5016 is 0.0005 from entry 1, which is accepted; 0.4985 is 0.0016 from its closest, entry 3,
// which is not. The tolerance therefore lies between these two distances.
INSTANTIATE_TEST_SUITE_P(
    Values, CalibrationSelectTest,
    ::testing::Values(ValueCase{"UnitIgnoresCase", 0.5f, L"MM", 3},
                      ValueCase{"ClosestOfTwoWithinTolerance", 0.5003f, L"mm", 2},
                      ValueCase{"OutsideTheToleranceIsDefault", 0.4985f, L"mm", 0},
                      ValueCase{"OnlyTheFarOne", 0.5016f, L"mm", 1},
                      ValueCase{"OtherUnit", 0.5f, L"μm", 4},
                      ValueCase{"UnknownUnitIsDefault", 0.5f, L"cm", 0}),
    [](const auto& testInfo) { return std::string(testInfo.param.pszName); });

TEST_F(ToolBarComboTest, CalibrationComboSelectsByNameIgnoringCase)
{
    WriteScale(L"Scale", L"Count", L"2");
    WriteEntry(1, L"Objective x10", L"0.500000", L"mm");
    WriteEntry(2, L"Objective x40", L"0.125000", L"mm");
    CCalibrationCombo& combo = *m_pFrame->GetCalibrationCombo();
    ASSERT_EQ(combo.Refill(), 0);
    EXPECT_EQ(combo.SelectByName(L"OBJECTIVE X40"), 2);
    EXPECT_EQ(combo.GetCurSel(), 2);
    // With a table loaded a failed search selects "Default" and returns 0; the -1 is kept for a
    // combo without entries.
    EXPECT_EQ(combo.SelectByName(L"x100"), 0) << "none matches: Default";
    EXPECT_EQ(combo.GetCurSel(), 0);
}

TEST_F(ToolBarComboTest, PickingACalibrationSendsItsRecordOncePerChange)
{
    WriteScale(L"Scale", L"Count", L"1");
    WriteEntry(1, L"x10", L"0.500000", L"μm");
    // Empties the drawing unit, so that the "Default" record below has to fall back to "mm".
    SetOption(L"Unit", L"", L"CLdraw");
    CCalibrationCombo& combo = *m_pFrame->GetCalibrationCombo();
    ASSERT_EQ(combo.Refill(), 0);
    combo.SetCurSel(0);
    CRecordingView* pView = Recorder();

    Pick(combo, 0);
    EXPECT_TRUE(pView->calibrations.empty()) << "the current position sends nothing";
    Pick(combo, 1);
    // An assertion and not an expectation, because the lines below index into the vector.
    ASSERT_EQ(pView->calibrations.size(), 1u);
    EXPECT_EQ(pView->calibrations[0].nSection, 1);
    EXPECT_EQ(Text(pView->calibrations[0].strName), L"x10");
    EXPECT_EQ(Text(pView->calibrations[0].strUnit), L"μm");
    EXPECT_FLOAT_EQ(pView->calibrations[0].fValue, 0.5f);

    // "Default": 1.0 and the drawing unit, "mm" while that is empty.
    Pick(combo, 0);
    ASSERT_EQ(pView->calibrations.size(), 2u);
    // Section 0 together with an empty name marks the record of "Default"; table entries count
    // from 1.
    EXPECT_EQ(pView->calibrations[1].nSection, 0);
    EXPECT_FLOAT_EQ(pView->calibrations[1].fValue, 1.0f);
    EXPECT_EQ(Text(pView->calibrations[1].strUnit), L"mm");
    EXPECT_TRUE(pView->calibrations[1].strName.IsEmpty());
    // Changed after Refill and still found in the next "Default" record, so the unit is read at
    // the pick and not kept from the filling.
    SetOption(L"Unit", L"cm", L"CLdraw");
    Pick(combo, 1);
    Pick(combo, 0);
    // Two more picks, two more records: index 2 is x10 and index 3 is "Default" with the new unit.
    ASSERT_EQ(pView->calibrations.size(), 4u);
    EXPECT_EQ(Text(pView->calibrations[3].strUnit), L"cm");
}

TEST_F(ToolBarComboTest, ParamFileComboListsTheKindsFolderWithoutExtensions)
{
    const std::filesystem::path cmos = ProgramDir() / "Params" / "CMOSE";
    // A folder whose name ends in ".ini": it fits the extension but must not be listed as a file.
    std::filesystem::create_directories(cmos / "folder.ini");
    std::ofstream(cmos / "Stage 1.ini") << "[a]\n";
    std::ofstream(cmos / "b.ini") << "[a]\n";
    std::ofstream(cmos / "notes.txt") << "x";
    // Lies one level up, so it shows whether the list comes from "Params" itself or from a kind's
    // folder.
    std::ofstream(ProgramDir() / "Params" / "top.ini") << "[a]\n";

    CParamFileCombo& combo = *m_pFrame->GetParamFileCombo();
    // No kind is set at first, and Refill then lists the "Params" folder without going into its
    // subfolders.
    EXPECT_EQ(combo.GetCameraKind(), -1);
    combo.Refill();
    EXPECT_EQ(combo.GetNames(), std::vector<CString>{CString(L"top")}) << "the Params folder";

    combo.SetCameraKind(CParamFileCombo::KIND_CMOS);
    combo.Refill();
    std::vector<std::wstring> names;
    for (const CString& strName : combo.GetNames())
        names.push_back(Text(strName));
    // A folder is listed in no fixed order, so the names are sorted before the comparison; capital
    // "S" sorts before small "b".
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Stage 1", L"b"}));
    EXPECT_EQ(combo.GetCount(), 2);
    EXPECT_EQ(combo.SelectName(CString()), -1) << "no file named \".ini\"";
    EXPECT_EQ(combo.GetCurSel(), -1);
    EXPECT_GE(combo.SelectName(L"Stage 1"), 0);
    EXPECT_EQ(combo.GetSelection(), combo.GetCurSel());

    combo.SetCameraKind(CParamFileCombo::KIND_GIGE);
    combo.Refill();
    // A missing folder gives an empty list, and the two CMOS names of the filling before are gone.
    EXPECT_EQ(combo.GetCount(), 0) << "no GIGE folder";

    // The UVC kind has no family folder; it is not the CMOS microscope letter '3'.
    combo.SetCameraKind(3);
    combo.Refill();
    EXPECT_EQ(combo.GetNames(), std::vector<CString>{CString(L"top")});
}

// The view reads a chosen set from the folder of its camera's kind, and only a plain name.
TEST_F(ToolBarComboTest, ParamFileLoadingReadsPlainNamesFromTheCamerasFolder)
{
    CLumivueView* pView = View();
    ASSERT_NE(pView, nullptr);
    // The cast is unchecked: it relies on the started view holding a FakeCameraDevice, whose kind
    // can be set and whose calls are recorded.
    auto* pCamera = static_cast<testdoubles::FakeCameraDevice*>(pView->m_pCamera);
    ASSERT_NE(pCamera, nullptr);
    const std::string params = ProgramDir().string() + "/Params/";
    const struct {
        CameraKind nKind;
        std::string folder;
    } kinds[] = {{CAMERA_KIND_CMOS, params + "CMOSE/"},
                 {CAMERA_KIND_CCD, params + "CCD/"},
                 {CAMERA_KIND_GIGE, params + "GIGE/"},
                 {CAMERA_KIND_UVC, params},
                 {CAMERA_KIND_DSHOW, params}};
    for (const auto& k : kinds) {
        pCamera->kind = k.nKind;
        // Cleared in each round, so the comparison sees the calls of this kind alone.
        pCamera->calls.clear();
        // The test writes no such file, so a set that is absent still goes to the camera and is
        // adopted; only a damaged one is treated differently, as the next test shows.
        pView->LoadParamFile(L"Stage 1");
        EXPECT_EQ(pCamera->calls,
                  (std::vector<std::string>{"LoadParamFile(" + k.folder + "Stage 1.ini)",
                                            "AdoptParamFile(Stage 1)"}))
            << k.nKind;
    }
    pCamera->calls.clear();
    // A separator of either kind could lead out of the folder, and an empty name would mean a file
    // called ".ini". None of the four reaches the camera.
    for (const wchar_t* pszName : {L"../Stage 1", L"a/b", L"a\\b", L""})
        pView->LoadParamFile(pszName);
    EXPECT_TRUE(pCamera->calls.empty());
}

// A set that cannot be read as one gives the camera the defaults, with a message, and is not
// adopted into "Config.ini".
TEST_F(ToolBarComboTest, ADamagedParamFileGivesTheDefaultsAndAMessage)
{
    CLumivueView* pView = View();
    ASSERT_NE(pView, nullptr);
    auto* pCamera = static_cast<testdoubles::FakeCameraDevice*>(pView->m_pCamera);
    ASSERT_NE(pCamera, nullptr);
    // The three kinds that have a folder of their own below "Params".
    for (const CameraKind nKind : {CAMERA_KIND_CMOS, CAMERA_KIND_CCD, CAMERA_KIND_GIGE}) {
        pCamera->kind = nKind;
        const char* pszFolder = nKind == CAMERA_KIND_CMOS  ? "CMOSE"
                                : nKind == CAMERA_KIND_CCD ? "CCD"
                                                           : "GIGE";
        const std::filesystem::path folder = ProgramDir() / "Params" / pszFolder;
        std::filesystem::create_directories(folder);
        // Control bytes and no section or key; binary mode writes them exactly as given.
        std::ofstream(folder / "Broken.ini", std::ios::binary) << "\x01\x02garbage\xff";
        int nShown = 0;
        // Installed again in each round with a fresh counter, so every kind has to show its own
        // message exactly once.
        platform::user::AnswerDialog(
            CMessageDlg::IDD,
            [&](HWND) {
                ++nShown;
                return IDOK;
            },
            1);
        pCamera->calls.clear();
        pView->LoadParamFile(L"Broken");
        EXPECT_EQ(nShown, 1) << nKind;
        // The empty path stands for the defaults. That no AdoptParamFile follows shows that the
        // damaged name is not taken over.
        EXPECT_EQ(pCamera->calls, (std::vector<std::string>{"LoadParamFile()"})) << nKind;
    }
}

TEST_F(ToolBarComboTest, ResolutionComboReportsOnlyAChangedChoice)
{
    CResolutionCombo& combo = *m_pFrame->GetResolutionCombo();
    combo.AddString(L"640 * 480");
    combo.AddString(L"1280 * 960");
    combo.SetCurSel(0);
    CRecordingView* pView = Recorder();
    // The user opens the list before picking, so the notice is sent while position 0 is selected.
    // Picking 0 then changes nothing, and picking 1 is reported once.
    combo.GetParent()->SendMessage(WM_COMMAND, MAKEWPARAM(combo.GetDlgCtrlID(), CBN_DROPDOWN),
                                   reinterpret_cast<LPARAM>(combo.m_hWnd));
    Pick(combo, 0);
    EXPECT_EQ(pView->nResolutionChoices, 0);
    Pick(combo, 1);
    EXPECT_EQ(pView->nResolutionChoices, 1);
}

} // namespace
} // namespace shelltest
