// CCmosCameraDevice: live view, the video rectangle, the frame and user-draw callbacks and the
// single burnt-in crossline.
//
// Frames are bottom-up bitmaps without gaps between rows: 24-bit pixels (blue, green, red) or,
// in the 8-bit colour modes 3 and 4, one grey byte per pixel.
#include "cmos/CCmosCameraDevice.h"

#include "PixlynxCall.h"
#include "device/VideoFit.h"

#include "mfc/AfxWin.h"
#include "mfc/CScrollView.h"
#include "win32/gdi_bitmap.h"
#include "win32/gdi_dc.h"
#include "win32/module.h"
#include "win32/paint.h"
#include "win32/resource.h"

#include <algorithm>

using cmos::CallPixlynx;

namespace {

constexpr LPCWSTR kVideoWindowName = L"Camlora";
constexpr UINT kAwbMark = 265;
constexpr UINT kAeMark = 270;
constexpr UINT kRecordingMark0 = 275;
constexpr UINT kRecordingMark1 = 276;
constexpr int kMarkMargin = 10;
// QM_StartView's answer for a camera without frame buffers: nothing started.
constexpr int kStartRefusedNoBuffers = 19;

// The phase of the recording mark, shared by every camera object.
std::atomic<int> s_blinkPhase{0};

// The bitmap from the language library, else from the program.
HBITMAP LoadMark(UINT nId)
{
    if (HBITMAP hBitmap = ::LoadBitmapW(AfxGetResourceHandle(), MAKEINTRESOURCEW(nId)))
        return hBitmap;
    return ::LoadBitmapW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(nId));
}

} // namespace

void CCmosCameraDevice::StartPreview(CWnd* pWnd)
{
    if (m_handle == nullptr || m_previewing)
        return;
    m_videoWnd = pWnd;
    if (auto* pView = DYNAMIC_DOWNCAST(CScrollView, pWnd))
        m_view = pView;
    StartView(1);
    LayoutVideo(0);
}

void CCmosCameraDevice::StopPreview()
{
    if (m_handle == nullptr || !m_previewing)
        return;
    m_recording = 0;
    m_markRecording = 0;
    StartView(0);
    SetFullScreen(0);
}

void CCmosCameraDevice::StartView(int bOn)
{
    if (m_handle == nullptr)
        return;
    m_previewing = bOn;
    if (!bOn) {
        StopFrameRateTimer();
        CallPixlynx(PixlynxApi.QM_StopView, m_handle);
        return;
    }
    CRect rcClient(0, 0, 0, 0);
    if (m_videoWnd != nullptr && m_videoWnd->GetSafeHwnd() != nullptr)
        m_videoWnd->GetClientRect(&rcClient);
    const int nRight = rcClient.left + static_cast<int>(m_capInfo.Width);
    const int nBottom = rcClient.top + static_cast<int>(m_capInfo.Height);
    StartFrameRateTimer();
    CallPixlynx(PixlynxApi.QM_SetFrameCallBack, m_handle, &FrameCallback, static_cast<void*>(this));
    HWND hWnd = m_videoWnd != nullptr ? m_videoWnd->GetSafeHwnd() : nullptr;
    const int nResult =
        CallPixlynx(PixlynxApi.QM_StartView, m_handle, kVideoWindowName,
                    static_cast<DWORD>(WS_CHILD | WS_VISIBLE), 0, 0, nRight, nBottom, hWnd, 0);
    // A camera that cannot capture (no frame buffers) starts nothing: no live video.
    if (nResult == kStartRefusedNoBuffers) {
        m_previewing = 0;
        StopFrameRateTimer();
    }
}

// Lays the video rectangle out in the window: fitted (full screen or stretched) keeping the
// frame's aspect, or at the frame's own size, centred when the window is larger.
void CCmosCameraDevice::LayoutVideo(int bToggle)
{
    if (bToggle)
        m_stretch = !m_stretch;
    CRect rcClient(0, 0, 0, 0);
    if (m_videoWnd != nullptr && m_videoWnd->GetSafeHwnd() != nullptr)
        m_videoWnd->GetClientRect(&rcClient);
    const int w = static_cast<int>(m_capInfo.Width);
    const int h = static_cast<int>(m_capInfo.Height);
    const bool bFit = m_fullScreen || m_stretch;
    const camera::VideoPlacement place =
        camera::FitVideo(rcClient.Width(), rcClient.Height(), w, h, bFit);
    if (!bFit) {
        m_scrollX = -place.x;
        m_scrollY = -place.y;
    }
    CallPixlynx(PixlynxApi.QM_SetScrollOffset, m_handle, -place.x, -place.y);
    m_videoOrigin = CPoint(place.x, place.y);
    m_videoSize = CSize(place.width, place.height);
    m_frameCross.SetLineWidth(camera::ShrinkStep(w, place.width),
                              camera::ShrinkStep(h, place.height));
    CallPixlynx(PixlynxApi.QM_SetVideoSize, m_handle, place.width, place.height);
    if (!m_fullScreen && m_view != nullptr && m_view == m_videoWnd &&
        m_view->GetSafeHwnd() != nullptr)
        m_view->SetScrollSizes(MM_TEXT, bFit ? CSize(0, 0) : CSize(w, h));
}

