// CDShowCameraDevice: construction, the settings of "Video", the device's switches through the
// CTunerbox, the device list, the compressor choice and the running-object-table registration.
#include "dshow/CDShowCameraDevice.h"

#include "CCaptureGraph.h"
#include "SnapshotNotices.h"
#include "dshow/CCompressorDlg.h"

#include "CTunerbox.h"

#include "mfc/AfxWin.h"
#include "mfc/CScrollView.h"
#include "win32/thread.h"

#include <cstdio>

namespace {

constexpr LPCTSTR kVideo = L"Video";

} // namespace

// The handler captures this, so the notices must not outlive the camera; the unique_ptr member
// ties their lifetime to it.
CDShowCameraDevice::CDShowCameraDevice()
    : m_notices(std::make_unique<dshowcam::SnapshotNotices>(
          [this](const CString& strPath) { ReportNotice(strPath); }))
{
    m_kind = CAMERA_KIND_DSHOW;
    // No graph exists yet, so the setters that LoadSettings calls return at once and the members
    // keep the values just read.
    LoadSettings();
}

CDShowCameraDevice::~CDShowCameraDevice()
{
    // The order matters: SaveSettings reads exposure and gains through the CTunerbox, so it runs
    // while that still exists. The CTunerbox works on the graph's capture filter and is therefore
    // released before Close takes the graph down.
    SaveSettings();
    StopRecording(nullptr);
    StopPreview();
    m_tunerbox.reset();
    Close();
}

bool CDShowCameraDevice::HasDevice() const
{
    return m_graph != nullptr && m_tunerbox != nullptr;
}

void CDShowCameraDevice::ReportNotice(const CString& strPath)
{
    // A camera that closed drops what its graph wrote before.
    if (m_graph)
        ReportSnapshotSaved(strPath);
}

void CDShowCameraDevice::SaveSettings()
{
    // The switches come from the members and are written with or without a device.
    m_settings.WriteInt(m_blackWhite, kVideo, L"BW");
    m_settings.WriteInt(m_lightAverage, kVideo, L"AVG");
    m_settings.WriteInt(m_clearView, kVideo, L"ClearVideo");
    m_settings.WriteInt(m_videoZoom, kVideo, L"ZoomVideo");
    m_settings.WriteInt(m_crossLineOn, kVideo, L"Crossline");
    m_settings.WriteInt(m_imageType, kVideo, L"ImgType");
    m_settings.WriteInt(m_nameType, kVideo, L"NameType");
    // Without a device the stored exposure, gains and crossline position stay as they are and are
    // not overwritten with zeros.
    if (!HasDevice())
        return;
    long nExposure = 0, nRed = 0, nGreen = 0, nBlue = 0, bOn = 0, x = 0, y = 0;
    m_tunerbox->GetExposure(nExposure);
    m_tunerbox->GetGain_R(nRed);
    m_tunerbox->GetGain_G(nGreen);
    m_tunerbox->GetGain_B(nBlue);
    // Only the position is used from this call; the on/off state was already written from
    // m_crossLineOn.
    m_tunerbox->GetCrosslineStatus(bOn, x, y);
    m_settings.WriteInt(static_cast<int>(nExposure), kVideo, L"Exposure");
    m_settings.WriteInt(static_cast<int>(nRed), kVideo, L"Gain_R");
    m_settings.WriteInt(static_cast<int>(nGreen), kVideo, L"Gain_G");
    m_settings.WriteInt(static_cast<int>(nBlue), kVideo, L"Gain_B");
    m_settings.WriteInt(static_cast<int>(x), kVideo, L"Crossline_x");
    m_settings.WriteInt(static_cast<int>(y), kVideo, L"Crossline_y");
}

