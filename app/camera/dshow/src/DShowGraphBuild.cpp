// CDShowCameraDevice: connecting the graph for preview or recording, the video window and its
// layout in the view, and the dropped-frame counts behind the frame rate.
#include "dshow/CDShowCameraDevice.h"

#include "AppStrings.h"
#include "CCaptureGraph.h"
#include "CMessageDlg.h"

#include "CTunerbox.h"

#include "mfc/AfxWin.h"
#include "mfc/CScrollView.h"

#include <algorithm>

namespace {

// "The compressor could not be connected!", "Automatic exposure failed!", "The frame rate
// cannot be read!" of the language libraries.
constexpr UINT kIdsCompressorFailed = 47050;
constexpr UINT kIdsAutoExposureFailed = 47051;
constexpr UINT kIdsFrameRateFailed = 47052;
constexpr LPCTSTR kMessageCaption = L"Scopyra";

void ShowMessage(UINT nId)
{
    CMessageDlg dialog(appcore::LoadAppString(nId), kMessageCaption, FALSE);
    dialog.DoModal();
}

// Offset of length in space, centred; 0 when it does not fit.
int Centred(int nSpace, int nLength)
{
    const int nOffset = (nSpace - nLength) / 2;
    return nOffset < 1 ? 0 : nOffset;
}

} // namespace

// The preview branches: capture filter -> Smart Tee -> Sample Grabber -> Video Renderer and
// Smart Tee -> Null Renderer. False when the capture filter does not reach the tee; *pLast is
// the result of the last render.
bool CDShowCameraDevice::ConnectForPreview(HRESULT* pLast)
{
    IGraphBuilder* pGraph = m_graph->GetGraphBuilder();
    pGraph->RemoveFilter(m_graph->GetFileWriter());
    if (m_graph->GetCompressorFilter() != nullptr)
        pGraph->RemoveFilter(m_graph->GetCompressorFilter());
    pGraph->RemoveFilter(m_graph->GetAviMux());
    *pLast =
        CCaptureGraph::ConnectFilters(pGraph, m_graph->GetCaptureFilter(), m_graph->GetSmartTee());
    if (FAILED(*pLast))
        return false;
    ICaptureGraphBuilder2* pBuilder = m_graph->GetCaptureGraphBuilder();
    pBuilder->RenderStream(nullptr, nullptr, m_graph->GetSmartTee(),
                           m_graph->GetSampleGrabberFilter(), m_graph->GetVideoRenderer());
    *pLast = pBuilder->RenderStream(nullptr, nullptr, m_graph->GetSmartTee(), nullptr,
                                    m_graph->GetNullRenderer());
    return true;
}

// The recording branches: capture filter -> Smart Tee -> (compressor ->) AVI Mux -> File Writer
// into a new movie, and Smart Tee -> Video Renderer. False when a branch into the mux cannot be
// made (a compressor that does not connect is shown); *pLast is the result of the last step.
bool CDShowCameraDevice::ConnectForRecording(HRESULT* pLast)
{
    IGraphBuilder* pGraph = m_graph->GetGraphBuilder();
    if (m_graph->GetSampleGrabberFilter() != nullptr)
        pGraph->RemoveFilter(m_graph->GetSampleGrabberFilter());
    if (m_graph->GetNullRenderer() != nullptr)
        pGraph->RemoveFilter(m_graph->GetNullRenderer());
    HRESULT& hr = *pLast;
    hr = CCaptureGraph::ConnectFilters(pGraph, m_graph->GetCaptureFilter(), m_graph->GetSmartTee());
    if (FAILED(hr))
        return false;
    if (m_useCompressor) {
        hr = CCaptureGraph::ConnectFilters(pGraph, m_graph->GetSmartTee(),
                                           m_graph->GetCompressorFilter());
        if (SUCCEEDED(hr))
            hr = CCaptureGraph::ConnectFilters(pGraph, m_graph->GetCompressorFilter(),
                                               m_graph->GetAviMux());
        if (FAILED(hr)) {
            ShowMessage(kIdsCompressorFailed);
            return false;
        }
    } else {
        if (m_graph->GetCompressorFilter() != nullptr)
            pGraph->RemoveFilter(m_graph->GetCompressorFilter());
        hr = CCaptureGraph::ConnectFilters(pGraph, m_graph->GetSmartTee(), m_graph->GetAviMux());
        if (FAILED(hr))
            return false;
    }
    if (m_graph->GetFileSink() != nullptr)
        m_graph->GetFileSink()->SetFileName(BuildMoviePath().GetString(), nullptr);
    hr = CCaptureGraph::ConnectFilters(pGraph, m_graph->GetAviMux(), m_graph->GetFileWriter());
    hr = m_graph->GetCaptureGraphBuilder()->RenderStream(nullptr, nullptr, m_graph->GetSmartTee(),
                                                         nullptr, m_graph->GetVideoRenderer());
    return true;
}

