// The picture preview: picture and layout, painting, scrolling, and the selection frame.
#include "CImagePreviewWnd.h"

#include "ScrollBarPlacement.h"

#include "mfc/CWinApp.h"
#include "mfc/CWindowDCs.h"

#include "win32/input.h"

#include <algorithm>

using namespace appcontrols;

namespace {

// Shows a bitmap fitted to the window or in actual size with scroll bars, and lets the user drag
// the four lines of a selection frame. Layout computes zoom, picture origin, scroll offset and
// visible area, which painting, clicks and the frame all share. The selection is kept in picture
// pixels: PlaceFrameLines converts it to window coordinates, and Drag converts moved lines back.
// The bitmap stays selected in a memory device context until FreeImage releases both.
constexpr int kHoverSlack = 2;

// The values index m_frameLines and the rectangle arrays in PlaceFrameLines and Drag, so their
// order must match there.
enum Edge { kNoEdge = -1, kTopEdge = 0, kBottomEdge = 1, kLeftEdge = 2, kRightEdge = 3 };

int Truncate(float value, bool bRound)
{
    // The cast drops the fraction: 2.6 gives 2, or 3 with bRound.
    return static_cast<int>(bRound ? value + 0.5f : value);
}

// A cursor of the resource module, or the stock shape of the same meaning when it has none.
HCURSOR LoadPreviewCursor(UINT nID, LPCWSTR stock)
{
    if (HCURSOR cursor = ::LoadCursorW(AfxGetResourceHandle(), MAKEINTRESOURCEW(nID)))
        return cursor;
    return ::LoadCursorW(nullptr, stock);
}

} // namespace

IMPLEMENT_DYNAMIC(CImagePreviewWnd, CStatic)

BEGIN_MESSAGE_MAP(CImagePreviewWnd, CStatic)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_HSCROLL()
ON_WM_VSCROLL()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CImagePreviewWnd::CImagePreviewWnd()
{
    m_hCursor = LoadPreviewCursor(kFreeCursor, IDC_ARROW);
    m_frameBrush.CreateSolidBrush(kFrameColor);
}

CImagePreviewWnd::~CImagePreviewWnd()
{
    FreeImage();
}

BOOL CImagePreviewWnd::Create(CWnd* pParent, const RECT& rect, UINT nID, DWORD dwStyle)
{
    // The caller's static type is replaced by owner-draw. Without SS_NOTIFY a static control lets
    // mouse input through to its parent.
    return CStatic::Create(L"", (dwStyle & ~SS_TYPEMASK) | SS_OWNERDRAW | SS_NOTIFY, rect, pParent,
                           nID);
}

void CImagePreviewWnd::PreSubclassWindow()
{
    // A static of a dialog template becomes owner-drawn and takes the mouse.
    ModifyStyle(SS_TYPEMASK, SS_OWNERDRAW | SS_NOTIFY);
    CStatic::PreSubclassWindow();
    // A control taken over from a dialog has had its WM_CREATE already, so its children are made
    // here. OnCreate asks for them too, and the guard in CreateChildren keeps it to one set.
    if (::IsWindow(m_hWnd) && !GetDlgItem(kHorizontalBarId))
        CreateChildren();
}

int CImagePreviewWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CStatic::OnCreate(lpCreateStruct) == -1)
        return -1;
    CreateChildren();
    return 0;
}

void CImagePreviewWnd::CreateChildren()
{
    // A window made again on the same object makes its children again.
    if (m_horizontalBar.GetSafeHwnd())
        return;
    const CRect none(0, 0, 0, 0);
    m_horizontalBar.Create(WS_CHILD | SBS_HORZ, none, this, kHorizontalBarId);
    m_verticalBar.Create(WS_CHILD | SBS_VERT, none, this, kVerticalBarId);
    // The lines get consecutive ids from kFirstFrameLineId, by which OnCtlColor recognises them.
    // They stay hidden until PlaceFrameLines shows them.
    for (int i = 0; i < 4; ++i)
        m_frameLines[i].Create(L"", WS_CHILD, none, this, static_cast<UINT>(kFirstFrameLineId + i));
}

void CImagePreviewWnd::FreeImage()
{
    // The order matters: the bitmap must be out of the device context before it can be deleted.
    // Each step tests its object, so repeated calls do no harm.
    if (m_pOldBitmap) {
        m_memoryDC.SelectObject(m_pOldBitmap);
        m_pOldBitmap = nullptr;
    }
    if (m_memoryDC.GetSafeHdc())
        m_memoryDC.DeleteDC();
    if (m_bitmap.GetSafeHandle())
        m_bitmap.DeleteObject();
    m_bHasImage = FALSE;
}