// The stored exposure and gains are the device's own values saved for the user to see; they
// are not pushed back, the device keeps its own. The switches read from the device (IsBlackWhite
// and the others) keep the member when the device does not answer.
void CDShowCameraDevice::LoadSettings()
{
    // The crossline position has no member: it passes from the settings straight to the device,
    // and SaveSettings asks the device for it again.
    int x = 0;
    int y = 0;
    m_settings.ReadInt(&m_blackWhite, kVideo, L"BW", 0);
    m_settings.ReadInt(&m_lightAverage, kVideo, L"AVG", 0);
    m_settings.ReadInt(&m_clearView, kVideo, L"ClearVideo", 0);
    m_settings.ReadInt(&m_videoZoom, kVideo, L"ZoomVideo", 0);
    m_settings.ReadInt(&m_crossLineOn, kVideo, L"Crossline", 0);
    m_settings.ReadInt(&x, kVideo, L"Crossline_x", 0);
    m_settings.ReadInt(&y, kVideo, L"Crossline_y", 0);
    m_settings.ReadInt(&m_imageType, kVideo, L"ImgType", 1);
    m_settings.ReadInt(&m_nameType, kVideo, L"NameType", 0);
    m_settings.ReadInt(&m_snapshotResolution.width, kVideo, L"ShoutWidth", 0);
    m_settings.ReadInt(&m_snapshotResolution.height, kVideo, L"ShoutHeight", 0);
    // Each of these setters returns early without a device, leaving the loaded member untouched;
    // with one, it sends the value on and stores it again.
    EnableCrossLine(m_crossLineOn, x, y);
    SetClearView(m_clearView);
    SetVideoZoom(m_videoZoom);
    SetLightAverage(m_lightAverage);
    SetBlackWhite(m_blackWhite);
}

float CDShowCameraDevice::GetFrameRate()
{
    // The interface is there only after the graph was built, so before that the rate is 0.
    IAMDroppedFrames* pDropped = m_graph ? m_graph->GetDroppedFrames() : nullptr;
    long nDelivered = 0;
    // A failed query leaves m_frameCount alone, so the next successful call counts the frames of
    // the whole gap.
    if (pDropped == nullptr || FAILED(pDropped->GetNumNotDropped(&nDelivered)))
        return 0.0f;
    // The result is the number of frames since the previous call, with no division by time, so it
    // is a rate per second only when the caller asks once a second. With 300 remembered and 330
    // delivered, it returns 30 and remembers 330.
    const long nFrames = nDelivered - m_frameCount;
    m_frameCount = nDelivered;
    return static_cast<float>(nFrames);
}

int CDShowCameraDevice::IsBlackWhite()
{
    long value = 0;
    // A successful read also refreshes the member, so SaveSettings later writes the state last
    // reported by the device.
    if (HasDevice() && SUCCEEDED(m_tunerbox->GetBW(value)))
        m_blackWhite = static_cast<int>(value);
    return m_blackWhite;
}

int CDShowCameraDevice::IsLightAverageOn()
{
    long value = 0;
    if (HasDevice() && SUCCEEDED(m_tunerbox->GetLightAVG(value)))
        m_lightAverage = static_cast<int>(value);
    return m_lightAverage;
}

int CDShowCameraDevice::IsClearViewOn()
{
    // The value starts from the member, so a call that succeeds without writing its output leaves
    // the known state unchanged.
    long value = m_clearView;
    if (HasDevice() && SUCCEEDED(m_tunerbox->GetClearView(value)))
        m_clearView = static_cast<int>(value);
    return m_clearView;
}

int CDShowCameraDevice::IsVideoZoomOn()
{
    long value = m_videoZoom;
    if (HasDevice() && SUCCEEDED(m_tunerbox->GetVideoZoom(value)))
        m_videoZoom = static_cast<int>(value);
    return m_videoZoom;
}

int CDShowCameraDevice::IsCrossLineOn()
{
    long bOn = 0, x = 0, y = 0;
    // The enabled value stays -1 when the device did not answer it.
    if (HasDevice()) {
        m_tunerbox->GetCrosslineStatus(bOn, x, y);
        if (bOn != -1)
            m_crossLineOn = static_cast<int>(bOn);
    }
    return m_crossLineOn;
}

