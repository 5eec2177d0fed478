// CUvcCameraDevice: snapshots (single, fixed-resolution and timed), AVI recording and the
// compressor choice of the video compressor dialog.
#include "uvc/CUvcCameraDevice.h"

#include "BackendCall.h"
#include "ClasslynxApi.h"
#include "device/FrameTiff.h"
#include "dshow/CCompressorDlg.h"

#include "mfc/AfxWin.h"
#include "mfc/CScrollView.h"

using camera::CallBackend;

namespace {

constexpr int kJpegQuality = 100;
constexpr LPCTSTR kVideo = L"Video";

} // namespace

void CUvcCameraDevice::TakeSnapshot()
{
    if (m_handle == nullptr)
        return;
    const int nResult = BuildSnapshotPath() ? WriteSnapshot() : camera::kMissingEntry;
    if (nResult == 0)
        ReportSnapshotSaved();
    else
        ReportSnapshotFailed();
}

int CUvcCameraDevice::WriteSnapshot()
{
    const LPCWSTR pszPath = m_lastSnapshotPath.GetString();
    switch (m_imageType) {
    case 1:
        return CallBackend(ClasslynxApi.QM_GetRgbFrameToBmp, m_handle, m_rgbBuffer.data(), pszPath,
                           1);
    case 2:
        return CallBackend(ClasslynxApi.QM_GetRgbFrameToJpeg, m_handle, m_rgbBuffer.data(), pszPath,
                           kJpegQuality);
    case 3: {
        const int nResult = CallBackend(ClasslynxApi.QM_GetRgbFrame, m_handle, m_rgbBuffer.data());
        if (nResult != 0)
            return nResult;
        return camera::SaveFrameAsTiff(m_rgbBuffer.data(), m_width, m_height, 24,
                                       m_lastSnapshotPath)
                   ? 0
                   : camera::kMissingEntry;
    }
    default:
        return camera::kMissingEntry;
    }
}

// One snapshot at the snapshot resolution: the stream switches only when both width and
// height differ, and switches back at once.
void CUvcCameraDevice::BeginFixedSnapshot()
{
    if (m_resolutionCount == 0)
        return;
    m_fixedSnapshotPending = 1;
    const int nWidth = m_width;
    const int nHeight = m_height;
    const int nShotWidth = m_snapshotResolution.width;
    const int nShotHeight = m_snapshotResolution.height;
    const bool bSwitch = nWidth != nShotWidth && nHeight != nShotHeight && nShotWidth > 0 &&
                         nShotHeight > 0 && ApplyStreamSize(nShotWidth, nShotHeight) == 0;
    if (bSwitch) {
        m_width = nShotWidth;
        m_height = nShotHeight;
    }
    TakeSnapshot();
    if (bSwitch) {
        m_width = nWidth;
        m_height = nHeight;
        ApplyStreamSize(nWidth, nHeight);
    }
}

void CUvcCameraDevice::EndFixedSnapshot()
{
    m_fixedSnapshotPending = 0;
}

// The choice of the video compressor dialog: 0 no compressor, 1 the chosen one; Classlynx gets
// the choice minus 1.
void CUvcCameraDevice::ChooseCompressor()
{
    m_settings.ReadInt(&m_useCompressor, kVideo, L"bCompressor", 0);
    m_settings.ReadString(&m_compressorName, kVideo, L"SCompressor");
    CCompressorDlg dialog(m_useCompressor, m_compressorName, m_view);
    if (dialog.DoModal() != IDOK)
        return;
    const int nChoice = dialog.m_nRadio;
    if (nChoice == 0 || nChoice == 1)
        m_useCompressor = nChoice;
    m_compressorName = dialog.m_strName;
    m_settings.WriteInt(m_useCompressor, kVideo, L"bCompressor");
    m_settings.WriteString(m_compressorName, kVideo, L"SCompressor");
    // The object saves the number again when it closes, so it keeps the new choice.
    m_compressorNumber = nChoice;
    m_settings.WriteInt(nChoice, kVideo, L"SCompressorNum");
    CallBackend(ClasslynxApi.QM_SetAviCompressor, m_handle, nChoice - 1);
}

int CUvcCameraDevice::CaptureToAvi(int bStart, LPCWSTR pszPath)
{
    return CallBackend(ClasslynxApi.QM_CaptureToAvi, m_handle, bStart, pszPath);
}