bool CImagePreviewWnd::SetImage(HBITMAP hBitmap)
{
    FreeImage();
    BITMAP info{};
    // SetImage takes over the bitmap even when it fails: one without a usable size is deleted
    // here, and one that TakeBitmap cannot use is deleted there.
    if (!hBitmap || !::GetObjectW(hBitmap, sizeof(info), &info) || info.bmWidth <= 0 ||
        info.bmHeight <= 0) {
        if (hBitmap)
            ::DeleteObject(hBitmap);
        return false;
    }
    if (!TakeBitmap(hBitmap))
        return false;
    m_nWidth = info.bmWidth;
    m_nHeight = info.bmHeight;
    // Needs the new width and height, so it comes after them; the view mode stays as it was.
    Layout(m_bActualSize);
    return true;
}

bool CImagePreviewWnd::ReplaceImage(HBITMAP hBitmap)
{
    // The old picture is gone even if the new one is null. Size, layout and selection stay, so the
    // new bitmap must have the dimensions of the old one.
    FreeImage();
    if (!hBitmap || !TakeBitmap(hBitmap))
        return false;
    Invalidate();
    return true;
}

// Owns the bitmap and selects it into a memory device context of its own.
bool CImagePreviewWnd::TakeBitmap(HBITMAP hBitmap)
{
    // Attached first, so that FreeImage deletes it if no device context can be made.
    m_bitmap.Attach(hBitmap);
    if (!m_memoryDC.CreateCompatibleDC(nullptr)) {
        FreeImage();
        return false;
    }
    m_pOldBitmap = m_memoryDC.SelectObject(&m_bitmap);
    m_bHasImage = TRUE;
    return true;
}

void CImagePreviewWnd::SetViewMode(BOOL bActualSize)
{
    Layout(bActualSize);
    Invalidate();
}

// --- Layout ---

void CImagePreviewWnd::Layout(BOOL bActualSize)
{
    m_bActualSize = bActualSize;
    // Actual size keeps this zoom, so the conversions between picture and window work the same in
    // both modes.
    m_fZoom = 1.0f;
    CRect client;
    GetClientRect(&client);
    const int W = client.Width(), H = client.Height();
    if (bActualSize) {
        ScrollLayoutInput input;
        input.client = client.Size();
        input.content = SIZE{m_nWidth, m_nHeight};
        input.barSize = kBarSize;
        input.offset = m_ptOffset;
        // Read from the previous layout, which the next statement overwrites.
        input.lastUsable = CRect(m_layout.usable).Size();
        m_layout = LayoutScroll(input);
        m_ptCentre = m_layout.centre;
        m_ptOffset = m_layout.offset;
        m_rectInner = m_layout.usable;
    } else if (m_nWidth > 0 && m_nHeight > 0) {
        // Drops the bars and the scroll position that actual size may have left behind, as a
        // fitted picture is not scrolled.
        m_layout = ScrollLayout{};
        m_ptOffset = CPoint(0, 0);
        // The smaller ratio makes the whole picture fit, and small pictures are enlarged too. A
        // picture of 800 by 400 in a client area of 400 by 300 gets min(0.5, 0.75) = 0.5 and is
        // drawn 400 by 200.
        m_fZoom = std::min(static_cast<float>(W) / static_cast<float>(m_nWidth),
                           static_cast<float>(H) / static_cast<float>(m_nHeight));
        const int drawnW = static_cast<int>(m_fZoom * static_cast<float>(m_nWidth));
        const int drawnH = static_cast<int>(m_fZoom * static_cast<float>(m_nHeight));
        // Despite its name, m_ptCentre is the top-left corner of the drawn picture: (0, 50) for
        // 400 by 200 in 400 by 300.
        m_ptCentre = CPoint(std::max(0, (W - drawnW) / 2), std::max(0, (H - drawnH) / 2));
        m_rectInner = CRect(m_ptCentre, CSize(drawnW, drawnH));
    }
    PlaceBars();
    Invalidate();
    // The frame depends on zoom, origin and offset, so it is placed again after each layout.
    if (m_bSelectionOn)
        PlaceFrameLines(false);
}

void CImagePreviewWnd::PlaceBars()
{
    PlaceScrollBar(m_horizontalBar, m_nWidth, m_layout.horizontalPage, m_ptOffset.x,
                   m_layout.horizontalBarRect, m_layout.horizontalBar);
    PlaceScrollBar(m_verticalBar, m_nHeight, m_layout.verticalPage, m_ptOffset.y,
                   m_layout.verticalBarRect, m_layout.verticalBar);
}

