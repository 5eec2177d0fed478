// The anchored dialog: anchoring, the batch layout, the grip, the minimum size and the saved
// placement.
#include "CAnchoredDialog.h"

#include "mfc/CDC.h"
#include "mfc/CWinApp.h"
#include "mfc/CWindowDCs.h"

#include <cwctype>

namespace {

// Keeps child controls in place while a dialog is resized. Anchoring turns a control's present
// rectangle into percentages and remainders held in one list; a later size change recomputes the
// rectangles from the new client size and moves the windows in one deferred batch. Size messages
// that arrive before initialisation has finished cause no layout, and the window size at that
// point is kept as the optional minimum. The list is emptied on destruction, after the placement
// has been written if that was requested.
constexpr int kClassNameMax = 260;

CString UpperClassName(HWND hwnd)
{
    // Zero-filled and one longer than the size passed on, so the text stays terminated, and a
    // failed call gives an empty name that matches no class.
    wchar_t name[kClassNameMax + 1] = {};
    ::GetClassNameW(hwnd, name, kClassNameMax);
    for (wchar_t& ch : name)
        ch = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(ch)));
    return name;
}

// The horizontal scroll limit of a list box (0 without a horizontal range).
int HorizontalLimit(HWND hwnd)
{
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_RANGE | SIF_PAGE;
    if (!::GetScrollInfo(hwnd, SB_HORZ, &info))
        return 0;
    // The last reachable position is less than nMax because a page stays visible: nMax 199 with a
    // page of 100 gives 199 - 99 = 100.
    return info.nMax - std::max(static_cast<int>(info.nPage) - 1, 0);
}

} // namespace

IMPLEMENT_DYNAMIC(CAnchoredDialog, CDialog)

BEGIN_MESSAGE_MAP(CAnchoredDialog, CDialog)
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_NCHITTEST()
ON_WM_GETMINMAXINFO()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CAnchoredDialog::CAnchoredDialog(UINT nIDTemplate, CWnd* pParent)
    : CDialog(nIDTemplate, pParent), m_cxGrip(::GetSystemMetrics(SM_CXVSCROLL)),
      m_cyGrip(::GetSystemMetrics(SM_CYHSCROLL))
{}

CAnchoredDialog::~CAnchoredDialog() = default;

BOOL CAnchoredDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    UpdateGripRect();
    CRect window;
    GetWindowRect(&window);
    m_sizeMinimum = window.Size();
    m_bReady = TRUE;
    return TRUE;
}

CSize CAnchoredDialog::ClientSize() const
{
    CRect client;
    GetClientRect(&client);
    return client.Size();
}

void CAnchoredDialog::UpdateGripRect()
{
    CRect client;
    GetClientRect(&client);
    m_rectGrip =
        CRect(client.right - m_cxGrip, client.bottom - m_cyGrip, client.right, client.bottom);
}

void CAnchoredDialog::AnchorControl(HWND hControl, int topLeftX, int topLeftY, int bottomRightX,
                                    int bottomRightY)
{
    AnchorControl(hControl, AnchorPoint{topLeftX, topLeftY},
                  AnchorPoint{bottomRightX, bottomRightY});
}

void CAnchoredDialog::AnchorControl(HWND hControl, AnchorPoint topLeft, AnchorPoint bottomRight)
{
    if (!::IsWindow(hControl))
        return;
    const CString strClass = UpperClassName(hControl);
    const DWORD dwStyle = static_cast<DWORD>(::GetWindowLongW(hControl, GWL_STYLE));
    // Buttons that draw over their siblings (check boxes, radio buttons, group boxes, default
    // buttons) keep out of the others' way while they move.
    if (strClass == L"BUTTON" && (dwStyle & 0x7))
        CWnd::ModifyStyle(hControl, 0, WS_CLIPSIBLINGS, 0);
    CRect rect;
    ::GetWindowRect(hControl, &rect);
    // The anchor is measured against the current client size, so the control must already stand
    // where it belongs at this size.
    ScreenToClient(&rect);
    ControlAnchor anchor =
        appcontrols::MakeAnchor(hControl, rect, ClientSize(), topLeft, bottomRight);
    anchor.isListBox = strClass == L"LISTBOX" ? 1 : 0;
    // Left, centred and right-aligned text and centred images depend on the control's size, so
    // these statics are redrawn after each layout.
    if (strClass == L"STATIC" && ((dwStyle & 0x1F) < 3 || (dwStyle & SS_CENTERIMAGE)))
        anchor.needsRepaint = 1;
    m_anchors.push_back(anchor);
}

void CAnchoredDialog::ReanchorControl(HWND hControl)
{
    for (auto it = m_anchors.begin(); it != m_anchors.end(); ++it) {
        if (it->window != hControl)
            continue;
        // The points are copied first because erase destroys the entry, and the loop must end
        // after it because the iterator is no longer valid. A window that no longer exists loses
        // its entry, since AnchorControl returns before adding a new one.
        const AnchorPoint topLeft{it->topLeftX, it->topLeftY};
        const AnchorPoint bottomRight{it->bottomRightX, it->bottomRightY};
        m_anchors.erase(it);
        AnchorControl(hControl, topLeft, bottomRight);
        return;
    }
}

