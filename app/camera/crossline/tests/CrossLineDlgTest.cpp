// The crossline settings dialog, answered through the dialog hook: what it shows of the
// camera's lines, and how each control changes the list.
#include "TestCameraDevice.h"
#include "crossline/CCrossLineDlg.h"

#include "LumivueMessages.h"

#include "user/Application.h"
#include "user/DialogHook.h"
#include "win32/commctrl.h"
#include "win32/controls.h"
#include "win32/dialog.h"
#include "win32/window.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace cameratest {
namespace {

using Dlg = CCrossLineDlg;

// Drives the real dialog through its window messages and compares the camera's list and the
// control texts with what each action should give. The small helpers act as the user: they set a
// control and, where Windows sends no notification for a change made by code, send it themselves.
// The fixture's Run registers the actions with the dialog hook, opens the dialog modally and
// presses OK after them, so values wanted from the controls are captured inside the callback,
// while the camera's lines are checked after Run returns.
std::wstring Text(HWND hDlg, int nId)
{
    WCHAR text[64] = {};
    ::GetDlgItemTextW(hDlg, nId, text, 64);
    return text;
}

// Setting the text of a single-line edit raises EN_CHANGE at once, so the dialog's handler has
// finished when this returns and no message has to be sent by hand.
void Type(HWND hDlg, int nId, const wchar_t* pszText)
{
    ::SetDlgItemTextW(hDlg, nId, pszText);
}

// Sends only the notification; the check state of a box stays as it is, which is why Toggle flips
// it first.
void Click(HWND hDlg, int nId)
{
    ::SendMessageW(hDlg, WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(hDlg, nId)));
}

void Toggle(HWND hDlg, int nId)
{
    const UINT nState = ::IsDlgButtonChecked(hDlg, nId);
    ::CheckDlgButton(hDlg, nId, nState == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
    Click(hDlg, nId);
}

// CB_SETCURSEL does not notify the parent, so the selection message follows by hand. nLine counts
// from 0, so 2 picks the item "  3".
void Select(HWND hDlg, int nLine)
{
    ::SendDlgItemMessageW(hDlg, Dlg::IDC_CURRENT_LINE, CB_SETCURSEL, nLine, 0);
    ::SendMessageW(hDlg, WM_COMMAND, MAKEWPARAM(Dlg::IDC_CURRENT_LINE, CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(::GetDlgItem(hDlg, Dlg::IDC_CURRENT_LINE)));
}

// The thumb is moved before WM_HSCROLL is sent because the dialog reads the positions from the
// sliders and not from the message.
void Slide(HWND hDlg, int nId, int nPos)
{
    HWND hSlider = ::GetDlgItem(hDlg, nId);
    ::SendMessageW(hSlider, TBM_SETPOS, TRUE, nPos);
    ::SendMessageW(hDlg, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, nPos),
                   reinterpret_cast<LPARAM>(hSlider));
}

int SliderPos(HWND hDlg, int nId)
{
    return static_cast<int>(::SendDlgItemMessageW(hDlg, nId, TBM_GETPOS, 0, 0));
}

int SliderMax(HWND hDlg, int nId)
{
    return static_cast<int>(::SendDlgItemMessageW(hDlg, nId, TBM_GETRANGEMAX, 0, 0));
}

int ListCount(HWND hDlg)
{
    return static_cast<int>(::SendDlgItemMessageW(hDlg, Dlg::IDC_CURRENT_LINE, CB_GETCOUNT, 0, 0));
}

// Runs every test once per language parameter. The hook scope is declared after the folder and the
// language, so it is destroyed before them.
class CrossLineDlgTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        platform::user::EnsureApplication();
        ASSERT_TRUE(m_language.Loaded());
        // Gives the sliders and the clamping known limits: columns 0 to 1280 and rows 0 to 960.
        m_camera.resolution = CSize(1280, 960);
    }

    // Runs the dialog on the camera; act runs inside it, then OK is pressed.
    INT_PTR Run(const std::function<void(HWND)>& act, CCameraDevice* pCamera)
    {
        // The answer is registered before DoModal, which does not return until the dialog has
        // closed. That also keeps the captured reference to act valid for as long as it is used.
        platform::user::AnswerDialog(
            Dlg::IDD,
            [&](HWND hDlg) {
                act(hDlg);
                return IDOK;
            },
            1);
        CCrossLineDlg dlg;
        dlg.m_pCamera = pCamera;
        const INT_PTR nResult = dlg.DoModal();
        // The dialog object ends with this function, so its colour is kept for the checks that
        // follow.
        m_shownColor = dlg.m_currentColor;
        return nResult;
    }
    INT_PTR Run(const std::function<void(HWND)>& act) { return Run(act, &m_camera); }

    // Dereferences the pointer unchecked, so the index must exist; the tests set or assert the
    // count first.
    CrossLineInfo Line(int i) { return *m_camera.GetCrossLine(i); }

    ScopedAppFolder m_folder;
    ScopedLanguage m_language{GetParam()};
    platform::user::DialogHookScope m_hook;
    TestCameraDevice m_camera;
    COLORREF m_shownColor = 0;
};