// The video window over the view's client area (stretched) or centred at the stream's size.
void CDShowCameraDevice::PlaceVideoWindow(CWnd* pView)
{
    m_view = dynamic_cast<CScrollView*>(pView);
    m_videoWnd = pView;
    if (pView == nullptr)
        return;
    CRect rectClient;
    pView->GetClientRect(&rectClient);
    if (IsStretched()) {
        m_graph->SetVideoWindow(pView->GetSafeHwnd(), rectClient.left, rectClient.top,
                                rectClient.right, rectClient.bottom);
        m_videoOrigin = rectClient.TopLeft();
        m_videoSize = rectClient.Size();
        return;
    }
    const int x = Centred(rectClient.Width(), m_streamWidth);
    const int y = Centred(rectClient.Height(), m_streamHeight);
    m_graph->SetVideoWindow(pView->GetSafeHwnd(), x, y, x + m_streamWidth, y + m_streamHeight);
    m_videoOrigin = CPoint(x, y);
    m_videoSize = CSize(m_streamWidth, m_streamHeight);
}

HRESULT CDShowCameraDevice::FindDroppedFrames()
{
    if (m_graph->GetDroppedFrames() != nullptr)
        return S_OK;
    ICaptureGraphBuilder2* pBuilder = m_graph->GetCaptureGraphBuilder();
    IAMDroppedFrames* pDropped = nullptr;
    HRESULT hr = pBuilder->FindInterface(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Interleaved,
                                         m_graph->GetCaptureFilter(), IID_PPV_ARGS(&pDropped));
    if (FAILED(hr))
        hr = pBuilder->FindInterface(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video,
                                     m_graph->GetCaptureFilter(), IID_PPV_ARGS(&pDropped));
    if (SUCCEEDED(hr))
        m_graph->SetDroppedFrames(pDropped);
    return hr;
}

int CDShowCameraDevice::BuildGraph(CWnd* pView)
{
    if (!m_graph || !m_tunerbox)
        return 0;
    HRESULT hrLast = S_OK;
    if (!(m_recording ? ConnectForRecording(&hrLast) : ConnectForPreview(&hrLast)))
        return 0;
    PlaceVideoWindow(pView);
    SetStretch(IsStretched());
    m_tunerbox->EnableCrossLine(0, 0, 0);
    if (m_tunerbox->SetAE(0) != 0)
        ShowMessage(kIdsAutoExposureFailed);
    StartFrameRateTimer();
    if (m_graph->GetDroppedFrames() == nullptr) {
        hrLast = FindDroppedFrames();
        if (FAILED(hrLast)) {
            ShowMessage(kIdsFrameRateFailed);
            return 0;
        }
    }
    // The count the frame rate starts from, unless a step above did not end with S_OK.
    long nDelivered = 0;
    if (hrLast == S_OK && SUCCEEDED(m_graph->GetDroppedFrames()->GetNumNotDropped(&nDelivered)))
        m_frameCount = nDelivered;
    return 1;
}

void CDShowCameraDevice::SetScrollToStream()
{
    if (m_view != nullptr)
        m_view->SetScrollSizes(MM_TEXT, CSize(m_streamWidth, m_streamHeight));
}

// The video rectangle in the view: full screen (the whole area, sides rounded down to
// multiples of 4), fitted (the stream scaled to fit, centred) or at the stream's own size
// (centred, the view scrolling over it).
void CDShowCameraDevice::SetStretch(int bStretch)
{
    if (!m_graph || m_videoWnd == nullptr)
        return;
    CRect rectClient;
    m_videoWnd->GetClientRect(&rectClient);
    m_stretched = bStretch;
    CRect rectVideo;
    if (m_fullScreen) {
        rectVideo =
            CRect(rectClient.left, rectClient.top, rectClient.left + rectClient.Width() / 4 * 4,
                  rectClient.top + rectClient.Height() / 4 * 4);
    } else if (bStretch && rectClient.Width() > 0 && rectClient.Height() > 0 && m_streamWidth > 0 &&
               m_streamHeight > 0) {
        const double scale = std::max(double(m_streamWidth) / rectClient.Width(),
                                      double(m_streamHeight) / rectClient.Height());
        const int w = static_cast<int>(m_streamWidth / scale);
        const int h = static_cast<int>(m_streamHeight / scale);
        const int x = (rectClient.Width() - w) / 2;
        const int y = (rectClient.Height() - h) / 2;
        rectVideo = CRect(x, y, x + w, y + h);
        if (m_view != nullptr)
            m_view->SetScrollSizes(MM_TEXT, CSize(0, 0));
    } else {
        const int x = Centred(rectClient.Width(), m_streamWidth);
        const int y = Centred(rectClient.Height(), m_streamHeight);
        rectVideo = CRect(x, y, x + m_streamWidth, y + m_streamHeight);
        SetScrollToStream();
    }
    if (IVideoWindow* pWindow = m_graph->GetVideoWindow())
        pWindow->SetWindowPosition(rectVideo.left, rectVideo.top, rectVideo.Width(),
                                   rectVideo.Height());
    m_videoOrigin = rectVideo.TopLeft();
    m_videoSize = rectVideo.Size();
}
