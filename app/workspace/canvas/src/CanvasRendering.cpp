// CImageCanvas: the back buffer, the redraw order and the zoom commands.
#include "canvas/CImageCanvas.h"

#include "CDxfOverlay.h"
#include "CanvasInternal.h"
#include "LengthUnit.h"
#include "dialogs/CMeasuringRuler.h"

#include "cximage/CxImage.h"
#include "mfc/CScrollView.h"
#include "mfc/CWindowDCs.h"
#include "mfc/CWnd.h"
#include "win32/window.h"

#include <algorithm>
#include <cmath>

namespace {

// NaN would pass through the clamp unchanged, and RenderImage divides by the zoom, so a value that
// is not finite becomes 1.
float ClampZoom(float fZoom)
{
    if (!std::isfinite(fZoom))
        return 1.0f;
    return std::clamp(fZoom, canvas::kMinZoom, canvas::kMaxZoom);
}

} // namespace

// Only a window that has a permanent MFC object of a scroll view type is changed; for others the
// cast gives null and the call does nothing.
void CImageCanvas::SetViewScrollSizes(int cx, int cy)
{
    auto* pView = dynamic_cast<CScrollView*>(CWnd::FromHandlePermanent(window));
    if (pView)
        pView->SetScrollSizes(MM_TEXT, CSize(cx, cy));
}

// The picture DC holds the picture at its own size; zooming happens when the visible part is
// stretched into the back buffer. Display size and margins are recomputed only when pictureChanged
// is set, so a new zoom needs Redraw(TRUE).
void CImageCanvas::RenderImage()
{
    if (!window || !picture || !pictureDC.GetSafeHdc() || !backDC.GetSafeHdc())
        return;
    RECT client{};
    ::GetClientRect(window, &client);
    const int cw = client.right - client.left;
    const int ch = client.bottom - client.top;
    const float w = static_cast<float>(picture->GetWidth());
    const float h = static_cast<float>(picture->GetHeight());
    if (pictureChanged) {
        // Adding 0.5 rounds to the nearest pixel: 101 pixels at zoom 0.5 give 51.
        displayWidth = static_cast<int>(w * zoom + 0.5f);
        displayHeight = static_cast<int>(h * zoom + 0.5f);
        pictureChanged = FALSE;
        // A picture smaller than the client is centred: 600 in 800 leaves a margin of 100. A
        // larger one starts at 0 and scrolls.
        centerX = cw > displayWidth ? (cw - displayWidth) / 2 : 0;
        centerY = ch > displayHeight ? (ch - displayHeight) / 2 : 0;
        picture->Draw(pictureDC.GetSafeHdc(), 0, 0, static_cast<long>(w), static_cast<long>(h));
    }
    if (displayWidth > cw + 1 || displayHeight > ch + 1)
        SetViewScrollSizes(displayWidth, displayHeight);

    // A margin means the whole displayed width fits; otherwise the client width limits what is
    // copied.
    const int vw = centerX > 0 ? displayWidth : cw;
    const int vh = centerY > 0 ? displayHeight : ch;
    // The visible part is converted back to picture pixels: at zoom 2, scroll 100 and a view of
    // 800, columns 50 to 450 are stretched to 800.
    const int left = canvas::RoundHalfUp(static_cast<float>(scrollX) / zoom);
    const int top = canvas::RoundHalfUp(static_cast<float>(scrollY) / zoom);
    const int right = canvas::RoundHalfUp(static_cast<float>(scrollX + vw) / zoom);
    const int bottom = canvas::RoundHalfUp(static_cast<float>(scrollY + vh) / zoom);

    // The clip region of the previous pass is still selected; without removing it the fill would
    // miss the margins.
    backDC.SelectClipRgn(nullptr);
    BITMAP bm{};
    backBitmap.GetBitmap(&bm);
    backDC.FillSolidRect(0, 0, bm.bmWidth, bm.bmHeight, canvas::kBackgroundColor);
    backDC.SetStretchBltMode(COLORONCOLOR);
    backDC.StretchBlt(centerX, centerY, vw, vh, &pictureDC, left, top, right - left, bottom - top,
                      SRCCOPY);
    CRgn clip;
    clip.CreateRectRgn(centerX, centerY, centerX + displayWidth, centerY + displayHeight);
    // This clip stays in force after the return, so the objects and overlays drawn next cannot
    // spill into the margins.
    backDC.SelectClipRgn(&clip);
}

void CImageCanvas::BlitToWindow()
{
    if (!window || !backDC.GetSafeHdc())
        return;
    // The window rectangle is at least as large as the client area, and the client DC clips the
    // excess.
    RECT rect{};
    ::GetWindowRect(window, &rect);
    CClientDC dc(window);
    dc.BitBlt(0, 0, rect.right - rect.left, rect.bottom - rect.top, &backDC, 0, 0, SRCCOPY);
}

