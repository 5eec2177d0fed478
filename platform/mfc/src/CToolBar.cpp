// CToolBar: buttons from tool-bar resources, their layout, painting, clicks and drop-downs, and
// their update-command UI.
#include "FrameInternal.h"

#include "mfc/CCmdUI.h"
#include "mfc/CCommonControls.h"
#include "mfc/CDC.h"
#include "mfc/CFrameWnd.h"
#include "mfc/CToolBar.h"

#include "win32/input.h"
#include "win32/resource.h"

#include <algorithm>

namespace {

// The default width of a separator and also a mark: DrawButton draws an upright line just for
// separators of exactly this width.
constexpr int kSeparatorWidth = 8;
constexpr int kDropArrowWidth = 12;
// Pixels of a bitmap in this colour are transparent.
constexpr COLORREF kMaskColor = RGB(192, 192, 192);
// The background a greyed image is drawn over; no tool-bar image uses it.
constexpr COLORREF kScratchKey = RGB(255, 0, 254);

// Enables, disables and checks one button.
class CToolCmdUI : public CCmdUI {
public:
    void Enable(BOOL bOn) override
    {
        m_bEnableChanged = TRUE;
        auto* pBar = static_cast<CToolBar*>(m_pOther);
        UINT nStyle = pBar->GetButtonStyle(static_cast<int>(m_nIndex)) & ~TBBS_DISABLED;
        // Disabling also drops the pressed look, so a button disabled in mid-press is not left
        // drawn down.
        if (!bOn)
            nStyle = (nStyle | TBBS_DISABLED) & ~TBBS_PRESSED;
        pBar->SetButtonStyle(static_cast<int>(m_nIndex), nStyle);
    }
    void SetCheck(int nCheck) override
    {
        auto* pBar = static_cast<CToolBar*>(m_pOther);
        // Both check bits are cleared first, so they cannot be set together: 1 sets checked, 2
        // indeterminate, 0 neither.
        UINT nStyle =
            pBar->GetButtonStyle(static_cast<int>(m_nIndex)) & ~(TBBS_CHECKED | TBBS_INDETERMINATE);
        if (nCheck == 1)
            nStyle |= TBBS_CHECKED;
        else if (nCheck == 2)
            nStyle |= TBBS_INDETERMINATE;
        // TBBS_CHECKBOX is added even for 0. From then on OnLButtonUp flips the button itself when
        // it is clicked.
        pBar->SetButtonStyle(static_cast<int>(m_nIndex), nStyle | TBBS_CHECKBOX);
    }
    void SetText(LPCTSTR) override {}
};

// Light grey of the pixel's brightness, for a disabled button's image.
DWORD GreyPixel(DWORD bgra)
{
    // In a 32-bit DIB pixel blue is the lowest byte and red the third, the reverse of a COLORREF.
    const DWORD b = bgra & 0xFF, g = (bgra >> 8) & 0xFF, r = (bgra >> 16) & 0xFF;
    const DWORD luma = (r * 30 + g * 59 + b * 11) / 100;
    // The weights above add up to 100, so luma runs from 0 to 255 and this maps it to the light
    // half: black becomes 128 and white 255.
    const DWORD v = 128 + luma / 2;
    return 0xFF000000u | (v << 16) | (v << 8) | v;
}

} // namespace

IMPLEMENT_DYNAMIC(CToolBar, CControlBar)

BEGIN_MESSAGE_MAP(CToolBar, CControlBar)
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDBLCLK()
ON_WM_MOUSELEAVE()
ON_WM_CAPTURECHANGED()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CToolBar::CToolBar()
{
    m_cxLeftBorder = m_cxRightBorder = 2;
    m_cyTopBorder = m_cyBottomBorder = 2;
}

CToolBar::~CToolBar() = default;

BOOL CToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    return CreateBar(0, nullptr, dwStyle, pParentWnd, nID);
}

BOOL CToolBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, CRect rcBorders,
                        UINT nID)
{
    // Borders and control style are stored before the window is made, so layout and painting find
    // them in place from the start.
    SetBorders(rcBorders.left, rcBorders.top, rcBorders.right, rcBorders.bottom);
    m_dwCtrlStyle = dwCtrlStyle;
    return Create(pParentWnd, dwStyle, nID);
}

// --- Buttons and images ---

BOOL CToolBar::LoadToolBar(UINT nIDResource)
{
    return LoadToolBar(MAKEINTRESOURCEW(nIDResource));
}

