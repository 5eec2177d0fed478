// The arrow style popup and the scale-bar dialog: what they set, and the popup as it shows.
#include "DialogsTestSupport.h"

#include "CCLArrow.h"
#include "CCL_BiaoChi.h"
#include "dialogs/CArrowStyleDlg.h"
#include "dialogs/CScaleBarDlg.h"

#include "LumivueMessages.h"

#include "testsupport/FrameCapture.h"
#include "testsupport/MessagePump.h"
#include "testsupport/RecordingDC.h"

#include "win32/dialog.h"

#include <QImage>

#include <memory>
#include <set>

namespace dialogstest {
namespace {

using StyleDialogTest = DialogsTest;

// A prototype of width 30 opens at "25x25" and keeps 30 until the size changes; a direction
// button restyles the prototype and takes the red frame; white is stored as 0xFEFEFE.
TEST_F(StyleDialogTest, ArrowPopupEditsThePrototype)
{
    CCLArrow arrow;
    // The size combo has no 30 entry to show, which makes 30 a width the popup could easily
    // overwrite with its own choice. The arrow is declared before the popup that edits it through
    // a pointer, so it is destroyed after it.
    arrow.SetStyle(0, 30, 30);
    arrow.SetArrowColor(CArrowStyleDlg::kNearWhite);
    CArrowStyleDlg popup;
    popup.SetArrow(&arrow);
    ASSERT_TRUE(popup.Create(CArrowStyleDlg::IDD, nullptr));
    popup.ShowWindow(SW_SHOW);
    HWND hPopup = popup.GetSafeHwnd();
    wchar_t size[16] = {};
    ::GetDlgItemTextW(hPopup, CArrowStyleDlg::IDC_SIZE, size, 16);
    EXPECT_STREQ(size, L"25x25");
    EXPECT_EQ(arrow.GetSize().cx, 30);
    EXPECT_EQ(popup.m_colorButton.GetColor(), CArrowStyleDlg::kWhite) << "shown as white";

    ::SendMessageW(hPopup, WM_COMMAND, MAKEWPARAM(1141, BN_CLICKED), 0); // "TR"
    EXPECT_EQ(arrow.GetDirection(), 5);
    // The combo still reads 25x25 here, so a direction click must not write the shown size back to
    // the prototype.
    EXPECT_EQ(arrow.GetSize().cx, 30);
    ::SendDlgItemMessageW(hPopup, CArrowStyleDlg::IDC_SIZE, CB_SETCURSEL, 2, 0);
    ::SendMessageW(hPopup, WM_COMMAND, MAKEWPARAM(CArrowStyleDlg::IDC_SIZE, CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(::GetDlgItem(hPopup, CArrowStyleDlg::IDC_SIZE)));
    // CB_SETCURSEL sends no notification to the parent, hence the CBN_SELCHANGE sent by hand
    // above. Entry 2 stands for width 75.
    EXPECT_EQ(arrow.GetSize().cx, 75);
    EXPECT_EQ(arrow.GetDirection(), 5);

    popup.m_colorButton.SetColor(CArrowStyleDlg::kWhite);
    ::SendMessageW(hPopup, WM_COLORBUTTON_SELENDOK, CArrowStyleDlg::kWhite, 1064);
    EXPECT_EQ(arrow.GetArrowColor(), CArrowStyleDlg::kNearWhite);
    // A colour other than white must arrive unchanged.
    popup.m_colorButton.SetColor(RGB(0, 0, 200));
    ::SendMessageW(hPopup, WM_COLORBUTTON_SELENDOK, RGB(0, 0, 200), 1064);
    EXPECT_EQ(arrow.GetArrowColor(), RGB(0, 0, 200));

    // As shown: the chosen button carries the red frame and a dark arrow, the others none.
    testsupport::PumpPendingMessages();
    CWnd* pChosen = popup.GetDlgItem(1141);
    CWnd* pOther = popup.GetDlgItem(1136);
    ASSERT_TRUE(pChosen && pOther);
    CPoint origin;
    // The origin receives the place of the client area within the captured image; the lambda below
    // adds it to client coordinates to reach the right pixel.
    const QImage image = testsupport::CaptureFrameImage(&popup, &origin);
    // Collects the distinct colours inside a button's rectangle, right and bottom excluded. A QRgb
    // is 0xAARRGGBB, so the mask drops the alpha: opaque red 0xFFFF0000 becomes 0xFF0000. In a
    // COLORREF that same number would be blue.
    auto colours = [&](CWnd* pButton) {
        CRect rect;
        pButton->GetWindowRect(&rect);
        popup.ScreenToClient(&rect);
        std::set<QRgb> seen;
        for (int y = rect.top; y < rect.bottom; ++y)
            for (int x = rect.left; x < rect.right; ++x)
                seen.insert(image.pixel(origin.x + x, origin.y + y) & 0xFFFFFFu);
        return seen;
    };
    const std::set<QRgb> chosen = colours(pChosen);
    const std::set<QRgb> other = colours(pOther);
    EXPECT_TRUE(chosen.count(0xFF0000u)) << "the red frame";
    EXPECT_FALSE(other.count(0xFF0000u));
    EXPECT_TRUE(other.count(0x000000u)) << "the arrow picture";
    popup.DestroyWindow();
}

// Length and width are held to their bounds by the range message; OK hands on the settings
// and stores the background choice.
TEST_F(StyleDialogTest, ScaleBarDialogBoundsItsFieldsAndStoresTheBackground)
{
    // The stored choice starts at 0, so the 1 read at the end can only come from the dialog.
    WriteFile("Config.ini", "[CLDraw]\nBCBG=0\n");
    int nMessages = 0;
    // Must be in place before the dialog runs, because the range message is raised while the
    // handler below is still sending OK.
    platform::user::AnswerMessageBox([&](const platform::user::ShownDialog&) {
        ++nMessages;
        return IDOK;
    });
    CScaleBarDlg dlg(RGB(1, 2, 3));
    std::wstring strLength;
    platform::user::AnswerDialog(
        CScaleBarDlg::IDD,
        [&](HWND hDlg) {
            wchar_t text[16] = {};
            ::GetDlgItemTextW(hDlg, CScaleBarDlg::IDC_LENGTH, text, 16);
            // Copied out because the buffer ends with the handler, while the check follows
            // DoModal.
            strLength = text;
            // Each refused OK must leave the dialog open for the next try. A NaN compares false
            // with every bound, so it needs its own case beside 0 and -1.
            for (const wchar_t* pszLength : {L"0", L"-1", L"nan"}) {
                ::SetDlgItemTextW(hDlg, CScaleBarDlg::IDC_LENGTH, pszLength);
                ::SendMessageW(hDlg, WM_COMMAND, IDOK, 0);
            }
            ::SetDlgItemTextW(hDlg, CScaleBarDlg::IDC_LENGTH, L"0.5");
            ::SetDlgItemTextW(hDlg, CScaleBarDlg::IDC_WIDTH, L"101");
            ::SendMessageW(hDlg, WM_COMMAND, IDOK, 0);
            ::SetDlgItemTextW(hDlg, CScaleBarDlg::IDC_WIDTH, L"100");
            ::SendDlgItemMessageW(hDlg, CScaleBarDlg::IDC_UNIT, CB_SETCURSEL, 1, 0);
            ::CheckDlgButton(hDlg, CScaleBarDlg::IDC_BACKGROUND, BST_CHECKED);
            return IDOK;
        },
        1);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(strLength, L"100");
    // Three refused lengths and the width 101 make four; the final OK, with 0.5 and 100, adds
    // none.
    EXPECT_EQ(nMessages, 4);
    EXPECT_FLOAT_EQ(dlg.m_fLength, 0.5f);
    EXPECT_EQ(dlg.m_nWidth, 100);
    EXPECT_EQ(dlg.m_strUnit, L"mm");
    EXPECT_EQ(dlg.m_bBackground, 1);
    EXPECT_EQ(dlg.m_crColor, RGB(1, 2, 3));
    EXPECT_EQ(Config(L"CLDraw", L"BCBG"), L"1");
}

// A stored thickness beyond what the dialog accepts draws as the largest accepted one.
TEST_F(StyleDialogTest, AScaleBarDrawsAtMostTheDialogsLargestWidth)
{
    // Each call uses a new bar and a new white canvas, so two results can differ only through the
    // thickness.
    auto draw = [](int nThickness) {
        CCL_BiaoChi bar;
        bar.m_ptPosition = {10.0f, 20.0f};
        bar.m_fLength = 50.0f;
        bar.m_strBarUnit = L"mm";
        bar.SetUnit(L"mm");
        bar.SetScale(1.0f);
        bar.m_nThickness = nThickness;
        auto pDC = std::make_unique<testsupport::RecordingDC>(200, 300, RGB(255, 255, 255));
        bar.Draw(pDC.get(), 1.0f, 0, 0);
        return pDC;
    };
    const auto pWide = draw(100);
    const auto pHuge = draw(1000000);
    // The bar starts at y = 20, so its hundredth row is 20 + 99 = 119. Without this check two
    // blank canvases would pass the comparison below.
    EXPECT_NE(pWide->Pixel(30, 119), RGB(255, 255, 255)) << "the hundredth row";
    // A grid of every seventh pixel is enough: row 126 is the first sampled row below the bar,
    // where a thicker one would show.
    for (int y = 0; y < 300; y += 7)
        for (int x = 0; x < 200; x += 7)
            ASSERT_EQ(pHuge->Pixel(x, y), pWide->Pixel(x, y)) << x << ", " << y;
}

} // namespace
} // namespace dialogstest