void CImageCanvas::DrawObjects(CDC* pDC, float fZoom, int nOffsetX, int nOffsetY)
{
    for (POSITION pos = objects.GetHeadPosition(); pos;) {
        auto* pObject = static_cast<CCLObject*>(objects.GetNext(pos));
        if (!pObject->m_bVisible)
            continue;
        // Calibration and precision are handed over at every draw, so a changed canvas calibration
        // shows at the next redraw.
        pObject->SetScale(scale);
        pObject->SetUnit(unit);
        pObject->SetPrecision(precision);
        pObject->Draw(pDC, fZoom, nOffsetX, nOffsetY);
    }
}

// Over the objects: the grid plate, the measuring ruler (horizontal, then vertical) and the
// DXF overlay.
void CImageCanvas::DrawOverlays()
{
    if (showGrid)
        DrawGridPlate(0);
    if (ruler) {
        ruler->DrawHorizontal(&backDC, zoom, scrollX - centerX, scrollY - centerY);
        ruler->DrawVertical(&backDC, zoom, scrollX - centerX, scrollY - centerY);
    }
    DrawDxf(&backDC, zoom, scrollX - centerX, scrollY - centerY);
}

void CImageCanvas::DrawDxf(CDC* pDC, float fZoom, int nOffsetX, int nOffsetY)
{
    if (!dxf)
        return;
    dxf->m_fCalibrationValue = scale;
    dxf->m_strCalibrationUnit = unit;
    dxf->Draw(pDC, fZoom, nOffsetX, nOffsetY, drawColor);
}

// Each layer covers the one before: picture, objects, pending calibration tool, overlays. The
// window gets the finished buffer in one copy, which avoids flicker.
void CImageCanvas::Redraw(BOOL bRenderPicture)
{
    if (!window || !picture)
        return;
    pictureChanged = bRenderPicture;
    RenderImage();
    if (!backDC.GetSafeHdc())
        return;
    // Scroll minus margin, the opposite sign of the shift in DrawRubberBand.
    const int nOffsetX = scrollX - centerX;
    const int nOffsetY = scrollY - centerY;
    DrawObjects(&backDC, zoom, nOffsetX, nOffsetY);
    if (calibrationPending) {
        calibrationTool.SetScale(scale);
        calibrationTool.SetUnit(unit);
        calibrationTool.Draw(&backDC, zoom, nOffsetX, nOffsetY);
    }
    DrawOverlays();
    BlitToWindow();
    // The floating selection is a separate window that the copy does not repaint, so it is
    // invalidated itself.
    if (hasFloating && floatingWindow)
        ::InvalidateRect(floatingWindow->GetSafeHwnd(), nullptr, TRUE);
}

// Old scroll ranges and positions belong to the old zoom, so both are reset first; the redraw sets
// new ranges if the picture outgrows the client.
void CImageCanvas::ApplyZoom(float fZoom)
{
    SetViewScrollSizes(0, 0);
    scrollX = scrollY = 0;
    zoom = ClampZoom(fZoom);
    Redraw(TRUE);
}

void CImageCanvas::ZoomIn()
{
    if (window)
        ApplyZoom(zoom * canvas::kZoomInFactor);
}

void CImageCanvas::ZoomOut()
{
    if (window)
        ApplyZoom(zoom * canvas::kZoomOutFactor);
}

void CImageCanvas::ActualSize()
{
    if (window)
        ApplyZoom(1.0f);
}

// The smaller ratio of client to picture size; the height ratio on a tie.
void CImageCanvas::FitToWindow()
{
    if (!window || !picture || !picture->IsValid())
        return;
    RECT client{};
    ::GetClientRect(window, &client);
    const float fx = static_cast<float>(client.right) / static_cast<float>(picture->GetWidth());
    const float fy = static_cast<float>(client.bottom) / static_cast<float>(picture->GetHeight());
    // A client of 800 x 600 and a picture of 1600 x 1000 give 0.5 and 0.6; 0.5 shows the whole
    // picture.
    ApplyZoom(fx < fy ? fx : fy);
}

// The print values are stored even without a window or picture, since PrintScaled reads them
// later. With both present, the screen takes the same calibration and zooms to the calibrated
// physical size.
void CImageCanvas::SetCalibratedPrintScale(int nMagnification, float fUnitsPerPixel,
                                           CString strUnit)
{
    printMagnification = nMagnification;
    printScale = fUnitsPerPixel;
    printUnit = strUnit;
    if (!window || !picture || !picture->IsValid())
        return;
    SetViewScrollSizes(0, 0);
    const float w = static_cast<float>(picture->GetWidth());
    const double inches = ConvertLength(w, strUnit, L"inch") * fUnitsPerPixel * nMagnification;
    CClientDC dc(window);
    const double mm = dc.GetDeviceCaps(HORZSIZE);
    // The factor turns millimetres into inches: 1920 pixels on 508 mm are 20 inches, so 96 dpi.
    const double dpi = mm > 0 ? dc.GetDeviceCaps(HORZRES) / (mm * 0.03937007874015748) : 96.0;
    scale = fUnitsPerPixel;
    unit = strUnit;
    // A picture 1000 pixels wide that should measure 5 inches at 96 dpi needs 480 pixels, a zoom
    // of 0.48.
    zoom = ClampZoom(static_cast<float>(dpi * inches / w));
    Redraw(TRUE);
}