int CDShowCameraDevice::LacksImageControls()
{
    // Without a CTunerbox the device type is unknown, and the controls count as present.
    if (!m_tunerbox)
        return 0;
    const TBX_DEVICE_TYPE kind = m_tunerbox->CheckDeviceType();
    // Device types 2 and 5 give 1, all others 0.
    return kind == 2 || kind == 5 ? 1 : 0;
}

void CDShowCameraDevice::DoAutoWhiteBalance()
{
    if (HasDevice())
        m_tunerbox->SetAWB(1);
}

void CDShowCameraDevice::DoAutoExposure()
{
    if (HasDevice())
        m_tunerbox->SetAE(1);
}

void CDShowCameraDevice::SetBadPixelFix(int bOn)
{
    if (HasDevice())
        m_tunerbox->SetFinBadPNT(bOn);
}

int CDShowCameraDevice::SetVideoZoom(int bOn)
{
    if (!HasDevice())
        return 0;
    // The member takes the requested value whatever the call returns; the next successful
    // IsVideoZoomOn replaces it with the device's own state. SetClearView, SetLightAverage and
    // SetBlackWhite follow the same pattern.
    const long hr = m_tunerbox->SetVideoZoom(bOn);
    m_videoZoom = bOn;
    return static_cast<int>(hr);
}

int CDShowCameraDevice::SetClearView(int bOn)
{
    if (!HasDevice())
        return 0;
    const long hr = m_tunerbox->SetClearView(bOn);
    m_clearView = bOn;
    return static_cast<int>(hr);
}

int CDShowCameraDevice::SetLightAverage(int bOn)
{
    if (!HasDevice())
        return 0;
    const long hr = m_tunerbox->SetLightAVG(bOn);
    m_lightAverage = bOn;
    return static_cast<int>(hr);
}

int CDShowCameraDevice::SetBlackWhite(int bOn)
{
    if (!HasDevice())
        return 0;
    const long hr = m_tunerbox->SetBW(bOn);
    m_blackWhite = bOn;
    return static_cast<int>(hr);
}

void CDShowCameraDevice::EnableCrossLine(int bOn, int x, int y)
{
    if (!HasDevice())
        return;
    // The position is handed to the device and not remembered here; GetCrossLineStatus reads it
    // back from there.
    m_tunerbox->EnableCrossLine(bOn, x, y);
    m_crossLineOn = bOn;
}

void CDShowCameraDevice::GetCrossLineStatus(int* pOn, int* pX, int* pY)
{
    // All three pointers are required. When one is null or there is no device, none of the outputs
    // is written, so callers should set them beforehand.
    if (!HasDevice() || pOn == nullptr || pX == nullptr || pY == nullptr)
        return;
    long bOn = 0, x = 0, y = 0;
    m_tunerbox->GetCrosslineStatus(bOn, x, y);
    *pOn = static_cast<int>(bOn);
    *pX = static_cast<int>(x);
    *pY = static_cast<int>(y);
}

void CDShowCameraDevice::SelectDevice(int nIndex)
{
    // Only the index changes here; a device that is already open stays in use until the next Open
    // reads m_deviceIndex.
    if (nIndex != m_deviceIndex)
        m_deviceIndex = nIndex;
}

CSize CDShowCameraDevice::GetResolution()
{
    // A size of 0 x 0 tells the caller that no graph is open, even if an earlier stream size is
    // still stored.
    return m_graph ? CSize(m_streamWidth, m_streamHeight) : CSize(0, 0);
}

