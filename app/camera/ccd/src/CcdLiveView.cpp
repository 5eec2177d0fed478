// CCcdCameraDevice: live view, the video rectangle, the frame rate and the single burnt-in
// crossline of the frame callback.
#include "ccd/CCcdCameraDevice.h"

#include "BackendCall.h"
#include "device/VideoFit.h"

#include "mfc/AfxWin.h"
#include "mfc/CScrollView.h"

using camera::CallBackend;

namespace {

// Starts and stops the camera's own video window, places it in the client area and passes on
// scroll positions and the frame rate. LayoutVideo turns client size, frame size, stretch and
// full-screen state into a placement, which sets the camera's scroll offset and video size and is
// kept in m_videoOrigin and m_videoSize. In own-size mode it also resets m_scrollX and m_scrollY,
// which the scroll methods then change and send again.
constexpr LPCWSTR kVideoWindowName = L"Camlora";

} // namespace

void CCcdCameraDevice::StartView(int bOn)
{
    if (m_handle == nullptr)
        return;
    m_previewing = bOn;
    if (!bOn) {
        StopFrameRateTimer();
        CallBackend(ChargelynxApi.QM_StopView, m_handle);
        return;
    }
    const CRect rcClient = VideoClientRect();
    const CapInfo info = GetCapInfo();
    const int nRight = rcClient.left + static_cast<int>(info.Width);
    const int nBottom = rcClient.top + static_cast<int>(info.Height);
    StartFrameRateTimer();
    // The callback is registered before the view starts, so the first frame already reaches
    // FrameCallback with this object as its context.
    CallBackend(ChargelynxApi.QM_SetFrameCallBack, m_handle, &FrameCallback,
                static_cast<void*>(this));
    HWND hWnd = m_videoWnd != nullptr ? m_videoWnd->GetSafeHwnd() : nullptr;
    CallBackend(ChargelynxApi.QM_StartView, m_handle, kVideoWindowName,
                static_cast<DWORD>(WS_CHILD | WS_VISIBLE), 0, 0, nRight, nBottom, hWnd, 0);
}

// Fitted or at the frame's own size as the USB camera lays its video out; in full screen the
// video fills the whole client area, whatever the frame's aspect.
void CCcdCameraDevice::LayoutVideo(int bToggle)
{
    if (bToggle)
        m_stretch = !m_stretch;
    const CRect rcClient = VideoClientRect();
    const CapInfo info = GetCapInfo();
    const int w = static_cast<int>(info.Width);
    const int h = static_cast<int>(info.Height);
    camera::VideoPlacement place;
    if (m_fullScreen) {
        place.width = rcClient.Width();
        place.height = rcClient.Height();
    } else {
        place = camera::FitVideo(rcClient.Width(), rcClient.Height(), w, h, m_stretch != 0);
        // A placement starting at x = -120 becomes scroll offset 120. When stretched, the stored
        // offsets keep their last own-size values.
        if (!m_stretch) {
            m_scrollX = -place.x;
            m_scrollY = -place.y;
        }
    }
    CallBackend(ChargelynxApi.QM_SetScrollOffset, m_handle, -place.x, -place.y);
    m_videoOrigin = CPoint(place.x, place.y);
    m_videoSize = CSize(place.width, place.height);
    m_frameCross.SetLineWidth(camera::ShrinkStep(w, place.width),
                              camera::ShrinkStep(h, place.height));
    CallBackend(ChargelynxApi.QM_SetVideoSize, m_handle, place.width, place.height);
    // Scroll sizes are set only when the scroll view itself shows the video; a stretched picture
    // gets size 0, 0 and so no scroll bars.
    if (!m_fullScreen && m_view != nullptr && m_view == m_videoWnd &&
        m_view->GetSafeHwnd() != nullptr)
        m_view->SetScrollSizes(MM_TEXT, m_stretch ? CSize(0, 0) : CSize(w, h));
}

// Position -1 means "no new position": the stored offset is sent again. While no preview runs, the
// position is only remembered.
void CCcdCameraDevice::ScrollVideoX(int nPos)
{
    if (nPos != -1)
        m_scrollX = nPos;
    if (m_previewing)
        CallBackend(ChargelynxApi.QM_SetScrollOffset, m_handle, m_scrollX, m_scrollY);
}

void CCcdCameraDevice::ScrollVideoY(int nPos)
{
    if (nPos != -1)
        m_scrollY = nPos;
    if (m_previewing)
        CallBackend(ChargelynxApi.QM_SetScrollOffset, m_handle, m_scrollX, m_scrollY);
}

// A failed call yields 0.0, so callers cannot tell it from a true rate of zero.
float CCcdCameraDevice::GetFrameRate()
{
    float fRate = 0.0f;
    if (CallBackend(ChargelynxApi.QM_GetFrameRate, m_handle, &fRate) != 0)
        return 0.0f;
    return fRate;
}