BOOL CToolBar::LoadToolBar(LPCTSTR lpszResourceName)
{
    platform::user::ToolbarTemplate tpl;
    if (!platform::user::LoadToolbarTemplate(AfxGetResourceHandle(), lpszResourceName, &tpl) ||
        tpl.width == 0 || tpl.height == 0)
        return FALSE;
    std::vector<UINT> ids(tpl.items.begin(), tpl.items.end());
    // Must come before LoadBitmap, which cuts the bitmap by the image width set here. Images of 16
    // by 15 give buttons of 23 by 22.
    SetSizes(CSize(tpl.width + 7, tpl.height + 7), CSize(tpl.width, tpl.height));
    // The bitmap is looked up under the same resource name as the button list.
    if (!LoadBitmap(lpszResourceName))
        return FALSE;
    return SetButtons(ids.data(), static_cast<int>(ids.size()));
}

BOOL CToolBar::LoadBitmap(UINT nIDResource)
{
    return LoadBitmap(MAKEINTRESOURCEW(nIDResource));
}

BOOL CToolBar::LoadBitmap(LPCTSTR lpszResourceName)
{
    HBITMAP hbm = ::LoadBitmapW(AfxGetResourceHandle(), lpszResourceName);
    if (!hbm)
        return FALSE;
    // The image list keeps its own copy of the pixels, so the loaded bitmap can be deleted
    // straight after.
    const BOOL bOk = ImagesFromBitmap(hbm);
    ::DeleteObject(hbm);
    return bOk;
}

BOOL CToolBar::SetBitmap(HBITMAP hbmImageWell)
{
    // The bitmap stays with the caller; unlike LoadBitmap, this does not delete it.
    return hbmImageWell ? ImagesFromBitmap(hbmImageWell) : FALSE;
}

BOOL CToolBar::ImagesFromBitmap(HBITMAP hbm)
{
    BITMAP bm{};
    // The image width is the divisor below, so SetSizes must have given a positive one.
    if (!::GetObjectW(hbm, sizeof(bm), &bm) || bm.bmWidth <= 0 || m_sizeImage.cx <= 0)
        return FALSE;
    // The bitmap is a strip of images side by side: 160 pixels at 16 each make 10. A narrower rest
    // at the end is not counted.
    const int nCount = bm.bmWidth / m_sizeImage.cx;
    m_imageList.DeleteImageList();
    if (!m_imageList.Create(m_sizeImage.cx, m_sizeImage.cy, ILC_COLOR32 | ILC_MASK,
                            std::max(nCount, 1), 4))
        return FALSE;
    if (nCount > 0 && ::ImageList_AddMasked(m_imageList.m_hImageList, hbm, kMaskColor) < 0)
        return FALSE;
    if (m_hWnd)
        Invalidate();
    return TRUE;
}

// Replaces the whole button list. With a null array the entries get ID 0 and start as separators,
// which SetButtonInfo can then turn into what is needed.
BOOL CToolBar::SetButtons(const UINT* lpIDArray, int nIDCount)
{
    if (nIDCount < 0)
        return FALSE;
    m_buttons.assign(static_cast<size_t>(nIDCount), Button{});
    int iImage = 0;
    for (Button& button : m_buttons) {
        const UINT nID = lpIDArray ? *lpIDArray++ : 0;
        button.nID = nID;
        if (nID == ID_SEPARATOR) {
            button.nStyle = TBBS_SEPARATOR;
            // For a separator iImage holds its width in pixels, not an image number; ButtonWidth
            // and DrawButton rely on this.
            button.iImage = kSeparatorWidth;
        } else {
            button.nStyle = TBBS_BUTTON;
            // Image numbers count real buttons alone: button, separator, button take images 0 and
            // 1, so the bitmap needs no gap for the separator.
            button.iImage = iImage++;
        }
    }
    // Both are indexes into the list just replaced and could point at another button or past the
    // end.
    m_iPressed = m_iHot = -1;
    if (m_hWnd)
        Invalidate();
    return TRUE;
}

void CToolBar::SetSizes(SIZE sizeButton, SIZE sizeImage)
{
    m_sizeImage = sizeImage;
    // A button is at least 7 wider and 6 higher than its image: 16 by 15 needs 23 by 21, whatever
    // smaller size is asked for.
    m_sizeButton = CSize(std::max<LONG>(sizeButton.cx, sizeImage.cx + 7),
                         std::max<LONG>(sizeButton.cy, sizeImage.cy + 6));
}

