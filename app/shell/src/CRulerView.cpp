// The rulers around the picture view and their corner pane.
#include "CRulerView.h"

#include "mfc/CDC.h"
#include "mfc/CGdiObject.h"
#include "mfc/CSplitterWnd.h"
#include "mfc/CWindowDCs.h"
#include "win32/syscolor.h"

#include <cmath>

// Paints the two rulers and the empty corner pane, and passes the focus on to the picture view
// when a pane receives it. UpdateRuler stores the geometry, then moves the cursor line through
// DrawCursorMarker, draws at once through OnDraw, or invalidates so that a later paint reaches
// OnDraw. OnDraw lays down the white band and calls DrawTicks for the tick sets that the zoom
// admits. Painting takes the picture's position, size and zoom from the stored members, so it
// shows the state of the last UpdateRuler call.
IMPLEMENT_DYNCREATE(CRulerView, CView)
IMPLEMENT_DYNCREATE(CRulerCornerView, CView)

BEGIN_MESSAGE_MAP(CRulerView, CView)
ON_WM_SETFOCUS()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CRulerCornerView, CView)
ON_WM_SETFOCUS()
END_MESSAGE_MAP()

namespace {

// One set of ticks: step in picture pixels, where the ticks start across the ruler, labels,
// and the zoom above which the set is drawn (negative: always).
struct TickSet {
    int nStep;
    int nOffset;
    BOOL bLabels;
    float fMinZoom;
};

// The limits 0.49 and 0.99 lie just under one half and one because OnDraw tests with a strict
// greater-than: at zoom 0.5 the 10-pixel set is drawn and the 5-pixel set is not, at 1.0 all four
// are. In both cases the finest ticks are 5 screen pixels apart. A larger offset leaves a shorter
// tick.
constexpr TickSet kTickSets[] = {
    {100, 4, TRUE, -1.0f},
    {50, 8, FALSE, -1.0f},
    {10, 10, FALSE, 0.49f},
    {5, 12, FALSE, 0.99f},
};

BOOL CreateRulerFont(CFont* pFont, BOOL bVertical)
{
    const int nHeight = bVertical ? 10 : 12;
    // Angles are in tenths of a degree: 900 turns the text by 90 degrees, so it reads upwards
    // along the vertical ruler.
    const int nAngle = bVertical ? 900 : 0;
    return pFont->CreateFont(nHeight, 0, nAngle, nAngle, FW_NORMAL, FALSE, FALSE, FALSE,
                             ANSI_CHARSET, OUT_TT_PRECIS, CLIP_TT_ALWAYS, PROOF_QUALITY,
                             VARIABLE_PITCH | FF_ROMAN, L"Times New Roman");
}

} // namespace

namespace shell {

void SetRulerWindowClass(CREATESTRUCT& cs)
{
    if (cs.lpszClass == nullptr)
        cs.lpszClass = AfxRegisterWndClass(CS_BYTEALIGNWINDOW | CS_DBLCLKS, nullptr,
                                           ::GetSysColorBrush(COLOR_MENU), nullptr);
}

void ReturnFocusToPictureView(CWnd* pPane)
{
    // The downcast gives null when the parent is not a splitter, and the focus is then left alone.
    if (auto* pSplitter = DYNAMIC_DOWNCAST(CSplitterWnd, pPane->GetParent()))
        pSplitter->SetActivePane(1, 1);
}

} // namespace shell

// --- CRulerView ---

CRulerView::CRulerView() = default;

CRulerView::~CRulerView() = default;

BOOL CRulerView::PreCreateWindow(CREATESTRUCT& cs)
{
    // Must come before the base call, which picks a default class while none is named.
    shell::SetRulerWindowClass(cs);
    return CView::PreCreateWindow(cs);
}

void CRulerView::OnInitialUpdate()
{
    CView::OnInitialUpdate();
}

void CRulerView::UpdateRuler(int nMode, int nOriginX, int nOriginY, int nScrollX, int nScrollY,
                             int nCursorX, int nCursorY, int nWidth, int nHeight, float fZoomX,
                             float fZoomY)
{
    m_ptOrigin = CPoint(nOriginX, nOriginY);
    m_ptScroll = CPoint(nScrollX, nScrollY);
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    m_fZoomX = fZoomX;
    m_fZoomY = fZoomY;
    // Without a window the values are still kept for the first paint.
    if (!m_hWnd)
        return;
    if (nMode == UPDATE_MARKER) {
        DrawCursorMarker(nCursorX, nCursorY);
    } else if ((nMode == UPDATE_HORIZONTAL && IsHorizontal()) ||
               (nMode == UPDATE_VERTICAL && !IsHorizontal())) {
        CClientDC dc(this);
        OnDraw(&dc);
    } else {
        // Also reached by a repaint mode meant for the other orientation, such as mode 2 on the
        // vertical ruler.
        Invalidate(TRUE);
    }
}

