// The set, choose and print calibration dialogs answered through the dialog hook.
#include "DialogsTestSupport.h"

#include "dialogs/CScalePrintDlg.h"
#include "dialogs/CSelectCalibrationDlg.h"
#include "dialogs/CSetCalibrationDlg.h"

#include "CMessageDlg.h"

#include "win32/dialog.h"

#include <cwchar>
#include <string>

namespace dialogstest {
namespace {

using platform::user::AnswerDialog;
using platform::user::AnswerMessageBox;
using platform::user::ShownKind;

// Runs the three calibration dialogs modally against a temporary "scale.ini" and checks both their
// result members and the stored keys. Each test registers an answer callback before DoModal; the
// callback works the controls while the dialog is open and returns the button that ends it. Values
// visible only while the dialog is open are captured into locals and checked afterwards. The four
// entries below include gaps on purpose: the third has no unit and the fourth has a value that is
// not a number.
constexpr char kFourEntries[] = "[Scale]\nCount=4\n"
                                "[scl_1]\nName=a\nValue=0.100000\nRank=1\nUnit=mm\nReso=1 * 1\n"
                                "[scl_2]\nName=Name\nValue=0.500000\nRank=2\nUnit=cm\n"
                                "[scl_3]\nName=c\nValue=0.300000\nRank=3\n"
                                "[scl_4]\nName=d\nValue=abc\nRank=4\nUnit=inch\n";

// Reads at most 127 characters; longer text is cut off.
std::wstring Text(HWND hDlg, int nId)
{
    wchar_t text[128] = {};
    ::GetDlgItemTextW(hDlg, nId, text, 128);
    return text;
}

// Messages can appear as a system message box or as a CMessageDlg, so both kinds count. The total
// covers everything recorded so far, which is why callers compare two readings.
int MessageBoxes()
{
    int nBoxes = 0;
    for (const auto& shown : platform::user::ShownDialogs())
        nBoxes += shown.kind == ShownKind::MessageBox || shown.templateId == CMessageDlg::IDD;
    return nBoxes;
}

// Shares the set-up of a line length and picture size; pDlg belongs to the test, so its members
// can be checked after the dialog has closed.
class SetCalibrationTest : public DialogsTest {
protected:
    // Runs the dialog for a line of fPixels on a 640 x 480 picture; answer types into it.
    INT_PTR Run(float fPixels, platform::user::DialogAnswer answer, CSetCalibrationDlg* pDlg)
    {
        // The inputs and the answer have to be in place before DoModal, which returns only once
        // the dialog is closed.
        pDlg->SetPixelLength(fPixels);
        pDlg->m_nPictureWidth = 640;
        pDlg->m_nPictureHeight = 480;
        AnswerDialog(CSetCalibrationDlg::IDD, std::move(answer), 1);
        return pDlg->DoModal();
    }
    static platform::user::DialogAnswer Type(const wchar_t* pszName, const wchar_t* pszLength)
    {
        // The callback copies the pointers, not the characters, so the strings must outlive the
        // dialog run; the literals passed here do.
        return [=](HWND hDlg) {
            ::SetDlgItemTextW(hDlg, CSetCalibrationDlg::IDC_NAME, pszName);
            ::SetDlgItemTextW(hDlg, CSetCalibrationDlg::IDC_LENGTH, pszLength);
            return IDOK;
        };
    }
};

TEST_F(SetCalibrationTest, ANewNameAddsAnEntryWithTheLineAndThePictureSize)
{
    CSetCalibrationDlg dlg;
    ASSERT_EQ(Run(200.0f, Type(L"Objective 10x", L"50"), &dlg), IDOK);
    // The calibration is length per pixel: 50 / 200 = 0.25. The unit was not touched, so the
    // preselected one is stored.
    EXPECT_FLOAT_EQ(dlg.m_fValue, 0.25f);
    EXPECT_EQ(dlg.m_strUnit, L"\u03bcm");
    EXPECT_EQ(Scale(L"Scale", L"Count"), L"1");
    EXPECT_EQ(Scale(L"scl_1", L"Name"), L"Objective 10x");
    EXPECT_EQ(Scale(L"scl_1", L"Value"), L"0.250000");
    EXPECT_EQ(Scale(L"scl_1", L"Rank"), L"1");
    EXPECT_EQ(Scale(L"scl_1", L"Unit"), L"\u03bcm");
    EXPECT_EQ(Scale(L"scl_1", L"Reso"), L"640 * 480");
    EXPECT_EQ(Scale(L"scl_1", L"GColor"), L"16777215");

    // A tiny calibration keeps its digits.
    CSetCalibrationDlg tiny;
    // 0.0136 / 1000 = 1.36e-5, which six fixed decimals would round to 0.000014. The new name
    // makes this the second entry, hence "scl_2".
    ASSERT_EQ(Run(1000.0f, Type(L"tiny", L"0.0136"), &tiny), IDOK);
    const double back = std::wcstod(Scale(L"scl_2", L"Value").GetString(), nullptr);
    EXPECT_NEAR(back, 1.36e-5, 1.36e-5 * 1e-6) << Scale(L"scl_2", L"Value").GetString();
}

// The name box opens at "Name": a stored "Name" preselects its unit and gives the length; OK
// overwrites that entry (grid keys reset, tick spacing kept); another letter case adds one.
TEST_F(SetCalibrationTest, AStoredNameIsOverwrittenAndItsUnitPreselected)
{
    std::string strFile = kFourEntries;
    // Inserting in front of "[scl_3]" puts both keys at the end of section 2, the entry that is
    // about to be overwritten.
    strFile.insert(strFile.find("[scl_3]"), "GridW=3\nRulerScale=40\n");
    WriteFile("scale.ini", strFile);
    std::wstring offeredName, offeredLength;
    int offeredUnit = -1;
    CSetCalibrationDlg dlg;
    ASSERT_EQ(Run(
                  100.0f,
                  [&](HWND hDlg) {
                      offeredName = Text(hDlg, CSetCalibrationDlg::IDC_NAME);
                      offeredLength = Text(hDlg, CSetCalibrationDlg::IDC_LENGTH);
                      offeredUnit = static_cast<int>(::SendDlgItemMessageW(
                          hDlg, CSetCalibrationDlg::IDC_UNIT, CB_GETCURSEL, 0, 0));
                      ::SetDlgItemTextW(hDlg, CSetCalibrationDlg::IDC_LENGTH, L"30");
                      return IDOK;
                  },
                  &dlg),
              IDOK);
    EXPECT_EQ(offeredName, L"Name");
    // The offered length follows from the stored value: 0.5 per pixel * 100 pixels = 50.
    EXPECT_EQ(offeredLength, L"50");
    EXPECT_EQ(offeredUnit, 2) << "cm";
    EXPECT_EQ(Scale(L"Scale", L"Count"), L"4");
    // 30 / 100 pixels = 0.3 replaces the old 0.5, while the count stays at 4 because no entry was
    // added.
    EXPECT_EQ(Scale(L"scl_2", L"Value"), L"0.300000");
    EXPECT_EQ(Scale(L"scl_2", L"GridW"), L"10");
    EXPECT_EQ(Scale(L"scl_2", L"RulerScale"), L"40");

    CSetCalibrationDlg other;
    // "name" does not equal the stored "Name", so the count rises from 4 to 5 and the entry goes
    // into the new last section.
    ASSERT_EQ(Run(100.0f, Type(L"name", L"5"), &other), IDOK);
    EXPECT_EQ(Scale(L"Scale", L"Count"), L"5");
    EXPECT_EQ(Scale(L"scl_5", L"Name"), L"name");
}

// A physical length that is 0, negative or not a number is refused with the range message and
// the dialog stays open; a line of no length keeps OK disabled. Nothing is stored meanwhile.
TEST_F(SetCalibrationTest, UnusableLengthsStoreNothing)
{
    AnswerMessageBox(platform::user::ChooseButton(IDOK));
    for (const wchar_t* pszLength : {L"0", L"-3", L"nan", L"inf"}) {
        CSetCalibrationDlg dlg;
        // Both start at values that fail the checks below, so an answer that never ran cannot
        // pass.
        int nBoxes = -1;
        bool bStored = true;
        ASSERT_EQ(Run(
                      100.0f,
                      [&](HWND hDlg) {
                          ::SetDlgItemTextW(hDlg, CSetCalibrationDlg::IDC_LENGTH, pszLength);
                          // Boxes from earlier rounds are still in the record, so only the
                          // difference belongs to this OK.
                          const int nBefore = MessageBoxes();
                          ::SendMessageW(hDlg, WM_COMMAND, IDOK, 0);
                          nBoxes = MessageBoxes() - nBefore;
                          // Has to be read here: the usable length typed next closes the dialog
                          // with OK and does store an entry.
                          bStored = FileExists("scale.ini");
                          ::SetDlgItemTextW(hDlg, CSetCalibrationDlg::IDC_LENGTH, L"10");
                          return IDOK;
                      },
                      &dlg),
                  IDOK)
            << "the dialog stayed open for a usable length";
        EXPECT_EQ(nBoxes, 1) << pszLength;
        EXPECT_FALSE(bStored) << pszLength;
        // Removes the entry stored by the final OK; otherwise the next round would find the file
        // already there.
        std::remove((m_folder.Path() / "scale.ini").c_str());
    }

    CSetCalibrationDlg dlg;
    // Starts as TRUE so that the check fails if the answer is not run.
    BOOL bOkEnabled = TRUE;
    Run(
        0.0f,
        [&](HWND hDlg) {
            // The command is also sent directly, since a disabled button blocks only clicks: the
            // handler itself must store nothing for a line of length 0.
            bOkEnabled = ::IsWindowEnabled(::GetDlgItem(hDlg, IDOK));
            ::SendMessageW(hDlg, WM_COMMAND, IDOK, 0);
            return IDCANCEL;
        },
        &dlg);
    EXPECT_FALSE(bOkEnabled);
    EXPECT_FALSE(FileExists("scale.ini"));
}

using SelectCalibrationTest = DialogsTest;

// Row r shows section r + 1, so row 1 is "scl_2". Row -1 selects nothing and expects the default
// of 1.0; row 2 lacks a unit and gets μm; row 3 holds "abc" as its value, which reads as 1.0.
TEST_F(SelectCalibrationTest, OkHandsOnTheSelectedRowOrTheDefault)
{
    WriteFile("scale.ini", kFourEntries);
    struct Case {
        int row;
        float value;
        const wchar_t* unit;
        const wchar_t* name;
    };
    for (const Case& c : {Case{-1, 1.0f, L"\u03bcm", L"Default"}, Case{1, 0.5f, L"cm", L"Name"},
                          Case{2, 0.3f, L"\u03bcm", L"c"}, Case{3, 1.0f, L"inch", L"d"}}) {
        CSelectCalibrationDlg dlg;
        int nRows = 0;
        std::wstring strRow;
        AnswerDialog(
            CSelectCalibrationDlg::IDD,
            [&](HWND hDlg) {
                nRows = static_cast<int>(::SendDlgItemMessageW(
                    hDlg, CSelectCalibrationDlg::IDC_TABLE, LVM_GETITEMCOUNT, 0, 0));
                if (c.row >= 0)
                    SelectRow(hDlg, CSelectCalibrationDlg::IDC_TABLE, c.row);
                // Taken while the dialog is open, because the list control exists only then.
                // Column 2 shows the resolution, and the first entry is the one that has it.
                strRow = dlg.m_list.GetItemText(0, 2).GetString();
                return IDOK;
            },
            1);
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(nRows, 4);
        EXPECT_EQ(strRow, L"1 * 1");
        EXPECT_FLOAT_EQ(dlg.m_fValue, c.value) << c.row;
        EXPECT_EQ(dlg.m_strUnit, c.unit) << c.row;
        EXPECT_EQ(dlg.m_strName, c.name) << c.row;
    }
}

// Delete without a row does nothing; with the second row selected it renumbers; "Delete all"
// asks, and only OK deletes the file.
TEST_F(SelectCalibrationTest, DeleteAndDeleteAll)
{
    WriteFile("scale.ini", kFourEntries);
    CSelectCalibrationDlg dlg;
    int nRowsAfter = 0;
    // System message boxes are answered with OK, but the "Delete all" question is a CMessageDlg
    // and is cancelled, so the file has to survive this run.
    AnswerMessageBox(platform::user::ChooseButton(IDOK), 0);
    AnswerDialog(CMessageDlg::IDD, platform::user::PressButton(IDCANCEL), 1);
    AnswerDialog(
        CSelectCalibrationDlg::IDD,
        [&](HWND hDlg) {
            ::SendMessageW(hDlg, WM_COMMAND, CSelectCalibrationDlg::IDC_DELETE, 0);
            // No row is selected yet, so the first Delete must leave the count alone.
            EXPECT_EQ(Scale(L"Scale", L"Count"), L"4");
            // Row 1 is section 2. Once it is deleted, "c" moves from section 3 to 2 and "d" from 4
            // to 3, with ranks renumbered to match.
            SelectRow(hDlg, CSelectCalibrationDlg::IDC_TABLE, 1);
            ::SendMessageW(hDlg, WM_COMMAND, CSelectCalibrationDlg::IDC_DELETE, 0);
            nRowsAfter = dlg.m_list.GetItemCount();
            ::SendMessageW(hDlg, WM_COMMAND, CSelectCalibrationDlg::IDC_DELETE_ALL, 0);
            return IDCANCEL;
        },
        1);
    dlg.DoModal();
    EXPECT_EQ(nRowsAfter, 3);
    EXPECT_EQ(Scale(L"Scale", L"Count"), L"3");
    EXPECT_EQ(Scale(L"scl_2", L"Name"), L"c");
    EXPECT_EQ(Scale(L"scl_3", L"Rank"), L"3");
    ASSERT_TRUE(FileExists("scale.ini")) << "the question was cancelled";

    // A second run on the remaining three entries; this time the question is answered with OK, and
    // its text and caption are captured.
    CSelectCalibrationDlg all;
    std::wstring strAsked;
    AnswerDialog(
        CMessageDlg::IDD,
        [&](HWND hBox) {
            strAsked = Text(hBox, CMessageDlg::IDC_MESSAGE_TEXT);
            wchar_t caption[32] = {};
            ::GetWindowTextW(hBox, caption, 32);
            EXPECT_STREQ(caption, L"Scopyra");
            return IDOK;
        },
        1);
    AnswerDialog(
        CSelectCalibrationDlg::IDD,
        [&](HWND hDlg) {
            ::SendMessageW(hDlg, WM_COMMAND, CSelectCalibrationDlg::IDC_DELETE_ALL, 0);
            // The list must be emptied at once, while the dialog is still open, and not just on
            // the next opening.
            EXPECT_EQ(all.m_list.GetItemCount(), 0);
            return IDCANCEL;
        },
        1);
    all.DoModal();
    EXPECT_EQ(strAsked, L"Delete all calibrations?");
    EXPECT_FALSE(FileExists("scale.ini"));
}

using ScalePrintTest = DialogsTest;

// Without a row OK and Preview only say so; a magnification of 0 is refused; with a row the
// dialog hands on the magnification, the entry and the preview wish.
TEST_F(ScalePrintTest, NeedsARowAndAMagnificationOfAtLeastOne)
{
    WriteFile("scale.ini", kFourEntries);
    // Collects the texts of both kinds of message in the order they appear, so the index tells
    // which step caused each one.
    std::vector<std::wstring> said;
    AnswerDialog(CMessageDlg::IDD, [&](HWND hBox) {
        said.push_back(Text(hBox, CMessageDlg::IDC_MESSAGE_TEXT));
        return IDOK;
    });
    AnswerMessageBox([&](const platform::user::ShownDialog& box) {
        said.push_back(box.text);
        return IDOK;
    });
    CScalePrintDlg dlg;
    std::wstring strOffered;
    AnswerDialog(
        CScalePrintDlg::IDD,
        [&](HWND hDlg) {
            // The offered magnification is read before anything is typed. Then follow three
            // refused attempts: OK and Preview without a row, and OK with a row but magnification
            // 0.
            strOffered = Text(hDlg, CScalePrintDlg::IDC_MAGNIFICATION);
            ::SendMessageW(hDlg, WM_COMMAND, IDOK, 0);
            ::SendMessageW(hDlg, WM_COMMAND, CScalePrintDlg::IDC_PREVIEW, 0);
            SelectRow(hDlg, CScalePrintDlg::IDC_TABLE, 1);
            ::SetDlgItemTextW(hDlg, CScalePrintDlg::IDC_MAGNIFICATION, L"0");
            ::SendMessageW(hDlg, WM_COMMAND, IDOK, 0);
            ::SetDlgItemTextW(hDlg, CScalePrintDlg::IDC_MAGNIFICATION, L"40");
            // Ends the dialog through Preview, which also returns IDOK; only m_bPreview tells it
            // apart from a plain OK.
            return CScalePrintDlg::IDC_PREVIEW;
        },
        1);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(strOffered, L"100");
    // One message for each refused attempt; the valid final Preview adds none.
    ASSERT_EQ(said.size(), 3u);
    EXPECT_EQ(said[0], L"Please choose a calibration before printing!");
    EXPECT_EQ(said[1], said[0]);
    // The upper bound named in the text identifies the range message without depending on its full
    // wording.
    EXPECT_NE(said[2].find(L"2147483647"), std::wstring::npos) << "the range message";
    EXPECT_EQ(dlg.m_nMagnification, 40);
    // The selected row 1 is "scl_2", with 0.5 and cm.
    EXPECT_FLOAT_EQ(dlg.m_fValue, 0.5f);
    EXPECT_EQ(dlg.m_strUnit, L"cm");
    EXPECT_TRUE(dlg.m_bPreview);
}

} // namespace
} // namespace dialogstest
