// CDShowCameraDevice: live video and recording, snapshots (single and at the fixed
// resolution), and the changes of the capture format.
#include "dshow/CDShowCameraDevice.h"

#include "CCaptureGraph.h"
#include "device/CaptureFileNames.h"

#include "CTunerbox.h"

#include "mfc/AfxWin.h"
#include "mfc/CScrollView.h"

namespace {

constexpr LPCTSTR kVideo = L"Video";
constexpr LPCTSTR kPin = L"Pin";

} // namespace

void CDShowCameraDevice::StartPreview(CWnd* pWnd)
{
    if (m_previewing || m_recording)
        return;
    if (Open() && BuildGraph(pWnd) && m_graph->Run()) {
        m_previewing = 1;
        LoadSettings();
        return;
    }
    Close();
}

void CDShowCameraDevice::StopPreview()
{
    if (!m_previewing)
        return;
    SaveSettings();
    if (m_graph)
        m_graph->Stop();
    Close();
    SetFullScreen(0);
    m_previewing = 0;
    m_recording = 0;
}

void CDShowCameraDevice::StartRecording(CScrollView* pView)
{
    if (m_recording)
        return;
    m_settings.ReadInt(&m_useCompressor, kVideo, L"bCompressor", 0);
    m_settings.ReadString(&m_compressorName, kVideo, L"SCompressor");
    m_previewBeforeRecording = m_previewing;
    if (m_previewing)
        StopPreview();
    m_recording = 1;
    if (!Open()) {
        Close();
        m_recording = 0;
        m_previewing = 0;
        return;
    }
    if (!BuildGraph(pView)) {
        Close();
        m_recording = 0;
        if (m_previewBeforeRecording)
            StartPreview(pView);
        return;
    }
    m_graph->Run();
}

void CDShowCameraDevice::StopRecording(CScrollView* pView)
{
    if (!m_recording)
        return;
    SaveSettings();
    m_recording = 0;
    if (m_graph)
        m_graph->Stop();
    Close();
    if (m_previewBeforeRecording) {
        m_previewing = 0;
        if (pView != nullptr)
            StartPreview(pView);
    }
}

void CDShowCameraDevice::ArmSnapshot(int nWidth, int nHeight)
{
    m_graph->GetSnapshotGrabber().Arm(m_imageType, nWidth, nHeight, m_lastSnapshotPath);
}

// The next frame that reaches the grabber is written; a recording graph has none, so a
// snapshot armed while recording never completes.
void CDShowCameraDevice::TakeSnapshot()
{
    if (!m_graph || !BuildSnapshotPath())
        return;
    ArmSnapshot(m_streamWidth, m_streamHeight);
}

// The stream switches to the snapshot resolution (with the exposure scaled to the new width)
// only when both its width and height differ; EndFixedSnapshot switches back. A snapshot
// resolution of no size, or a device without capabilities, changes nothing.
void CDShowCameraDevice::BeginFixedSnapshot()
{
    const int nShotWidth = m_snapshotResolution.width;
    const int nShotHeight = m_snapshotResolution.height;
    if (!m_graph || !m_tunerbox || m_resolutionCount == 0 || nShotWidth <= 0 || nShotHeight <= 0)
        return;
    m_fixedSnapshotPending = 1;
    m_tunerbox->GetExposure(m_savedExposure);
    const bool bSwitch = m_streamWidth != nShotWidth && m_streamHeight != nShotHeight;
    if (bSwitch) {
        m_tunerbox->SetExposure(static_cast<long>(static_cast<long long>(m_streamWidth) *
                                                  m_savedExposure / nShotWidth));
        ApplyPinResolution(nShotWidth, nShotHeight, 0, 1);
    }
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    const CString strName = camera::TimeStampedSnapshotName(now, m_imageType);
    if (strName.IsEmpty() || !m_graph)
        return;
    m_lastSnapshotPath = camera::UnusedPath(m_pictureFolder, strName, m_lastSnapshotPath);
    // Without a switch the frames keep the stream's size, and the picture takes it.
    if (bSwitch)
        ArmSnapshot(nShotWidth, nShotHeight);
    else
        ArmSnapshot(m_streamWidth, m_streamHeight);
}

