// The live view, crossline and recording rules the CCD, UVC and GigE camera objects share.
#include "device/CLiveCameraDevice.h"

#include "mfc/AfxWin.h"
#include "mfc/CScrollView.h"

// Starts and stops the live view and the movie, and burns crosslines into delivered frames.
// m_previewing and m_recording decide whether a view is started or stopped, since a recording can
// run with or without a preview. Crossline changes go to m_frameCross, and the frame callback
// reads them there: FrameCallback leads to OnFrame, which gets the frame's size and passes it to
// BurnOverlays.
void CLiveCameraDevice::StartPreview(CWnd* pWnd)
{
    if (!IsCameraOpen() || m_previewing)
        return;
    m_videoWnd = pWnd;
    if (auto* pView = DYNAMIC_DOWNCAST(CScrollView, pWnd))
        m_view = pView;
    StartView(1);
    LayoutVideo(0);
}

void CLiveCameraDevice::StopPreview()
{
    if (!IsCameraOpen() || !m_previewing)
        return;
    // The movie is closed before its frames stop, so that it stays readable.
    if (m_recording)
        CaptureToAvi(0, nullptr);
    m_recording = 0;
    StartView(0);
    SetFullScreen(0);
}

void CLiveCameraDevice::SetStretch(int bStretch)
{
    // Passes on whether the stretch state changes, not the state itself: asking for 1 while
    // m_stretch is 1 gives 0.
    LayoutVideo(bStretch != m_stretch ? 1 : 0);
}

void CLiveCameraDevice::StartRecording(CScrollView* pView)
{
    if (!IsCameraOpen() || m_recording)
        return;
    const CString strPath = BuildMoviePath();
    m_view = pView;
    if (!m_previewing) {
        m_videoWnd = pView;
        StartView(1);
        // Marks the view as running for the movie only, so that StopRecording, or a failed start
        // below, stops it again.
        m_previewing = 0;
        LayoutVideo(0);
    }
    // CaptureToAvi reports success as 0, the opposite of m_recording.
    m_recording = CaptureToAvi(1, strPath.GetString()) == 0 ? 1 : 0;
    if (!m_recording && !m_previewing)
        StartView(0);
}

void CLiveCameraDevice::StopRecording(CScrollView* /*pView*/)
{
    if (!IsCameraOpen())
        return;
    CaptureToAvi(0, nullptr);
    if (!m_previewing)
        StartView(0);
    m_recording = 0;
}

void CLiveCameraDevice::SetCrossLineCentered(int bCentered)
{
    m_crossCentered = bCentered;
    PublishCrossLine();
}

void CLiveCameraDevice::EnableCrossLine(int bOn, int x, int y)
{
    m_crossOffX = x;
    m_crossOffY = y;
    m_crossLineOn = bOn;
    PublishCrossLine();
}

void CLiveCameraDevice::GetCrossLineStatus(int* pOn, int* pX, int* pY)
{
    *pOn = m_crossLineOn;
    *pX = m_crossOffX;
    *pY = m_crossOffY;
}

void CLiveCameraDevice::PublishCrossLine()
{
    m_frameCross.Publish(m_crossLineOn, m_crossCentered, m_crossOffX, m_crossOffY);
}

// Gives an empty rectangle while there is no window.
CRect CLiveCameraDevice::VideoClientRect() const
{
    CRect rcClient(0, 0, 0, 0);
    if (m_videoWnd != nullptr && m_videoWnd->GetSafeHwnd() != nullptr)
        m_videoWnd->GetClientRect(&rcClient);
    return rcClient;
}

// pContext must have been registered as a CLiveCameraDevice pointer, because the cast from void*
// adjusts nothing.
int CALLBACK CLiveCameraDevice::FrameCallback(BYTE* pFrame, int /*nZero*/, void* pContext)
{
    static_cast<CLiveCameraDevice*>(pContext)->OnFrame(pFrame);
    return 0;
}

// The user's crosslines and the single line, within the size of the frame delivered now.
void CLiveCameraDevice::OnFrame(BYTE* pFrame)
{
    int nWidth = 0, nHeight = 0;
    // Counts the frame as well as giving its size, so it has to run exactly once per delivered
    // frame.
    m_frameCross.NextFrameSize(&nWidth, &nHeight);
    BurnOverlays(pFrame, nWidth, nHeight, m_frameCross.BitsPerPixel());
}

void CLiveCameraDevice::BurnOverlays(BYTE* pFrame, int nWidth, int nHeight, int nBits)
{
    // The user's lines come first; where they cross the single line, the single line stays on top.
    DrawCrossLines(pFrame, nWidth, nHeight, nBits);
    m_frameCross.Burn(pFrame, nWidth, nHeight, nBits);
}
