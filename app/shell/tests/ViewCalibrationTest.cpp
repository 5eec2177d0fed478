// The program's own calibration, ruler and object dialogs reached through the view: a
// calibration line confirmed with Space, choosing and printing a calibration, the combo box's
// choice, the measuring ruler over the canvas, the counter, scale-bar and file-information
// dialogs. The dialogs are answered through the dialog hook.
#include "ShellViewFixture.h"

#include "CCL_CountRect.h"
#include "CCalibrationCombo.h"
#include "CCompositeBar.h"
#include "CLumivueView.h"
#include "CMainFrame.h"
#include "CMeasureResultBar.h"
#include "LumivueMessages.h"
#include "ViewDialogs.h"

#include "canvas/CImageCanvas.h"
#include "canvas/CanvasDialogs.h"
#include "counter/CCustomCounterDlg.h"
#include "dialogs/CMeasuringRuler.h"
#include "dialogs/CMeasuringRulerDlg.h"
#include "dialogs/CScaleBarDlg.h"
#include "dialogs/CScalePrintDlg.h"
#include "dialogs/CSelectCalibrationDlg.h"
#include "dialogs/CSetCalibrationDlg.h"

#include "IniSettings.h"
#include "ProgramFolders.h"
#include "user/DialogHook.h"

#include "win32/commctrl.h"
#include "win32/dialog.h"
#include "win32/input.h"

