// The shared controls in the running program, reached through its own menu commands: the
// crossline settings with their colour popup on the live camera, and the camera parameter
// pages on their page tab, each checked on the windows as shown.
#include "LumivueE2eFixture.h"

#include "CColorGridPopup.h"
#include "CPageTabCtrl.h"

#include "cmos/CCmosParamDlg.h"
#include "cmos/CCmosParamPage1.h"
#include "crossline/CCrossLineDlg.h"
#include "testsupport/FrameCapture.h"
#include "user/DialogHook.h"
#include "win32/input.h"
#include "win32/window.h"

#include <set>

namespace e2etest {
namespace {

using appcontrols::ColorCell;

// How many different colours the rectangle of the image holds.
size_t ColoursIn(const QImage& image, const QRect& rect)
{
    std::set<QRgb> colours;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            colours.insert(image.pixel(x, y) & 0xFFFFFFu);
    return colours.size();
}

// The first visible child window of hParent.
HWND VisibleChild(HWND hParent)
{
    for (HWND hChild = ::GetWindow(hParent, GW_CHILD); hChild;
         hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
        if (::IsWindowVisible(hChild))
            return hChild;
    }
    return nullptr;
}

using LumivueControls = LumivueE2eFixture;

// The popup opens on the crossline's colour (black, the first cell); the keys walk from
// nothing highlighted over the more-colours and automatic boxes to the second cell, and Enter
// gives the line that colour on the camera.
TEST_F(LumivueControls, TheCrossLineColourPopupRecoloursTheLineOnTheCamera)
{
    StartLiveAtOwnSize();
    const COLORREF brown = ColorCell(1).color;
    QImage popupImage;
    std::vector<RECT> cells;
    platform::user::AnswerDialog(
        CCrossLineDlg::IDD,
        [&](HWND hDlg) {
            ::SetDlgItemTextW(hDlg, CCrossLineDlg::IDC_LINE_COUNT, L"1");
            ::SendMessageW(::GetDlgItem(hDlg, CCrossLineDlg::IDC_COLOR), BM_CLICK, 0, 0);
            auto* pPopup = dynamic_cast<CColorGridPopup*>(
                CWnd::FromHandlePermanent(::FindWindowW(CColorGridPopup::kClassName, nullptr)));
            if (!pPopup)
                return IDCANCEL;
            CPoint origin;
            popupImage = testsupport::CaptureFrameImage(pPopup, &origin);
            for (int nCell : {0, 1, 7, 16, 39})
                cells.push_back(pPopup->GetLayout().CellRect(nCell));
            for (int i = 0; i < 4; ++i)
                pPopup->SendMessage(WM_KEYDOWN, VK_RIGHT, 0);
            pPopup->SendMessage(WM_KEYDOWN, VK_RETURN, 0);
            return IDOK;
        },
        1);
    Command(35022);
    ASSERT_FALSE(popupImage.isNull()) << "the colour button opened no popup";
    // Every cell is drawn: its centre shows its colour.
    const int cellIds[] = {0, 1, 7, 16, 39};
    for (size_t i = 0; i < cells.size(); ++i) {
        const CPoint centre = CRect(cells[i]).CenterPoint();
        EXPECT_EQ(popupImage.pixel(centre.x, centre.y) & 0xFFFFFFu,
                  testsupport::ToQRgb(ColorCell(cellIds[i]).color) & 0xFFFFFFu)
            << "cell " << cellIds[i];
    }
    ASSERT_GE(Camera()->GetCrossLineCount(), 1);
    const CrossLineInfo line = *Camera()->GetCrossLine(0);
    EXPECT_EQ(RGB(line.R, line.G, line.B), brown);
    EXPECT_EQ(::FindWindowW(CColorGridPopup::kClassName, nullptr), nullptr) << "the popup is gone";
}

// The parameter dialog's tab control is a page tab, with its tab row drawn and the first page
// shown below it.
TEST_F(LumivueControls, TheCameraParameterPagesShowOnThePageTab)
{
    StartLiveAtOwnSize();
    bool bPageTab = false;
    QImage shown;
    QRect tabRow, pageArea;
    platform::user::AnswerDialog(
        CCmosParamDlg::IDD,
        [&](HWND hDlg) {
            CWnd* pDlg = CWnd::FromHandle(hDlg);
            auto* pTabs = dynamic_cast<CTabCtrl*>(
                CWnd::FromHandlePermanent(::GetDlgItem(hDlg, CCmosParamDlg::IDC_TABS)));
            bPageTab = pTabs && pTabs->IsKindOf(RUNTIME_CLASS(CPageTabCtrl));
            HWND hPage = pTabs ? VisibleChild(pTabs->m_hWnd) : nullptr;
            if (!bPageTab || !hPage)
                return IDCANCEL;
            CPoint origin;
            shown = testsupport::CaptureFrameImage(pDlg, &origin);
            CRect item;
            pTabs->GetItemRect(0, &item);
            const CRect tabs = testsupport::RectInFrame(pDlg, pTabs);
            tabRow = QRect(origin.x + tabs.left + item.left, origin.y + tabs.top + item.top,
                           item.Width(), item.Height());
            const CRect page = testsupport::RectInFrame(pDlg, CWnd::FromHandle(hPage));
            pageArea =
                QRect(origin.x + page.left, origin.y + page.top, page.Width(), page.Height());
            EXPECT_GT(page.top, tabs.top + item.bottom) << "the page starts below the tab row";
            EXPECT_TRUE(::GetDlgItem(hPage, CCmosParamPage1::IDC_EXPOSURE_SLIDER))
                << "the first page is shown";
            return IDCANCEL;
        },
        1);
    Command(35014);
    ASSERT_TRUE(bPageTab);
    ASSERT_FALSE(shown.isNull()) << "no page shown on the tab control";
    EXPECT_GT(ColoursIn(shown, tabRow), 2u) << "the tab row is not drawn";
    EXPECT_GT(ColoursIn(shown, pageArea), 3u) << "the page is blank";
}

} // namespace
} // namespace e2etest