CPoint CImagePreviewWnd::ScrollShift() const
{
    // An offset counts only in a direction that has a scroll bar.
    return CPoint(m_layout.horizontalBar ? m_ptOffset.x : 0,
                  m_layout.verticalBar ? m_ptOffset.y : 0);
}

CRect CImagePreviewWnd::DrawnPicture() const
{
    if (!m_bActualSize)
        return m_rectInner;
    // A smaller picture keeps its size and a larger one is cut to the visible area: in a width of
    // 500, 300 stays 300 and 900 becomes 500.
    return CRect(m_ptCentre, CSize(std::min(m_nWidth, m_rectInner.Width()),
                                   std::min(m_nHeight, m_rectInner.Height())));
}

void CImagePreviewWnd::OnSize(UINT nType, int cx, int cy)
{
    CStatic::OnSize(nType, cx, cy);
    // Sizing messages also come before there is a picture, when there is nothing to lay out.
    if (m_bHasImage)
        Layout(m_bActualSize);
}

// --- Painting and scrolling ---

void CImagePreviewWnd::OnPaint()
{
    // Made even without a picture, because it validates the window; otherwise WM_PAINT would keep
    // coming.
    CPaintDC dc(this);
    if (!m_bHasImage)
        return;
    const CRect drawn = DrawnPicture();
    if (m_bActualSize) {
        // The scroll offset is the source corner, so the visible part is copied pixel for pixel.
        dc.BitBlt(drawn.left, drawn.top, drawn.Width(), drawn.Height(), &m_memoryDC, m_ptOffset.x,
                  m_ptOffset.y, SRCCOPY);
        return;
    }
    // In this mode, shrinking drops pixel lines instead of combining their colours.
    dc.SetStretchBltMode(COLORONCOLOR);
    dc.StretchBlt(drawn.left, drawn.top, drawn.Width(), drawn.Height(), &m_memoryDC, 0, 0, m_nWidth,
                  m_nHeight, SRCCOPY);
}

BOOL CImagePreviewWnd::OnEraseBkgnd(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    CRgn outside;
    outside.CreateRectRgnIndirect(&client);
    if (m_bHasImage) {
        CRgn picture;
        const CRect drawn = DrawnPicture();
        picture.CreateRectRgnIndirect(&drawn);
        // Takes the picture's area out of the fill. OnPaint covers that area anyway, and filling
        // it first would flicker.
        outside.CombineRgn(&outside, &picture, RGN_DIFF);
    }
    pDC->SelectClipRgn(&outside);
    pDC->FillSolidRect(&client, kBackground);
    // A null region removes the clipping, so the context goes back without it.
    pDC->SelectClipRgn(nullptr);
    return TRUE;
}

void CImagePreviewWnd::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* /*pScrollBar*/)
{
    m_ptOffset.x =
        ScrollOffset(m_ptOffset.x, nSBCode, static_cast<int>(nPos), m_nWidth, m_rectInner.Width());
    // The offset is held twice; both copies must agree for whatever reads the layout next.
    m_layout.offset = m_ptOffset;
    // A scroll bar control does not move its thumb by itself, so the position is set after each
    // scroll message.
    m_horizontalBar.SetScrollPos(m_ptOffset.x);
    InvalidateRect(&m_rectInner, FALSE);
    if (m_bSelectionOn)
        PlaceFrameLines(false);
}

void CImagePreviewWnd::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* /*pScrollBar*/)
{
    m_ptOffset.y = ScrollOffset(m_ptOffset.y, nSBCode, static_cast<int>(nPos), m_nHeight,
                                m_rectInner.Height());
    m_layout.offset = m_ptOffset;
    m_verticalBar.SetScrollPos(m_ptOffset.y);
    InvalidateRect(&m_rectInner, FALSE);
    if (m_bSelectionOn)
        PlaceFrameLines(false);
}

HBRUSH CImagePreviewWnd::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    const int nID = pWnd ? pWnd->GetDlgCtrlID() : 0;
    // The brush belongs to this object and serves all four lines, so whoever receives it must not
    // delete it.
    if (nID >= kFirstFrameLineId && nID < kFirstFrameLineId + 4)
        return static_cast<HBRUSH>(m_frameBrush.GetSafeHandle());
    return CStatic::OnCtlColor(pDC, pWnd, nCtlColor);
}

// --- The selection frame ---

void CImagePreviewWnd::ShowSelectionRect(float left, float top, float right, float bottom)
{
    m_bSelectionOn = TRUE;
    m_selection = SelectionF{left, top, right, bottom};
    // The first placement rounds; placements after layout or scrolling truncate.
    PlaceFrameLines(true);
}

