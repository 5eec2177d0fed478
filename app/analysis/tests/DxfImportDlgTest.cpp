// The DXF import dialog answered through the dialog hook: the state before any import, the
// offset ranges of an import, the sliders' writes into the overlay, re-opening, and a failed
// import removing the drawing.
#include "CDxfDocument.h"
#include "CDxfImportDlg.h"
#include "CDxfOverlay.h"
#include "CDxfPainter.h"

#include "testsupport/ScopedLanguage.h"
#include "testsupport/TempDir.h"
#include "user/Application.h"
#include "user/DialogHook.h"
#include "win32/commctrl.h"
#include "win32/controls.h"
#include "win32/dialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using Dlg = CDxfImportDlg;
using platform::user::AnswerDialog;
using platform::user::AnswerMessageBox;

// One line from (0, 0) to (10, 10) in unit code 4, with EXTMAX fixed at (100, 80). The minimum and
// the factor vary because the tests derive the slider ranges from them.
std::string DxfFile(double dMinX, double dMinY, double dDimAltF)
{
    return "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n4\n9\n$DIMALTF\n40\n" +
           std::to_string(dDimAltF) + "\n9\n$EXTMIN\n10\n" + std::to_string(dMinX) + "\n20\n" +
           std::to_string(dMinY) +
           "\n9\n$EXTMAX\n10\n100\n20\n80\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n0\n20\n"
           "0\n11\n10\n21\n10\n0\nENDSEC\n0\nEOF\n";
}

std::wstring Text(HWND hDlg, int nId)
{
    WCHAR text[512] = {};
    ::GetDlgItemTextW(hDlg, nId, text, 512);
    return text;
}

// Works for any trackbar message that takes no parameters and returns a number, so it also reads
// the position.
int Range(HWND hDlg, int nId, UINT nMessage)
{
    return static_cast<int>(::SendDlgItemMessageW(hDlg, nId, nMessage, 0, 0));
}

// SendMessage returns only after the dialog has handled the command, so the result can be checked
// on the next line.
void Click(HWND hDlg, int nId)
{
    ::SendMessageW(hDlg, WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(hDlg, nId)));
}

// Setting the position by message does not notify the parent, so the WM_HSCROLL that a dragged
// thumb would cause is sent as well. Without it the slider moves but the overlay is not written.
void Slide(HWND hDlg, int nId, int nPos)
{
    HWND hSlider = ::GetDlgItem(hDlg, nId);
    ::SendMessageW(hSlider, TBM_SETPOS, TRUE, nPos);
    ::SendMessageW(hDlg, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, nPos),
                   reinterpret_cast<LPARAM>(hSlider));
}

void Import(HWND hDlg, const std::wstring& path)
{
    ::SetDlgItemTextW(hDlg, Dlg::IDC_PATH, path.c_str());
    Click(hDlg, Dlg::IDC_IMPORT);
}

class DxfImportDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::user::EnsureApplication();
        ASSERT_TRUE(m_language.Loaded());
    }

    // Runs the dialog over a picture of that size; act runs inside it, then OK is pressed.
    void Run(int nWidth, int nHeight, const std::function<void(HWND)>& act)
    {
        // The answer must be in place before DoModal, which does not return until the dialog is
        // closed. Capturing act by reference is enough, as it runs inside that call.
        AnswerDialog(
            Dlg::IDD,
            [&](HWND hDlg) {
                act(hDlg);
                return IDOK;
            },
            1);
        // Each run has a new dialog but the same overlay from the fixture, so whatever a second
        // run shows of the first has come through the overlay.
        CDxfImportDlg dialog;
        dialog.SetOverlay(&m_overlay, nullptr);
        dialog.SetImageSize(nWidth, nHeight);
        EXPECT_EQ(dialog.DoModal(), IDOK);
    }

    testsupport::ScopedLanguage m_language{1};
    platform::user::DialogHookScope m_hook;
    testsupport::TempDir m_dir;
    CDxfOverlay m_overlay;
};

TEST_F(DxfImportDlgTest, BeforeAnyImportTheSlidersAreOff)
{
    Run(640, 480, [](HWND hDlg) {
        EXPECT_EQ(Text(hDlg, Dlg::IDC_UNIT), L"pixel");
        EXPECT_EQ(Text(hDlg, Dlg::IDC_PATH), L"");
        for (int nId : {Dlg::IDC_HORIZONTAL, Dlg::IDC_VERTICAL, Dlg::IDC_ZOOM})
            EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(hDlg, nId))) << nId;
        EXPECT_EQ(Text(hDlg, Dlg::IDC_ZOOM_VALUE), L"1");
    });
}

