// The thumbnail pane: layout, scrolling and the white free area.
#include "CThumbnailPane.h"

#include "CThumbnailGrid.h"
#include "ScrollBarPlacement.h"

#include "mfc/CDC.h"
#include "mfc/CGdiObject.h"
#include "mfc/CWindowDCs.h"

using namespace appcontrols;

// Shows a thumbnail grid that may be larger than the pane, with its own scroll bars and centring.
// The grid sits in an inner static window that clips it, and scrolling moves the grid inside that
// window. Layout computes bars, offset, margins and usable area from the client and grid sizes and
// keeps them in m_layout, which the scroll handlers and the erase read. Refresh has to be called
// when the grid's size changes, since scrolling does not lay out again.
IMPLEMENT_DYNAMIC(CThumbnailPane, CStatic)

BEGIN_MESSAGE_MAP(CThumbnailPane, CStatic)
ON_WM_SIZE()
ON_WM_HSCROLL()
ON_WM_VSCROLL()
ON_WM_ERASEBKGND()
ON_WM_PAINT()
END_MESSAGE_MAP()

CThumbnailPane::CThumbnailPane() = default;

CThumbnailPane::~CThumbnailPane() = default;

BOOL CThumbnailPane::Create(CWnd* pParent, const RECT& rect, DWORD dwStyle)
{
    // The static type is replaced by owner-draw, so the control draws no text or frame of its own;
    // the inner static below gets the caller's style unchanged.
    if (!CStatic::Create(L"", (dwStyle & ~SS_TYPEMASK) | SS_OWNERDRAW, rect, pParent, kPaneId))
        return FALSE;
    const CRect none(0, 0, 0, 0);
    m_horizontalBar.Create(WS_CHILD | SBS_HORZ, none, this, 1);
    m_verticalBar.Create(WS_CHILD | SBS_VERT, none, this, 2);
    CRect client;
    GetClientRect(&client);
    m_innerStatic.Create(L"", dwStyle, client, this);
    m_pGrid = std::make_unique<CThumbnailGrid>();
    if (!m_pGrid->Create(&m_innerStatic, 0, 0, WS_CHILD | WS_VISIBLE | SS_NOTIFY))
        return FALSE;
    Layout();
    return TRUE;
}

void CThumbnailPane::Refresh()
{
    Layout();
    Invalidate();
}

void CThumbnailPane::Layout()
{
    // Size messages can arrive while Create is still running, before there is a grid to lay out.
    if (!m_pGrid || !m_pGrid->GetSafeHwnd())
        return;
    CRect client;
    GetClientRect(&client);
    ScrollLayoutInput input;
    input.client = client.Size();
    input.content = m_pGrid->GetSize();
    input.barSize = kBarSize;
    // The previous offset and usable size go into the new layout, so the computation can start
    // from the present scroll position.
    input.offset = m_layout.offset;
    input.lastUsable = CRect(m_layout.usable).Size();
    m_layout = LayoutScroll(input);
    m_sizeGrid = input.content;
    PlaceScrollBar(m_verticalBar, m_sizeGrid.cy, m_layout.verticalPage, m_layout.offset.y,
                   m_layout.verticalBarRect, m_layout.verticalBar);
    PlaceScrollBar(m_horizontalBar, m_sizeGrid.cx, m_layout.horizontalPage, m_layout.offset.x,
                   m_layout.horizontalBarRect, m_layout.horizontalBar);
    CRect inner = m_layout.usable;
    // The centring margin is taken off on both sides: a usable width of 200 with a margin of 30
    // leaves an inner width of 140.
    inner.DeflateRect(m_layout.centre.x, m_layout.centre.y);
    if (m_layout.verticalBar && m_layout.centre.x > 0)
        inner.right += kBarSize;
    if (m_layout.horizontalBar && m_layout.centre.y > 0)
        inner.bottom += kBarSize;
    m_innerStatic.MoveWindow(&inner);
    PlaceGrid();
}

void CThumbnailPane::PlaceGrid()
{
    // The position is relative to the inner static, so a vertical offset of 40 puts the grid's top
    // at -40 and its first 40 rows of pixels are clipped.
    m_pGrid->MoveWindow(-m_layout.offset.x, -m_layout.offset.y, m_sizeGrid.cx, m_sizeGrid.cy);
}

void CThumbnailPane::OnSize(UINT nType, int cx, int cy)
{
    CStatic::OnSize(nType, cx, cy);
    Refresh();
}

void CThumbnailPane::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* /*pScrollBar*/)
{
    const CRect usable(m_layout.usable);
    // The offset is limited by the grid's size and the visible width, so m_sizeGrid must be from
    // the latest Layout.
    m_layout.offset.x = ScrollOffset(m_layout.offset.x, nSBCode, static_cast<int>(nPos),
                                     m_sizeGrid.cx, usable.Width());
    m_horizontalBar.SetScrollPos(m_layout.offset.x);
    PlaceGrid();
}

void CThumbnailPane::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* /*pScrollBar*/)
{
    const CRect usable(m_layout.usable);
    m_layout.offset.y = ScrollOffset(m_layout.offset.y, nSBCode, static_cast<int>(nPos),
                                     m_sizeGrid.cy, usable.Height());
    m_verticalBar.SetScrollPos(m_layout.offset.y);
    PlaceGrid();
}

void CThumbnailPane::OnPaint()
{
    CPaintDC dc(this); // the erase paints the free area; the children paint the rest
}

BOOL CThumbnailPane::OnEraseBkgnd(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    CRgn free;
    // The area to fill is the usable part minus the grid's rectangle, which keeps the erase from
    // painting over the thumbnails.
    free.CreateRectRgnIndirect(&m_layout.usable);
    CRgn grid;
    grid.CreateRectRgn(m_layout.centre.x, m_layout.centre.y, m_layout.centre.x + m_sizeGrid.cx,
                       m_layout.centre.y + m_sizeGrid.cy);
    free.CombineRgn(&free, &grid, RGN_DIFF);
    // With both bars visible, the square where they meet belongs to neither and must be filled
    // too.
    if (m_layout.horizontalBar && m_layout.verticalBar) {
        CRgn corner;
        corner.CreateRectRgn(client.right - kBarSize, client.bottom - kBarSize, client.right,
                             client.bottom);
        free.CombineRgn(&free, &corner, RGN_OR);
    }
    pDC->SelectClipRgn(&free);
    pDC->FillSolidRect(&client, kBackground);
    // The clip region is removed again because the DC belongs to the caller.
    pDC->SelectClipRgn(nullptr);
    // TRUE tells Windows that the background is done, so the default erase is skipped.
    return TRUE;
}
