// CCcdCameraDevice: snapshots (single, fixed-resolution and timed), AVI recording and the
// compressor choice.
#include "ccd/CCcdCameraDevice.h"

#include "BackendCall.h"
#include "device/FrameTiff.h"

#include "mfc/AfxWin.h"
#include "mfc/CScrollView.h"

using camera::CallBackend;

namespace {

constexpr int kJpegQuality = 100;

} // namespace

// Saves the next frame under the snapshot name. The main window hears of it only when the
// file was written; a failure is shown instead.
void CCcdCameraDevice::TakeSnapshot()
{
    if (m_handle == nullptr)
        return;
    const int nResult = BuildSnapshotPath() ? WriteSnapshot() : camera::kMissingEntry;
    if (nResult == 0)
        ReportSnapshotSaved();
    else
        ReportSnapshotFailed();
}

int CCcdCameraDevice::WriteSnapshot()
{
    CapInfo info = GetCapInfo();
    const LPCWSTR pszPath = m_lastSnapshotPath.GetString();
    switch (m_imageType) {
    case 1:
        return CallBackend(ChargelynxApi.QM_GetRgbFrameToBmp, m_handle, &info, m_rgbBuffer.data(),
                           pszPath, 1);
    case 2:
        return CallBackend(ChargelynxApi.QM_GetRgbFrameToJpeg, m_handle, &info,
                           static_cast<BYTE*>(nullptr), pszPath, kJpegQuality);
    case 3: {
        const int nResult =
            CallBackend(ChargelynxApi.QM_GetRgbFrame, m_handle, &info, m_rgbBuffer.data(), 0);
        if (nResult != 0)
            return nResult;
        return camera::SaveFrameAsTiff(m_rgbBuffer.data(), static_cast<int>(info.Width),
                                       static_cast<int>(info.Height), m_recordingBlocked ? 8 : 24,
                                       m_lastSnapshotPath)
                   ? 0
                   : camera::kMissingEntry;
    }
    default:
        return camera::kMissingEntry;
    }
}

// The CCD camera keeps its stream: the fixed-resolution snapshot is taken at the current size.
void CCcdCameraDevice::BeginFixedSnapshot()
{
    m_fixedSnapshotPending = 1;
    TakeSnapshot();
}

void CCcdCameraDevice::EndFixedSnapshot()
{
    m_fixedSnapshotPending = 0;
}

void CCcdCameraDevice::ChooseCompressor()
{
    int nCode = 0;
    if (CallBackend(ChargelynxApi.QM_SelectAviCompressor, m_handle, &nCode) == 0)
        m_aviCompressor = nCode;
}

int CCcdCameraDevice::CaptureToAvi(int bStart, LPCWSTR pszPath)
{
    return CallBackend(ChargelynxApi.QM_CaptureToAvi, m_handle, bStart, pszPath);
}
