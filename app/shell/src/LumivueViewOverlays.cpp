// The view's full-screen command (35008), the grid, ruler and region overlay windows over the
// live video, and the view's answer to a moved main window.
#include "CLumivueView.h"

#include "CCameraDevice.h"
#include "CFullScreenDlg.h"
#include "CMainFrame.h"

#include "canvas/CImageCanvas.h"
#include "canvas/COverlayCanvas.h"
#include "dialogs/CMeasuringRuler.h"

#include "mfc/CWinThread.h"
#include "mfc/CWindowDCs.h"

#include <cmath>

// --- Full screen ---

void CLumivueView::OnFullScreen()
{
    if (!m_pCamera || !m_pCamera->IsPreviewing() || m_pCamera->IsRecording() || m_bFullScreen ||
        !m_pFullScreenDlg || !m_pFullScreenDlg->m_hWnd)
        return;
    const int cx = ::GetSystemMetrics(SM_CXSCREEN);
    const int cy = ::GetSystemMetrics(SM_CYSCREEN);
    CFullScreenDlg& window = *m_pFullScreenDlg;
    ::SetWindowPos(window.m_hWnd, HWND_TOP, 0, 0, cx + 1, cy + 1, SWP_SHOWWINDOW);
    if (CWnd* pBlack = window.GetDlgItem(CFullScreenDlg::IDC_BLACK_FRAME))
        pBlack->MoveWindow(0, 0, cx, cy);
    if (CWnd* pText = window.GetDlgItem(CFullScreenDlg::IDC_SAVED_TEXT))
        pText->MoveWindow(1, 1, cx - 2, cy - 2);
    // The statics let the window's image show through: the area of static 1021 is filled
    // black there until the video covers it.
    {
        CClientDC dc(&window);
        dc.FillSolidRect(CRect(0, 0, cx, cy), RGB(0, 0, 0));
    }
    OnVideoClose();
    m_pCamera->SetFullScreen(1);
    m_pCamera->StartPreview(&window);
    window.SetFocus();
    m_bFullScreen = 1;
    PlaceRulerOverlay(FALSE);
    if (m_pRuler)
        m_pRuler->LoadSettings(TRUE);
}

// --- Grid, ruler and region overlays ---

void CLumivueView::ShowGridOverlay(BOOL bShow)
{
    if (!bShow) {
        if (m_pCanvas)
            m_pCanvas->showGrid = FALSE;
        if (m_wndGridOverlay.m_hWnd)
            m_wndGridOverlay.ShowWindow(SW_HIDE);
    } else if (m_pCamera && m_pCamera->IsPreviewing() && m_bLiveMeasure) {
        if (m_wndGridOverlay.m_hWnd)
            m_wndGridOverlay.ShowWindow(SW_SHOWNOACTIVATE);
        PlaceGridOverlay();
        // The grid over the video is drawn by the overlay canvas into its own window.
        m_pOverlay->LoadGridPlate();
        m_pOverlay->SetGridWindow(m_wndGridOverlay.m_hWnd);
        m_pOverlay->DrawGridPlate(FALSE);
    } else if (!IsCameraActive() && m_pCanvas) {
        m_pCanvas->LoadGridPlate();
        m_pCanvas->showGrid = TRUE;
    }
    Invalidate();
}

void CLumivueView::ShowRulerOverlay(BOOL bShow)
{
    if (!m_wndRulerOverlay.m_hWnd)
        return;
    if (!bShow) {
        m_wndRulerOverlay.ShowWindow(SW_HIDE);
        return;
    }
    m_wndRulerOverlay.ShowWindow(SW_SHOWNOACTIVATE);
    PlaceRulerOverlay(FALSE);
    if (!m_pRuler)
        return;
    // The ruler paints scaled to the overlay's width, which is the shown width of the video.
    m_pRuler->SetPaintWindow(m_wndRulerOverlay.m_hWnd);
    m_pRuler->LoadSettings(TRUE);
    m_pRuler->PaintWindow();
}

void CLumivueView::LayoutRegionOverlay()
{
    if (!m_pCamera || !m_pCamera->IsPreviewing() || !m_wndRegionOverlay.m_hWnd)
        return;
    const CSize frame = m_pCamera->GetResolution();
    if (frame.cx <= 0 || frame.cy <= 0)
        return;
    m_ptVideoOrigin = m_pCamera->GetVideoOrigin();
    m_fRegionZoom = static_cast<float>(m_pCamera->GetVideoSize().cx) / static_cast<float>(frame.cx);
    m_ptVideoScroll = GetScrollPosition();
    const float fShownWidth = static_cast<float>(frame.cx) * m_fRegionZoom;
    const float fShownHeight = static_cast<float>(frame.cy) * m_fRegionZoom;
    CRect rectWindow;
    GetWindowRect(&rectWindow);
    ::SetWindowPos(
        m_wndRegionOverlay.m_hWnd, nullptr, rectWindow.left + m_ptVideoOrigin.x - m_ptVideoScroll.x,
        rectWindow.top + m_ptVideoOrigin.y - m_ptVideoScroll.y, static_cast<int>(fShownWidth),
        static_cast<int>(fShownHeight), SWP_NOZORDER | SWP_NOACTIVATE);
    CRect rectRegion;
    GetClientRect(&rectRegion);
    if (std::lround(fShownHeight) < rectRegion.Height())
        rectRegion.bottom = rectRegion.top + static_cast<int>(fShownHeight);
    if (std::lround(fShownWidth) < rectRegion.Width())
        rectRegion.right = rectRegion.left + static_cast<int>(fShownWidth);
    rectRegion.OffsetRect(m_ptVideoScroll.x, m_ptVideoScroll.y);
    m_wndRegionOverlay.SetWindowRgn(::CreateRectRgnIndirect(&rectRegion), TRUE);
    SetFocus();
}

// --- The main window moved ---

void CLumivueView::OnFrameMoved()
{
    if (!m_pCanvas || !m_hWnd)
        return;
    if (IsCameraActive()) {
        LayoutVideo();
        return;
    }
    if (!m_pCanvas->window)
        return;
    LayoutPicture();
    if (CWnd* pMain = AfxGetMainWnd())
        pMain->Invalidate();
}