TEST_P(CrossLineDlgTest, ShowsTheFirstLineOfTheCamera)
{
    m_camera.SetCrossLineCount(3);
    // The arguments after the list position are index, drawn, centred, column, row, colour and
    // rotation: this line is hidden, centred and turned by 30 degrees.
    m_camera.SetCrossLine(0, 0, 0, 1, 100, 50, RGB(1, 2, 3), 30);
    m_camera.SetCrossLine(1, 1, 1, 0, 7, 8, RGB(9, 9, 9), 0);
    std::wstring items[3];
    int nSelected = -1;
    int nColumn = -1, nRow = -1, nRotate = -1, nColumnMax = -1, nRowMax = -1, nRotateMax = -1;
    std::wstring count, column, row, rotate;
    UINT nCentered = 0, nHidden = 0;
    ASSERT_EQ(Run([&](HWND hDlg) {
                  count = Text(hDlg, Dlg::IDC_LINE_COUNT);
                  // The second condition keeps a list that is too short from being read past its
                  // end; the missing items stay empty and fail the comparison below.
                  for (int i = 0; i < 3 && i < ListCount(hDlg); ++i) {
                      WCHAR item[16] = {};
                      ::SendDlgItemMessageW(hDlg, Dlg::IDC_CURRENT_LINE, CB_GETLBTEXT, i,
                                            reinterpret_cast<LPARAM>(item));
                      items[i] = item;
                  }
                  nSelected = static_cast<int>(
                      ::SendDlgItemMessageW(hDlg, Dlg::IDC_CURRENT_LINE, CB_GETCURSEL, 0, 0));
                  column = Text(hDlg, Dlg::IDC_COLUMN);
                  row = Text(hDlg, Dlg::IDC_ROW);
                  rotate = Text(hDlg, Dlg::IDC_ROTATE);
                  nColumn = SliderPos(hDlg, Dlg::IDC_COLUMN_SLIDER);
                  nRow = SliderPos(hDlg, Dlg::IDC_ROW_SLIDER);
                  nRotate = SliderPos(hDlg, Dlg::IDC_ROTATE_SLIDER);
                  nColumnMax = SliderMax(hDlg, Dlg::IDC_COLUMN_SLIDER);
                  nRowMax = SliderMax(hDlg, Dlg::IDC_ROW_SLIDER);
                  nRotateMax = SliderMax(hDlg, Dlg::IDC_ROTATE_SLIDER);
                  nCentered = ::IsDlgButtonChecked(hDlg, Dlg::IDC_CENTERED);
                  nHidden = ::IsDlgButtonChecked(hDlg, Dlg::IDC_HIDDEN);
              }),
              IDOK);
    EXPECT_EQ(count, L"3");
    EXPECT_EQ(items[0], L"  1");
    EXPECT_EQ(items[2], L"  3");
    EXPECT_EQ(nSelected, 0);
    EXPECT_EQ(column, L"100");
    EXPECT_EQ(row, L"50");
    EXPECT_EQ(rotate, L"30");
    EXPECT_EQ(nColumn, 100);
    EXPECT_EQ(nRow, 50);
    EXPECT_EQ(nRotate, 30);
    EXPECT_EQ(nColumnMax, 1280);
    EXPECT_EQ(nRowMax, 960);
    EXPECT_EQ(nRotateMax, 90);
    EXPECT_EQ(nCentered, static_cast<UINT>(BST_CHECKED));
    EXPECT_EQ(nHidden, static_cast<UINT>(BST_CHECKED)) << "a line that is not drawn is hidden";
    EXPECT_EQ(m_shownColor, RGB(1, 2, 3));
    // Filling the controls changed no line.
    EXPECT_EQ(Line(0).OffX, 100);
    // An unguarded change notification during filling would have written half-loaded values back,
    // for instance a rotation of 0 while the column was being set.
    EXPECT_EQ(Line(0).Rotate, 30);
    EXPECT_EQ(Line(1).OffX, 7);
    const auto shown = platform::user::ShownDialogs();
    ASSERT_FALSE(shown.empty());
    EXPECT_TRUE(shown.back().answered);
    EXPECT_FALSE(shown.back().caption.empty());
}