void CRulerView::OnDraw(CDC* pDC)
{
    m_ptMarker = CPoint(0, 0);
    const int nOldMapMode = pDC->SetMapMode(MM_TEXT);
    CFont fontVertical;
    CFont fontHorizontal;
    CreateRulerFont(&fontVertical, TRUE);
    CreateRulerFont(&fontHorizontal, FALSE);
    CFont* pOldFont = pDC->SelectObject(IsHorizontal() ? &fontHorizontal : &fontVertical);
    const UINT nOldAlign = pDC->SetTextAlign(IsHorizontal() ? TA_RIGHT : TA_LEFT | TA_TOP);
    // Labels then leave the pixels around their strokes alone, so the ticks and the band under
    // them stay visible.
    const int nOldBkMode = pDC->SetBkMode(TRANSPARENT);

    CRect rectBand;
    GetClientRect(&rectBand);
    if (IsHorizontal())
        rectBand.right = static_cast<int>(static_cast<float>(m_nWidth) * m_fZoomX);
    else
        rectBand.bottom = static_cast<int>(static_cast<float>(m_nHeight) * m_fZoomY);
    pDC->FillSolidRect(&rectBand, RGB(255, 255, 255));
    for (const TickSet& set : kTickSets) {
        if (m_fZoomX > set.fMinZoom || m_fZoomY > set.fMinZoom)
            DrawTicks(pDC, rectBand, set.nStep, set.nOffset, set.bLabels);
    }

    pDC->SetBkMode(nOldBkMode);
    pDC->SetTextAlign(nOldAlign);
    // The fonts must leave the device context before their destructors run at the end of the
    // method.
    pDC->SelectObject(pOldFont);
    pDC->SetMapMode(nOldMapMode);
}

void CRulerView::DrawTicks(CDC* pDC, const CRect& rectBand, int nStep, int nOffset, BOOL bLabels)
{
    const float fZoom = IsHorizontal() ? m_fZoomX : m_fZoomY;
    const float fPitch = static_cast<float>(nStep) * fZoom;
    // The negated test also rejects a zoom that is not a number.
    if (!(fPitch > 0.0f))
        return; // a zero or negative zoom has no ticks to draw
    const int nExtent = IsHorizontal() ? rectBand.right : rectBand.bottom;
    // More ticks than pixels (a zoom near 0) would only draw one black band, slowly.
    const float fCount = static_cast<float>(nExtent) / fPitch + 0.5f;
    if (!(fCount < static_cast<float>(nExtent) + 2.0f))
        return;
    // 640 picture pixels at zoom 0.5 give an extent of 320; step 100 has a pitch of 50, so 6.4 +
    // 0.5 is cut to 6 and the ticks 0 to 600 stand at 0 to 300, before origin and scroll. The
    // added half lets the last tick lie up to half a step past the extent.
    const int nCount = static_cast<int>(fCount);
    CString strLabel;
    for (int i = 0; i <= nCount; ++i) {
        // Computed from i instead of summed up, so the truncation does not accumulate along the
        // ruler.
        const int nPos = static_cast<int>(static_cast<float>(i) * fPitch);
        strLabel.Format(L"%d", i * nStep);
        if (IsHorizontal()) {
            const int x = m_ptOrigin.x + nPos - m_ptScroll.x;
            pDC->PatBlt(x, rectBand.top + nOffset, 1, rectBand.Height(), BLACKNESS);
            if (bLabels)
                pDC->TextOut(x, rectBand.top, strLabel);
        } else {
            const int y = m_ptOrigin.y + nPos - m_ptScroll.y;
            pDC->PatBlt(rectBand.left + nOffset, y, rectBand.Width(), 1, BLACKNESS);
            if (bLabels)
                pDC->TextOut(rectBand.left, y, strLabel);
        }
    }
}

void CRulerView::DrawCursorMarker(int nCursorX, int nCursorY)
{
    // Only the coordinate along the ruler counts. With origin 10, 200 picture pixels and zoom 2,
    // the horizontal ruler accepts x from 10 to 410, both included; beyond that the line stays
    // where it was.
    if (IsHorizontal()) {
        const float fEnd =
            static_cast<float>(m_ptOrigin.x) + static_cast<float>(m_nWidth) * m_fZoomX;
        if (static_cast<float>(nCursorX) > fEnd || nCursorX < m_ptOrigin.x)
            return;
    } else {
        const float fEnd =
            static_cast<float>(m_ptOrigin.y) + static_cast<float>(m_nHeight) * m_fZoomY;
        if (static_cast<float>(nCursorY) > fEnd || nCursorY < m_ptOrigin.y)
            return;
    }
    CClientDC dc(this);
    const int nOldMapMode = dc.SetMapMode(MM_TEXT);
    CRect rectClient;
    GetClientRect(&rectClient);
    const auto invertAt = [&](CPoint pt) {
        if (IsHorizontal())
            dc.PatBlt(pt.x, 0, 1, rectClient.Height(), DSTINVERT);
        else
            dc.PatBlt(0, pt.y, rectClient.Width(), 1, DSTINVERT);
    };
    // Inverting the same pixels twice restores them, so this takes away the line of the previous
    // call without a repaint. It has to happen before m_ptMarker is overwritten.
    invertAt(m_ptMarker);
    m_ptMarker = CPoint(nCursorX, nCursorY);
    invertAt(m_ptMarker);
    dc.SetMapMode(nOldMapMode);
}

void CRulerView::OnSetFocus(CWnd* pOldWnd)
{
    CView::OnSetFocus(pOldWnd);
    shell::ReturnFocusToPictureView(this);
}

// --- CRulerCornerView ---

CRulerCornerView::CRulerCornerView() = default;

CRulerCornerView::~CRulerCornerView() = default;

BOOL CRulerCornerView::PreCreateWindow(CREATESTRUCT& cs)
{
    shell::SetRulerWindowClass(cs);
    return CView::PreCreateWindow(cs);
}

// CView leaves OnDraw pure virtual, so a body is needed; erasing the background already fills the
// pane.
void CRulerCornerView::OnDraw(CDC*) {}

void CRulerCornerView::OnSetFocus(CWnd* pOldWnd)
{
    CView::OnSetFocus(pOldWnd);
    shell::ReturnFocusToPictureView(this);
}
