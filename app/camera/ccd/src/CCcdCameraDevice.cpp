// CCcdCameraDevice: opening and closing the camera, enumeration, device choice and the stream
// resolution.
#include "ccd/CCcdCameraDevice.h"

#include "BackendCall.h"
#include "CcdDeviceTables.h"

#include "mfc/AfxWin.h"
#include "mfc/CScrollView.h"

#include <algorithm>
#include <iterator>

using camera::CallBackend;

namespace {

constexpr LPCWSTR kAppName = L"QM_DEMO";
constexpr LPCTSTR kSection = L"CCD";

} // namespace

CCcdCameraDevice::CCcdCameraDevice(CScrollView* pView, int nDeviceIndex)
{
    m_aviCompressor = 0;
    Open(pView, nDeviceIndex);
    m_kind = CAMERA_KIND_CCD;
}

CCcdCameraDevice::~CCcdCameraDevice()
{
    SaveSettings();
    Close();
}

void CCcdCameraDevice::ResetOwnState(CScrollView* pView)
{
    FreeResolutionTable();
    m_rawBuffer.clear();
    m_rgbBuffer.clear();
    m_view = pView;
    m_videoWnd = pView;
    m_crossLineOn = m_crossOffX = m_crossOffY = m_crossCentered = 0;
    m_stretch = 1;
    m_recording = m_previewing = m_blackWhite = m_lightAverage = 0;
    m_clearView = m_videoZoom = m_hdr = 0;
    CapInfo info;
    info.Width = 1280;
    info.Height = 1024;
    info.Exposure = 1200;
    info.Gain[0] = info.Gain[1] = info.Gain[2] = 32;
    info.HOff = 100; // the AD gain
    {
        std::lock_guard<std::mutex> lock(m_capLock);
        m_capInfo = info;
    }
    m_contrast = 16;
    m_colorMode = m_savedColorMode = m_recordingBlocked = 0;
    m_flip = m_dialogFlip = m_validBits = 0;
    m_aeLevel = 1;
    m_aeLiving = 0;
    m_supportsExposureUnit = 1;
    m_exposureRange.reset();
    m_modelParams = nullptr;
}

// Opens the camera at nDeviceIndex (1-based) and brings it to the saved settings; a camera
// that cannot be opened leaves the object closed, without a message.
void CCcdCameraDevice::Open(CScrollView* pView, int nDeviceIndex)
{
    ResetOwnState(pView);
    LoadSettings();
    int nIndex = nDeviceIndex;
    CapInfo info = GetCapInfo();
    HANDLE hCamera = nullptr;
    if (CallBackend(ChargelynxApi.QM_Initialize, kAppName, &nIndex, &info, &hCamera) != 0) {
        CallBackend(ChargelynxApi.QM_Uninitialize, hCamera);
        m_handle = nullptr;
        PublishCrossLine();
        return;
    }
    m_handle = hCamera;
    m_deviceIndex = nIndex;
    StoreCapInfo(info);
    PushOpenSettings();
    if (!ccd::SkipsOpeningWhiteBalance(m_deviceType))
        CallBackend(ChargelynxApi.QM_SetDoAWB, m_handle, 1, 0, &AwbDoneCallback,
                    static_cast<void*>(this));
    ChooseDeviceTables();
    SetSnapshotResolution(m_snapshotResolution.index, m_snapshotResolution.width,
                          m_snapshotResolution.height);
    ChooseStreamSize();
    const ResolutionEntry& largest = m_resolutions[0];
    m_rawBuffer.assign(2 * static_cast<size_t>(largest.height + 1) * largest.width, 0);
    m_rgbBuffer.assign(static_cast<size_t>(3 * largest.height + 1) * largest.width, 0);
    info = GetCapInfo();
    info.Buffer = m_rawBuffer.data();
    StoreCapInfo(info);
    if (ChargelynxApi.QM_SetShowVideo != nullptr)
        ChargelynxApi.QM_SetShowVideo(m_handle, 1);
    PublishCrossLine();
}