// Each typed value lies outside its range: 5000 falls to the stream width 1280, -5 rises to 0 and
// 120 falls to 90. The handler rewrites the edit before Type returns, so the texts can be read
// straight away.
TEST_P(CrossLineDlgTest, EditsAreClampedToTheStreamAndSlidersFollow)
{
    m_camera.SetCrossLineCount(1);
    std::wstring column, row, rotate, slid;
    int nColumnSlider = -1;
    Run([&](HWND hDlg) {
        Type(hDlg, Dlg::IDC_COLUMN, L"5000");
        Type(hDlg, Dlg::IDC_ROW, L"-5");
        Type(hDlg, Dlg::IDC_ROTATE, L"120");
        column = Text(hDlg, Dlg::IDC_COLUMN);
        row = Text(hDlg, Dlg::IDC_ROW);
        rotate = Text(hDlg, Dlg::IDC_ROTATE);
        nColumnSlider = SliderPos(hDlg, Dlg::IDC_COLUMN_SLIDER);
        // Moving one slider stores all three positions, so the later checks for column 1280 and
        // rotation 90 also show that the other two thumbs had followed the typed values.
        Slide(hDlg, Dlg::IDC_ROW_SLIDER, 700);
        slid = Text(hDlg, Dlg::IDC_ROW);
    });
    EXPECT_EQ(column, L"1280");
    EXPECT_EQ(nColumnSlider, 1280);
    EXPECT_EQ(row, L"0");
    EXPECT_EQ(rotate, L"90");
    EXPECT_EQ(slid, L"700");
    EXPECT_EQ(Line(0).OffX, 1280);
    EXPECT_EQ(Line(0).OffY, 700);
    EXPECT_EQ(Line(0).Rotate, 90);
}

TEST_P(CrossLineDlgTest, ALowerCountKeepsTheListAndShowOrHideAllActOnTheCountedLines)
{
    int nOffered = -1;
    Run([&](HWND hDlg) {
        Type(hDlg, Dlg::IDC_LINE_COUNT, L"5");
        Click(hDlg, Dlg::IDC_SHOW_ALL);
        Type(hDlg, Dlg::IDC_LINE_COUNT, L"2");
        nOffered = ListCount(hDlg);
        Click(hDlg, Dlg::IDC_HIDE_ALL);
    });
    EXPECT_EQ(nOffered, 2);
    // Asserted rather than expected because the loop below dereferences entries up to 4.
    ASSERT_EQ(m_camera.GetCrossLineCount(), 5);
    EXPECT_EQ(Line(0).IsDraw, 0);
    EXPECT_EQ(Line(1).IsDraw, 0);
    for (int i = 2; i < 5; ++i)
        EXPECT_EQ(Line(i).IsDraw, 1) << i;
}