void CToolBar::SetHeight(int cyHeight)
{
    // An empty rectangle comes back from CalcInsideRect with a negative size, so adding its height
    // takes the borders off. If they are 2 above and 2 below, a bar height of 30 leaves 26 for the
    // buttons.
    CRect rect(0, 0, 0, 0);
    CalcInsideRect(rect, TRUE);
    m_sizeButton.cy = std::max<LONG>(cyHeight + rect.Height(), m_sizeImage.cy + 6);
}

int CToolBar::CommandToIndex(UINT nIDFind) const
{
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        if (m_buttons[i].nID == nIDFind)
            return static_cast<int>(i);
    }
    return -1;
}

UINT CToolBar::GetItemID(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetCount())
        return 0;
    return m_buttons[static_cast<size_t>(nIndex)].nID;
}

UINT CToolBar::GetButtonStyle(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetCount())
        return 0;
    return m_buttons[static_cast<size_t>(nIndex)].nStyle;
}

void CToolBar::SetButtonStyle(int nIndex, UINT nStyle)
{
    if (nIndex < 0 || nIndex >= GetCount())
        return;
    Button& button = m_buttons[static_cast<size_t>(nIndex)];
    // The command update sets the same style again and again; leaving here spares a repaint each
    // time.
    if (button.nStyle == nStyle)
        return;
    // A separator or hidden button changes the places of those after it, so the whole bar is
    // repainted. Pressed, checked or disabled bits affect one button.
    const bool relayout = ((button.nStyle ^ nStyle) & (TBBS_SEPARATOR | TBBS_HIDDEN)) != 0;
    button.nStyle = nStyle;
    if (relayout && m_hWnd)
        Invalidate();
    else
        InvalidateButton(nIndex);
}

void CToolBar::GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const
{
    nID = GetItemID(nIndex);
    nStyle = GetButtonStyle(nIndex);
    iImage =
        (nIndex >= 0 && nIndex < GetCount()) ? m_buttons[static_cast<size_t>(nIndex)].iImage : 0;
}

void CToolBar::SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage)
{
    if (nIndex < 0 || nIndex >= GetCount())
        return;
    Button& button = m_buttons[static_cast<size_t>(nIndex)];
    button.nID = nID;
    button.nStyle = nStyle;
    // A separator's iImage is a width and must not be negative. For a button a negative number is
    // kept, and DrawImage then draws nothing.
    button.iImage = (nStyle & TBBS_SEPARATOR) ? std::max(iImage, 0) : iImage;
    if (m_hWnd)
        Invalidate();
}

DWORD CToolBar::SetExtendedStyle(DWORD dwExStyle)
{
    const DWORD dwOld = m_dwExStyle;
    m_dwExStyle = dwExStyle;
    if (m_hWnd)
        Invalidate();
    return dwOld;
}

CImageList* CToolBar::GetImageList()
{
    // A list set from outside takes precedence over the bar's own. Without either the result is
    // null.
    if (m_pImageList)
        return m_pImageList;
    return m_imageList.m_hImageList ? &m_imageList : nullptr;
}

CImageList* CToolBar::SetImageList(CImageList* pImageList)
{
    CImageList* pOld = GetImageList();
    // Just the pointer is kept, so the caller's list must outlive its use here. Null brings back
    // the bar's own images.
    m_pImageList = pImageList;
    if (m_hWnd)
        Invalidate();
    return pOld;
}

CImageList* CToolBar::SetDisabledImageList(CImageList* pImageList)
{
    CImageList* pOld = m_pDisabledImageList;
    m_pDisabledImageList = pImageList;
    if (m_hWnd)
        Invalidate();
    return pOld;
}

// --- Layout ---

BOOL CToolBar::HasDropArrow(const Button& button) const
{
    // The button's style and the bar's extended style must both ask for an arrow. Width, painting
    // and clicks go through this one test, so they agree.
    return (button.nStyle & TBBS_DROPDOWN) && (m_dwExStyle & TBSTYLE_EX_DRAWDDARROWS);
}

int CToolBar::ButtonWidth(const Button& button) const
{
    if (button.nStyle & TBBS_SEPARATOR)
        return button.iImage;
    return m_sizeButton.cx + (HasDropArrow(button) ? kDropArrowWidth : 0);
}

