// The view's input routing: mouse, keys, wheel and scroll bars go to the canvas commands work
// on; while live video runs without one, a left drag selects a region of the video for a
// one-shot white balance or auto exposure.
#include "CLumivueView.h"

#include "AppStrings.h"
#include "CCameraDevice.h"
#include "CMainFrame.h"

#include "canvas/COverlayCanvas.h"

#include "mfc/CDC.h"
#include "mfc/CMenu.h"

#include <algorithm>

namespace {

constexpr UINT kRegionMenu = 259;
constexpr UINT kCoordinateLabel = 47070;

// A region band is being dragged (one for the program: only one view drags at a time).
BOOL g_bRegionDragging = FALSE;

} // namespace

// Offers messages to the canvas for its keys before normal dispatch. During preview it also
// rewrites mouse messages that belong to a separate video window, so that their coordinates are
// those of the view.
BOOL CLumivueView::PreTranslateMessage(MSG* pMsg)
{
    const BOOL bLive = m_pCamera && m_pCamera->IsPreviewing();
    if (!IsCameraActive() && m_pCanvas) {
        m_pCanvas->PreTranslateKey(pMsg);
    } else if (bLive) {
        m_pOverlay->PreTranslateKey(pMsg);
        const CameraKind kind = m_pCamera->GetKind();
        const bool bVideoWindow = kind == CAMERA_KIND_DSHOW || kind == CAMERA_KIND_UVC;
        // The range covers mouse move, left button down and left button up, the three messages a
        // drag consists of. Messages already sent to the view itself need no shift and are left
        // out.
        if (bVideoWindow && pMsg->hwnd != m_hWnd && pMsg->message >= WM_MOUSEMOVE &&
            pMsg->message <= WM_LBUTTONUP) {
            const CPoint ptOrigin = m_pCamera->GetVideoOrigin();
            const CPoint ptScroll = GetScrollPosition();
            // From video-window to view coordinates: add the video's origin, take off the scroll
            // position. Example: x 10 with origin 100 and scroll 30 becomes 80.
            const int x = GET_X_LPARAM(pMsg->lParam) + ptOrigin.x - ptScroll.x;
            const int y = GET_Y_LPARAM(pMsg->lParam) + ptOrigin.y - ptScroll.y;
            // Changed in place, so the base class and the later dispatch see the shifted point.
            // Each coordinate is packed into 16 bits, and a negative one survives as long as it is
            // read back as signed.
            pMsg->lParam = MAKELPARAM(x, y);
        }
    }
    return CScrollView::PreTranslateMessage(pMsg);
}

// --- Mouse ---

void CLumivueView::OnLButtonDown(UINT nFlags, CPoint point)
{
    // A canvas takes the click first. The region drag starts only when there is none, a camera
    // exists and one of the two region modes is armed.
    if (CImageCanvas* pCanvas = GetActiveCanvas()) {
        pCanvas->OnLButtonDown(nFlags, point.x, point.y);
    } else if (m_pCamera && (m_bRegionWhiteBalance || m_bRegionExposure)) {
        const CPoint pt = ClampToVideo(point);
        // Both corners start at the click. This empty band is drawn at once so that the first
        // mouse move has something to erase.
        m_rcRegion = CRect(pt, pt);
        DrawRegionBand();
        g_bRegionDragging = TRUE;
    }
    // Hands the current message on to the window's default procedure, whether or not it was used
    // above.
    Default();
}

void CLumivueView::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    if (CImageCanvas* pCanvas = GetActiveCanvas())
        pCanvas->OnLButtonDblClk(nFlags, point.x, point.y);
    Default();
}

void CLumivueView::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (CImageCanvas* pCanvas = GetActiveCanvas())
        pCanvas->OnLButtonUp(nFlags, point.x, point.y);
    else if (m_pCamera && m_pCamera->IsPreviewing() && (m_bRegionWhiteBalance || m_bRegionExposure))
        EndRegionBand(point);
    Default();
}

