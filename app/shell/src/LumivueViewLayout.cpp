// The view's layout over the live video: the rulers, the overlay windows, size changes, the
// cursor and the live-measurement switch.
#include "CLumivueView.h"

#include "CCameraDevice.h"
#include "CFullScreenDlg.h"
#include "CMainFrame.h"
#include "ViewLayout.h"

#include "canvas/COverlayCanvas.h"

namespace {

// The modes combine as bits: 3 is 1 and 2 together. Handlers elsewhere in the view pass the same
// values as plain numbers.
constexpr int kRulerBoth = 3;
constexpr int kRulerVertical = 1;
constexpr int kRulerHorizontal = 2;

} // namespace

// --- Rulers ---

RulerParams CLumivueView::BuildRulerParams(int nMode, int nScrollX, int nScrollY, int nMarkerX,
                                           int nMarkerY)
{
    const CPoint ptScroll(nScrollX, nScrollY);
    const CPoint ptMarker(nMarkerX, nMarkerY);
    // With the camera active the rulers measure the video, from its origin, frame resolution and
    // shown size; otherwise they measure the picture, from its offset, size and zoom. The picture
    // branch needs m_pCanvas, which RefreshRulers has checked.
    if (IsCameraActive()) {
        return shell::VideoRulerParams(nMode, ptScroll, ptMarker, m_pCamera->GetVideoOrigin(),
                                       m_pCamera->GetResolution(), m_pCamera->GetVideoSize());
    }
    const std::pair<int, int> size = m_pCanvas->GetImageSize();
    return shell::PictureRulerParams(
        nMode, ptScroll, ptMarker, CPoint(m_pCanvas->centerX, m_pCanvas->centerY),
        CSize(size.first, size.second), m_pCanvas->window != nullptr, m_pCanvas->zoom);
}

void CLumivueView::RefreshRulers(int nMode, int nScrollX, int nScrollY, int nMarkerX, int nMarkerY)
{
    CMainFrame* pFrame = MainFrame();
    if (!pFrame || !pFrame->m_hWnd || !m_pCanvas)
        return;
    // The new values are set before the rulers are shown, so they don't appear with old ones.
    pFrame->UpdateRulers(BuildRulerParams(nMode, nScrollX, nScrollY, nMarkerX, nMarkerY));
    pFrame->ShowRulers();
}

// --- Overlay windows ---

void CLumivueView::PlaceOverlay(COverlayPopupDlg& overlay, HWND hInsertAfter, BOOL bClipZeroWidth)
{
    // Moves one overlay window over the visible video and cuts it to the region that
    // PlaceOverVideo works out. Without a window or a camera nothing moves, and m_ptVideoOrigin
    // keeps its last value.
    if (!overlay.m_hWnd || !m_pCamera)
        return;
    CRect rectClient;
    GetClientRect(&rectClient);
    CRect rectWindow;
    GetWindowRect(&rectWindow);
    const CPoint ptOrigin = m_pCamera->GetVideoOrigin();
    const shell::OverlayPlacement placement =
        shell::PlaceOverVideo(GetScrollPosition(), rectClient, rectWindow, ptOrigin,
                              m_pCamera->GetVideoSize(), bClipZeroWidth);
    // Remembered for the region band: clamping, drawing and the conversion to frame pixels all
    // count from this origin.
    m_ptVideoOrigin = ptOrigin;
    const CRect& rect = placement.rectWindow;
    ::SetWindowPos(overlay.m_hWnd, hInsertAfter, rect.left, rect.top, rect.Width(), rect.Height(),
                   SWP_NOACTIVATE);
    // After a successful SetWindowRgn the system owns the region, so the handle must not be
    // deleted or used again here.
    overlay.SetWindowRgn(::CreateRectRgnIndirect(&placement.rectRegion), TRUE);
    // Keyboard focus is put back on the view, so keys keep reaching the canvas.
    SetFocus();
}