// The settings of the opened camera, in the order the camera expects them.
void CCcdCameraDevice::PushOpenSettings()
{
    const int nColorResult = CallBackend(ChargelynxApi.QM_SetParamColor, m_handle, m_colorMode);
    CallBackend(ChargelynxApi.QM_SetParamFlip, m_handle, m_flip);
    CallBackend(ChargelynxApi.QM_SetContrastValue, m_handle, m_contrast);
    CallBackend(ChargelynxApi.QM_GetDeviceType, m_handle, &m_deviceType);
    CallBackend(ChargelynxApi.QM_SetGamma, m_handle, m_gamma);
    m_scrollX = m_scrollY = 0;
    CallBackend(ChargelynxApi.QM_SetFrameCallBack, m_handle, &FrameCallback,
                static_cast<void*>(this));
    CallBackend(ChargelynxApi.QM_SetAviCompressor, m_handle, m_aviCompressor);
    CallBackend(ChargelynxApi.QM_GetDeviceColorType, m_handle, &m_monochrome);
    CallBackend(ChargelynxApi.QM_SetSaturation, m_handle, m_saturation);
    CallBackend(ChargelynxApi.QM_SetSharpness, m_handle, m_sharpness);
    // A refused format leaves the camera on its own: a monochrome camera shows grey in 24 bits,
    // a colour camera plain RGB. The camera is told, so that the frames and the 8-bit mark
    // agree.
    if (nColorResult != 0)
        ApplyColorMode(m_monochrome == 1 ? 2 : 0);
    FollowColorMode();
    CallBackend(ChargelynxApi.QM_SetAELevel, m_handle, m_aeLevel);
    CallBackend(ChargelynxApi.QM_SetHDR, m_handle, m_hdr);
    SetAEParam(m_aeLiving);
}

// The resolution table and exposure range of the device type; the exposure unit.
void CCcdCameraDevice::ChooseDeviceTables()
{
    const ccd::CcdTypeInfo info = ccd::CcdTypeInfoOf(m_deviceType);
    SetResolutionTable(info.resolutions);
    if (!info.hasExposureRange) {
        m_supportsExposureUnit = 0;
        return;
    }
    m_exposureRange =
        std::make_unique<CcdExposureRange>(CcdExposureRange{info.exposureMin, info.exposureMax});
    m_modelParams = m_exposureRange.get();
    if (m_exposureUnit == 1) {
        CapInfo record = GetCapInfo();
        record.Exposure = std::max<DWORD>(record.Exposure, static_cast<DWORD>(info.exposureMin));
        std::lock_guard<std::mutex> lock(m_capLock);
        m_capInfo = record;
    }
    CallBackend(ChargelynxApi.QM_SetExpouseUnit, m_handle, m_exposureUnit == 1 ? 1 : 0);
}

// The saved stream size when the table has it, else the largest.
void CCcdCameraDevice::ChooseStreamSize()
{
    bool bFound = false;
    for (int i = 0; i < m_resolutionCount && !bFound; ++i)
        bFound =
            m_resolutions[i].width == m_streamWidth && m_resolutions[i].height == m_streamHeight;
    if (!bFound) {
        m_streamWidth = m_resolutions[0].width;
        m_streamHeight = m_resolutions[0].height;
    }
    std::lock_guard<std::mutex> lock(m_capLock);
    m_capInfo.Width = static_cast<DWORD>(m_streamWidth);
    m_capInfo.Height = static_cast<DWORD>(m_streamHeight);
}

void CCcdCameraDevice::Close()
{
    if (m_handle != nullptr && m_previewing)
        StartView(0);
    if (m_handle != nullptr)
        CallBackend(ChargelynxApi.QM_Uninitialize, m_handle);
    m_handle = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_capLock);
        m_capInfo.Buffer = nullptr;
    }
    m_rawBuffer.clear();
    m_rawBuffer.shrink_to_fit();
    m_rgbBuffer.clear();
    m_rgbBuffer.shrink_to_fit();
    FreeResolutionTable();
    m_modelParams = nullptr;
    m_exposureRange.reset();
}

CapInfo CCcdCameraDevice::GetCapInfo() const
{
    std::lock_guard<std::mutex> lock(m_capLock);
    return m_capInfo;
}