void CLumivueView::OnMouseMove(UINT nFlags, CPoint point)
{
    if (CImageCanvas* pCanvas = GetActiveCanvas()) {
        // The canvas gets the move first, because the readouts take mouseX and mouseY from it.
        pCanvas->OnMouseMove(nFlags, point.x, point.y);
        ShowMouseReadouts(pCanvas, point);
    } else if (IsCameraActive() && (m_bRegionWhiteBalance || m_bRegionExposure) &&
               g_bRegionDragging) {
        const CPoint pt = ClampToVideo(point);
        // Drawing with the old corner erases the old band; then the corner moves and the new band
        // is drawn. Changing m_rcRegion before this call would leave the old band on the screen.
        DrawRegionBand();
        m_rcRegion.right = pt.x;
        m_rcRegion.bottom = pt.y;
        DrawRegionBand();
    }
    Default();
}

void CLumivueView::OnRButtonDown(UINT nFlags, CPoint point)
{
    if (CImageCanvas* pCanvas = GetActiveCanvas())
        pCanvas->ShowContextMenu(nFlags, point.x, point.y);
    else if (m_pCamera && !m_pCamera->IsAELiving())
        ShowRegionMenu(point);
    Default();
}

void CLumivueView::OnRButtonUp(UINT nFlags, CPoint point)
{
    if (CImageCanvas* pCanvas = GetActiveCanvas())
        pCanvas->ShowContextMenu(nFlags, point.x, point.y);
    Default();
}

// The canvas's tracked point (zoomed-picture pixels), the colour under the cursor and the
// rulers' marker at the mouse position clamped to the picture.
void CLumivueView::ShowMouseReadouts(CImageCanvas* pCanvas, CPoint point)
{
    const CPoint ptScroll = GetScrollPosition();
    // Over live video the marker is the raw mouse point, and the status bar panes are left alone.
    if (pCanvas == m_pOverlay) {
        RefreshRulers(3, ptScroll.x, ptScroll.y, point.x, point.y);
        return;
    }
    if (CMainFrame* pFrame = MainFrame(); pFrame && pFrame->m_wndStatusBar.m_hWnd) {
        CString strPoint;
        strPoint.Format(L"(%d,%d)", pCanvas->mouseX, pCanvas->mouseY);
        pFrame->m_wndStatusBar.SetPaneText(2, appcore::LoadAppString(kCoordinateLabel) + strPoint);
        CClientDC dc(this);
        // This is the colour on the screen, with zoom and drawn objects included, not the stored
        // picture value. Where no pixel can be read, GetPixel returns CLR_INVALID, which shows as
        // 255,255,255.
        const COLORREF color = dc.GetPixel(point);
        CString strColor;
        strColor.Format(L"(R,G,B):(%d,%d,%d)", GetRValue(color), GetGValue(color),
                        GetBValue(color));
        pFrame->m_wndStatusBar.SetPaneText(1, strColor);
    }
    // Turns the zoomed-picture point back into a view position: add the picture's offset, take off
    // the scroll. Example: offset 40, point 200 and scroll 50 give 190.
    RefreshRulers(3, ptScroll.x, ptScroll.y, pCanvas->centerX + pCanvas->mouseX - pCanvas->scrollX,
                  pCanvas->centerY + pCanvas->mouseY - pCanvas->scrollY);
}

// --- Keys ---

void CLumivueView::OnKeyDown(UINT nChar, UINT /*nRepCnt*/, UINT /*nFlags*/)
{
    if (CImageCanvas* pCanvas = GetActiveCanvas())
        pCanvas->OnKeyDown(nChar);
    Default();
}

void CLumivueView::OnKeyUp(UINT nChar, UINT /*nRepCnt*/, UINT /*nFlags*/)
{
    if (CImageCanvas* pCanvas = GetActiveCanvas())
        pCanvas->OnKeyUp(nChar);
    Default();
}

// --- Wheel and scroll bars ---

BOOL CLumivueView::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
{
    if (CImageCanvas* pCanvas = GetActiveCanvas()) {
        // Taken before the base class scrolls, so the canvas redraws at the position the bar has
        // now.
        pCanvas->scrollY = GetScrollPos(SB_VERT);
        pCanvas->Redraw(FALSE);
    }
    return CScrollView::OnMouseWheel(nFlags, zDelta, pt);
}

