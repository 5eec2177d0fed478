// CGuiDropDownWnd: the drop-down pop-up of a tool-bar button.
#include "CGuiDropDownWnd.h"

#include "GuiTkInternal.h"
#include "guitk/GuiDrawLayer.h"

#include "mfc/CDC.h"
#include "mfc/CWindowDCs.h"

#include "win32/input.h"

#include <algorithm>

namespace {

// The border the pop-up draws around itself and the padding of its title line.
constexpr int kBorder = 1;
constexpr int kTitlePadding = 3;

} // namespace

BEGIN_MESSAGE_MAP(CGuiDropDownWnd, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_ACTIVATE()
END_MESSAGE_MAP()

CGuiDropDownWnd::CGuiDropDownWnd() = default;

CGuiDropDownWnd::~CGuiDropDownWnd()
{
    // The content became a child window in Create, so Windows destroys it together with the pop-up
    // if it is still inside.
    if (m_hWnd)
        DestroyWindow();
}

CImageList* CGuiDropDownWnd::TitleImages() const
{
    CImageList* pImages = m_pBar ? m_pBar->GetImageList() : nullptr;
    // An index outside the list counts as no image, and the title then shows text alone.
    if (!pImages || !pImages->GetSafeHandle() || m_iImage < 0 ||
        m_iImage >= pImages->GetImageCount())
        return nullptr;
    return pImages;
}

int CGuiDropDownWnd::TitleHeight() const
{
    CImageList* pImages = TitleImages();
    // No text and no image mean no title line. Otherwise the line is at least 20 high: an image of
    // 16 gives 16 + 6 = 22.
    if (m_strTitle.IsEmpty() && !pImages)
        return 0;
    int cyImage = 0;
    IMAGEINFO info{};
    if (pImages && pImages->GetImageInfo(m_iImage, &info))
        cyImage = info.rcImage.bottom - info.rcImage.top;
    return std::max(cyImage, 14) + 2 * kTitlePadding;
}

BOOL CGuiDropDownWnd::Create(CWnd* pOwner, CWnd* pContent, CToolBar* pBar, int iImage,
                             LPCTSTR lpTitle)
{
    if (!pContent || !pContent->m_hWnd)
        return FALSE;
    // These members are set before the size is worked out, because TitleHeight reads them. Content
    // of 120 by 80 with a 16 pixel image gives a window of 122 by 104 and the content at (1, 23).
    m_pContent = pContent;
    m_pBar = pBar;
    m_iImage = iImage;
    m_strTitle = lpTitle ? lpTitle : L"";
    CRect rectContent;
    pContent->GetWindowRect(&rectContent);
    const int cx = rectContent.Width() + 2 * kBorder;
    const int cy = rectContent.Height() + TitleHeight() + 2 * kBorder;
    if (!CreateEx(WS_EX_TOOLWINDOW, platform::guitk::KitWndClass(), m_strTitle,
                  WS_POPUP | WS_CLIPCHILDREN, 0, 0, cx, cy, pOwner ? pOwner->m_hWnd : nullptr,
                  nullptr))
        return FALSE;
    // The content changes its parent once the window exists, so a failed creation leaves it where
    // it was.
    pContent->SetParent(this);
    pContent->SetWindowPos(nullptr, kBorder, kBorder + TitleHeight(), rectContent.Width(),
                           rectContent.Height(), SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    return TRUE;
}

// The button's rectangle is in screen coordinates: it places the pop-up and is later compared with
// the cursor. Showing the window also activates it, which is what lets OnActivate notice a click
// elsewhere. Create must have succeeded first.
void CGuiDropDownWnd::Drop(const CRect& rectButton)
{
    m_rectButton = rectButton;
    m_bClosedByButton = FALSE;
    ::SetWindowPos(m_hWnd, HWND_TOP, rectButton.left, rectButton.bottom, 0, 0,
                   SWP_NOSIZE | SWP_SHOWWINDOW);
    if (m_pContent && m_pContent->m_hWnd)
        m_pContent->SetFocus();
}

void CGuiDropDownWnd::CloseUp()
{
    if (m_hWnd && IsWindowVisible())
        ShowWindow(SW_HIDE);
}

BOOL CGuiDropDownWnd::TakeClosedByButton()
{
    // Reading clears the answer, so it counts for one click. It tells a caller that the pop-up was
    // closed by pressing its own button, and need not drop again.
    const BOOL bClosed = m_bClosedByButton;
    m_bClosedByButton = FALSE;
    return bClosed;
}

BOOL CGuiDropDownWnd::IsDropped() const
{
    return m_hWnd && IsWindowVisible();
}

BOOL CGuiDropDownWnd::IsChoice(WPARAM wParam)
{
    const UINT nCode = HIWORD(wParam);
    // Combo boxes use the same two values for their selection change and double-click codes, so
    // they count as well.
    return nCode == LBN_SELCHANGE || nCode == LBN_DBLCLK;
}

LRESULT CGuiDropDownWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_COMMAND && message != WM_NOTIFY)
        return CWnd::WindowProc(message, wParam, lParam);
    // The content's own object first, then the frame, as if the content were still its child.
    LRESULT lResult = 0;
    if (!OnWndMsg(message, wParam, lParam, &lResult)) {
        CWnd* pOwner = GetOwner();
        // An owner equal to this window is skipped, or the message would be sent to itself without
        // end.
        if (pOwner && pOwner != this && ::IsWindow(pOwner->m_hWnd))
            lResult = pOwner->SendMessage(message, wParam, lParam);
    }
    // Closing comes after the handlers have run, so they still find the pop-up open. Choices from
    // controls nested in the content do not close it, since lParam must be the content's own
    // window.
    if (message == WM_COMMAND && m_pContent &&
        reinterpret_cast<HWND>(lParam) == m_pContent->m_hWnd && IsChoice(wParam))
        CloseUp();
    return lResult;
}