namespace shelltest {
namespace {

using platform::user::AnswerDialog;

constexpr UINT kCalibrationTool = 32801;
constexpr UINT kFileInfoCommand = 37015;

class ViewCalibrationTest : public ShellViewFixture {
protected:
    void SetUp() override
    {
        ShellViewFixture::SetUp();
        m_pPreviousCanvas = canvas::SetCanvasDialogs(nullptr);
        shell::InstallProgramCanvasDialogs();
        m_pPreviousView = shell::SetViewDialogs(nullptr);
    }
    void TearDown() override
    {
        canvas::SetCanvasDialogs(m_pPreviousCanvas);
        shell::SetViewDialogs(m_pPreviousView);
        ShellViewFixture::TearDown();
    }
    // A 200 x 150 picture shown at zoom 1.
    CImageCanvas* Open()
    {
        const std::wstring path = WritePicture("cal.bmp", 200, 150, RGB(0, 0, 0));
        m_pView->OpenFileInNewCanvas(path.c_str());
        m_pView->m_bFitNextPicture = 0;
        m_pView->m_pCanvas->zoom = 1.0f;
        Frame()->GetCompositeBar()->GetPictureList().OpenItem(0);
        PumpPending();
        return m_pView->m_pCanvas;
    }
    CPoint ToView(float px, float py) const
    {
        const CImageCanvas& c = *m_pView->m_pCanvas;
        return CPoint(static_cast<int>(px * c.zoom) + c.centerX - c.scrollX,
                      static_cast<int>(py * c.zoom) + c.centerY - c.scrollY);
    }
    void Click(float px, float py)
    {
        const CPoint pt = ToView(px, py);
        const LPARAM lParam = MAKELPARAM(pt.x, pt.y);
        m_pView->SendMessage(WM_MOUSEMOVE, 0, lParam);
        m_pView->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, lParam);
        m_pView->SendMessage(WM_LBUTTONUP, 0, lParam);
    }
    CCalibrationCombo& Combo() const { return *Frame()->GetCalibrationCombo(); }
    CString Scale(const CString& section, const CString& key) const
    {
        CIniSettings settings;
        settings.path = appcore::ProgramFolder() + L"scale.ini";
        CString strValue;
        settings.ReadString(&strValue, section, key);
        return strValue;
    }
    platform::user::DialogHookScope m_hook;

private:
    canvas::ICanvasDialogs* m_pPreviousCanvas = nullptr;
    shell::IViewDialogs* m_pPreviousView = nullptr;
};

// A calibration line drawn with the mouse and confirmed with Space opens the set-calibration
// dialog on the line's length; OK stores the entry, the canvas takes it, the combo box lists
// and selects it and the result bar shows a line's calibrated length.
TEST_F(ViewCalibrationTest, ACalibrationLineBecomesTheCurrentCalibration)
{
    CImageCanvas* pCanvas = Open();
    m_pView->SendMessage(WM_COMMAND, 32782); // the line tool
    Click(10, 20);
    Click(110, 20);
    m_pView->SendMessage(WM_COMMAND, kCalibrationTool);
    Click(20, 50);
    Click(180, 50);
    std::wstring strPixels;
    AnswerDialog(
        CSetCalibrationDlg::IDD,
        [&](HWND hDlg) {
            wchar_t text[32] = {};
            ::GetDlgItemTextW(hDlg, CSetCalibrationDlg::IDC_PIXELS, text, 32);
            strPixels = text;
            ::SetDlgItemTextW(hDlg, CSetCalibrationDlg::IDC_NAME, L"ten x");
            ::SetDlgItemTextW(hDlg, CSetCalibrationDlg::IDC_LENGTH, L"40");
            ::SendDlgItemMessageW(hDlg, CSetCalibrationDlg::IDC_UNIT, CB_SETCURSEL, 1, 0);
            return IDOK;
        },
        1);
    m_pView->SendMessage(WM_KEYDOWN, VK_SPACE, 1);
    m_pView->SendMessage(WM_KEYUP, VK_SPACE, static_cast<LPARAM>(0xC0000001));
    EXPECT_EQ(strPixels, L"160");
    EXPECT_EQ(Scale(L"scl_1", L"Value"), L"0.250000");
    EXPECT_EQ(Scale(L"scl_1", L"Reso"), L"200 * 150");
    EXPECT_FLOAT_EQ(pCanvas->scale, 0.25f);
    EXPECT_EQ(pCanvas->unit, L"mm");
    ASSERT_EQ(Combo().GetCount(), 2);
    EXPECT_EQ(Combo().GetCurSel(), 1);
    EXPECT_EQ(Combo().GetCurrentPosition(), 1);
    ASSERT_EQ(pCanvas->GetObjectList()->GetCount(), 1);
    CListCtrl& results = Frame()->GetResultBar()->GetResultList();
    ASSERT_GE(results.GetItemCount(), 1);
    EXPECT_EQ(results.GetItemText(0, 2), L"25.00") << "100 pixels at 0.25 mm";
}

// 32817 applies the chosen entry and selects it in the combo box; picking an entry in the
// combo box applies it too; the ruler follows the current position.
TEST_F(ViewCalibrationTest, ChoosingACalibrationFromTheDialogOrTheComboBox)
{
    CIniSettings scale;
    scale.path = appcore::ProgramFolder() + L"scale.ini";
    scale.WriteInt(2, L"Scale", L"Count");
    scale.WriteString(L"a", L"scl_1", L"Name");
    scale.WriteString(L"0.500000", L"scl_1", L"Value");
    scale.WriteString(L"cm", L"scl_1", L"Unit");
    scale.WriteString(L"b", L"scl_2", L"Name");
    scale.WriteString(L"2.000000", L"scl_2", L"Value");
    scale.WriteString(L"inch", L"scl_2", L"Unit");
    scale.WriteInt(30, L"scl_2", L"RulerScale");
    CImageCanvas* pCanvas = Open();
    Combo().Refill();
    AnswerDialog(
        CSelectCalibrationDlg::IDD,
        [](HWND hDlg) {
            LVITEMW item{};
            item.stateMask = item.state = LVIS_SELECTED;
            ::SendDlgItemMessageW(hDlg, CSelectCalibrationDlg::IDC_TABLE, LVM_SETITEMSTATE, 1,
                                  reinterpret_cast<LPARAM>(&item));
            return IDOK;
        },
        1);
    m_pView->SendMessage(WM_COMMAND, 32817);
    EXPECT_FLOAT_EQ(pCanvas->scale, 2.0f);
    EXPECT_EQ(pCanvas->unit, L"inch");
    EXPECT_EQ(Combo().GetCurrentPosition(), 2);
    ASSERT_NE(m_pView->m_pRuler, nullptr);
    EXPECT_EQ(m_pView->m_pRuler->GetTickSpacing(), 30);
    EXPECT_EQ(m_pView->m_pRuler->GetUnit(), L"inch");

    Combo().SetCurSel(1);
    Frame()->SendMessage(WM_COMMAND, MAKEWPARAM(Combo().GetDlgCtrlID(), CBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(Combo().m_hWnd));
    PumpPending();
    EXPECT_FLOAT_EQ(pCanvas->scale, 0.5f);
    EXPECT_EQ(pCanvas->unit, L"cm");
}

// 32820 hands the chosen calibration and magnification to the canvas's print settings.
TEST_F(ViewCalibrationTest, PrintAtCalibratedScaleStoresThePrintCalibration)
{
    CIniSettings scale;
    scale.path = appcore::ProgramFolder() + L"scale.ini";
    scale.WriteInt(1, L"Scale", L"Count");
    scale.WriteString(L"0.200000", L"scl_1", L"Value");
    scale.WriteString(L"mm", L"scl_1", L"Unit");
    CImageCanvas* pCanvas = Open();
    AnswerDialog(
        CScalePrintDlg::IDD,
        [](HWND hDlg) {
            LVITEMW item{};
            item.stateMask = item.state = LVIS_SELECTED;
            ::SendDlgItemMessageW(hDlg, CScalePrintDlg::IDC_TABLE, LVM_SETITEMSTATE, 0,
                                  reinterpret_cast<LPARAM>(&item));
            ::SetDlgItemTextW(hDlg, CScalePrintDlg::IDC_MAGNIFICATION, L"2");
            return IDOK;
        },
        1);
    m_pView->SendMessage(WM_COMMAND, 32820);
    EXPECT_EQ(pCanvas->printMagnification, 2);
    EXPECT_FLOAT_EQ(pCanvas->printScale, 0.2f);
    EXPECT_EQ(pCanvas->printUnit, L"mm");
}

// The ruler's settings dialog opens from 35023; switched on, the ruler is drawn over the
// canvas at its zoom: the horizontal line at row 100 of the picture at zoom 1 and 2.
TEST_F(ViewCalibrationTest, TheMeasuringRulerOverTheCanvasAtZoomsOneAndTwo)
{
    CImageCanvas* pCanvas = Open();
    AnswerDialog(
        CMeasuringRulerDlg::IDD,
        [](HWND hDlg) {
            ::CheckDlgButton(hDlg, CMeasuringRulerDlg::IDC_SHOW, BST_CHECKED);
            ::SendMessageW(hDlg, WM_COMMAND, MAKEWPARAM(CMeasuringRulerDlg::IDC_SHOW, BN_CLICKED),
                           0);
            return IDCANCEL;
        },
        1);
    m_pView->SendMessage(WM_COMMAND, 35023);
    CIniSettings config;
    CString strShow;
    config.ReadString(&strShow, L"Ruler", L"Show");
    EXPECT_EQ(strShow, L"1");
    CIniSettings().WriteInt(100, L"Ruler", L"RulerX");
    CIniSettings().WriteInt(255, L"Ruler", L"RulerColor");
    for (float fZoom : {1.0f, 2.0f}) {
        pCanvas->zoom = fZoom;
        m_pView->m_pRuler->LoadSettings(TRUE);
        pCanvas->Redraw(TRUE);
        const int y = static_cast<int>(100 * fZoom) + pCanvas->centerY - pCanvas->scrollY;
        const int x = pCanvas->centerX - pCanvas->scrollX + 3;
        EXPECT_EQ(pCanvas->backDC.GetPixel(x, y), RGB(255, 0, 0)) << fZoom;
        EXPECT_EQ(pCanvas->backDC.GetPixel(x, y - 3), RGB(0, 0, 0)) << fZoom;
    }
}

// The counter dialog's example: square, red, next index 5, size 20 make the next square mark
// red number 5 of size 20, with circle and diamond kinds in red, and store the colour.
TEST_F(ViewCalibrationTest, CustomCounterDialogSetsTheNextMark)
{
    CImageCanvas* pCanvas = Open();
    AnswerDialog(
        CCustomCounterDlg::IDD,
        [this](HWND hDlg) {
            ::SendDlgItemMessageW(hDlg, CCustomCounterDlg::IDC_SHAPE, CB_SETCURSEL, 1, 0);
            auto* pDlg = static_cast<CCustomCounterDlg*>(CWnd::FromHandlePermanent(hDlg));
            pDlg->m_colorButton.SetColor(RGB(255, 0, 0));
            ::SendMessageW(hDlg, WM_COLORBUTTON_SELENDOK, RGB(255, 0, 0), 1064);
            ::SetDlgItemTextW(hDlg, CCustomCounterDlg::IDC_INDEX, L"5");
            ::SetDlgItemTextW(hDlg, CCustomCounterDlg::IDC_SIZE, L"20");
            (void)this;
            return IDOK;
        },
        1);
    m_pView->SendMessage(WM_COMMAND, 32815);
    EXPECT_EQ(pCanvas->tool, CL_COUNT_RECT);
    EXPECT_EQ(pCanvas->counterColor, RGB(255, 0, 0));
    EXPECT_EQ(pCanvas->GetCounterKind(CL_COUNT_CIRCLE, RGB(255, 0, 0)), std::make_pair(1, 15));
    EXPECT_EQ(pCanvas->GetCounterKind(CL_COUNT_DIAMOND, RGB(255, 0, 0)), std::make_pair(1, 15));
    Click(50, 50);
    ASSERT_EQ(pCanvas->GetObjectList()->GetCount(), 1);
    auto* pMark = static_cast<CCL_Count*>(pCanvas->GetObjectList()->GetTail());
    EXPECT_EQ(pMark->m_nIndex, 5);
    EXPECT_EQ(pMark->m_nSize, 20);
    EXPECT_EQ(pMark->m_crMark, RGB(255, 0, 0));
    CString strColor;
    CIniSettings().ReadString(&strColor, L"CLdraw", L"CColor");
    EXPECT_EQ(strColor, L"255");
}

// The scale-bar command arms the tool with the dialog's settings; the file information shows
// the canvas's text in its own dialog.
TEST_F(ViewCalibrationTest, ScaleBarAndFileInformationDialogs)
{
    CImageCanvas* pCanvas = Open();
    AnswerDialog(
        CScaleBarDlg::IDD,
        [](HWND hDlg) {
            ::SetDlgItemTextW(hDlg, CScaleBarDlg::IDC_LENGTH, L"250");
            ::SetDlgItemTextW(hDlg, CScaleBarDlg::IDC_WIDTH, L"4");
            ::SendDlgItemMessageW(hDlg, CScaleBarDlg::IDC_UNIT, CB_SETCURSEL, 2, 0);
            return IDOK;
        },
        1);
    m_pView->SendMessage(WM_COMMAND, 32816);
    EXPECT_EQ(pCanvas->tool, CL_BIAOCHI);
    EXPECT_FLOAT_EQ(pCanvas->barLength, 250.0f);
    EXPECT_EQ(pCanvas->barThickness, 4);
    EXPECT_EQ(pCanvas->barUnit, L"cm");

    std::wstring strShown;
    AnswerDialog(
        161,
        [&](HWND hDlg) {
            wchar_t text[512] = {};
            ::GetDlgItemTextW(hDlg, 1088, text, 512);
            strShown = text;
            return IDOK;
        },
        1);
    m_pView->SendMessage(WM_COMMAND, kFileInfoCommand);
    EXPECT_EQ(CString(strShown.c_str()), pCanvas->FileInfoText());
    EXPECT_NE(strShown.find(L"200*150"), std::wstring::npos);
}

} // namespace
} // namespace shelltest
