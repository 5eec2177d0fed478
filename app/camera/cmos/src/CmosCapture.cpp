// CCmosCameraDevice: snapshots (single, fixed-resolution and timed) and AVI recording.
#include "cmos/CCmosCameraDevice.h"

#include "PixlynxCall.h"

#include "device/FrameTiff.h"

#include "mfc/AfxWin.h"
#include "mfc/CScrollView.h"

using cmos::CallPixlynx;

namespace {

constexpr int kJpegQuality = 100;

} // namespace

// Saves the next frame under the snapshot name. The main window hears of it only when the
// file was written; a failure is shown instead, and a timed series stops so that the failure is
// not shown again at every tick.
void CCmosCameraDevice::TakeSnapshot()
{
    if (m_handle == nullptr)
        return;
    const int nResult = BuildSnapshotPath() ? WriteSnapshot() : cmos::kMissingEntry;
    if (nResult == 0)
        ReportSnapshotSaved();
    else
        ReportSnapshotFailed();
}

int CCmosCameraDevice::WriteSnapshot()
{
    BYTE** ppRaw = &m_capInfo.Buffer;
    switch (m_imageType) {
    case 1:
        return CallPixlynx(PixlynxApi.QM_GetRgbFrameToBmp, m_handle, ppRaw, m_rgbBuffer.data(),
                           m_lastSnapshotPath.GetString(), 1);
    case 2:
        return CallPixlynx(PixlynxApi.QM_GetRgbFrameToJpeg, m_handle, ppRaw,
                           static_cast<BYTE*>(nullptr), m_lastSnapshotPath.GetString(),
                           kJpegQuality);
    case 3:
        return WriteTiffSnapshot();
    default:
        return cmos::kMissingEntry;
    }
}

// The RGB frame as Pixlynx delivers it (bottom-up rows without gaps), written as TIFF; nothing
// is written when no frame came.
int CCmosCameraDevice::WriteTiffSnapshot()
{
    const int nResult =
        CallPixlynx(PixlynxApi.QM_GetRgbFrame, m_handle, &m_capInfo.Buffer, m_rgbBuffer.data(), 0);
    if (nResult != 0)
        return nResult;
    const int nMode = ColorModeOfFrames();
    const int nBits = (nMode == 3 || nMode == 4) ? 8 : 24;
    return camera::SaveFrameAsTiff(m_rgbBuffer.data(), static_cast<int>(m_capInfo.Width),
                                   static_cast<int>(m_capInfo.Height), nBits, m_lastSnapshotPath)
               ? 0
               : cmos::kMissingEntry;
}

int CCmosCameraDevice::ColorModeOfFrames() const
{
    return cmos::IsMicroscopeType(m_deviceType) ? m_microColorMode : m_colorMode;
}

// One snapshot at the snapshot resolution: the stream switches (with the exposure in lines
// scaled to the new width) only when both width and height differ, and switches back at once.
void CCmosCameraDevice::BeginFixedSnapshot()
{
    if (m_resolutionCount == 0)
        return;
    const DWORD nWidth = static_cast<DWORD>(m_streamWidth);
    const DWORD nHeight = static_cast<DWORD>(m_streamHeight);
    const DWORD nExposure = m_capInfo.Exposure;
    m_fixedSnapshotPending = 1;
    const int nShotWidth = m_snapshotResolution.width;
    const int nShotHeight = m_snapshotResolution.height;
    const bool bSwitch = m_streamWidth != nShotWidth && m_streamHeight != nShotHeight &&
                         nShotWidth > 0 && nShotHeight > 0;
    if (bSwitch) {
        m_capInfo.Width = static_cast<DWORD>(nShotWidth);
        m_capInfo.Height = static_cast<DWORD>(nShotHeight);
        if (m_exposureUnit == 0)
            m_capInfo.Exposure = static_cast<DWORD>(static_cast<unsigned long long>(nExposure) *
                                                    nWidth / static_cast<DWORD>(nShotWidth));
        ApplyCapInfo();
    }
    TakeSnapshot();
    if (bSwitch) {
        m_capInfo.Width = nWidth;
        m_capInfo.Height = nHeight;
        m_capInfo.Exposure = nExposure;
        ApplyCapInfo();
    }
}

void CCmosCameraDevice::EndFixedSnapshot()
{
    m_fixedSnapshotPending = 0;
}

// A movie in the video folder. Without live view the picture runs for the recording only.
// The recording counts as running only when Pixlynx started it.
void CCmosCameraDevice::StartRecording(CScrollView* pView)
{
    if (m_handle == nullptr)
        return;
    const CString strPath = BuildMoviePath();
    m_view = pView;
    if (!m_previewing) {
        m_videoWnd = pView;
        StartView(1);
        m_previewing = 0;
        LayoutVideo(0);
    }
    const int nResult = CallPixlynx(PixlynxApi.QM_CaptureToAvi, m_handle, 1, strPath.GetString());
    m_recording = nResult == 0 ? 1 : 0;
    m_markRecording = m_recording;
    m_moviePath = strPath;
    if (!m_recording && !m_previewing)
        StartView(0);
}

void CCmosCameraDevice::StopRecording(CScrollView* /*pView*/)
{
    if (m_handle == nullptr)
        return;
    CallPixlynx(PixlynxApi.QM_CaptureToAvi, m_handle, 0, static_cast<LPCWSTR>(nullptr));
    if (!m_previewing)
        StartView(0);
    m_recording = 0;
    m_markRecording = 0;
}

int CCmosCameraDevice::GetRecordingFailure(CString* pMoviePath)
{
    constexpr int kWriterFailed = 2;
    int nStatus = 0;
    if (!m_recording || m_handle == nullptr ||
        CallPixlynx(PixlynxApi.QM_GetAviStatus, m_handle, &nStatus, static_cast<LPWSTR>(nullptr),
                    0) != 0 ||
        nStatus != kWriterFailed)
        return 0;
    *pMoviePath = m_moviePath;
    return 1;
}

void CCmosCameraDevice::ChooseCompressor()
{
    if (PixlynxApi.QM_SelectAviCompressor == nullptr)
        return;
    int nCodec = 0;
    if (PixlynxApi.QM_SelectAviCompressor(m_handle, &nCodec) == 0)
        m_aviCompressor = nCodec;
}