// Writes the buttons' rectangles although the method is const, and returns the size of the content
// without borders. The rectangles hold for the orientation of the latest call, so GetItemRect,
// HitTest and DoPaint lay out again for the bar's present orientation before reading them.
CSize CToolBar::LayoutButtons(BOOL bHorz) const
{
    CRect inside(0, 0, 0, 0);
    CalcInsideRect(inside, bHorz);
    CPoint pt(inside.left, inside.top);
    LONG nAcross = 0;
    for (const Button& button : m_buttons) {
        // A hidden button takes no room, and its empty rectangle keeps an old place from being
        // used.
        if (button.nStyle & TBBS_HIDDEN) {
            button.rect.SetRectEmpty();
            continue;
        }
        const bool separator = (button.nStyle & TBBS_SEPARATOR) != 0;
        if (bHorz) {
            const int cx = ButtonWidth(button);
            button.rect = CRect(pt.x, pt.y, pt.x + cx, pt.y + m_sizeButton.cy);
            pt.x += cx;
        } else {
            // In a vertical bar a separator is a strip of fixed height across the button width;
            // the width stored in iImage is not used.
            const int cy = separator ? kSeparatorWidth : m_sizeButton.cy;
            const int cx = separator ? m_sizeButton.cx : ButtonWidth(button);
            button.rect = CRect(pt.x, pt.y, pt.x + cx, pt.y + cy);
            pt.y += cy;
        }
        nAcross = std::max<LONG>(nAcross, bHorz ? button.rect.Height() : button.rect.Width());
    }
    // Three buttons of 23 by 22 and one separator of 8 give 77 by 22.
    if (bHorz)
        return CSize(pt.x - inside.left, std::max<LONG>(nAcross, m_sizeButton.cy));
    return CSize(std::max<LONG>(nAcross, m_sizeButton.cx), pt.y - inside.top);
}

CSize CToolBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    CSize content = LayoutButtons(bHorz);
    CRect inside(0, 0, 0, 0);
    CalcInsideRect(inside, bHorz);
    // The inside rectangle has a negative size, so subtracting it adds the borders: with 2 on
    // either side, 77 - (-4) is 81.
    CSize size(content.cx - inside.Width(), content.cy - inside.Height());
    if (bStretch) {
        if (bHorz)
            size.cx = 32767;
        else
            size.cy = 32767;
    }
    return size;
}

CSize CToolBar::CalcDynamicLayout(int /*nLength*/, DWORD dwMode)
{
    // nLength is not used because the buttons are not wrapped into rows. Either of the two
    // horizontal bits makes the layout horizontal.
    return CalcFixedLayout((dwMode & LM_STRETCH) != 0, (dwMode & (LM_HORZ | LM_HORZDOCK)) != 0);
}

void CToolBar::GetItemRect(int nIndex, LPRECT lpRect) const
{
    if (nIndex < 0 || nIndex >= GetCount()) {
        ::SetRectEmpty(lpRect);
        return;
    }
    LayoutButtons((m_dwStyle & CBRS_ORIENT_HORZ) != 0);
    *lpRect = m_buttons[static_cast<size_t>(nIndex)].rect;
}

int CToolBar::HitTest(CPoint point) const
{
    LayoutButtons((m_dwStyle & CBRS_ORIENT_HORZ) != 0);
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        const Button& button = m_buttons[i];
        // Separators and hidden buttons are no hits. A press on them gives -1 like one on empty
        // ground, and OnLButtonDown can start a drag there.
        if (!(button.nStyle & (TBBS_SEPARATOR | TBBS_HIDDEN)) && button.rect.PtInRect(point))
            return static_cast<int>(i);
    }
    return -1;
}

BOOL CToolBar::InDropArrow(int nIndex, CPoint point) const
{
    // Needs a valid index, a fresh layout and a point already inside the button, as HitTest leaves
    // them; just x is compared. With a right edge of 100 the arrow begins at 88.
    const Button& button = m_buttons[static_cast<size_t>(nIndex)];
    return HasDropArrow(button) && point.x >= button.rect.right - kDropArrowWidth;
}

// --- Painting ---

void CToolBar::DoPaint(CDC* pDC)
{
    LayoutButtons((m_dwStyle & CBRS_ORIENT_HORZ) != 0);
    for (int i = 0; i < GetCount(); ++i)
        DrawButton(pDC, i);
}

