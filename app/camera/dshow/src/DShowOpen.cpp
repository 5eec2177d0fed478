// CDShowCameraDevice: opening and closing the device, the resolution list and the format of
// the capture pin, the snapshot resolution.
#include "dshow/CDShowCameraDevice.h"

#include "CCaptureGraph.h"
#include "SnapshotNotices.h"

#include "CTunerbox.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

constexpr LPCTSTR kVideo = L"Video";
constexpr LPCTSTR kPin = L"Pin";
constexpr LPCTSTR kFramesPerSecond = L"TPF";
// The largest cookie a registration may have; a larger one counts as no registration.
constexpr DWORD kMaxRotCookie = 0xFFFF;
// The frame rate of a recording when [TPF] gives none (or 0 or less).
constexpr int kDefaultRecordingRate = 4;

// Gives null unless the block is tagged as video info and is at least as long as the header, so
// callers may read the fields without further checks. The pointer aims into pmt's own block: it
// must not be used after DeleteMediaType.
VIDEOINFOHEADER* VideoInfoOf(AM_MEDIA_TYPE* pmt)
{
    if (pmt == nullptr || pmt->formattype != FORMAT_VideoInfo || pmt->pbFormat == nullptr ||
        pmt->cbFormat < sizeof(VIDEOINFOHEADER))
        return nullptr;
    return reinterpret_cast<VIDEOINFOHEADER*>(pmt->pbFormat);
}

} // namespace

// The capture pin's stream configuration.
IAMStreamConfig* CDShowCameraDevice::StreamConfig()
{
    // The reference passes to the caller, which must Release it. Null stands both for a missing
    // graph and for a capture filter whose pin lacks the interface.
    IAMStreamConfig* pConfig = nullptr;
    if (!m_graph || FAILED(CCaptureGraph::FindPinInterface(m_graph->GetCaptureFilter(),
                                                           IID_PPV_ARGS(&pConfig))))
        return nullptr;
    return pConfig;
}

// Gives 1 once the device is bound and passes its test, else 0 after undoing everything through
// Close. The order matters: the filters come first, then the graph's interfaces and the device,
// and the formats last, because they are read from the bound device's pin.
int CDShowCameraDevice::Open()
{
    Close();
    m_graph = std::make_unique<CCaptureGraph>();
    // The grabber belongs to the new graph, so the image type and the notice queue are handed over
    // on every opening. The queue stays owned by the camera.
    m_graph->GetSnapshotGrabber().SetImageType(m_imageType);
    m_graph->GetSnapshotGrabber().SetNotices(m_notices.get());
    if (!m_graph->CreateFilters()) {
        Close();
        return 0;
    }
    // A registration whose cookie is too large counts as none; it is revoked at once, so that it
    // does not keep the graph alive.
    if (FAILED(AddToRot(m_graph->GetGraphBuilder(), &m_rotCookie)))
        m_rotCookie = 0;
    if (m_rotCookie > kMaxRotCookie) {
        RemoveFromRot(m_rotCookie);
        // Zero is the mark that tells Close there is nothing to revoke, so the registration is not
        // removed twice.
        m_rotCookie = 0;
    }
    m_graph->QueryGraphInterfaces();
    m_graph->EnumerateVideoDevices(m_monikers);
    // Compared with S_OK, so a success code such as S_FALSE ends the opening too.
    if (m_graph->BindDevice(m_monikers, m_deviceIndex) != S_OK) {
        Close();
        return 0;
    }
    if (m_useCompressor)
        m_graph->FindCompressor(m_compressorName);
    m_graph->AddSampleGrabber();
    m_tunerbox = std::make_unique<CTunerbox>(m_graph->GetCaptureFilter());
    long nDeviceTest = 0;
    // A device is refused when the query fails (a non-zero result) and also when it succeeds but
    // reports 0.
    if (m_tunerbox->GetDevTest(nDeviceTest) != 0 || nDeviceTest == 0) {
        Close();
        return 0;
    }
    m_settings.ReadInt(&m_streamWidth, kPin, L"Width", 0);
    m_settings.ReadInt(&m_streamHeight, kPin, L"Height", 0);
    FillResolutions();
    // Needs the table that FillResolutions has just built, because the wanted size is checked
    // against it.
    SetSnapshotResolution(m_snapshotResolution.index, m_snapshotResolution.width,
                          m_snapshotResolution.height);
    // Reads back what the pin really uses, as a stored size may match no capability or be refused.
    // ApplyRecordingRate builds its key from the width found here.
    ReadPinFormat();
    if (m_recording)
        ApplyRecordingRate();
    return 1;
}