void CAnchoredDialog::LayoutControls()
{
    // Both the old and the new grip area are invalidated; without the first call the old mark
    // could stay visible when the dialog grows.
    InvalidateRect(&m_rectGrip);
    UpdateGripRect();
    InvalidateRect(&m_rectGrip);
    const CSize client = ClientSize();
    HDWP hdwp = ::BeginDeferWindowPos(static_cast<int>(m_anchors.size()));
    for (ControlAnchor& anchor : m_anchors) {
        if (!::IsWindow(anchor.window))
            continue;
        CRect present;
        ::GetWindowRect(anchor.window, &present);
        ScreenToClient(&present);
        const CRect next = appcontrols::AnchoredRect(anchor, client);
        if (next == present)
            continue;
        if (anchor.isListBox) {
            anchor.needsRepaint = 0;
            const int limit = HorizontalLimit(anchor.window);
            const int growth = next.Width() - present.Width();
            // A wider list box has a smaller scroll limit. With limit 100 and growth 20, position
            // 90 lies beyond the new limit of 80, so the content has to shift and the box is
            // redrawn; position 70 needs nothing.
            if (limit > 0 && ::GetScrollPos(anchor.window, SB_HORZ) > limit - growth)
                anchor.needsRepaint = 1;
        }
        UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
        if (next.TopLeft() == present.TopLeft())
            flags |= SWP_NOMOVE;
        if (next.Size() == present.Size())
            flags |= SWP_NOSIZE;
        if (hdwp)
            hdwp = ::DeferWindowPos(hdwp, anchor.window, nullptr, next.left, next.top, next.Width(),
                                    next.Height(), flags);
    }
    // A failed DeferWindowPos returns null, which stops further deferring, and a null handle must
    // not be passed on here.
    if (hdwp)
        ::EndDeferWindowPos(hdwp);
    for (const ControlAnchor& anchor : m_anchors) {
        if (anchor.needsRepaint && ::IsWindow(anchor.window)) {
            ::InvalidateRect(anchor.window, nullptr, TRUE);
            ::UpdateWindow(anchor.window);
        }
    }
}

void CAnchoredDialog::SavePlacement(LPCTSTR lpszSection, LPCTSTR lpszEntry)
{
    // Only the names are recorded here; the registry or INI entry is written when the window is
    // destroyed.
    m_bSavePlacement = TRUE;
    m_strPlacementSection = lpszSection;
    m_strPlacementEntry = lpszEntry;
}

void CAnchoredDialog::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    if (nType == SIZE_MAXSHOW || nType == SIZE_MAXHIDE || !m_bReady)
        return;
    LayoutControls();
}

void CAnchoredDialog::OnPaint()
{
    CPaintDC dc(this);
    if (m_bShowGrip && !IsZoomed()) {
        CRect grip = m_rectGrip;
        dc.DrawFrameControl(&grip, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
    }
}

LRESULT CAnchoredDialog::OnNcHitTest(CPoint point)
{
    CPoint client = point;
    ScreenToClient(&client);
    // Reporting a corner of the frame lets Windows run the resize itself. The tests for negative
    // coordinates matter when the client area is smaller than the grip, whose rectangle then
    // starts outside it.
    if (m_bShowGrip && client.x >= 0 && client.y >= 0 && m_rectGrip.PtInRect(client))
        return HTBOTTOMRIGHT;
    return CDialog::OnNcHitTest(point);
}

void CAnchoredDialog::OnGetMinMaxInfo(MINMAXINFO* lpMMI)
{
    CDialog::OnGetMinMaxInfo(lpMMI);
    if (m_bReady && m_bKeepMinimum) {
        lpMMI->ptMinTrackSize.x = m_sizeMinimum.cx;
        lpMMI->ptMinTrackSize.y = m_sizeMinimum.cy;
    }
}

void CAnchoredDialog::WritePlacement()
{
    WINDOWPLACEMENT placement{};
    placement.length = sizeof(placement);
    CWinApp* pApp = AfxGetApp();
    if (!pApp || !GetWindowPlacement(&placement))
        return;
    // This is the restored rectangle even while the dialog is maximised or minimised; the show
    // command is stored separately as the fifth number, after left, top, right and bottom.
    const RECT& r = placement.rcNormalPosition;
    CString strText;
    strText.Format(L"%d,%d,%d,%d,%d,%d", r.left, r.top, r.right, r.bottom, placement.showCmd,
                   placement.flags);
    pApp->WriteProfileString(m_strPlacementSection, m_strPlacementEntry, strText);
}

void CAnchoredDialog::OnDestroy()
{
    // The window handle stays valid throughout WM_DESTROY, so the placement can still be read
    // after the base call.
    CDialog::OnDestroy();
    if (m_bSavePlacement)
        WritePlacement();
    m_anchors.clear();
}