void CToolBar::DrawButton(CDC* pDC, int nIndex)
{
    const Button& button = m_buttons[static_cast<size_t>(nIndex)];
    if (button.nStyle & TBBS_HIDDEN)
        return;
    CRect rect = button.rect;
    const COLORREF clrShadow = ::GetSysColor(COLOR_BTNSHADOW);
    const COLORREF clrHilite = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    if (button.nStyle & TBBS_SEPARATOR) {
        // In a vertical bar the separator lies flat and gets a horizontal line. A dark row next to
        // a light one looks like a groove.
        if (rect.Width() >= rect.Height() && !(m_dwStyle & CBRS_ORIENT_HORZ)) {
            const int y = rect.top + rect.Height() / 2 - 1;
            pDC->FillSolidRect(rect.left + 2, y, rect.Width() - 4, 1, clrShadow);
            pDC->FillSolidRect(rect.left + 2, y + 1, rect.Width() - 4, 1, clrHilite);
        } else if (button.iImage == kSeparatorWidth) {
            // Upright lines are drawn at the default width alone, so a separator widened to hold a
            // control stays blank.
            const int x = rect.left + rect.Width() / 2 - 1;
            pDC->FillSolidRect(x, rect.top + 2, 1, rect.Height() - 4, clrShadow);
            pDC->FillSolidRect(x + 1, rect.top + 2, 1, rect.Height() - 4, clrHilite);
        }
        return;
    }
    const bool disabled = (button.nStyle & TBBS_DISABLED) != 0;
    const bool down = (button.nStyle & (TBBS_PRESSED | TBBS_CHECKED)) != 0;
    const bool flat = (m_dwCtrlStyle & TBSTYLE_FLAT) != 0;
    // A checked button is filled with a lighter ground, which tells it apart from one held down at
    // the moment.
    if (button.nStyle & TBBS_CHECKED && !(button.nStyle & TBBS_PRESSED))
        pDC->FillSolidRect(&rect, ::GetSysColor(COLOR_3DLIGHT));
    // A pressed or checked button looks sunken, with the dark edge at the top left. In a flat bar
    // a raised edge appears just for an enabled button under the pointer.
    if (down)
        pDC->Draw3dRect(&rect, clrShadow, clrHilite);
    else if (!flat || (m_iHot == nIndex && !disabled))
        pDC->Draw3dRect(&rect, clrHilite, clrShadow);

    CRect rectImage(rect);
    if (HasDropArrow(button)) {
        // The image is centred in what is left beside the arrow, not in the whole button.
        rectImage.right -= kDropArrowWidth;
        CRect rectArrow(rectImage.right, rect.top, rect.right, rect.bottom);
        if (m_iHot == nIndex || down)
            pDC->FillSolidRect(rectImage.right, rect.top + 1, 1, rect.Height() - 2, clrShadow);
        DrawDropArrow(pDC, rectArrow, disabled);
    }
    CPoint pt(rectImage.left + (rectImage.Width() - m_sizeImage.cx) / 2,
              rectImage.top + (rectImage.Height() - m_sizeImage.cy) / 2);
    // Moving the image one pixel right and down makes the button seem pushed in.
    if (down)
        pt.Offset(1, 1);
    DrawImage(pDC, button.iImage, pt, disabled);
}

void CToolBar::DrawDropArrow(CDC* pDC, const CRect& rect, BOOL bDisabled)
{
    const COLORREF clr = ::GetSysColor(bDisabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT);
    const int x = rect.left + (rect.Width() - 5) / 2;
    const int y = rect.top + (rect.Height() - 3) / 2;
    // Rows of 5, 3 and 1 pixels, each starting one further right, form a triangle that points
    // down.
    for (int row = 0; row < 3; ++row)
        pDC->FillSolidRect(x + row, y + row, 5 - 2 * row, 1, clr);
}

