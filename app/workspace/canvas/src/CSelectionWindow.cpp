// CSelectionWindow: the floating selection window, its painting, grips, moving and resizing.
#include "canvas/CSelectionWindow.h"

#include "MeasureStrings.h"

#include "cximage/CxImage.h"
#include "mfc/CDC.h"
#include "mfc/CGdiObject.h"
#include "mfc/CWinThread.h"
#include "mfc/CWindowDCs.h"
#include "win32/input.h"
#include "win32/menu.h"

#include <algorithm>

namespace {

// Cursor resources: over no grip, and per grip 1..8.
constexpr int kCursorMove = 171;
// Indexed by the grip number from GripAt, with 0 for no grip. Opposite grips resize along the same
// line and share a cursor: 1 and 5, 2 and 6, 3 and 7, 4 and 8.
constexpr int kGripCursors[9] = {kCursorMove, 173, 175, 172, 174, 173, 175, 172, 174};

// The grips' frame colours.
constexpr COLORREF kFrameWhite = RGB(255, 255, 255);
constexpr COLORREF kFrameDots = RGB(0, 100, 255);

// Context menu: string-table ids and commands.
constexpr UINT kIdsCopy = 47100; // 复制
constexpr UINT kIdsCut = 47101;  // 剪切
constexpr UINT kCommandCopy = 32828;
constexpr UINT kCommandCut = 32827;

HCURSOR LoadCursorResource(int nId)
{
    return ::LoadCursorW(AfxGetResourceHandle(), MAKEINTRESOURCEW(nId));
}

// The left or top offset of a side's middle grip: trunc(mid - 1.5).
int MiddleGripStart(int nLength)
{
    // For a length of 100 this is 50 - 1.5 = 48.5, cut to 48, so the three-pixel grip covers 48 to
    // 50.
    return static_cast<int>(static_cast<float>(nLength / 2) - 1.5f);
}

} // namespace

BEGIN_MESSAGE_MAP(CSelectionWindow, CWnd)
ON_WM_PAINT()
ON_WM_SETCURSOR()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_RBUTTONDOWN()
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CSelectionWindow::CSelectionWindow(CxImage* pImage, const RECT& rect, HWND hParent)
    : m_pImage(pImage), m_hParent(hParent)
{
    // The window is created visible right here. The image is borrowed and not deleted by this
    // class, so it must outlive the window, which paints from it.
    m_hCursor = LoadCursorResource(kCursorMove);
    LPCTSTR lpszClass = AfxRegisterWndClass(CS_DBLCLKS, m_hCursor, nullptr, nullptr);
    CreateEx(0, lpszClass, L"", WS_CHILD | WS_VISIBLE, rect.left, rect.top, rect.right - rect.left,
             rect.bottom - rect.top, hParent, nullptr);
}

CSelectionWindow::~CSelectionWindow()
{
    // The handle is null if creation failed or the window is already destroyed.
    if (m_hWnd)
        DestroyWindow();
}

// Grips are numbered clockwise from the top left corner: 1, 3, 5 and 7 are corners, 2, 4, 6 and 8
// the middles of the top, right, bottom and left sides. 0 means the inside or a stretch of border
// between grips, where a press moves the window.
int CSelectionWindow::GripAt(int x, int y, int w, int h)
{
    if (!(x > w - 4 || y > h - 4 || x < 4 || y < 4))
        return 0;
    const int mx = w / 2;
    const int my = h / 2;
    // The middle zone is three pixels wide: for w = 100, mx is 50 and x may be 49, 50 or 51.
    const bool bMidX = mx - 2 < x && x < mx + 2;
    const bool bMidY = my - 2 < y && y < my + 2;
    if (x < 4 && y < 4)
        return 1;
    if (bMidX && y < 4)
        return 2;
    if (x > w - 4 && y < 3)
        return 3;
    if (bMidY && x > w - 4)
        return 4;
    if (x > w - 4 && y > h - 4)
        return 5;
    if (bMidX && y > h - 4)
        return 6;
    if (x < 4 && y > h - 4)
        return 7;
    // The inside was ruled out at the top and the right side has already returned 4, so in a
    // window of ordinary size this is the left edge.
    if (bMidY)
        return 8;
    return 0;
}