void CLumivueView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    ScrollCanvasTo(nSBCode, GetScrollPosition().x, TRUE);
    CScrollView::OnHScroll(nSBCode, nPos, pScrollBar);
}

void CLumivueView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    ScrollCanvasTo(nSBCode, GetScrollPosition().y, FALSE);
    CScrollView::OnVScroll(nSBCode, nPos, pScrollBar);
}

// The canvas or the live video follows the scroll position read before the scroll.
void CLumivueView::ScrollCanvasTo(UINT nSBCode, int nPos, BOOL bHorizontal)
{
    const bool bLive = m_pCamera && m_pCamera->IsPreviewing();
    // The overlays are windows of their own and don't move with the view's content, so they are
    // placed again here. SB_LINELEFT and SB_LINERIGHT have the same values as SB_LINEUP and
    // SB_LINEDOWN, so this test serves the vertical bar too.
    if (bLive && (nSBCode == SB_LINELEFT || nSBCode == SB_LINERIGHT || nSBCode == SB_THUMBTRACK ||
                  nSBCode == SB_ENDSCROLL)) {
        if (m_bLiveMeasure)
            PlaceObjectOverlay();
        if (m_bGridPlate)
            PlaceGridOverlay();
        PlaceRulerOverlay(FALSE);
    }
    const CPoint ptScroll = GetScrollPosition();
    // Ruler modes: 2 is the horizontal ruler, 1 the vertical one.
    const int nKind = bHorizontal ? 2 : 1;
    if (!IsCameraActive()) {
        if (m_pCanvas) {
            (bHorizontal ? m_pCanvas->scrollX : m_pCanvas->scrollY) = nPos;
            m_pCanvas->Redraw(FALSE);
        }
    } else if (bHorizontal) {
        m_pCamera->ScrollVideoX(nPos);
    } else {
        m_pCamera->ScrollVideoY(nPos);
    }
    RefreshRulers(nKind, ptScroll.x, ptScroll.y, 0, 0);
}

// --- Region white balance and exposure over the live video ---

void CLumivueView::ShowRegionMenu(CPoint point)
{
    CMenu menu;
    if (!menu.LoadMenu(kRegionMenu))
        return;
    if (CMenu* pPopup = menu.GetSubMenu(0)) {
        // The mouse point is in client coordinates, but TrackPopupMenu expects screen coordinates.
        // The chosen command goes to the parent window, and the call returns once the menu has
        // closed, so destroying the menu afterwards is in order.
        CPoint ptScreen = point;
        ClientToScreen(&ptScreen);
        pPopup->TrackPopupMenu(TPM_RIGHTBUTTON, ptScreen.x, ptScreen.y, GetParent());
    }
    menu.DestroyMenu();
}

void CLumivueView::OnRegionWhiteBalance()
{
    if (!m_pCamera || m_pCamera->IsAELiving())
        return;
    // The two modes exclude each other, so the other one is cleared before this one is armed. The
    // mode lasts until the next drag ends, when EndRegionBand clears both.
    m_bRegionExposure = 0;
    m_bRegionWhiteBalance = 1;
}

void CLumivueView::OnRegionExposure()
{
    if (!m_pCamera || m_pCamera->IsAELiving())
        return;
    m_bRegionWhiteBalance = 0;
    m_bRegionExposure = 1;
}

// Keeps a view point within the shown video; a camera must exist. Example: origin 10, frame width
// 640 and zoom 0.5 give a right edge of 330, so x 400 becomes 330. The std::max calls keep the
// upper limit from falling below the lower one, which std::clamp requires.
CPoint CLumivueView::ClampToVideo(CPoint point)
{
    const CSize frame = m_pCamera->GetResolution();
    const int nRight = m_ptVideoOrigin.x + static_cast<int>(frame.cx * m_fRegionZoom);
    const int nBottom = m_ptVideoOrigin.y + static_cast<int>(frame.cy * m_fRegionZoom);
    return CPoint(std::clamp(point.x, m_ptVideoOrigin.x, std::max(m_ptVideoOrigin.x, nRight)),
                  std::clamp(point.y, m_ptVideoOrigin.y, std::max(m_ptVideoOrigin.y, nBottom)));
}