void CToolBar::DrawImage(CDC* pDC, int iImage, CPoint pt, BOOL bDisabled)
{
    CImageList* pList = (bDisabled && m_pDisabledImageList) ? m_pDisabledImageList : GetImageList();
    // Also covers buttons with a negative image number and bitmaps with fewer images than buttons.
    if (!pList || iImage < 0 || iImage >= pList->GetImageCount())
        return;
    if (!bDisabled || m_pDisabledImageList) {
        pList->Draw(pDC, iImage, pt, ILD_TRANSPARENT);
        return;
    }
    // No disabled images: the image in light grey.
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = m_sizeImage.cx;
    // A negative height makes the bitmap top-down, with its first row first in memory.
    bmi.bmiHeader.biHeight = -m_sizeImage.cy;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    void* pBits = nullptr;
    HBITMAP hbm = ::CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    if (!hbm || !pBits)
        return;
    CDC dcScratch;
    if (dcScratch.CreateCompatibleDC(pDC)) {
        HGDIOBJ hOld = ::SelectObject(dcScratch.m_hDC, hbm);
        // Transparent parts of the image leave this colour untouched, which marks them for the
        // loop and for TransparentBlt.
        dcScratch.FillSolidRect(0, 0, m_sizeImage.cx, m_sizeImage.cy, kScratchKey);
        pList->Draw(&dcScratch, iImage, CPoint(0, 0), ILD_TRANSPARENT);
        auto* pixels = static_cast<DWORD*>(pBits);
        // The key is rebuilt in DIB byte order, with red in the third byte and blue in the first:
        // 0x00FF00FE. The COLORREF itself would not match the pixels.
        const DWORD key =
            (GetRValue(kScratchKey) << 16) | (GetGValue(kScratchKey) << 8) | GetBValue(kScratchKey);
        const size_t n = static_cast<size_t>(m_sizeImage.cx) * static_cast<size_t>(m_sizeImage.cy);
        for (size_t i = 0; i < n; ++i) {
            // The top byte is masked off, since just the colour matters. A greyed pixel cannot
            // turn into the key, because its three channels are equal and those of the key are
            // not.
            if ((pixels[i] & 0x00FFFFFF) != key)
                pixels[i] = GreyPixel(pixels[i]);
        }
        pDC->TransparentBlt(pt.x, pt.y, m_sizeImage.cx, m_sizeImage.cy, &dcScratch, 0, 0,
                            m_sizeImage.cx, m_sizeImage.cy, kScratchKey);
        ::SelectObject(dcScratch.m_hDC, hOld);
    }
    ::DeleteObject(hbm);
}

void CToolBar::InvalidateButton(int nIndex)
{
    // Accepts -1, so callers can pass an old or new hot index without a test.
    if (!m_hWnd || nIndex < 0 || nIndex >= GetCount())
        return;
    CRect rect;
    GetItemRect(nIndex, &rect);
    InvalidateRect(&rect, FALSE);
}

// --- Mouse ---

void CToolBar::OnLButtonDown(UINT nFlags, CPoint point)
{
    RelayToToolTip(WM_LBUTTONDOWN, point);
    const int i = HitTest(point);
    if (i < 0) {
        // A press off the buttons drags a bar that can be docked; other bars leave it to the base
        // class.
        if (m_dwDockStyle && m_pDockSite)
            StartDrag(point);
        else
            CControlBar::OnLButtonDown(nFlags, point);
        return;
    }
    // The idle update that shows a command's state waits for an empty queue, which a busy
    // window (live video) may put off well after the state changed: the press is judged by the
    // state the command has now, not by the one last shown.
    UpdateButtonState(i);
    Button& button = m_buttons[static_cast<size_t>(i)];
    if (button.nStyle & TBBS_DISABLED)
        return;
    // The arrow part opens the menu at once. m_iPressed stays unset, so the later button-up sends
    // no command.
    if (InDropArrow(i, point)) {
        SendDropDown(i);
        return;
    }
    m_iPressed = i;
    // With the mouse captured, the button-up reaches the bar even when the pointer has left it.
    SetCapture();
    SetButtonStyle(i, button.nStyle | TBBS_PRESSED);
}

void CToolBar::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    // The second press of a quick pair arrives as a double-click. Treating it as a press makes
    // fast repeated clicks count.
    if (HitTest(point) >= 0)
        OnLButtonDown(nFlags, point);
    else
        CControlBar::OnLButtonDblClk(nFlags, point);
}

