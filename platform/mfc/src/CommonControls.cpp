// CSliderCtrl, CProgressCtrl, CSpinButtonCtrl, CTabCtrl and CToolTipCtrl: creation and the
// members that need more than one message.
#include "mfc/CCommonControls.h"

#include "mfc/CImageList.h"

#include "OwnerDrawItems.h"

#include <cstring>

// Wraps the system common controls in window objects: a Create hands the control's window class to
// the shared creation code, and other members pack arguments into a control message and unpack its
// reply. Windows go in as handles and come back through the handle lookup. The tooltip members
// share one step that fills the record identifying a tool, so a tool must be named by the same
// window and ID later as when it was added.
IMPLEMENT_DYNAMIC(CSliderCtrl, CWnd)
IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)
IMPLEMENT_DYNAMIC(CSpinButtonCtrl, CWnd)
IMPLEMENT_DYNAMIC(CTabCtrl, CWnd)
IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)
IMPLEMENT_DYNAMIC(CHeaderCtrl, CWnd)

namespace {

CWnd* WndOfResult(LRESULT lResult)
{
    return CWnd::FromHandle(reinterpret_cast<HWND>(lResult));
}

// A null window becomes handle 0, so passing null to a SetBuddy removes the buddy.
LPARAM HandleOf(const CWnd* pWnd)
{
    return reinterpret_cast<LPARAM>(pWnd ? pWnd->m_hWnd : nullptr);
}

} // namespace

// --- CSliderCtrl ---

BOOL CSliderCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(TRACKBAR_CLASSW, nullptr, dwStyle, rect, pParentWnd, nID);
}

// Returns the buddy being replaced. A slider can hold two: fLocation TRUE means the left or top
// end, FALSE the right or bottom.
CWnd* CSliderCtrl::SetBuddy(CWnd* pWndBuddy, BOOL fLocation)
{
    return WndOfResult(SendMessage(TBM_SETBUDDY, fLocation, HandleOf(pWndBuddy)));
}

CWnd* CSliderCtrl::GetBuddy(BOOL fLocation) const
{
    return WndOfResult(SendMessage(TBM_GETBUDDY, fLocation));
}

// --- CProgressCtrl ---

BOOL CProgressCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(PROGRESS_CLASSW, nullptr, dwStyle, rect, pParentWnd, nID);
}

void CProgressCtrl::GetRange(int& nLower, int& nUpper) const
{
    PBRANGE range{};
    // The message's return value holds just one limit, so both are read from the structure.
    SendMessage(PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
    nLower = range.iLow;
    nUpper = range.iHigh;
}

// --- CSpinButtonCtrl ---

BOOL CSpinButtonCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(UPDOWN_CLASSW, nullptr, dwStyle, rect, pParentWnd, nID);
}

CWnd* CSpinButtonCtrl::SetBuddy(CWnd* pWndBuddy)
{
    return WndOfResult(SendMessage(UDM_SETBUDDY, static_cast<WPARAM>(HandleOf(pWndBuddy))));
}

CWnd* CSpinButtonCtrl::GetBuddy() const
{
    return WndOfResult(SendMessage(UDM_GETBUDDY));
}

void CSpinButtonCtrl::GetRange(int& lower, int& upper) const
{
    // One reply packs both limits as 16-bit values, the upper in the low word. The casts to short
    // restore the sign: for -5 to 100 the reply is 0xFFFB0064, giving upper 100 and lower -5.
    const DWORD dwRange = static_cast<DWORD>(SendMessage(UDM_GETRANGE));
    upper = static_cast<short>(LOWORD(dwRange));
    lower = static_cast<short>(HIWORD(dwRange));
}

// --- CTabCtrl ---

BOOL CTabCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(WC_TABCONTROLW, nullptr, dwStyle, rect, pParentWnd, nID);
}

CImageList* CTabCtrl::GetImageList() const
{
    return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(SendMessage(TCM_GETIMAGELIST)));
}

CImageList* CTabCtrl::SetImageList(CImageList* pImageList)
{
    const LPARAM hImageList =
        reinterpret_cast<LPARAM>(pImageList ? pImageList->m_hImageList : nullptr);
    return CImageList::FromHandle(
        reinterpret_cast<HIMAGELIST>(SendMessage(TCM_SETIMAGELIST, 0, hImageList)));
}

LONG CTabCtrl::InsertItem(int nItem, LPCTSTR lpszItem)
{
    // The mask names the text alone, so the zero image and parameter are ignored.
    return InsertItem(TCIF_TEXT, nItem, lpszItem, 0, 0);
}

LONG CTabCtrl::InsertItem(int nItem, LPCTSTR lpszItem, int nImage)
{
    return InsertItem(TCIF_TEXT | TCIF_IMAGE, nItem, lpszItem, nImage, 0);
}

LONG CTabCtrl::InsertItem(UINT nMask, int nItem, LPCTSTR lpszItem, int nImage, LPARAM lParam)
{
    TCITEM item{};
    item.mask = nMask;
    // Inserting only reads the text; the cast is needed because the same structure also receives
    // text in queries.
    item.pszText = const_cast<LPTSTR>(lpszItem);
    item.iImage = nImage;
    item.lParam = lParam;
    return InsertItem(nItem, &item);
}

CSize CTabCtrl::SetItemSize(CSize size)
{
    // The reply packs the previous width in the low word and height in the high word, which the
    // CSize constructor splits.
    return CSize(static_cast<DWORD>(SendMessage(TCM_SETITEMSIZE, 0, MAKELPARAM(size.cx, size.cy))));
}