void CImagePreviewWnd::PlaceFrameLines(bool bRound)
{
    // Without child windows there is nothing to place, but the selection is already stored and a
    // later layout places it.
    if (!m_frameLines[0].GetSafeHwnd())
        return;
    const float z = m_fZoom;
    const CPoint shift = ScrollShift();
    const SelectionF& s = m_selection;
    // Picture to window: scale, add the picture's origin, subtract the scroll shift. A left of 100
    // at zoom 0.5 with origin 10 and no shift gives 60.
    const int x0 = Truncate(s.left * z, bRound) + m_ptCentre.x - shift.x;
    const int y0 = Truncate(s.top * z, bRound) + m_ptCentre.y - shift.y;
    const int width = Truncate(z * (s.right - s.left), bRound);
    const int height = Truncate(z * (s.bottom - s.top), bRound);
    // The thickness is subtracted at the bottom and right, so these lines lie inside the selection
    // and their outer edges mark its limits.
    const int bottomY = Truncate(s.bottom * z, bRound) + m_ptCentre.y - kFrameThickness - shift.y;
    const int rightX = Truncate(s.right * z, bRound) + m_ptCentre.x - kFrameThickness - shift.x;
    const CRect rects[4] = {
        CRect(CPoint(x0, y0), CSize(width, kFrameThickness)),
        CRect(CPoint(x0, bottomY), CSize(width, kFrameThickness)),
        CRect(CPoint(x0, y0), CSize(kFrameThickness, height)),
        CRect(CPoint(rightX, y0), CSize(kFrameThickness, height)),
    };
    for (int i = 0; i < 4; ++i) {
        m_frameLines[i].MoveWindow(&rects[i], FALSE);
        m_frameLines[i].ShowWindow(SW_SHOW);
        m_frameLines[i].RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    }
    if (m_layout.horizontalBar) {
        m_horizontalBar.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        m_verticalBar.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    }
}

CRect CImagePreviewWnd::GetSelectionRect() const
{
    // Rounds to whole pixels and cuts to the picture: in a width of 800, a left of -3 becomes 0
    // and a right of 810 becomes 800.
    return CRect(std::max(0, Truncate(m_selection.left, true)),
                 std::max(0, Truncate(m_selection.top, true)),
                 std::min(m_nWidth, Truncate(m_selection.right, true)),
                 std::min(m_nHeight, Truncate(m_selection.bottom, true)));
}

CPoint CImagePreviewWnd::TakeClickPoint()
{
    const CPoint point = m_ptClick;
    // Each click is handed out once; until the next one, callers get (0, 0).
    m_ptClick = CPoint(0, 0);
    return point;
}

int CImagePreviewWnd::HitTestEdge(CPoint point) const
{
    // The first hit wins, so at a corner the top and bottom lines come before the side lines.
    for (int edge = kTopEdge; edge <= kRightEdge; ++edge) {
        CRect rect;
        m_frameLines[edge].GetWindowRect(&rect);
        ScreenToClient(&rect);
        if (edge == kTopEdge || edge == kBottomEdge)
            rect.InflateRect(0, kHoverSlack);
        else
            rect.InflateRect(kHoverSlack, 0);
        if (rect.PtInRect(point))
            return edge;
    }
    return kNoEdge;
}

void CImagePreviewWnd::SetEdgeCursor(int nEdge)
{
    if (nEdge == kTopEdge || nEdge == kBottomEdge)
        m_hCursor = LoadPreviewCursor(kTopBottomCursor, IDC_SIZENS);
    else if (nEdge == kLeftEdge || nEdge == kRightEdge)
        m_hCursor = LoadPreviewCursor(kSideCursor, IDC_SIZEWE);
    else
        m_hCursor = LoadPreviewCursor(kFreeCursor, IDC_ARROW);
    ::SetCursor(m_hCursor);
}

void CImagePreviewWnd::OnMouseMove(UINT nFlags, CPoint point)
{
    CStatic::OnMouseMove(nFlags, point);
    if (!m_bSelectionOn)
        return;
    // During a drag the edge is not tested again, so a fast pointer may leave the line without
    // losing it.
    if (m_bDragging) {
        Drag(point);
        return;
    }
    m_nHitEdge = HitTestEdge(point);
    SetEdgeCursor(m_nHitEdge);
}

