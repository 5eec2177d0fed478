// CGigECameraDevice: live view, the video rectangle, scrolling, the frame rates, the frame
// callback with its crosslines, snapshots and movies.
#include "gige/CGigECameraDevice.h"

#include "BackendCall.h"
#include "GigEModelTable.h"
#include "device/VideoFit.h"

#include "mfc/AfxWin.h"
#include "mfc/CScrollView.h"

#include <algorithm>

using camera::CallBackend;

namespace {

// Netlynx's picture types: BMP, JPEG and TIFF for image types 1, 2 and 3.
int PictureTypeOf(int nImageType)
{
    return nImageType >= 1 && nImageType <= 3 ? nImageType - 1 : -1;
}

// The grey a crossline colour becomes in an 8- or 16-bit frame.
int GreyOf(const CrossLineInfo& line)
{
    return static_cast<int>(0.299 * line.R + 0.587 * line.G + 0.114 * line.B + 0.5);
}

} // namespace

void CGigECameraDevice::StartView(int bOn)
{
    const int i = m_cameraIndex;
    if (!bOn) {
        StopFrameRateTimer();
        if (CallBackend(NetlynxApi.QMGE_LiveStop, i) == 0)
            m_previewing = 0;
        return;
    }
    StartFrameRateTimer();
    CallBackend(NetlynxApi.QMGE_SetFrameCallBack, i, &FrameCallback, static_cast<void*>(this));
    HWND hWnd = m_videoWnd != nullptr ? m_videoWnd->GetSafeHwnd() : nullptr;
    CallBackend(NetlynxApi.QMGE_SetNewHwnd, i, hWnd);
    if (CallBackend(NetlynxApi.QMGE_LiveStart, i) == 0)
        m_previewing = 1;
}

// Fitted into the client area keeping the aspect (always in full screen), or at its own size,
// centred when the window is larger. A display without size is placed at (0, 0) unscaled.
void CGigECameraDevice::LayoutVideo(int bToggle)
{
    if (bToggle)
        m_stretch = !m_stretch;
    const CRect rcClient = VideoClientRect();
    const int cw = rcClient.Width();
    const int ch = rcClient.Height();
    const int vw = m_displayWidth;
    const int vh = m_displayHeight;
    const bool bFit = (m_fullScreen || m_stretch) && vw > 0 && vh > 0 && cw > 0 && ch > 0;
    int x = 0, y = 0, w = vw, h = vh;
    if (bFit) {
        // In double precision, so that a window of the display's own aspect fits it exactly.
        const double a = static_cast<double>(vw) / static_cast<double>(vh);
        const double c = static_cast<double>(cw) / static_cast<double>(ch);
        if (c >= a) {
            w = static_cast<int>(ch * a);
            h = ch;
        } else {
            w = cw;
            h = static_cast<int>(cw / a);
        }
        x = std::max((cw - w) / 2, 0);
        y = std::max((ch - h) / 2, 0);
    } else {
        x = cw > vw ? (cw - vw) / 2 : 0;
        y = ch > vh ? (ch - vh) / 2 : 0;
    }
    m_videoOrigin = CPoint(x, y);
    m_videoSize = CSize(w, h);
    // A shrunk video drops frame rows and columns: the single line is as wide as the drop.
    m_frameCross.SetLineWidth(camera::ShrinkStep(vw, w), camera::ShrinkStep(vh, h));
    CallBackend(NetlynxApi.QMGE_SetVideoWindowPos, m_cameraIndex, x, y, w, h);
    if (m_fullScreen || m_view == nullptr || m_view != m_videoWnd ||
        m_view->GetSafeHwnd() == nullptr)
        return;
    m_view->SetScrollSizes(MM_TEXT, m_stretch ? CSize(0, 0) : CSize(vw, vh));
}

