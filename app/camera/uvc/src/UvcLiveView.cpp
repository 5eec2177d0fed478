// CUvcCameraDevice: live view, the video rectangle, crop/zoom, the adjustments and the single
// burnt-in crossline of the frame callback.
#include "uvc/CUvcCameraDevice.h"

#include "BackendCall.h"
#include "ClasslynxApi.h"
#include "device/VideoFit.h"

#include "mfc/AfxWin.h"
#include "mfc/CScrollView.h"

using camera::CallBackend;

namespace {

// Starts and stops the live picture and places it in the window, recomputing the crossline width
// at each layout. StartView and LayoutVideo both take their area from VideoClientRect. Zoom,
// scroll offsets and exposure unit are remembered in members, while the automatic adjustments are
// passed on as one call without a completion notice.
constexpr LPCWSTR kVideoWindowName = L"Camlora";
constexpr int kZoomOn = 6;

} // namespace

void CUvcCameraDevice::StartView(int bOn)
{
    if (m_handle == nullptr)
        return;
    m_previewing = bOn;
    if (!bOn) {
        // The timer is stopped before the view it measures.
        StopFrameRateTimer();
        CallBackend(ClasslynxApi.QM_StopView, m_handle);
        return;
    }
    const CRect rcClient = VideoClientRect();
    StartFrameRateTimer();
    CallBackend(ClasslynxApi.QM_SetFrameCallback, m_handle, &FrameCallback,
                static_cast<void*>(this));
    // A missing video window is passed on as a null parent.
    HWND hWnd = m_videoWnd != nullptr ? m_videoWnd->GetSafeHwnd() : nullptr;
    CallBackend(ClasslynxApi.QM_StartView, m_handle, kVideoWindowName,
                static_cast<DWORD>(WS_CHILD | WS_VISIBLE), 0, 0, rcClient.left + m_width,
                rcClient.top + m_height, hWnd, 0);
}

// The video rectangle goes to Classlynx as position and size; in full screen it is the whole
// client area, each side rounded down to a multiple of 4.
void CUvcCameraDevice::LayoutVideo(int bToggle)
{
    if (bToggle)
        m_stretch = !m_stretch;
    const CRect rcClient = VideoClientRect();
    camera::VideoPlacement place;
    if (m_fullScreen) {
        // Integer division drops the remainder: 1023 / 4 * 4 = 1020 and 767 / 4 * 4 = 764.
        place.width = rcClient.Width() / 4 * 4;
        place.height = rcClient.Height() / 4 * 4;
    } else {
        place = camera::FitVideo(rcClient.Width(), rcClient.Height(), m_width, m_height,
                                 m_stretch != 0);
        // At original size a picture larger than the window has a negative origin, so -100 becomes
        // a scroll offset of 100.
        if (!m_stretch) {
            m_scrollX = -place.x;
            m_scrollY = -place.y;
        }
        // Scroll bars are set only if the view itself shows the video; an empty size removes them
        // while stretched.
        if (m_view != nullptr && m_view == m_videoWnd && m_view->GetSafeHwnd() != nullptr)
            m_view->SetScrollSizes(MM_TEXT, m_stretch ? CSize(0, 0) : CSize(m_width, m_height));
    }
    m_videoOrigin = CPoint(place.x, place.y);
    m_videoSize = CSize(place.width, place.height);
    // Depends on frame size and shown size, so it must be renewed after either changes.
    m_frameCross.SetLineWidth(camera::ShrinkStep(m_width, place.width),
                              camera::ShrinkStep(m_height, place.height));
    CallBackend(ClasslynxApi.QM_SetViewWin, m_handle, place.x, place.y, place.width, place.height);
}

// The offsets are only kept: Classlynx places the video itself.
void CUvcCameraDevice::ScrollVideoX(int nPos)
{
    // -1 means leave the offset as it is.
    if (nPos != -1)
        m_scrollX = nPos;
}

void CUvcCameraDevice::ScrollVideoY(int nPos)
{
    if (nPos != -1)
        m_scrollY = nPos;
}

float CUvcCameraDevice::GetFrameRate()
{
    float fRate = 0.0f;
    if (CallBackend(ClasslynxApi.QM_GetFrameRate, m_handle, &fRate) != 0)
        return 0.0f;
    return fRate;
}

int CUvcCameraDevice::SetVideoZoom(int bOn)
{
    // Kept so that SetResolution can send the zoom again.
    m_videoZoom = bOn;
    CallBackend(ClasslynxApi.QM_SetParam, m_handle, CLASSLYNX_PARAM_ZOOM, bOn ? kZoomOn : 0);
    return 1;
}

int CUvcCameraDevice::SetClearView(int /*bOn*/)
{
    return 1;
}

int CUvcCameraDevice::SetExposureUnit(int nUnit)
{
    m_exposureUnit = nUnit;
    return 0;
}

void CUvcCameraDevice::DoAutoWhiteBalance()
{
    CallBackend(ClasslynxApi.QM_SetDoAWB, m_handle, 1, 0, static_cast<AutoAdjustDoneProc>(nullptr),
                static_cast<void*>(nullptr));
}

void CUvcCameraDevice::DoAutoExposure()
{
    CallBackend(ClasslynxApi.QM_SetDoAE, m_handle, 1, 0, static_cast<AutoAdjustDoneProc>(nullptr),
                static_cast<void*>(nullptr));
}
