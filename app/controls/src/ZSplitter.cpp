// The splitter bar: dragging, moving its controls, its cursor and the dialog's flat bar.
#include "ZSplitter.h"

#include "LumivueMessages.h"
#include "SplitterPlan.h"

#include "mfc/CDC.h"
#include "mfc/CWindowDCs.h"

#include "win32/input.h"

using namespace appcontrols;

// Lets the user drag a bar and moves the attached sibling controls with it. AttachControl records
// ids and edges; a left press takes the mouse capture, and each move during the drag goes through
// MoveBy to PlanBarMove. An accepted plan is applied to the windows at once, so EndDrag has
// nothing to commit or undo. CDialogSplitter adds only the painting.
IMPLEMENT_DYNAMIC(ZSplitter, CWnd)

BEGIN_MESSAGE_MAP(ZSplitter, CWnd)
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_RBUTTONDOWN()
ON_WM_RBUTTONUP()
ON_WM_SETCURSOR()
END_MESSAGE_MAP()

ZSplitter::ZSplitter() = default;

ZSplitter::~ZSplitter() = default;

BOOL ZSplitter::CreateBar(CWnd* pParent, UINT nID, const RECT& rect)
{
    // The class gets no background brush, so Windows erases nothing; CDialogSplitter fills its
    // client area itself.
    LPCTSTR lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorW(nullptr, IDC_ARROW));
    return CreateEx(0, lpszClass, L"", WS_CHILD | WS_VISIBLE, rect.left, rect.top,
                    rect.right - rect.left, rect.bottom - rect.top, pParent->GetSafeHwnd(),
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)));
}

void ZSplitter::AttachControl(int nID, int nEdgeFlags)
{
    m_controls.emplace_back(nID, nEdgeFlags);
}

void ZSplitter::MoveBy(int x, int y, int dx, int dy)
{
    CWnd* pParent = GetParent();
    if (!pParent)
        return;
    CRect client;
    pParent->GetClientRect(&client);
    CRect bar;
    GetWindowRect(&bar);
    pParent->ScreenToClient(&bar);
    std::vector<AttachedRect> controls;
    std::vector<HWND> windows;
    for (const auto& [nID, nFlags] : m_controls) {
        CWnd* pControl = pParent->GetDlgItem(nID);
        // A missing control is left out of both vectors, so windows[i] still belongs to
        // controls[i].
        if (!pControl)
            continue;
        CRect rect;
        pControl->GetWindowRect(&rect);
        pParent->ScreenToClient(&rect);
        controls.push_back(AttachedRect{nID, nFlags, rect});
        windows.push_back(pControl->GetSafeHwnd());
    }
    const BarMove move = PlanBarMove(bar, m_nDirections, dx, dy, controls, client.Size());
    if (!move.moved)
        return;
    for (size_t i = 0; i < move.controls.size(); ++i) {
        const RECT& r = move.controls[i].rect;
        ::MoveWindow(windows[i], r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
        // Posted rather than sent, so the parent handles it later from its message queue and not
        // in the middle of this loop.
        pParent->PostMessage(WM_SPLITTER_MOVED, 0, reinterpret_cast<LPARAM>(windows[i]));
        ::UpdateWindow(windows[i]);
    }
    SetWindowPos(nullptr, move.barTopLeft.x, move.barTopLeft.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Mouse points are relative to the bar, which has just moved: pressed at 2, with the pointer
    // at 12 and a move of 10, the origin is 2 again. A refused move returns earlier and keeps the
    // origin, so the distance goes on adding up.
    m_dragOrigin = CPoint(x - move.dx, y - move.dy);
}

void ZSplitter::OnLButtonDown(UINT nFlags, CPoint point)
{
    CWnd::OnLButtonDown(nFlags, point);
    m_dragOrigin = point;
    m_bDragging = TRUE;
    // Without the capture, a pointer that leaves the narrow bar would send its moves to other
    // windows.
    SetCapture();
}

void ZSplitter::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_bDragging)
        MoveBy(point.x, point.y, point.x - m_dragOrigin.x, point.y - m_dragOrigin.y);
    CWnd::OnMouseMove(nFlags, point);
}

void ZSplitter::EndDrag()
{
    if (!m_bDragging)
        return;
    m_bDragging = FALSE;
    // The capture is released only while this bar still holds it, so another window's capture is
    // left alone.
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
}

void ZSplitter::OnLButtonUp(UINT nFlags, CPoint point)
{
    EndDrag();
    CWnd::OnLButtonUp(nFlags, point);
}

void ZSplitter::OnRButtonDown(UINT nFlags, CPoint point)
{
    EndDrag();
    CWnd::OnRButtonDown(nFlags, point);
}

void ZSplitter::OnRButtonUp(UINT nFlags, CPoint point)
{
    EndDrag();
    CWnd::OnRButtonUp(nFlags, point);
}

BOOL ZSplitter::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    LPCWSTR shape = nullptr;
    if (m_nDirections == kCornerBarDirections)
        shape = IDC_SIZEALL;
    else if (m_nDirections == kVerticalBarDirections)
        shape = IDC_SIZEWE;
    else if (m_nDirections == kHorizontalBarDirections)
        shape = IDC_SIZENS;
    if (nHitTest != HTCLIENT || !shape)
        return CWnd::OnSetCursor(pWnd, nHitTest, message);
    // The stock shapes of the system stand in for the framework's split cursors.
    if (m_nCursorDirections != m_nDirections) {
        // Stock cursors are shared, so the previous handle need not be destroyed.
        m_hCursor = ::LoadCursorW(nullptr, shape);
        m_nCursorDirections = m_nDirections;
    }
    ::SetCursor(m_hCursor);
    return TRUE;
}

// --- CDialogSplitter ---

IMPLEMENT_DYNAMIC(CDialogSplitter, ZSplitter)

BEGIN_MESSAGE_MAP(CDialogSplitter, ZSplitter)
ON_WM_PAINT()
END_MESSAGE_MAP()

void CDialogSplitter::OnPaint()
{
    CPaintDC dc(this);
    DrawSplitter(&dc);
}

void CDialogSplitter::DrawSplitter(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(&client, RGB(236, 233, 216));
    // Drawn after the fill, which covers the same outer pixels and would wipe out the frame.
    pDC->Draw3dRect(&client, RGB(255, 255, 255), RGB(172, 168, 153));
}