void CTabCtrl::DrawItem(LPDRAWITEMSTRUCT /*lpDrawItemStruct*/) {}

BOOL CTabCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // Owner-draw messages are tried first; the base class sees just those the dispatcher does not
    // take.
    if (platform::mfc::DispatchOwnerDrawItem(*this, message, lParam, pResult))
        return TRUE;
    return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

// --- CToolTipCtrl ---

BOOL CToolTipCtrl::Create(CWnd* pParentWnd, DWORD dwStyle)
{
    const BOOL bResult = CWnd::CreateEx(
        0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | dwStyle, CW_USEDEFAULT, CW_USEDEFAULT,
        CW_USEDEFAULT, CW_USEDEFAULT, pParentWnd ? pParentWnd->m_hWnd : nullptr, nullptr, nullptr);
    if (bResult)
        SetOwner(pParentWnd);
    return bResult;
}

void CToolTipCtrl::FillInToolInfo(TOOLINFO& ti, CWnd* pWnd, UINT_PTR nIDTool) const
{
    // Clearing first means that a rectangle, text or module the caller does not set goes out as
    // zero. The size must be stored after this, since the control uses it to tell which layout of
    // the structure it was given.
    std::memset(&ti, 0, sizeof(ti));
    ti.cbSize = sizeof(ti);
    HWND hWnd = pWnd ? pWnd->m_hWnd : nullptr;
    if (nIDTool == 0) {
        // The whole window is the tool, named by its handle, in its parent.
        ti.hwnd = ::GetParent(hWnd);
        // Without this flag the control would read uId as a plain number, not a window handle.
        ti.uFlags = TTF_IDISHWND;
        ti.uId = reinterpret_cast<UINT_PTR>(hWnd);
    } else {
        ti.hwnd = hWnd;
        ti.uId = nIDTool;
    }
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, LPCTSTR lpszText, LPCRECT lpRectTool, UINT_PTR nIDTool)
{
    TOOLINFO ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    if (lpRectTool)
        ti.rect = *lpRectTool;
    ti.lpszText = const_cast<LPTSTR>(lpszText);
    return static_cast<BOOL>(SendMessage(TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti)));
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, UINT nIDText, LPCRECT lpRectTool, UINT_PTR nIDTool)
{
    TOOLINFO ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    if (lpRectTool)
        ti.rect = *lpRectTool;
    // With a module set, the control takes lpszText as a string ID and loads the text itself.
    ti.hinst = AfxGetResourceHandle();
    ti.lpszText = MAKEINTRESOURCEW(nIDText);
    return static_cast<BOOL>(SendMessage(TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti)));
}

void CToolTipCtrl::DelTool(CWnd* pWnd, UINT_PTR nIDTool)
{
    TOOLINFO ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    SendMessage(TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&ti));
}

void CToolTipCtrl::GetText(CString& str, CWnd* pWnd, UINT_PTR nIDTool) const
{
    // The buffer's size goes in wParam, so a long tip is cut rather than overrunning it.
    constexpr int kMaxTip = 1024;
    TOOLINFO ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    ti.lpszText = str.GetBuffer(kMaxTip);
    // If the control writes nothing the string comes out empty, since ReleaseBuffer takes its
    // length from the terminator.
    ti.lpszText[0] = L'\0';
    SendMessage(TTM_GETTEXT, kMaxTip, reinterpret_cast<LPARAM>(&ti));
    str.ReleaseBuffer();
}

BOOL CToolTipCtrl::GetToolInfo(TOOLINFO* lpToolInfo, CWnd* pWnd, UINT_PTR nIDTool) const
{
    // Overwrites the caller's whole structure, so fields set beforehand are lost.
    FillInToolInfo(*lpToolInfo, pWnd, nIDTool);
    return static_cast<BOOL>(SendMessage(TTM_GETTOOLINFO, 0, reinterpret_cast<LPARAM>(lpToolInfo)));
}

void CToolTipCtrl::SetToolRect(CWnd* pWnd, UINT_PTR nIDTool, LPCRECT lpRect)
{
    TOOLINFO ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    if (lpRect)
        ti.rect = *lpRect;
    SendMessage(TTM_NEWTOOLRECT, 0, reinterpret_cast<LPARAM>(&ti));
}

void CToolTipCtrl::UpdateTipText(LPCTSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool)
{
    TOOLINFO ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    ti.lpszText = const_cast<LPTSTR>(lpszText);
    SendMessage(TTM_UPDATETIPTEXT, 0, reinterpret_cast<LPARAM>(&ti));
}

void CToolTipCtrl::UpdateTipText(UINT nIDText, CWnd* pWnd, UINT_PTR nIDTool)
{
    TOOLINFO ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    ti.hinst = AfxGetResourceHandle();
    ti.lpszText = MAKEINTRESOURCEW(nIDText);
    SendMessage(TTM_UPDATETIPTEXT, 0, reinterpret_cast<LPARAM>(&ti));
}

BOOL CToolTipCtrl::HitTest(CWnd* pWnd, CPoint pt, TOOLINFO* lpToolInfo) const
{
    TTHITTESTINFOW hti{};
    // The nested tool record needs its own size before the control can fill it; pt is in pWnd's
    // client coordinates.
    hti.ti.cbSize = sizeof(TOOLINFO);
    hti.hwnd = pWnd ? pWnd->m_hWnd : nullptr;
    hti.pt = pt;
    if (!SendMessage(TTM_HITTEST, 0, reinterpret_cast<LPARAM>(&hti)))
        return FALSE;
    if (lpToolInfo)
        *lpToolInfo = hti.ti;
    return TRUE;
}