BOOL CGuiDropDownWnd::OnEraseBkgnd(CDC*)
{
    // OnPaint fills the whole client area; erasing first would only flicker.
    return TRUE;
}

void CGuiDropDownWnd::OnPaint()
{
    CPaintDC dc(this);
    CRect rect;
    GetClientRect(&rect);
    const DWORD dwStyle = GuiDrawLayer::m_Style;
    dc.FillSolidRect(&rect, GuiDrawLayer::GetRGBColorFace(dwStyle));
    const COLORREF clrFrame = GuiDrawLayer::GetRGBColorShadow(dwStyle);
    dc.Draw3dRect(&rect, clrFrame, clrFrame);
    const int cyTitle = TitleHeight();
    if (cyTitle == 0)
        return;
    // In a window 122 wide with a title line of 22 this is (4, 1, 118, 23). A 16 by 16 image goes
    // to (4, 4), and the text then starts at 4 + 16 + 3 = 23.
    CRect rectTitle(kBorder + kTitlePadding, kBorder, rect.right - kBorder - kTitlePadding,
                    kBorder + cyTitle);
    IMAGEINFO info{};
    CImageList* pImages = TitleImages();
    if (pImages && pImages->GetImageInfo(m_iImage, &info)) {
        const int cxImage = info.rcImage.right - info.rcImage.left;
        const int cyImage = info.rcImage.bottom - info.rcImage.top;
        pImages->Draw(&dc, m_iImage,
                      CPoint(rectTitle.left, rectTitle.top + (cyTitle - cyImage) / 2),
                      ILD_TRANSPARENT);
        rectTitle.left += cxImage + kTitlePadding;
    }
    HGDIOBJ hOld = ::SelectObject(dc.m_hDC, platform::guitk::KitFont());
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(::GetSysColor(COLOR_BTNTEXT));
    dc.DrawText(m_strTitle, m_strTitle.GetLength(), &rectTitle,
                DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX | DT_END_ELLIPSIS);
    ::SelectObject(dc.m_hDC, hOld);
}

void CGuiDropDownWnd::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    CWnd::OnActivate(nState, pWndOther, bMinimized);
    // Losing activation while already hidden changes nothing, so the flag keeps its value.
    if (nState != WA_INACTIVE || !IsDropped())
        return;
    CPoint pt;
    ::GetCursorPos(&pt);
    // The activation message carries no position, so the cursor is asked. For a button at (100,
    // 50, 123, 72) a cursor at (110, 60) sets the flag; one at x = 123 does not, as PtInRect
    // leaves out the right and bottom edges.
    m_bClosedByButton = m_rectButton.PtInRect(pt);
    CloseUp();
}