int CDShowCameraDevice::EnumerateDevices()
{
    // While a graph is open the list is left as it is and 0 is returned. A result of 1 means that
    // the list was rebuilt, possibly with no entries.
    if (m_graph)
        return 0;
    m_devices.clear();
    // A temporary graph does the search, so m_graph stays null and the camera remains closed.
    CCaptureGraph graph;
    // The null initialisation is required, because EnumerateVideoDevices releases whatever a slot
    // holds before filling it.
    IMoniker* monikers[kMaxVideoDevices] = {};
    if (graph.CreateFilters() && SUCCEEDED(graph.QueryGraphInterfaces()))
        graph.EnumerateVideoDevices(monikers);
    // If creating the filters failed, the device count is still 0 and the loop adds nothing.
    for (int i = 0; i < graph.GetDeviceCount(); ++i)
        m_devices.push_back(CameraDeviceEntry{CString(graph.GetDeviceName(i)), 0, i});
    m_deviceCount = graph.GetDeviceCount();
    // The monikers served only to list the names; their references belong to this array and end
    // here.
    for (IMoniker*& pMoniker : monikers)
        SafeRelease(pMoniker);
    graph.TearDown();
    return 1;
}

void CDShowCameraDevice::ShowParamDialog()
{
    if (m_graph && m_view)
        m_graph->ShowFilterProperties(m_graph->GetCaptureFilter(), m_view->GetSafeHwnd());
}

void CDShowCameraDevice::ChooseCompressor()
{
    // The stored choice is read again each time, so the dialog starts from the settings and not
    // from older member values.
    m_settings.ReadInt(&m_useCompressor, kVideo, L"bCompressor", 0);
    m_settings.ReadString(&m_compressorName, kVideo, L"SCompressor");
    CCompressorDlg dialog(m_useCompressor, m_compressorName);
    // On cancel nothing is written, and the members keep what was just read from the settings.
    if (dialog.DoModal() != IDOK)
        return;
    m_useCompressor = dialog.m_nRadio == 1 ? 1 : 0;
    m_compressorName = dialog.m_strName;
    m_settings.WriteInt(m_useCompressor, kVideo, L"bCompressor");
    m_settings.WriteString(m_compressorName, kVideo, L"SCompressor");
}

HRESULT CDShowCameraDevice::AddToRot(IGraphBuilder* pGraph, DWORD* pCookie)
{
    // The cookie is set to 0 right after this check, so it is defined on each later failure path.
    if (pGraph == nullptr || pCookie == nullptr)
        return E_POINTER;
    *pCookie = 0;
    IRunningObjectTable* pTable = nullptr;
    HRESULT hr = GetRunningObjectTable(0, &pTable);
    if (FAILED(hr))
        return hr;
    // The text needs 33 characters (12 + 8 + 5 + 8) and a terminator, well within 64. On a 64-bit
    // build only the low 32 bits of the graph's address go into the name.
    WCHAR name[64];
    std::swprintf(name, 64, L"FilterGraph %08x pid %08x",
                  static_cast<unsigned>(reinterpret_cast<uintptr_t>(pGraph)),
                  static_cast<unsigned>(GetCurrentProcessId()));
    IMoniker* pMoniker = nullptr;
    hr = CreateItemMoniker(L"!", name, &pMoniker);
    if (SUCCEEDED(hr)) {
        // The flag makes the table hold a strong reference on the graph. Releasing the graph's
        // other references does not free it until RemoveFromRot revokes the cookie.
        hr = pTable->Register(ROTFLAGS_REGISTRATIONKEEPSALIVE, pGraph, pMoniker, pCookie);
        pMoniker->Release();
    }
    pTable->Release();
    return hr;
}

void CDShowCameraDevice::RemoveFromRot(DWORD dwCookie)
{
    IRunningObjectTable* pTable = nullptr;
    if (SUCCEEDED(GetRunningObjectTable(0, &pTable))) {
        // Revoking drops the table's reference on the graph, so this belongs before the graph's
        // final release.
        pTable->Revoke(dwCookie);
        pTable->Release();
    }
}