void CLumivueView::PlaceObjectOverlay()
{
    if (m_pCamera && m_pCamera->IsPreviewing() && m_bLiveMeasure)
        PlaceOverlay(m_wndObjectOverlay, HWND_TOPMOST, TRUE);
}

void CLumivueView::PlaceGridOverlay()
{
    if (!m_bGridPlate || !m_wndGridOverlay.m_hWnd)
        return;
    // Over measured live video the grid is laid on the video. In the remaining cases the window is
    // not moved, just cut to the size of the client area.
    if (m_pCamera && m_pCamera->IsPreviewing() && m_bLiveMeasure) {
        PlaceOverlay(m_wndGridOverlay, HWND_TOPMOST, FALSE);
        return;
    }
    CRect rectClient;
    GetClientRect(&rectClient);
    m_wndGridOverlay.SetWindowRgn(::CreateRectRgnIndirect(&rectClient), TRUE);
}

void CLumivueView::PlaceRulerOverlay(BOOL bTopmostOff)
{
    if (!m_wndRulerOverlay.m_hWnd || !m_pCamera)
        return;
    const BOOL bLive = m_pCamera->IsPreviewing();
    const BOOL bRecording = m_pCamera->IsRecording();
    // In full screen during preview, but not while recording, the ruler covers the whole screen.
    // The extra pixel each way makes a 1920 by 1080 screen give a 1921 by 1081 window.
    if (bLive && !bRecording && m_bFullScreen) {
        const CRect rect(0, 0, ::GetSystemMetrics(SM_CXSCREEN) + 1,
                         ::GetSystemMetrics(SM_CYSCREEN) + 1);
        ::SetWindowPos(m_wndRulerOverlay.m_hWnd, bTopmostOff ? HWND_NOTOPMOST : HWND_TOPMOST,
                       rect.left, rect.top, rect.Width(), rect.Height(),
                       SWP_SHOWWINDOW | SWP_NOACTIVATE);
        m_wndRulerOverlay.SetWindowRgn(::CreateRectRgnIndirect(&rect), TRUE);
        // Focus goes to the full-screen dialog while the ruler is topmost over it, otherwise to
        // the view.
        if (!bTopmostOff && m_pFullScreenDlg && m_pFullScreenDlg->m_hWnd)
            m_pFullScreenDlg->SetFocus();
        else
            SetFocus();
        return;
    }
    if (bLive || bRecording) {
        PlaceOverlay(m_wndRulerOverlay, HWND_NOTOPMOST, FALSE);
        return;
    }
    CRect rectClient;
    GetClientRect(&rectClient);
    m_wndRulerOverlay.SetWindowRgn(::CreateRectRgnIndirect(&rectClient), TRUE);
}

// Swaps two overlays: the object overlay shows while live measurement is on, the region overlay
// while it is off. Switching on also resets the overlay canvas and connects it to its windows.
void CLumivueView::SetLiveOverlay(BOOL bOn)
{
    if (!bOn) {
        m_wndObjectOverlay.ShowWindow(SW_HIDE);
        m_wndRegionOverlay.ShowWindow(SW_SHOW);
        return;
    }
    m_wndObjectOverlay.ShowWindow(SW_SHOW);
    m_wndRegionOverlay.ShowWindow(SW_HIDE);
    m_pOverlay->Reset();
    PlaceObjectOverlay();
    m_pOverlay->AttachWindow(m_hWnd);
    m_pOverlay->SetVideoWindow(m_wndObjectOverlay.m_hWnd);
    if (CMainFrame* pFrame = MainFrame())
        m_pOverlay->resultBar = pFrame->GetResultBar();
    // Comes last, since it redraws and so needs the windows attached above.
    FitOverlayToVideo();
}

void CLumivueView::FitOverlayToVideo()
{
    if (!m_pCamera)
        return;
    const CSize frame = m_pCamera->GetResolution();
    const CSize shown = m_pCamera->GetVideoSize();
    // The zoom comes from the widths: 960 shown of a 1920 frame gives 0.5. A frame width of 0
    // gives 1.0 instead of a division by zero.
    m_pOverlay->SetZoom(frame.cx > 0 ? static_cast<float>(shown.cx) / static_cast<float>(frame.cx)
                                     : 1.0f);
    m_pOverlay->SetFrameSize(frame.cx, frame.cy);
    m_pOverlay->Redraw(TRUE);
}