TEST_P(CrossLineDlgTest, TheSelectedLineTakesTheMarksAndTheColour)
{
    m_camera.SetCrossLineCount(3);
    // The indices 10 and 20 differ on purpose from the list positions 0 and 2, which shows that a
    // write carries the stored Index along.
    m_camera.SetCrossLine(0, 10, 1, 0, 11, 12, RGB(0, 0, 255), 13);
    m_camera.SetCrossLine(2, 20, 1, 0, 21, 22, RGB(0, 0, 255), 23);
    std::wstring column;
    Run([&](HWND hDlg) {
        Select(hDlg, 2);
        column = Text(hDlg, Dlg::IDC_COLUMN);
        // Hides the line first; the two later actions must then keep IsDraw at 0, as each changes
        // a single property of the stored line.
        Toggle(hDlg, Dlg::IDC_HIDDEN);
        Toggle(hDlg, Dlg::IDC_CENTERED);
        // The colour button reports its popup's choice to the dialog.
        ::SendMessageW(::GetDlgItem(hDlg, Dlg::IDC_COLOR), WM_COLORBUTTON_SELENDOK,
                       RGB(250, 128, 5), 0);
    });
    EXPECT_EQ(column, L"21");
    const CrossLineInfo line = Line(2);
    EXPECT_EQ(line.IsDraw, 0);
    EXPECT_EQ(line.IsCenter, 1);
    EXPECT_EQ(line.R, 250);
    EXPECT_EQ(line.G, 128);
    EXPECT_EQ(line.B, 5);
    EXPECT_EQ(line.Index, 20);
    EXPECT_EQ(line.OffX, 21);
    EXPECT_EQ(line.OffY, 22);
    EXPECT_EQ(line.Rotate, 23);
    EXPECT_EQ(m_shownColor, RGB(250, 128, 5));
    const CrossLineInfo first = Line(0);
    EXPECT_EQ(first.IsDraw, 1) << "the other lines keep their values";
    EXPECT_EQ(first.OffX, 11);
    EXPECT_EQ(first.B, 255);
}

TEST_P(CrossLineDlgTest, ACountAboveTheLimitIsRefusedWithTheStandardMessage)
{
    m_camera.SetCrossLineCount(2);
    // The answer has to be in place before the typing, because the range check opens its message
    // box inside Type.
    platform::user::AnswerMessageBox(platform::user::ChooseButton(IDOK));
    int nOffered = -1;
    Run([&](HWND hDlg) {
        Type(hDlg, Dlg::IDC_LINE_COUNT, L"101");
        // Still 2, since the failed check makes the handler return before it touches the camera or
        // refills the list.
        nOffered = ListCount(hDlg);
        // OK validates the controls again and would not close the dialog on 101, so a valid count
        // is put back first.
        Type(hDlg, Dlg::IDC_LINE_COUNT, L"2");
    });
    EXPECT_EQ(nOffered, 2);
    EXPECT_EQ(m_camera.GetCrossLineCount(), 2);
    bool bWarned = false;
    for (const auto& shown : platform::user::ShownDialogs())
        bWarned = bWarned || (shown.kind == platform::user::ShownKind::MessageBox &&
                              shown.text.find(L"100") != std::wstring::npos);
    EXPECT_TRUE(bWarned);
}

TEST_P(CrossLineDlgTest, WithoutACameraTheDialogShowsNoLines)
{
    int nOffered = -1;
    EXPECT_EQ(Run(
                  [&](HWND hDlg) {
                      // A valid number, so the exchange behind OK succeeds, while the change
                      // handler stops at the missing camera and the list stays empty.
                      Type(hDlg, Dlg::IDC_LINE_COUNT, L"4");
                      Click(hDlg, Dlg::IDC_SHOW_ALL);
                      nOffered = ListCount(hDlg);
                  },
                  nullptr),
              IDOK);
    EXPECT_EQ(nOffered, 0);
}

INSTANTIATE_TEST_SUITE_P(Languages, CrossLineDlgTest, ::testing::Values(0, 1));

} // namespace
} // namespace cameratest