void CDShowCameraDevice::EndFixedSnapshot()
{
    const bool bSwitched = m_fixedSnapshotPending && m_streamWidth != m_snapshotResolution.width &&
                           m_streamHeight != m_snapshotResolution.height;
    m_fixedSnapshotPending = 0;
    if (!bSwitched || !m_tunerbox || !m_graph)
        return;
    m_tunerbox->SetExposure(m_savedExposure);
    ApplyPinResolution(m_streamWidth, m_streamHeight, 0, 1);
}

void CDShowCameraDevice::KeepStreamSize(int nWidth, int nHeight)
{
    m_streamWidth = nWidth;
    m_streamHeight = nHeight;
    m_settings.WriteInt(nWidth, kPin, L"Width");
    m_settings.WriteInt(nHeight, kPin, L"Height");
}

// Stops the graph, frees the capture pin and gives it the size (or its format page); true when
// the pin's format is a video format.
bool CDShowCameraDevice::ChangeFormat(int nWidth, int nHeight, bool bPage)
{
    m_graph->Stop();
    m_graph->DisconnectDownstream(m_graph->GetCaptureFilter());
    IAMStreamConfig* pConfig = StreamConfig();
    if (pConfig == nullptr)
        return false;
    AM_MEDIA_TYPE* pFormat = nullptr;
    bool bVideo = false;
    if (SUCCEEDED(pConfig->GetFormat(&pFormat)) && pFormat->formattype == FORMAT_VideoInfo &&
        pFormat->pbFormat != nullptr && pFormat->cbFormat >= sizeof(VIDEOINFOHEADER)) {
        bVideo = true;
        if (bPage) {
            IPin* pPin = nullptr;
            if (SUCCEEDED(pConfig->QueryInterface(IID_PPV_ARGS(&pPin)))) {
                m_graph->ShowPinProperties(pPin, m_view ? m_view->GetSafeHwnd() : nullptr);
                pPin->Release();
            }
        } else {
            auto* pInfo = reinterpret_cast<VIDEOINFOHEADER*>(pFormat->pbFormat);
            pInfo->bmiHeader.biWidth = nWidth;
            pInfo->bmiHeader.biHeight = nHeight;
            pConfig->SetFormat(pFormat);
        }
    }
    DeleteMediaType(pFormat);
    pConfig->Release();
    return bVideo;
}

void CDShowCameraDevice::SetResolution(int nIndex)
{
    if (!m_graph || nIndex < 0 || nIndex >= m_resolutionCount || m_resolutions == nullptr)
        return;
    const ResolutionEntry entry = m_resolutions[nIndex];
    if (ChangeFormat(entry.width, entry.height, false)) {
        KeepStreamSize(entry.width, entry.height);
        SetScrollToStream();
    }
    BuildGraph(m_videoWnd);
    if (m_previewing || m_recording)
        m_graph->Run();
}

void CDShowCameraDevice::ApplyPinResolution(int nWidth, int nHeight, int bKeep, int bRun)
{
    if (!m_graph)
        return;
    if (ChangeFormat(nWidth, nHeight, false) && bKeep)
        KeepStreamSize(nWidth, nHeight);
    BuildGraph(m_videoWnd);
    if (bRun)
        m_graph->Run();
}

void CDShowCameraDevice::ShowFormatDialog()
{
    if (!m_graph)
        return;
    if (ChangeFormat(0, 0, true)) {
        ReadPinFormat();
        KeepStreamSize(m_streamWidth, m_streamHeight);
        SetScrollToStream();
    }
    BuildGraph(m_videoWnd);
    m_graph->Run();
}