// --- Handlers ---

void CLumivueView::OnLiveMeasure()
{
    // The switch flips even without a preview; the windows and bars below then stay as they are.
    m_bLiveMeasure = !m_bLiveMeasure;
    if (!m_pCamera || !m_pCamera->IsPreviewing())
        return;
    SetLiveOverlay(m_bLiveMeasure);
    if (CMainFrame* pFrame = MainFrame()) {
        pFrame->ShowControlBar(&pFrame->m_wndToolBar, m_bLiveMeasure, FALSE);
        pFrame->ShowControlBar(pFrame->GetMeasureBar(), m_bLiveMeasure, FALSE);
    }
    if (m_bGridPlate)
        ShowGridOverlay(m_bLiveMeasure);
    if (m_pRuler)
        ShowRulerOverlay(TRUE);
}

void CLumivueView::OnSize(UINT nType, int cx, int cy)
{
    CScrollView::OnSize(nType, cx, cy);
    // A size message can arrive while the window is being created, before the canvas exists.
    if (!m_pCanvas)
        return;
    if (IsCameraActive())
        LayoutVideo();
    else
        LayoutPicture();
}

void CLumivueView::LayoutPicture()
{
    if (!m_pCanvas->window)
        return;
    // The scroll range is emptied first, and the canvas's own scroll values are zeroed to match,
    // so picture and scroll bars agree before the redraw.
    SetScrollSizes(MM_TEXT, CSize(0, 0));
    m_pCanvas->scrollX = m_pCanvas->scrollY = 0;
    m_pCanvas->Redraw(FALSE);
    m_pCanvas->Redraw(TRUE);
    RefreshRulers(kRulerBoth, 0, 0, 0, 0);
    if (CMainFrame* pFrame = MainFrame())
        pFrame->GetRulerSplitter()->Invalidate();
    if (m_bGridPlate)
        PlaceGridOverlay();
}

void CLumivueView::LayoutVideo()
{
    SetScrollSizes(MM_TEXT, CSize(0, 0));
    // Passes the current stretch state back unchanged; the mode stays the same while the camera
    // gets the call after the size change.
    m_pCamera->SetStretch(m_pCamera->IsStretched());
    Invalidate();
    const CPoint ptScroll = GetScrollPosition();
    RefreshRulers(kRulerVertical, ptScroll.x, ptScroll.y, 0, 0);
    RefreshRulers(kRulerHorizontal, ptScroll.x, ptScroll.y, 0, 0);
    if (CMainFrame* pFrame = MainFrame())
        pFrame->GetRulerSplitter()->Invalidate();
    // The overlay canvas gets its new zoom before its window is placed. Without live measurement
    // the region overlay is laid out instead.
    if (m_pCamera->IsPreviewing() && m_bLiveMeasure) {
        FitOverlayToVideo();
        PlaceObjectOverlay();
        if (m_bGridPlate)
            PlaceGridOverlay();
    } else {
        LayoutRegionOverlay();
    }
    if (m_pCamera->IsPreviewing())
        PlaceRulerOverlay(FALSE);
}

BOOL CLumivueView::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    CImageCanvas* pCanvas = GetActiveCanvas();
    // Borders and scroll bars keep their standard cursors through the base class. In the client
    // area the view's cursor kind is copied to the canvas before it sets the cursor, and TRUE
    // stops further handling.
    if (nHitTest == HTCLIENT && pCanvas) {
        pCanvas->cursorType = m_nCursorKind;
        pCanvas->OnSetCursor();
        return TRUE;
    }
    return CScrollView::OnSetCursor(pWnd, nHitTest, message);
}

void CLumivueView::OnCancelDrawing()
{
    if (CImageCanvas* pCanvas = GetActiveCanvas())
        pCanvas->CancelTool();
}