void CToolBar::OnMouseMove(UINT nFlags, CPoint point)
{
    if (IsDragging()) {
        CControlBar::OnMouseMove(nFlags, point);
        return;
    }
    const int i = HitTest(point);
    // While a button is held it comes up when the pointer leaves it and goes down again on return.
    // The hot button stays as it is until the release.
    if (m_iPressed >= 0) {
        const UINT nStyle = GetButtonStyle(m_iPressed);
        SetButtonStyle(m_iPressed,
                       i == m_iPressed ? (nStyle | TBBS_PRESSED) : (nStyle & ~TBBS_PRESSED));
        return;
    }
    if (i != m_iHot) {
        const int iOld = m_iHot;
        m_iHot = i;
        InvalidateButton(iOld);
        InvalidateButton(i);
        ShowFlyBy(i);
        // The tools get their present places before the move is relayed below, so the tip control
        // tests the pointer against current rectangles.
        if (i >= 0)
            SyncToolTips();
    }
    RelayToToolTip(WM_MOUSEMOVE, point);
    // Windows reports leaving once per request. The flag avoids a request for each move, and
    // OnMouseLeave clears it so that the next move asks again.
    if (!m_bTrackingLeave) {
        TRACKMOUSEEVENT tme{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
        m_bTrackingLeave = ::TrackMouseEvent(&tme);
    }
}

void CToolBar::OnMouseLeave()
{
    m_bTrackingLeave = FALSE;
    const int iOld = m_iHot;
    m_iHot = -1;
    InvalidateButton(iOld);
    ShowFlyBy(-1);
    if (m_pToolTip && m_pToolTip->m_hWnd)
        m_pToolTip->Pop();
}

void CToolBar::OnDestroy()
{
    if (m_pToolTip && m_pToolTip->m_hWnd)
        m_pToolTip->DestroyWindow();
    m_nFlyByID = 0;
    CControlBar::OnDestroy();
}

// --- Help texts ---

void CToolBar::ShowFlyBy(int nIndex)
{
    if (!(m_dwStyle & CBRS_FLYBY))
        return;
    UINT nID = 0;
    if (nIndex >= 0 && nIndex < GetCount() &&
        !(m_buttons[static_cast<size_t>(nIndex)].nStyle & TBBS_SEPARATOR))
        nID = m_buttons[static_cast<size_t>(nIndex)].nID;
    // Moving within one button, or between places without a command, does not send the owner the
    // same message again.
    if (nID == m_nFlyByID)
        return;
    m_nFlyByID = nID;
    // The owner shows the text. ID 0 is replaced by the idle message, which clears the help of the
    // last button.
    CWnd* pOwner = GetOwner();
    if (pOwner && ::IsWindow(pOwner->m_hWnd))
        pOwner->SendMessage(WM_SETMESSAGESTRING, nID ? nID : AFX_IDS_IDLEMESSAGE);
}

// One tool per button that has a tip, at the button's present place.
void CToolBar::SyncToolTips()
{
    if (!(m_dwStyle & CBRS_TOOLTIPS))
        return;
    // The tip control is made when a button is first hovered. If that fails the pointer is
    // emptied, so a later hover tries again.
    if (!m_pToolTip) {
        m_pToolTip = std::make_unique<CToolTipCtrl>();
        if (!m_pToolTip->Create(this, TTS_ALWAYSTIP)) {
            m_pToolTip.reset();
            return;
        }
    }
    for (int i = 0; i < GetCount(); ++i) {
        const Button& button = m_buttons[static_cast<size_t>(i)];
        // Index plus one, so that no tool has the number 0.
        const UINT_PTR nTool = static_cast<UINT_PTR>(i) + 1;
        // Part 1, counted from 0, of the command's resource string is the tip. Separators, hidden
        // buttons and ID 0 have none.
        const CString strTip =
            (button.nStyle & (TBBS_SEPARATOR | TBBS_HIDDEN)) || button.nID == 0
                ? CString()
                : platform::mfc::ExtractSubString(platform::mfc::LoadResourceString(button.nID), 1);
        if (strTip.IsEmpty()) {
            // Removes the tool left from an earlier round, for example when its button has been
            // hidden since.
            m_pToolTip->DelTool(this, nTool);
            continue;
        }
        CRect rect;
        GetItemRect(i, &rect);
        m_pToolTip->AddTool(this, strTip, &rect, nTool);
    }
}

void CToolBar::RelayToToolTip(UINT message, CPoint point)
{
    if (!m_pToolTip || !m_pToolTip->m_hWnd)
        return;
    // The handlers receive a point instead of the raw message, so it is put together again, with
    // the client position packed into lParam.
    MSG msg{m_hWnd, message, 0, MAKELPARAM(point.x, point.y), 0, {}};
    m_pToolTip->RelayEvent(&msg);
}

void CToolBar::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (m_iPressed < 0) {
        CControlBar::OnLButtonUp(nFlags, point);
        return;
    }
    const int i = m_iPressed;
    // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once: OnCaptureChanged would
    // otherwise take this release for an interrupted press.
    m_iPressed = -1;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    UINT nStyle = GetButtonStyle(i) & ~TBBS_PRESSED;
    // Counts as a click when the release is over the button that was pressed and it was not
    // disabled meanwhile.
    const bool clicked = HitTest(point) == i && !(nStyle & TBBS_DISABLED);
    // A check button flips at once; the next command update sets the state the command really has.
    if (clicked && (nStyle & TBBS_CHECKBOX))
        nStyle ^= TBBS_CHECKED;
    SetButtonStyle(i, nStyle);
    if (!clicked)
        return;
    // Sending the command comes last, after the new style is stored. The handler may destroy the
    // bar, and nothing here touches it afterwards.
    CWnd* pOwner = GetOwner();
    if (pOwner && ::IsWindow(pOwner->m_hWnd))
        pOwner->SendMessage(WM_COMMAND, MAKEWPARAM(GetItemID(i), 0), 0);
}