void CImagePreviewWnd::OnLButtonDown(UINT nFlags, CPoint point)
{
    CStatic::OnLButtonDown(nFlags, point);
    if (m_bSelectionOn) {
        // Tested again here, since a press need not follow a move over the same point.
        m_nHitEdge = HitTestEdge(point);
        if (m_nHitEdge != kNoEdge) {
            // Both points start at the press, so the first move is measured from there.
            m_ptLast = m_ptCurrent = point;
            m_bDragging = TRUE;
            SetCapture();
        }
    }
    const CPoint shift = ScrollShift();
    // Window to picture: a click at x 150 with origin 20 and shift 200 gives 330, limited to the
    // picture width.
    m_ptClick = CPoint(std::min<int>(point.x - m_ptCentre.x + shift.x, m_nWidth),
                       std::min<int>(point.y - m_ptCentre.y + shift.y, m_nHeight));
}

void CImagePreviewWnd::OnLButtonUp(UINT nFlags, CPoint point)
{
    CStatic::OnLButtonUp(nFlags, point);
    m_bDragging = FALSE;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
}

// Moves the dragged frame line by the mouse movement and stretches the two crossing it; the
// drag ends when the line would reach the opposite one.
void CImagePreviewWnd::Drag(CPoint point)
{
    // The points advance even if the move is then ignored at the picture's border, so the next
    // move counts only from the latest pointer position.
    m_ptLast = m_ptCurrent;
    m_ptCurrent = point;
    const CRect drawn = DrawnPicture();
    // Closer than 2 pixels to the border of the drawn picture, or beyond it, the pointer moves
    // nothing; the drag itself goes on.
    if (point.x - kHoverSlack < std::max<LONG>(0, drawn.left) ||
        point.y - kHoverSlack < std::max<LONG>(0, drawn.top) ||
        point.x + kHoverSlack > drawn.right || point.y + kHoverSlack > drawn.bottom)
        return;
    const int dx = m_ptCurrent.x - m_ptLast.x;
    const int dy = m_ptCurrent.y - m_ptLast.y;
    CRect lines[4];
    for (int i = 0; i < 4; ++i) {
        // Works on copies of the lines' current places, so a refused move leaves windows and
        // selection as they are.
        m_frameLines[i].GetWindowRect(&lines[i]);
        ScreenToClient(&lines[i]);
    }
    CRect& top = lines[kTopEdge];
    CRect& bottom = lines[kBottomEdge];
    CRect& left = lines[kLeftEdge];
    CRect& right = lines[kRightEdge];
    bool reached = false;
    switch (m_nHitEdge) {
    case kTopEdge:
        top.OffsetRect(0, dy);
        // Only the ends next to the dragged line move; the far ends stay on the opposite line.
        left.top += dy;
        right.top += dy;
        reached = top.bottom >= bottom.top;
        break;
    case kBottomEdge:
        bottom.OffsetRect(0, dy);
        left.bottom += dy;
        right.bottom += dy;
        reached = bottom.top <= top.bottom;
        break;
    case kLeftEdge:
        left.OffsetRect(dx, 0);
        top.left += dx;
        bottom.left += dx;
        reached = left.right >= right.left;
        break;
    case kRightEdge:
        right.OffsetRect(dx, 0);
        top.right += dx;
        bottom.right += dx;
        reached = right.left <= left.right;
        break;
    default:
        return;
    }
    // Leaves before anything is written, so the frame keeps its last valid place. If the top line
    // ends at 48 and the bottom one starts at 50, a move by 3 gives 51 and ends the drag.
    if (reached) {
        m_bDragging = FALSE;
        if (::GetCapture() == m_hWnd)
            ::ReleaseCapture();
        return;
    }
    const CPoint shift = ScrollShift();
    // The reverse of PlaceFrameLines: 60 with origin 10, no shift and zoom 0.5 gives (60 - 10) /
    // 0.5 = 100.
    const auto toPicture = [&](int value, int centre, int offset) {
        return static_cast<float>(value - centre + offset) / m_fZoom;
    };
    m_selection.top = toPicture(top.top, m_ptCentre.y, shift.y);
    // The outer edges count, matching the way PlaceFrameLines sets the bottom and right lines
    // inside the selection.
    m_selection.bottom = toPicture(bottom.bottom, m_ptCentre.y, shift.y);
    m_selection.left = toPicture(left.left, m_ptCentre.x, shift.x);
    m_selection.right = toPicture(right.right, m_ptCentre.x, shift.x);
    for (int i = 0; i < 4; ++i) {
        // The whole-pixel rectangles are used directly; computing them again from the selection
        // could shift a line by a pixel through truncation.
        m_frameLines[i].MoveWindow(&lines[i], FALSE);
        m_frameLines[i].RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    }
}