// Moves just the edges that belong to the grip; a corner moves two. A dragged edge stops one pixel
// short of its opposite, so the rectangle cannot turn over: with left 10, right 50, grip 8 and dx
// 60, left becomes min(70, 49) = 49.
CRect CSelectionWindow::ResizeByGrip(const CRect& rect, int nGrip, int dx, int dy)
{
    CRect r = rect;
    const bool bLeft = nGrip == 1 || nGrip == 7 || nGrip == 8;
    const bool bRight = nGrip == 3 || nGrip == 4 || nGrip == 5;
    const bool bTop = nGrip == 1 || nGrip == 2 || nGrip == 3;
    const bool bBottom = nGrip == 5 || nGrip == 6 || nGrip == 7;
    if (bLeft)
        r.left = std::min(r.left + dx, r.right - 1);
    if (bRight)
        r.right = std::max(r.right + dx, r.left + 1);
    if (bTop)
        r.top = std::min(r.top + dy, r.bottom - 1);
    if (bBottom)
        r.bottom = std::max(r.bottom + dy, r.top + 1);
    return r;
}

void CSelectionWindow::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    // The image is stretched to the client area, so resizing the window scales what is shown.
    if (m_pImage)
        m_pImage->Draw(dc.GetSafeHdc(), 0, 0, client.Width(), client.Height());
    if (!m_bMoving)
        DrawFrame(&dc, client);
}

// The outline in white, dotted blue over it, and eight white 3 x 3 grip outlines.
void CSelectionWindow::DrawFrame(CDC* pDC, const CRect& client)
{
    const int w = client.Width();
    const int h = client.Height();
    // The null brush keeps Rectangle from filling the grips and hiding the image beneath them.
    CGdiObject* pOldBrush = pDC->SelectStockObject(NULL_BRUSH);
    for (const auto& [nStyle, crColor] : {std::pair{PS_SOLID, kFrameWhite}, {PS_DOT, kFrameDots}}) {
        CPen pen(nStyle, 1, crColor);
        CPen* pOld = pDC->SelectObject(&pen);
        pDC->MoveTo(0, 0);
        pDC->LineTo(w - 1, 0);
        pDC->LineTo(w - 1, h - 1);
        pDC->LineTo(0, h - 1);
        pDC->LineTo(0, 0);
        pDC->SelectObject(pOld);
    }
    CPen white(PS_SOLID, 1, kFrameWhite);
    CPen* pOld = pDC->SelectObject(&white);
    // For w = 100 the grips start at 0, 48 and 97, the last one ending flush with the right edge.
    const int xs[3] = {0, MiddleGripStart(w), w - 3};
    const int ys[3] = {0, MiddleGripStart(h), h - 3};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            if (row == 1 && col == 1)
                continue;
            pDC->Rectangle(xs[col], ys[row], xs[col] + 3, ys[row] + 3);
        }
    }
    pDC->SelectObject(pOld);
    pDC->SelectObject(pOldBrush);
}

void CSelectionWindow::DrawTrackingRect()
{
    // DrawFocusRect works by XOR, so drawing the same rectangle again erases it. Calls must come
    // in pairs, with m_rcTrack unchanged between them. It is drawn on the parent, in the parent's
    // client coordinates.
    CClientDC dc(m_hParent);
    dc.DrawFocusRect(&m_rcTrack);
}

BOOL CSelectionWindow::OnSetCursor(CWnd* /*pWnd*/, UINT /*nHitTest*/, UINT /*message*/)
{
    // The grip comes from the last mouse event handled here. The clamp keeps the index within the
    // nine-entry table.
    const int nGrip = m_bOverGrip ? std::clamp(m_nGrip, 0, 8) : 0;
    ::SetCursor(LoadCursorResource(kGripCursors[nGrip]));
    return TRUE;
}