void CToolBar::OnCaptureChanged(CWnd* pWnd)
{
    // Another window took the capture in mid-press: the button comes up and no command is sent.
    if (m_iPressed >= 0 && pWnd != this) {
        SetButtonStyle(m_iPressed, GetButtonStyle(m_iPressed) & ~TBBS_PRESSED);
        m_iPressed = -1;
    }
    CControlBar::OnCaptureChanged(pWnd);
}

void CToolBar::SendDropDown(int nIndex)
{
    CWnd* pOwner = GetOwner();
    if (!pOwner || !::IsWindow(pOwner->m_hWnd))
        return;
    const UINT nStyle = GetButtonStyle(nIndex);
    SetButtonStyle(nIndex, nStyle | TBBS_PRESSED);
    // Paints the pressed look now, because SendMessage does not return until the owner has dealt
    // with the drop-down.
    UpdateWindow();
    NMTOOLBARW nm{};
    nm.hdr.hwndFrom = m_hWnd;
    nm.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    nm.hdr.code = TBN_DROPDOWN;
    // iItem carries the command ID, not the index of the button.
    nm.iItem = static_cast<int>(GetItemID(nIndex));
    nm.tbButton.idCommand = nm.iItem;
    nm.tbButton.iBitmap = m_buttons[static_cast<size_t>(nIndex)].iImage;
    GetItemRect(nIndex, &nm.rcButton);
    pOwner->SendMessage(WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
    // The owner's handler may have destroyed the bar. The style is read again because the handler
    // may also have changed it.
    if (::IsWindow(m_hWnd))
        SetButtonStyle(nIndex, GetButtonStyle(nIndex) & ~TBBS_PRESSED);
}

// --- Command UI ---

void CToolBar::UpdateButtonState(int nIndex)
{
    // The owner is asked first if it is a frame window; otherwise the frame around the bar handles
    // the update.
    CFrameWnd* pTarget = DYNAMIC_DOWNCAST(CFrameWnd, GetOwner());
    if (!pTarget)
        pTarget = AfxGetParentFrame(this);
    const Button& button = m_buttons[static_cast<size_t>(nIndex)];
    if (!pTarget || (button.nStyle & (TBBS_SEPARATOR | TBBS_HIDDEN)))
        return;
    CToolCmdUI state;
    state.m_pOther = this;
    state.m_nIndexMax = static_cast<UINT>(GetCount());
    state.m_nIndex = static_cast<UINT>(nIndex);
    state.m_nID = button.nID;
    // Uses the setting remembered from the last OnUpdateCmdUI, so a press and the regular update
    // treat a missing handler alike.
    state.DoUpdate(pTarget, m_bDisableIfNoHndler);
}

void CToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    // Kept for UpdateButtonState, which runs on a press and is not given this setting.
    m_bDisableIfNoHndler = bDisableIfNoHndler;
    CToolCmdUI state;
    state.m_pOther = this;
    state.m_nIndexMax = static_cast<UINT>(GetCount());
    for (int i = 0; i < GetCount(); ++i) {
        const Button& button = m_buttons[static_cast<size_t>(i)];
        // Separators and hidden buttons have no state to show, so no handler is asked about them.
        if (button.nStyle & (TBBS_SEPARATOR | TBBS_HIDDEN))
            continue;
        state.m_nIndex = static_cast<UINT>(i);
        state.m_nID = button.nID;
        state.DoUpdate(pTarget, bDisableIfNoHndler);
    }
    // The controls on the bar (combo boxes in separators' places) too.
    UpdateDialogControls(pTarget, bDisableIfNoHndler);
}