// An XOR rectangle on the region overlay, which lies exactly over the video: drawn twice it is
// gone.
void CLumivueView::DrawRegionBand()
{
    if (!m_wndRegionOverlay.m_hWnd)
        return;
    CRect rect(m_rcRegion.left - m_ptVideoOrigin.x, m_rcRegion.top - m_ptVideoOrigin.y,
               m_rcRegion.right - m_ptVideoOrigin.x, m_rcRegion.bottom - m_ptVideoOrigin.y);
    // Dragging up or left puts right before left. The local copy is put in order, while m_rcRegion
    // keeps its corners as dragged, since its top left is the fixed starting point.
    rect.NormalizeRect();
    CClientDC dc(&m_wndRegionOverlay);
    dc.DrawFocusRect(&rect);
}

void CLumivueView::EndRegionBand(CPoint point)
{
    const CPoint pt = ClampToVideo(point);
    DrawRegionBand();
    g_bRegionDragging = FALSE;
    m_rcRegion.right = pt.x;
    m_rcRegion.bottom = pt.y;
    // Draws the final band, which HandRegionToCamera erases again; the two calls must stay paired.
    DrawRegionBand();
    if (m_bRegionWhiteBalance)
        DoRegionWhiteBalance();
    else
        DoRegionExposure();
    m_bRegionWhiteBalance = 0;
    m_bRegionExposure = 0;
}

CRect CLumivueView::RegionInFrame()
{
    CRect band = m_rcRegion;
    CPoint ptShift(0, 0);
    // With a zoom, the origin is taken off and the rest divided: 330 with origin 10 and zoom 0.5
    // gives frame pixel 640. At zoom 1 the band is shifted by scroll minus origin: 110 with scroll
    // 50 and origin 10 gives 150. A zoom of 0 or less also goes that way, so there is no division
    // by zero.
    if (m_fRegionZoom > 0.0f && m_fRegionZoom != 1.0f) {
        auto toFrame = [this](int v, int origin) {
            return static_cast<int>(static_cast<float>(v - origin) / m_fRegionZoom);
        };
        band =
            CRect(toFrame(band.left, m_ptVideoOrigin.x), toFrame(band.top, m_ptVideoOrigin.y),
                  toFrame(band.right, m_ptVideoOrigin.x), toFrame(band.bottom, m_ptVideoOrigin.y));
    } else {
        ptShift = GetScrollPosition() - m_ptVideoOrigin;
        band.OffsetRect(ptShift);
    }
    band.NormalizeRect();
    return band;
}

// The band (drawn again just before) is erased and, when it covers an area, handed to the
// camera in frame pixels.
void CLumivueView::HandRegionToCamera(void (CCameraDevice::*pDo)(CRect))
{
    DrawRegionBand();
    const CRect region = RegionInFrame();
    // A click without a drag gives an empty region: the camera is not called and the parameter
    // file stays selected.
    if (region.IsRectEmpty())
        return;
    (m_pCamera->*pDo)(region);
    ForgetParamFile();
}

void CLumivueView::DoRegionWhiteBalance()
{
    HandRegionToCamera(&CCameraDevice::DoAutoWhiteBalanceInRegion);
}

void CLumivueView::DoRegionExposure()
{
    HandRegionToCamera(&CCameraDevice::DoAutoExposureInRegion);
}

// The camera no longer matches a stored parameter file.
void CLumivueView::ForgetParamFile()
{
    // The combo box may not exist yet; -1 clears its selection. CB_SETCURSEL sends no
    // selection-change notice, so this does not load a file. The camera's own index is reset below
    // even without a combo box.
    if (CMainFrame* pFrame = MainFrame())
        if (CParamFileCombo* pCombo = pFrame->GetParamFileCombo(); pCombo && pCombo->m_hWnd)
            pCombo->SendMessage(CB_SETCURSEL, static_cast<WPARAM>(-1));
    m_pCamera->SetParamFileIndex(-1);
}