void CGigECameraDevice::ScrollVideoX(int nPos)
{
    if (nPos != -1)
        m_hScroll = nPos;
    if (m_previewing)
        CallBackend(NetlynxApi.QMGE_SetVideoWindowPos, m_cameraIndex, -m_hScroll, -m_vScroll,
                    m_displayWidth, m_displayHeight);
}

void CGigECameraDevice::ScrollVideoY(int nPos)
{
    if (nPos != -1)
        m_vScroll = nPos;
    if (m_previewing)
        CallBackend(NetlynxApi.QMGE_SetVideoWindowPos, m_cameraIndex, -m_hScroll, -m_vScroll,
                    m_displayWidth, m_displayHeight);
}

float CGigECameraDevice::GetFrameRate()
{
    float fRate = 0.0f;
    if (CallBackend(NetlynxApi.QMGE_GetCameraFrameRate, m_cameraIndex, &fRate) != 0)
        return 0.0f;
    return fRate;
}

float CGigECameraDevice::GetNicFrameRate()
{
    float fRate = 0.0f;
    if (CallBackend(NetlynxApi.QMGE_GetNICFrameRate, m_cameraIndex, &fRate) != 0)
        return 0.0f;
    return fRate;
}

void CALLBACK CGigECameraDevice::FrameCallback(const unsigned char* pImage,
                                               const GigEFrameInfo* pInfo, void* pUser)
{
    if (pImage == nullptr || pInfo == nullptr || pUser == nullptr)
        return;
    // Netlynx hands the frame it is about to draw and record: the lines are burnt into it.
    static_cast<CGigECameraDevice*>(pUser)->OnFrame(const_cast<BYTE*>(pImage), *pInfo);
}

// The frame's own size and depth decide where the lines go, never the members the
// user-interface thread changes meanwhile.
void CGigECameraDevice::OnFrame(BYTE* pImage, const GigEFrameInfo& info)
{
    const int nBits = info.bitsPerPixel;
    if (info.width <= 0 || info.height <= 0 || (nBits != 8 && nBits != 16 && nBits != 24))
        return;
    BurnOverlays(pImage, info.width, info.height, nBits);
}

// The user's crosslines from the published copy of the list, in list order.
void CGigECameraDevice::DrawCrossLines(BYTE* pFrame, int nWidth, int nHeight, int nBits)
{
    if (pFrame == nullptr || nWidth <= 0 || nHeight <= 0)
        return;
    const auto lines = CrossLineSnapshot();
    if (!lines)
        return;
    const size_t nPixel = static_cast<size_t>(std::max(nBits / 8, 1));
    const size_t nStride = nPixel * static_cast<size_t>(nWidth);
    const bool bTenBit = m_tenBitGrey != 0;
    for (const CrossLineInfo& line : *lines) {
        if (!line.IsDraw)
            continue;
        const int nColumn = std::clamp(line.IsCenter ? nWidth / 2 : line.OffX, 0, nWidth - 1);
        const int nRow =
            std::clamp(line.IsCenter ? nHeight / 2 : nHeight - line.OffY, 0, nHeight - 1);
        const int nGrey = GreyOf(line);
        BYTE value[3] = {line.B, line.G, line.R};
        if (nPixel == 2) {
            value[0] = static_cast<BYTE>(bTenBit ? nGrey >> 6 : nGrey);
            value[1] = static_cast<BYTE>(bTenBit ? (nGrey << 2) & 255 : nGrey);
        } else if (nPixel == 1) {
            value[0] = static_cast<BYTE>(nGrey);
        }
        auto paint = [&](int x, int y) {
            BYTE* p = pFrame + nStride * static_cast<size_t>(y) + nPixel * static_cast<size_t>(x);
            std::copy(value, value + nPixel, p);
        };
        for (int x = 0; x < nWidth; ++x)
            paint(x, nRow);
        for (int y = 0; y < nHeight; ++y)
            paint(nColumn, y);
    }
}