// The crossline is burnt into frames of the size the camera delivers, which may be smaller
// than the size asked for: while the size changes the frame thread draws within both sizes,
// afterwards within the size the camera reports back.
int CCcdCameraDevice::StoreCapInfo(const CapInfo& info)
{
    {
        std::lock_guard<std::mutex> lock(m_capLock);
        m_capInfo = info;
    }
    const int nWidth = static_cast<int>(info.Width);
    const int nHeight = static_cast<int>(info.Height);
    m_frameCross.BeginResize(nWidth, nHeight);
    CapInfo sent = info;
    const int nResult = CallBackend(ChargelynxApi.QM_SetCapInfo, m_handle, &sent);
    CapInfo kept = info;
    if (CallBackend(ChargelynxApi.QM_GetCapInfo, m_handle, &kept) == 0)
        m_frameCross.EndResize(std::min(nWidth, static_cast<int>(kept.Width)),
                               std::min(nHeight, static_cast<int>(kept.Height)));
    else
        m_frameCross.EndResize(nWidth, nHeight);
    return nResult;
}

// Every camera the backend counts, except those that cannot be opened or report no type. The
// object's own camera is asked through its open handle, which stays open.
int CCcdCameraDevice::EnumerateDevices()
{
    m_devices.clear();
    int nCount = 0;
    CallBackend(ChargelynxApi.QM_GetTotalDeviceNum, static_cast<HANDLE>(nullptr), &nCount);
    m_deviceCount = std::max(nCount, 0);
    for (int i = 1; i <= m_deviceCount; ++i) {
        const bool bOwn = i == m_deviceIndex && m_handle != nullptr;
        HANDLE hCamera = bOwn ? m_handle : nullptr;
        if (!bOwn) {
            int nIndex = i;
            CapInfo info = GetCapInfo();
            CallBackend(ChargelynxApi.QM_Initialize, kAppName, &nIndex, &info, &hCamera);
        }
        if (hCamera == nullptr)
            continue;
        WCHAR szName[CHARGELYNX_NAME_CHARS] = {};
        CallBackend(ChargelynxApi.QM_GetFriendlyName, hCamera, szName);
        szName[std::size(szName) - 1] = L'\0';
        int nType = 0;
        CallBackend(ChargelynxApi.QM_GetDeviceType, hCamera, &nType);
        if (nType != 0) {
            CameraDeviceEntry entry;
            entry.friendlyName = szName;
            entry.backendId = 0;
            entry.deviceIndex = i;
            m_devices.push_back(entry);
        }
        if (!bOwn)
            CallBackend(ChargelynxApi.QM_Uninitialize, hCamera);
    }
    return 0;
}

void CCcdCameraDevice::SelectDevice(int nIndex)
{
    if (nIndex == m_deviceIndex)
        return;
    CScrollView* pView = m_view;
    Close();
    Open(pView, nIndex);
}

CSize CCcdCameraDevice::GetResolution()
{
    if (m_handle == nullptr)
        return CSize(0, 0);
    const CapInfo info = GetCapInfo();
    return CSize(static_cast<int>(info.Width), static_cast<int>(info.Height));
}

void CCcdCameraDevice::SetResolution(int nIndex)
{
    if (m_resolutionCount == 0 || nIndex < 0 || nIndex >= m_resolutionCount)
        return;
    m_streamWidth = m_resolutions[nIndex].width;
    m_streamHeight = m_resolutions[nIndex].height;
    CapInfo info = GetCapInfo();
    info.Width = static_cast<DWORD>(m_streamWidth);
    info.Height = static_cast<DWORD>(m_streamHeight);
    m_settings.WriteInt(m_streamWidth, kSection, L"Width");
    m_settings.WriteInt(m_streamHeight, kSection, L"Height");
    StoreCapInfo(info);
    LayoutVideo(0);
}

void CCcdCameraDevice::SetSnapshotResolution(int nIndex, int nWidth, int nHeight)
{
    StoreSnapshotResolution(nIndex, nWidth, nHeight, kSection);
}