// With EXTMIN (-50, -20) the horizontal range starts at 50, the shift that brings the left edge to
// 0, and spans the picture width: 50 + 640 = 690. The vertical range starts at -20 and ends at -20
// + 480 = 460. Both sliders begin at their minimum, and the y reference is 80 + 20 = 100.
TEST_F(DxfImportDlgTest, ImportSetsTheRangesAndTheSlidersWriteTheOverlay)
{
    const std::wstring path = m_dir.WriteFile("a.dxf", DxfFile(-50, -20, 1.0));
    Run(640, 480, [&](HWND hDlg) {
        Import(hDlg, path);
        EXPECT_EQ(Text(hDlg, Dlg::IDC_UNIT), L"mm");
        EXPECT_EQ(Range(hDlg, Dlg::IDC_HORIZONTAL, TBM_GETRANGEMIN), 50);
        EXPECT_EQ(Range(hDlg, Dlg::IDC_HORIZONTAL, TBM_GETRANGEMAX), 690);
        EXPECT_EQ(Range(hDlg, Dlg::IDC_VERTICAL, TBM_GETRANGEMIN), -20);
        EXPECT_EQ(Range(hDlg, Dlg::IDC_VERTICAL, TBM_GETRANGEMAX), 460);
        EXPECT_EQ(Range(hDlg, Dlg::IDC_HORIZONTAL, TBM_GETPOS), 50);
        EXPECT_EQ(Range(hDlg, Dlg::IDC_VERTICAL, TBM_GETPOS), -20);
        EXPECT_EQ(m_overlay.m_nOffsetX, 50);
        EXPECT_EQ(m_overlay.m_nOffsetY, -20);
        EXPECT_EQ(m_overlay.m_nEntityCount, 1);
        EXPECT_EQ(m_overlay.m_pPainter->m_dYReference, 100.0);
        Slide(hDlg, Dlg::IDC_ZOOM, 3);
        Slide(hDlg, Dlg::IDC_HORIZONTAL, 100);
        EXPECT_EQ(Text(hDlg, Dlg::IDC_HORIZONTAL_VALUE), L"100");
        EXPECT_EQ(Text(hDlg, Dlg::IDC_ZOOM_VALUE), L"3");
    });
    // Checked after the dialog has closed: the values must outlast it. The vertical slider was not
    // moved and keeps its first placement.
    EXPECT_EQ(m_overlay.m_nZoom, 3);
    EXPECT_EQ(m_overlay.m_nOffsetX, 100);
    EXPECT_EQ(m_overlay.m_nOffsetY, -20);
    // Re-opening shows what was last set, not the first placement.
    Run(640, 480, [&](HWND hDlg) {
        EXPECT_EQ(Text(hDlg, Dlg::IDC_PATH), path);
        EXPECT_EQ(Range(hDlg, Dlg::IDC_HORIZONTAL, TBM_GETPOS), 100);
        EXPECT_EQ(Range(hDlg, Dlg::IDC_ZOOM, TBM_GETPOS), 3);
        EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(hDlg, Dlg::IDC_ZOOM)));
    });
}

// The picture size is divided by the factor: 1000 / 25.4 = 39.37, cut to 39. With EXTMIN at 0 the
// range starts at 0.
TEST_F(DxfImportDlgTest, DimAltFNarrowsTheRanges)
{
    const std::wstring path = m_dir.WriteFile("inch.dxf", DxfFile(0, 0, 25.4));
    Run(1000, 500, [&](HWND hDlg) {
        Import(hDlg, path);
        EXPECT_EQ(Range(hDlg, Dlg::IDC_HORIZONTAL, TBM_GETRANGEMIN), 0);
        EXPECT_EQ(Range(hDlg, Dlg::IDC_HORIZONTAL, TBM_GETRANGEMAX), 39);
        EXPECT_EQ(Range(hDlg, Dlg::IDC_ZOOM, TBM_GETRANGEMAX), 10);
    });
}

TEST_F(DxfImportDlgTest, AFailedImportRemovesTheDrawingAndSaysSo)
{
    const std::wstring good = m_dir.WriteFile("good.dxf", DxfFile(-50, -20, 1.0));
    const std::wstring bad =
        m_dir.WriteFile("bad.dxf", "0\nSECTION\nnot a drawing at all, only text\n");
    // Filled by the message box answer while the dialog runs and compared after it, so a box that
    // never came leaves it empty and fails the test.
    std::wstring message;
    AnswerMessageBox(
        [&](const platform::user::ShownDialog& box) {
            message = box.text;
            return IDOK;
        },
        1);
    Run(640, 480, [&](HWND hDlg) {
        Import(hDlg, good);
        // Makes sure there is a drawing to remove; otherwise the checks after the bad file would
        // hold without any removal.
        ASSERT_EQ(m_overlay.m_nEntityCount, 1);
        Import(hDlg, bad);
        EXPECT_EQ(m_overlay.m_nEntityCount, 0);
        EXPECT_EQ(m_overlay.m_pEntities, nullptr);
        // This was -50 after the good file, so 0 shows that the extents are reset together with
        // the entities.
        EXPECT_EQ(m_overlay.m_dExtents[1], 0.0);
        EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(hDlg, Dlg::IDC_HORIZONTAL)));
        EXPECT_EQ(Text(hDlg, Dlg::IDC_UNIT), L"pixel");
    });
    EXPECT_EQ(message, L"\u65e0\u6cd5\u5bfc\u5165\u8be5DXF\u6587\u4ef6\u3002");
}

} // namespace