void CALLBACK CGigECameraDevice::ExposureCallback(int nExposure, int /*nIgnored*/, void* pContext)
{
    if (pContext != nullptr)
        static_cast<CGigECameraDevice*>(pContext)->OnExposureReported(nExposure);
}

int CGigECameraDevice::OnExposureReported(int nExposure)
{
    m_exposure = nExposure;
    return nExposure;
}

void CGigECameraDevice::TakeSnapshot()
{
    if (!IsCameraOpen())
        return;
    const int nType = PictureTypeOf(m_imageType);
    if (nType < 0 || !BuildSnapshotPath())
        return;
    if (CallBackend(NetlynxApi.QMGE_GetFrameToImage, m_cameraIndex, m_lastSnapshotPath.GetString(),
                    nType, 0, 0) == 0)
        ReportSnapshotSaved();
}

// At the snapshot resolution when both its width and height differ from the stream's; the
// stream size comes back afterwards.
void CGigECameraDevice::BeginFixedSnapshot()
{
    if (m_resolutionCount == 0)
        return;
    m_fixedSnapshotPending = 1;
    const bool bSwitch = m_streamWidth != m_snapshotResolution.width &&
                         m_streamHeight != m_snapshotResolution.height;
    if (bSwitch && CallBackend(NetlynxApi.QMGE_SetResolution, m_cameraIndex,
                               m_snapshotResolution.width, m_snapshotResolution.height) == 0)
        SetZoomMode(m_zoomMode);
    TakeSnapshot();
    if (bSwitch && CallBackend(NetlynxApi.QMGE_SetResolution, m_cameraIndex, m_streamWidth,
                               m_streamHeight) == 0)
        SetZoomMode(m_zoomMode);
}

// Netlynx records only 24-bit frames of a live camera; blocked modes do not start.
int CGigECameraDevice::CaptureToAvi(int bStart, LPCWSTR pszPath)
{
    if (!bStart)
        return CallBackend(NetlynxApi.QMGE_CaptureStop, m_cameraIndex);
    if (m_recordingBlocked)
        return camera::kMissingEntry;
    return CallBackend(NetlynxApi.QMGE_CaptureStart, m_cameraIndex, pszPath);
}

// The code starts as the current one, so a choice that gives none keeps it.
void CGigECameraDevice::ChooseCompressor()
{
    if (!IsCameraOpen())
        return;
    const int nCode = m_compressorCode;
    if (CallBackend(NetlynxApi.QMGE_SelectAviCompressor, m_cameraIndex, nCode) == 0)
        m_compressorCode = nCode;
}

void CGigECameraDevice::DoAutoWhiteBalance()
{
    CallBackend(NetlynxApi.QMGE_SetDoAWB, m_cameraIndex, 1, 1,
                static_cast<GigEAutoAdjustDoneProc>(nullptr), static_cast<void*>(nullptr));
}

void CGigECameraDevice::DoAutoExposure()
{
    CallBackend(NetlynxApi.QMGE_SetDoAE, m_cameraIndex, 1, 1, &ExposureCallback,
                static_cast<void*>(this));
}

// Rows from the bottom of the stream, as Netlynx counts them.
void CGigECameraDevice::DoAutoWhiteBalanceInRegion(CRect rc)
{
    const int h = m_streamHeight;
    CallBackend(NetlynxApi.QMGE_SetDoAWBInRegion, m_cameraIndex, 1, 1,
                static_cast<GigEAutoAdjustDoneProc>(nullptr), static_cast<void*>(nullptr), rc.left,
                h - rc.bottom + 1, rc.right, h - rc.top + 1);
}

void CGigECameraDevice::DoAutoExposureInRegion(CRect rc)
{
    const int h = m_streamHeight;
    CallBackend(NetlynxApi.QMGE_SetDoAEInRegion, m_cameraIndex, 1, 1, &ExposureCallback,
                static_cast<void*>(this), rc.left, h - rc.bottom + 1, rc.right, h - rc.top + 1);
}