void CCmosCameraDevice::SetStretch(int bStretch)
{
    LayoutVideo(bStretch != m_stretch ? 1 : 0);
}

void CCmosCameraDevice::ScrollVideoX(int nPos)
{
    if (nPos != -1)
        m_scrollX = nPos;
    if (m_previewing)
        CallPixlynx(PixlynxApi.QM_SetScrollOffset, m_handle, m_scrollX, m_scrollY);
}

void CCmosCameraDevice::ScrollVideoY(int nPos)
{
    if (nPos != -1)
        m_scrollY = nPos;
    if (m_previewing)
        CallPixlynx(PixlynxApi.QM_SetScrollOffset, m_handle, m_scrollX, m_scrollY);
}

float CCmosCameraDevice::GetFrameRate()
{
    float fRate = 0.0f;
    if (CallPixlynx(PixlynxApi.QM_GetFrameRate, m_handle, &fRate) != 0)
        return 0.0f;
    m_frameRateWhole = static_cast<int>(fRate);
    return fRate;
}

void CCmosCameraDevice::SetCrossLineCentered(int bCentered)
{
    m_crossCentered = bCentered;
    PublishCrossLine();
}

void CCmosCameraDevice::EnableCrossLine(int bOn, int x, int y)
{
    m_crossOffX = x;
    m_crossOffY = y;
    m_crossLineOn = bOn;
    PublishCrossLine();
}

void CCmosCameraDevice::GetCrossLineStatus(int* pOn, int* pX, int* pY)
{
    *pOn = m_crossLineOn;
    *pX = m_crossOffX;
    *pY = m_crossOffY;
}

void CCmosCameraDevice::PublishCrossLine()
{
    m_frameCross.Publish(m_crossLineOn, m_crossCentered, m_crossOffX, m_crossOffY);
}

void CCmosCameraDevice::SetRecordingBlocked(int bBlocked)
{
    m_recordingBlocked = bBlocked;
    m_frameCross.SetBitsPerPixel(bBlocked ? 8 : 24);
}

int CALLBACK CCmosCameraDevice::FrameCallback(BYTE* pFrame, int /*nZero*/, void* pContext)
{
    static_cast<CCmosCameraDevice*>(pContext)->OnFrame(pFrame);
    return 0;
}

int CALLBACK CCmosCameraDevice::UserDrawCallback(HDC /*hDC*/, int /*nZero*/, void* pContext)
{
    static_cast<CCmosCameraDevice*>(pContext)->DrawUserBitmap();
    return 0;
}

// Burns the user's crosslines and the single crossline into the frame Pixlynx is about to
// draw.
void CCmosCameraDevice::OnFrame(BYTE* pFrame)
{
    int nWidth = 0, nHeight = 0;
    m_frameCross.NextFrameSize(&nWidth, &nHeight);
    const int nBits = m_frameCross.BitsPerPixel();
    DrawCrossLines(pFrame, nWidth, nHeight, nBits);
    m_frameCross.Burn(pFrame, nWidth, nHeight, nBits);
}

// The marks of the microscope cameras in the top right corner of the video: white balance
// running, recording (blinking about once a second) or continuous auto exposure.
void CCmosCameraDevice::DrawUserBitmap()
{
    if (!cmos::IsMicroscopeType(m_deviceType))
        return;
    const int bRecording = m_markRecording;
    if (!m_microAeOn && !m_awbRunning && !bRecording)
        return;
    if (m_blinkCount >= m_frameRateWhole) {
        m_blinkCount = 0;
        s_blinkPhase = 1 - s_blinkPhase;
    }
    ++m_blinkCount;
    UINT nMark = 0;
    if (m_awbRunning)
        nMark = kAwbMark;
    else if (bRecording)
        nMark = s_blinkPhase == 0 ? kRecordingMark0 : kRecordingMark1;
    else
        nMark = kAeMark;
    HWND hWnd = m_videoWnd != nullptr ? m_videoWnd->GetSafeHwnd() : nullptr;
    HBITMAP hBitmap = hWnd != nullptr ? LoadMark(nMark) : nullptr;
    if (hBitmap == nullptr)
        return;
    BITMAP bm{};
    ::GetObjectW(hBitmap, sizeof bm, &bm);
    RECT rcClient{};
    ::GetClientRect(hWnd, &rcClient);
    HDC hDC = ::GetDC(hWnd);
    HDC hMemDC = ::CreateCompatibleDC(hDC);
    HGDIOBJ hOld = ::SelectObject(hMemDC, hBitmap);
    const CPoint origin = m_videoOrigin;
    const int x = rcClient.right - origin.x - bm.bmWidth - rcClient.left - kMarkMargin;
    ::BitBlt(hDC, x, origin.y + kMarkMargin, bm.bmWidth, bm.bmHeight, hMemDC, 0, 0, SRCCOPY);
    ::SelectObject(hMemDC, hOld);
    ::DeleteDC(hMemDC);
    ::ReleaseDC(hWnd, hDC);
    ::DeleteObject(hBitmap);
}