void CSelectionWindow::OnLButtonDown(UINT /*nFlags*/, CPoint point)
{
    m_ptLast = point;
    GetWindowRect(&m_rcTrack);
    POINT topLeft{m_rcTrack.left, m_rcTrack.top};
    ::ScreenToClient(m_hParent, &topLeft);
    // GetWindowRect gives screen coordinates, while the tracking rectangle and SetWindowPos need
    // the parent's. With the window at screen (300, 200) and the parent's client origin at (100,
    // 50), the rectangle shifts by (-100, -50).
    m_rcTrack.OffsetRect(topLeft.x - m_rcTrack.left, topLeft.y - m_rcTrack.top);
    CRect client;
    GetClientRect(&client);
    m_nGrip = GripAt(point.x, point.y, client.Width(), client.Height());
    m_bOverGrip = m_nGrip != 0;
    if (m_bOverGrip) {
        m_bResizing = TRUE;
    } else {
        m_bMoving = TRUE;
        // OnPaint leaves the frame out while m_bMoving is set, so a repaint is needed to remove
        // it.
        Invalidate(FALSE);
    }
    DrawTrackingRect();
    // Capture keeps moves and the button release coming when the pointer leaves the window.
    SetCapture();
}

void CSelectionWindow::OnMouseMove(UINT /*nFlags*/, CPoint point)
{
    const int dx = point.x - m_ptLast.x;
    const int dy = point.y - m_ptLast.y;
    if (m_bResizing) {
        // CImageCanvas::DropFloatingSelection reads this flag to decide whether a merge is
        // recorded in the history.
        m_bChanged = TRUE;
        DrawTrackingRect();
        // The old outline is erased before the rectangle changes and the new one drawn after. The
        // window itself stays put until the button is released, so successive points share one
        // origin and their differences can be added up. The early return keeps m_nGrip fixed
        // during the drag.
        m_rcTrack = ResizeByGrip(m_rcTrack, m_nGrip, dx, dy);
        DrawTrackingRect();
        m_ptLast = point;
        return;
    }
    CRect client;
    GetClientRect(&client);
    // Hovering ends up here too, which keeps the grip current for OnSetCursor.
    m_nGrip = GripAt(point.x, point.y, client.Width(), client.Height());
    m_bOverGrip = m_nGrip != 0;
    if (!m_bMoving)
        return;
    m_bChanged = TRUE;
    DrawTrackingRect();
    m_rcTrack.OffsetRect(dx, dy);
    DrawTrackingRect();
    m_ptLast = point;
}

void CSelectionWindow::OnLButtonUp(UINT /*nFlags*/, CPoint /*point*/)
{
    if (m_bMoving || m_bResizing) {
        // Erases the last outline before the window takes its place.
        DrawTrackingRect();
        SetWindowPos(nullptr, m_rcTrack.left, m_rcTrack.top, m_rcTrack.Width(), m_rcTrack.Height(),
                     SWP_NOACTIVATE | SWP_NOZORDER);
        // The repaint is only queued, so the flags are already clear when OnPaint runs and the
        // frame returns.
        Invalidate();
        m_bMoving = m_bResizing = FALSE;
    }
    ::ReleaseCapture();
}

void CSelectionWindow::OnRButtonDown(UINT /*nFlags*/, CPoint point)
{
    HMENU hMenu = ::CreatePopupMenu();
    ::AppendMenuW(hMenu, MF_STRING, kCommandCopy, measure::LoadMeasureString(kIdsCopy));
    ::AppendMenuW(hMenu, MF_STRING, kCommandCut, measure::LoadMeasureString(kIdsCut));
    ClientToScreen(&point);
    CWnd* pMain = AfxGetMainWnd();
    // The chosen command goes to the main window, or to the parent if there is none; this window
    // handles neither command itself.
    HWND hOwner = pMain && pMain->GetSafeHwnd() ? pMain->GetSafeHwnd() : m_hParent;
    ::TrackPopupMenu(hMenu, TPM_RIGHTBUTTON, point.x, point.y, 0, hOwner, nullptr);
    ::DestroyMenu(hMenu);
}

HBRUSH CSelectionWindow::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    return CWnd::OnCtlColor(pDC, pWnd, nCtlColor);
}