// One entry per capability, in the device's order; the stored stream size becomes the pin's
// format when a capability has its width.
void CDShowCameraDevice::FillResolutions()
{
    IAMStreamConfig* pConfig = StreamConfig();
    if (pConfig == nullptr)
        return;
    int nCount = 0;
    int nSize = 0;
    pConfig->GetNumberOfCapabilities(&nCount, &nSize);
    // At least one byte, so that data() is a usable buffer even when the device reports a size of
    // 0.
    std::vector<BYTE> caps(static_cast<size_t>(std::max(nSize, 1)));
    std::vector<std::pair<int, int>> sizes;
    for (int i = 0; i < nCount; ++i) {
        AM_MEDIA_TYPE* pmt = nullptr;
        if (pConfig->GetStreamCaps(i, &pmt, caps.data()) != S_OK)
            continue;
        if (const VIDEOINFOHEADER* pInfo = VideoInfoOf(pmt)) {
            sizes.emplace_back(pInfo->bmiHeader.biWidth, pInfo->bmiHeader.biHeight);
            if (pInfo->bmiHeader.biWidth == m_streamWidth) {
                AM_MEDIA_TYPE* pFormat = nullptr;
                // The pin's current format is edited, not the capability's, so the other fields,
                // such as the frame time, go back as they were.
                if (SUCCEEDED(pConfig->GetFormat(&pFormat))) {
                    if (VIDEOINFOHEADER* pCurrent = VideoInfoOf(pFormat)) {
                        pCurrent->bmiHeader.biWidth = m_streamWidth;
                        pCurrent->bmiHeader.biHeight = m_streamHeight;
                        pConfig->SetFormat(pFormat);
                    }
                    DeleteMediaType(pFormat);
                }
            }
        }
        DeleteMediaType(pmt);
    }
    pConfig->Release();
    SetResolutionTable(sizes);
}

// Refreshes m_mediaType and, when it holds video info, the stream size. Without a stream
// configuration the earlier values stay.
void CDShowCameraDevice::ReadPinFormat()
{
    IAMStreamConfig* pConfig = StreamConfig();
    if (pConfig == nullptr)
        return;
    DeleteMediaType(m_mediaType);
    // Nulled before GetFormat runs: if that fails, Close would otherwise free the same block
    // again.
    m_mediaType = nullptr;
    if (SUCCEEDED(pConfig->GetFormat(&m_mediaType))) {
        if (const VIDEOINFOHEADER* pInfo = VideoInfoOf(m_mediaType)) {
            m_streamWidth = pInfo->bmiHeader.biWidth;
            m_streamHeight = pInfo->bmiHeader.biHeight;
        }
    }
    pConfig->Release();
}

// The frame rate of a recording: [TPF] "cap<width>" frames per second.
void CDShowCameraDevice::ApplyRecordingRate()
{
    CString strKey;
    // A stream 64 wide reads the key cap64.
    strKey.Format(L"cap%d", m_streamWidth);
    int nRate = 0;
    m_settings.ReadInt(&nRate, kFramesPerSecond, strKey, 0);
    if (nRate <= 0)
        nRate = kDefaultRecordingRate;
    IAMStreamConfig* pConfig = StreamConfig();
    if (pConfig == nullptr)
        return;
    AM_MEDIA_TYPE* pFormat = nullptr;
    if (SUCCEEDED(pConfig->GetFormat(&pFormat))) {
        if (VIDEOINFOHEADER* pInfo = VideoInfoOf(pFormat)) {
            // The frame time counts units of 100 ns: 4 frames per second give 2,500,000 and 25
            // give 400,000. The rate is above 0 here, so the division is defined.
            pInfo->AvgTimePerFrame = kReferenceTimePerSecond / nRate;
            pConfig->SetFormat(pFormat);
        }
        DeleteMediaType(pFormat);
    }
    pConfig->Release();
    ReadPinFormat();
}

void CDShowCameraDevice::ReleaseMonikers()
{
    // Taken by reference, so that SafeRelease works on the stored pointer and not on a copy.
    for (IMoniker*& pMoniker : m_monikers)
        SafeRelease(pMoniker);
}

// May be called without a graph, as Open does at its start. The graph's part is then skipped,
// while the notices, the media type and the resolution table are still dropped.
void CDShowCameraDevice::Close()
{
    if (m_graph) {
        StopFrameRateTimer();
        m_graph->Stop();
        ReleaseMonikers();
        m_graph->ReleaseDroppedFrames();
        m_graph->TearDown();
        m_graph.reset();
        m_view = nullptr;
        m_videoWnd = nullptr;
        if (m_rotCookie != 0)
            RemoveFromRot(m_rotCookie);
        m_rotCookie = 0;
    }
    // Comes after the graph has stopped: a path posted while it was still running is in the queue
    // by now and goes with the rest.
    m_notices->Drop();
    DeleteMediaType(m_mediaType);
    m_mediaType = nullptr;
    FreeResolutionTable();
}

// The largest entry (both wider and taller than the one kept) when no entry has the size.
void CDShowCameraDevice::SetSnapshotResolution(int nIndex, int nWidth, int nHeight)
{
    if (m_resolutionCount == 0 || m_resolutions == nullptr)
        return;
    int nLargest = 0;
    int nMatch = -1;
    for (int i = 0; i < m_resolutionCount; ++i) {
        const ResolutionEntry& entry = m_resolutions[i];
        // Starting from 64x48, an entry of 128x96 takes over but 160x40 does not, since it is
        // wider but not taller. Among equal sizes the earlier entry stays.
        if (entry.width > m_resolutions[nLargest].width &&
            entry.height > m_resolutions[nLargest].height)
            nLargest = i;
        if (nMatch < 0 && entry.width == nWidth && entry.height == nHeight)
            nMatch = i;
    }
    if (nMatch >= 0)
        m_snapshotResolution = SnapshotResolution{nIndex, nWidth, nHeight};
    else
        m_snapshotResolution = SnapshotResolution{nLargest, m_resolutions[nLargest].width,
                                                  m_resolutions[nLargest].height};
    // Written after a fallback too: asking for 320x240 when the table holds 64x48 and 128x96
    // stores 128 and 96.
    m_settings.WriteInt(m_snapshotResolution.width, kVideo, L"ShoutWidth");
    m_settings.WriteInt(m_snapshotResolution.height, kVideo, L"ShoutHeight");
}
